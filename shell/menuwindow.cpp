/*
 * Builds the main menu: four picture tiles that open modes, plus SETUP and STOP buttons, all
 * placed in an 864 × 643 design scaled with the window. Which tiles work comes from the context's
 * modeAvailable; unavailable tiles are disabled and dimmed. Arrow keys on a tile call back into
 * the window, which moves focus through neighbourTile using the same availability. Escape and
 * closing both pass through confirmedEnd, which asks once unless the window is leaving for setup.
 */
#include "shell/menuwindow.h"

#include "kb/settings.h"
#include "shell/menulogic.h"
#include "widgets/artwork.h"
#include "widgets/glow.h"
#include "widgets/listwidgets.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>

#include <array>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// A tile: picture and caption draw over it, the tile itself takes the click.
class Tile : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    // The arrow keys, to the window that knows the tiles' places.
    std::function<void(zembro::shell::Arrow)> arrowed;

protected:
    // Arrow keys go to arrowed when one is set; every other key, and arrows with no callback, take
    // the button's own handling.
    void keyPressEvent(QKeyEvent *event) override {
        static const std::pair<int, zembro::shell::Arrow> arrows[] = {
            {Qt::Key_Left, zembro::shell::Arrow::Left},
            {Qt::Key_Right, zembro::shell::Arrow::Right},
            {Qt::Key_Up, zembro::shell::Arrow::Up},
            {Qt::Key_Down, zembro::shell::Arrow::Down}};
        for (const auto &[key, arrow] : arrows)
            if (event->key() == key && arrowed) {
                arrowed(arrow);
                return;
            }
        QAbstractButton::keyPressEvent(event);
    }
    // Only the rounded frame is painted; picture and caption are separate labels on top, so the 3
    // px border against 1.5 px is the focus cue.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(218, 165, 32), hasFocus() ? 3 : 1.5));
        p.setBrush(QColor(20, 30, 60));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};

const QString goldenrodText = QStringLiteral("color: #DAA520;");

} // namespace

MenuWindow::MenuWindow(Context &context, QWidget *setupWindow)
    : QDialog(setupWindow), m_context(context), m_setupWindow(setupWindow) {
    setObjectName(QStringLiteral("menu_f"));
    setWindowTitle(QStringLiteral("MENU"));
    setStyleSheet(QStringLiteral("QDialog#menu_f { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #0b1a3a, stop:1 #13335c); }"
                                 "QPushButton { color: #DAA520; background: #10244a; "
                                 "border: 1px solid #DAA520; border-radius: 6px; }"
                                 "QPushButton:focus { border: 2px solid #FFD700; }"
                                 "QPushButton:disabled { color: #6b7380; border: 1px solid #3a4560; }"));
    // Every QRect given below is in this design's coordinates.
    auto *layout = new ScaledLayout(QSize(864, 643), this);

    auto *title = new QLabel(QStringLiteral("ZEMBRO"), this);
    title->setObjectName(QStringLiteral("Label12"));
    setDesignFontSize(title, 30);
    title->setStyleSheet(goldenrodText + QStringLiteral("font-weight: bold;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, QRect(282, 2, 300, 50));

    struct TileDesign {
        const char *name;
        const char *caption;
        int textNumber;
        Mode mode;
        zembro::widgets::Tile picture;
        QRect geometry;
    };
    // Array order is the tile index and matches neighbourTile's grid: lecture top left, clusters
    // top right, expert bottom left, consultation bottom right.
    const TileDesign tiles[] = {
        {"lecture", "Text1", 335, Mode::Lecture, zembro::widgets::Tile::Lecture, QRect(40, 55, 297, 237)},
        {"clusters", "Text10", 15, Mode::Patterns, zembro::widgets::Tile::Patterns, QRect(450, 56, 297, 233)},
        {"expert", "Text9", 336, Mode::Bayesian, zembro::widgets::Tile::Bayesian, QRect(45, 383, 290, 202)},
        {"consultation", "Text8", 337, Mode::Consultation, zembro::widgets::Tile::Consultation,
         QRect(450, 385, 297, 199)},
    };
    std::array<Tile *, 4> tileButtons{};
    std::array<bool, 4> available{};
    for (const TileDesign &design : tiles) {
        auto *tile = new Tile(this);
        // The index is the entry's position in tiles, taken from the pointer difference.
        const auto index = static_cast<size_t>(&design - tiles);
        tileButtons[index] = tile;
        clickOnEnter(tile);
        tile->setObjectName(QString::fromLatin1(design.name));
        tile->setCursor(Qt::PointingHandCursor);
        layout->addWidget(tile, design.geometry);

        // Picture and caption sit 8 px inside the tile frame.
        const QRect inner = design.geometry.adjusted(8, 8, -8, -8);
        auto *picture = new QLabel(this);
        picture->setPixmap(zembro::widgets::tilePicture(design.picture, inner.size()));
        picture->setScaledContents(true);
        // Clicks pass through the picture to the tile beneath it.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(picture, inner);

        // Captions are read once, as stored (an "&" stays).
        auto *caption = new QLabel(zembro::shell::menuCaption(m_context.dm, design.textNumber), this);
        caption->setObjectName(QString::fromLatin1(design.caption));
        caption->setTextFormat(Qt::PlainText);
        caption->setStyleSheet(QStringLiteral("color: #FFE7A0; font-weight: bold;"));
        setDesignFontSize(caption, 20);
        caption->setAlignment(Qt::AlignCenter);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A 36 px band near the bottom of the inner area.
        layout->addWidget(caption, QRect(inner.x(), inner.bottom() - 38, inner.width(), 36));

        // An empty modeAvailable makes every tile unavailable; the result is also kept for arrow
        // navigation.
        available[index] = m_context.modeAvailable && m_context.modeAvailable(design.mode);
        tile->setEnabled(available[index]);
        if (available[index]) {
            addGoldGlow(tile);
            const Mode mode = design.mode;
            // mode is copied into the lambda because design lives only as long as this
            // constructor.
            connect(tile, &QAbstractButton::clicked, this, [this, mode] { openMode(mode); });
        } else {
            // Not yet available: shown dimmed and not clickable.
            for (QWidget *w : {static_cast<QWidget *>(picture), static_cast<QWidget *>(caption)}) {
                auto *dim = new QGraphicsOpacityEffect(w);
                dim->setOpacity(0.35);
                w->setGraphicsEffect(dim);
            }
        }
    }

    // Set after the loop so that each copied tileButtons already holds all four tiles; a copy
    // taken inside the loop would miss the later ones.
    for (size_t i = 0; i < tileButtons.size(); ++i)
        tileButtons[i]->arrowed = [tileButtons, available, i](zembro::shell::Arrow arrow) {
            const int next = zembro::shell::neighbourTile(static_cast<int>(i), arrow, available);
            // With no neighbour, the focus stays where it is.
            if (next >= 0)
                tileButtons[static_cast<size_t>(next)]->setFocus(Qt::TabFocusReason);
        };

    // Neither button is a default: Enter belongs to whatever has the focus.
    auto *setup = new QPushButton(m_context.dm.textOr(593, QStringLiteral("SETUP")), this);
    setup->setAutoDefault(false);
    clickOnEnter(setup);
    setup->setObjectName(QStringLiteral("Button2"));
    setDesignFontSize(setup, 20);
    addGoldGlow(setup);
    layout->addWidget(setup, QRect(344, 321, 104, 38));
    auto *stop = new QPushButton(m_context.dm.textOr(592, QStringLiteral("STOP")), this);
    stop->setAutoDefault(false);
    clickOnEnter(stop);
    stop->setObjectName(QStringLiteral("Button1"));
    setDesignFontSize(stop, 20);
    addGoldGlow(stop);
    layout->addWidget(stop, QRect(752, 593, 104, 38));
    QSet<QChar> used;
    giveMnemonics({setup, stop}, used);
    connect(setup, &QPushButton::clicked, this, &MenuWindow::onSetup);
    connect(stop, &QPushButton::clicked, this, &QDialog::close);
    // Reading order: the upper tiles, SETUP between the rows, the lower tiles, STOP.
    QWidget *order[] = {tileButtons[0], tileButtons[1], setup, tileButtons[2], tileButtons[3], stop};
    // Chains each widget to the next, giving Tab the order listed above.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(864, 643);
}

void MenuWindow::reject() {
    // Escape is a dialog's cancel; here it would end the program, so it asks first.
    if (!confirmedEnd())
        return;
    QDialog::reject();
}

// Ignoring the event keeps the menu open; the STOP button's close arrives here too.
void MenuWindow::closeEvent(QCloseEvent *event) {
    if (!confirmedEnd()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool MenuWindow::confirmedEnd() {
    // A yes is remembered, so a later close or reject does not ask again; a no is not remembered,
    // so the next attempt asks anew. Leaving for setup counts as a yes without asking.
    if (!m_endConfirmed)
        m_endConfirmed = m_leavingForSetup || zembro::shell::confirmProgramEnd(m_context.dm);
    return m_endConfirmed;
}

void MenuWindow::openMode(Mode mode) {
    // The mode window is deleted when openMode returns; nothing opens when createMode is empty or
    // returns null.
    const std::unique_ptr<QDialog> window(m_context.createMode ? m_context.createMode(mode, this) : nullptr);
    if (window)
        openModalHidingOpener(*this, *window);
}

void MenuWindow::onSetup() {
    m_context.settings.back_to_setup = true;
    m_setupWindow->show();
    // Set before close so that closeEvent passes without the end question.
    m_leavingForSetup = true;
    close();
}
