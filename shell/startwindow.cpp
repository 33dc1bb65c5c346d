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

StartWindow::StartWindow(Context &context, QWidget *parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("main_f"));
    auto *layout = new ScaledLayout(QSize(597, 499), this);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(zembro::widgets::titlePicture(QSize(598, 500)));
    m_image1->setScaledContents(true);
    layout->addWidget(m_image1, QRect(0, 0, 598, 500));

    m_image2 = new QLabel(this);
    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setPixmap(zembro::widgets::closingPicture(QSize(598, 500)));
    m_image2->setScaledContents(true);
    m_image2->hide();
    layout->addWidget(m_image2, QRect(0, 0, 598, 500));

    m_label1 = textLabel(
        this, "Label1", QStringLiteral("Multi - Platform version of ZEMBRO Supporting Windows 32/64 and OSX"),
        Qt::yellow, 18);
    layout->addWidget(m_label1, QRect(8, 212, 584, 44));
    m_label7 = textLabel(this, "Label7", QString::fromUtf8(credits), Qt::white, 13);
    m_label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_label7, QRect(8, 256, 479, 209));
    m_label8 =
        textLabel(this, "Label8",
                  QStringLiteral("The authors are not responsible for any damage incurred by the incorrect "
                                 "use of Zembro"),
                  QColor(0, 0, 139), 13);
    m_label8->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label8, QRect(4, 470, 589, 29));

    m_arrow = new ArrowButton(this);
    m_arrow->setObjectName(QStringLiteral("RadiantArrow1"));
    m_arrow->hide();
    layout->addWidget(m_arrow, QRect(495, 368, 89, 89));

    auto *quickStart = new QPushButton(this);
    quickStart->setObjectName(QStringLiteral("Button1"));
    quickStart->setFlat(true);
    quickStart->setFocusPolicy(Qt::NoFocus);
    quickStart->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(quickStart, QRect(8, 8, 49, 57));

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(2000);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(2000);

    connect(m_timer1, &QTimer::timeout, this, &StartWindow::Timer1Timer);
    connect(m_timer2, &QTimer::timeout, this, &StartWindow::Timer2Timer);
    connect(m_arrow, &ArrowButton::clicked, this, &StartWindow::RadiantArrow1Click);
    connect(quickStart, &QPushButton::clicked, this, &StartWindow::Button1Click);
    resize(597, 499);
}

std::optional<QString> StartWindow::FormCreate(const QString &programDir) {
    zembro::kb::Settings &settings = m_context.settings;
    settings.budget = 20.0;
    settings.bef = 10.0;
    settings.price_factor = 0.025;
    m_arrow->hide();
    m_context.run.setFolder(programDir);
    m_kbPath = QDir(programDir).filePath(settings.kb_file_name);
    m_picturePath = QDir(programDir).filePath(settings.picture_file_name);
    setWindowTitle(m_kbPath);

    if (auto refusal = zembro::shell::openKnowledgeBase(m_context.dm, m_kbPath, m_lock))
        return refusal;
    m_timer1->start();
    zembro::shell::resetForNewRun(m_context.dm);
    return std::nullopt;
}

void StartWindow::Timer1Timer() {
    m_arrow->show();
    m_timer1->stop();
    if (m_context.settings.quick_start)
        RadiantArrow1Click();
}

void StartWindow::RadiantArrow1Click() {
    m_timer1->stop();
    m_timer2->stop();
    {
        SetupWindow setup(m_context, this);
        openModalHidingOpener(*this, setup);
    }
    m_image1->hide();
    m_label1->hide();
    m_label7->hide();
    m_label8->hide();
    m_arrow->hide();
    m_image2->show();
    m_image2->raise();
    m_timer2->start();
    m_context.dm.detach();
}

void StartWindow::Timer2Timer() {
    m_timer1->stop();
    m_timer2->stop();
    m_arrow->hide();
    close();
}

void StartWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void StartWindow::Button1Click() {
    QMessageBox::information(this, QStringLiteral("Zembro"),
                             QStringLiteral("Zembro:") + m_kbPath + QStringLiteral(" pictures:") +
                                 m_picturePath);
    m_context.settings.quick_start = true;
}
