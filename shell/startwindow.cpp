/*
 * Shows the program's title screen and carries one run from start to end. prepareRun sets the
 * default costs, then opens and checks the knowledge base through openKnowledgeBase. It then
 * starts the two-second arrow timer and clears the previous run's statistics and views. The arrow,
 * or a quick start, opens SetupWindow as a modal dialog. Once that ends, the closing picture
 * replaces the title for two seconds, after which the window closes and emits closed. The hidden
 * corner button switches settings.quick_start on, a flag read both here and by SetupWindow.
 */
#include "shell/startwindow.h"

#include "kb/runstate.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "shell/setupwindow.h"
#include "shell/startup.h"
#include "widgets/arrowbutton.h"
#include "widgets/artwork.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Word wrap lets long text break inside its fixed rectangle. The colour goes through the palette's
// WindowText role, which is the role a QLabel draws its text with.
QLabel *textLabel(QWidget *parent, const char *name, const QString &text, const QColor &color, int size) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    setDesignFontSize(label, size);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setWordWrap(true);
    return label;
}

const char *const credits =
    "Zembro teaches diagnostic reasoning in tropical and general medicine.\n"
    "Authors and logic development: the Zembro team of clinical teachers and engineers.\n"
    "Images: schematic teaching pictures drawn by the project; they are not photographs.\n"
    "General direction and financial support: the clinical tutors and schools that take part.\n"
    "The content is for teaching, not for clinical decisions.";

} // namespace

// Every rectangle is in the 597×499 design space of the ScaledLayout. The closing picture shares
// the title picture's rectangle but is created hidden, and only onOpenSetup swaps it in.
StartWindow::StartWindow(Context &context, QWidget *parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("main_f"));
    auto *layout = new ScaledLayout(QSize(597, 499), this);

    m_titlePicture = new QLabel(this);
    m_titlePicture->setObjectName(QStringLiteral("Image1"));
    m_titlePicture->setPixmap(zembro::widgets::titlePicture(QSize(598, 500)));
    m_titlePicture->setScaledContents(true);
    layout->addWidget(m_titlePicture, QRect(0, 0, 598, 500));

    m_closingPicture = new QLabel(this);
    m_closingPicture->setObjectName(QStringLiteral("Image2"));
    m_closingPicture->setPixmap(zembro::widgets::closingPicture(QSize(598, 500)));
    m_closingPicture->setScaledContents(true);
    m_closingPicture->hide();
    layout->addWidget(m_closingPicture, QRect(0, 0, 598, 500));

    m_versionLabel = textLabel(
        this, "Label1", QStringLiteral("Multi - Platform version of ZEMBRO Supporting Windows 32/64 and OSX"),
        Qt::yellow, 18);
    layout->addWidget(m_versionLabel, QRect(8, 212, 584, 44));
    m_creditsLabel = textLabel(this, "Label7", QString::fromUtf8(credits), Qt::white, 13);
    m_creditsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_creditsLabel, QRect(8, 256, 479, 209));
    m_disclaimerLabel =
        textLabel(this, "Label8",
                  QStringLiteral("The authors are not responsible for any damage incurred by the incorrect "
                                 "use of Zembro"),
                  QColor(0, 0, 139), 13);
    m_disclaimerLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_disclaimerLabel, QRect(4, 470, 589, 29));

    m_arrow = new ArrowButton(this);
    m_arrow->setObjectName(QStringLiteral("RadiantArrow1"));
    // Hidden until onShowArrow, so the title is seen before the run can go on.
    m_arrow->hide();
    layout->addWidget(m_arrow, QRect(495, 368, 89, 89));

    auto *quickStart = new QPushButton(this);
    quickStart->setObjectName(QStringLiteral("Button1"));
    // Flat, transparent and without focus, the button sits unseen over the corner of the title
    // picture, and the keyboard never reaches it.
    quickStart->setFlat(true);
    quickStart->setFocusPolicy(Qt::NoFocus);
    quickStart->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(quickStart, QRect(8, 8, 49, 57));

    m_arrowTimer = new QTimer(this);
    m_arrowTimer->setObjectName(QStringLiteral("Timer1"));
    // Both timers repeat every 2000 ms; their handlers stop them, so each fires once per run.
    m_arrowTimer->setInterval(2000);
    m_closingTimer = new QTimer(this);
    m_closingTimer->setObjectName(QStringLiteral("Timer2"));
    m_closingTimer->setInterval(2000);

    connect(m_arrowTimer, &QTimer::timeout, this, &StartWindow::onShowArrow);
    connect(m_closingTimer, &QTimer::timeout, this, &StartWindow::onEndRun);
    connect(m_arrow, &ArrowButton::clicked, this, &StartWindow::onOpenSetup);
    connect(quickStart, &QPushButton::clicked, this, &StartWindow::onQuickStart);
    resize(597, 499);
}

// The costs are reset before the base is opened. On a refusal the message is returned at once: the
// arrow timer is not started and resetForNewRun does not run, so the file is not written by this
// method.
std::optional<QString> StartWindow::prepareRun(const QString &programDir) {
    zembro::kb::Settings &settings = m_context.settings;
    settings.budget = 20.0;
    settings.bef = 10.0;
    settings.price_factor = 0.025;
    m_arrow->hide();
    m_context.run.setFolder(programDir);
    // Both files are looked for in programDir under the names held in settings; onQuickStart shows
    // these two paths.
    m_kbPath = QDir(programDir).filePath(settings.kb_file_name);
    m_picturePath = QDir(programDir).filePath(settings.picture_file_name);
    setWindowTitle(m_kbPath);

    if (auto refusal = zembro::shell::openKnowledgeBase(m_context.dm, m_kbPath, m_lock))
        return refusal;
    // The timer starts before the reset, but it cannot fire until the event loop runs, which
    // happens only after prepareRun has returned.
    m_arrowTimer->start();
    zembro::shell::resetForNewRun(m_context.dm);
    return std::nullopt;
}

void StartWindow::onShowArrow() {
    m_arrow->show();
    // Stopping the repeating timer keeps this step from running twice; with quick start on, setup
    // follows without a click.
    m_arrowTimer->stop();
    if (m_context.settings.quick_start)
        onOpenSetup();
}

void StartWindow::onOpenSetup() {
    // Both timers are stopped first, so neither can fire while setup, and the run that follows it,
    // is open.
    m_arrowTimer->stop();
    m_closingTimer->stop();
    {
        // The setup dialog lives only in this block and is gone before the closing picture
        // appears.
        SetupWindow setup(m_context, this);
        openModalHidingOpener(*this, setup);
    }
    m_titlePicture->hide();
    m_versionLabel->hide();
    m_creditsLabel->hide();
    m_disclaimerLabel->hide();
    m_arrow->hide();
    m_closingPicture->show();
    // raise() puts the closing picture above every sibling, including the labels and arrow created
    // after it.
    m_closingPicture->raise();
    // Two seconds later onEndRun closes the window.
    m_closingTimer->start();
    // The knowledge base is detached from the data module as soon as the run is over, while the
    // closing picture still shows.
    m_context.dm.detach();
}

void StartWindow::onEndRun() {
    m_arrowTimer->stop();
    m_closingTimer->stop();
    m_arrow->hide();
    // close() goes through closeEvent, which emits closed.
    close();
}

void StartWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    // closed is emitted only when the event is still accepted after the base handler has run.
    if (event->isAccepted())
        emit closed();
}

void StartWindow::onQuickStart() {
    QMessageBox::information(this, QStringLiteral("Zembro"),
                             QStringLiteral("Zembro:") + m_kbPath + QStringLiteral(" pictures:") +
                                 m_picturePath);
    // If the arrow timer is still running, onShowArrow will now go straight to setup, and
    // SetupWindow's constructor will confirm by itself.
    m_context.settings.quick_start = true;
}
