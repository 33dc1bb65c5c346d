/*
 * Builds the shared pieces of the list windows: table views over GridModel, the search label,
 * blinking hints, glowing buttons, Enter-key filters, mnemonics and category radio buttons. It
 * also turns engine power rows and searched names into grid rows. Filters, effects and animations
 * are parented to the widget they act on, so they are deleted with it. showSearchedNames keeps
 * three things in step: the match delegate, the search label and the model.
 */
#include "widgets/listwidgets.h"

#include "kb/uiconventions.h"
#include "widgets/glow.h"
#include "widgets/gridmodel.h"
#include "widgets/matchdelegate.h"
#include "widgets/scaledlayout.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

QTableView *listGrid(QWidget *parent, const char *name, GridModel *model, bool horizontalScroll) {
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    if (!horizontalScroll)
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the list for the next control; the arrows move between rows.
    view->setTabKeyNavigation(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(true);
    // Together with word wrap and rows sized to their contents, no eliding means long names wrap
    // onto more lines and their row grows.
    view->setTextElideMode(Qt::ElideNone);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return view;
}

QLabel *searchLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("zoek"));
    setDesignFontSize(label, 16);
    label->setStyleSheet(QStringLiteral("color: #B22222; font-weight: bold;"));
    return label;
}

QPropertyAnimation *blink(QLabel *hint) {
    // The opacity effect replaces any graphics effect the label had, a glow included.
    auto *fade = new QGraphicsOpacityEffect(hint);
    hint->setGraphicsEffect(fade);
    // 0 to 1 over two seconds and back again.
    auto *animation = new QPropertyAnimation(fade, "opacity", hint);
    // A loop count of -1 repeats until stop(); each 4000 ms cycle goes 0 → 1 at 2 s → 0 at 4 s.
    animation->setDuration(4000);
    animation->setKeyValueAt(0, 0.0);
    animation->setKeyValueAt(0.5, 1.0);
    animation->setKeyValueAt(1, 0.0);
    animation->setLoopCount(-1);
    return animation;
}

void showBlinking(QLabel *hint, QPropertyAnimation *blinking, bool on) {
    hint->setVisible(on);
    if (on)
        blinking->start();
    else
        blinking->stop();
}

QPushButton *glowButton(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A button that is not auto-default never becomes the dialog's default; Enter reaches it only
    // through the clickOnEnter filter.
    b->setAutoDefault(false);
    clickOnEnter(b);
    addGoldGlow(b);
    return b;
}

namespace {

class EnterClicks : public QObject {
public:
    explicit EnterClicks(QAbstractButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ignoring auto-repeat makes a held key click once, and disabled or hidden buttons let the
        // key pass on.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
            !m_button->isEnabled() || !m_button->isVisible())
            return false;
        m_button->click();
        // Consuming the key stops a default button from also reacting to it.
        return true;
    }

private:
    QAbstractButton *m_button;
};

} // namespace

namespace {

class EnterCalls : public QObject {
public:
    EnterCalls(QObject *parent, std::function<void()> call) : QObject(parent), m_call(std::move(call)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Unlike EnterClicks, this does not check whether the widget is enabled or visible.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
            return false;
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};

} // namespace

void onEnter(QWidget *list, std::function<void()> activate) {
    list->installEventFilter(new EnterCalls(list, std::move(activate)));
}

void clickOnEnter(QAbstractButton *button) {
    button->installEventFilter(new EnterClicks(button));
}

// Because used is shared, calls made for several groups of one window still never give two buttons
// the same letter.
void giveMnemonics(const std::vector<QAbstractButton *> &buttons, QSet<QChar> &used) {
    for (QAbstractButton *b : buttons)
        b->setText(zembro::kb::withMnemonic(b->text(), used));
}

std::vector<GridModel::Row> powerTableGridRows(const std::vector<zembro::engine::PowerRow> &powerRows) {
    std::vector<GridModel::Row> rows;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (const auto &p : powerRows) {
        QPixmap picture;
        // If the bytes do not decode, the pixmap stays null and the cell shows no picture.
        picture.loadFromData(p.picture);
        rows.push_back({GridModel::Cell{p.zieke, {}, {}, Qt::AlignLeft | Qt::AlignVCenter},
                        GridModel::Cell{p.sympe, {}, {}, Qt::AlignLeft | Qt::AlignVCenter},
                        GridModel::Cell{p.pc, presentGreen(), {}, right},
                        GridModel::Cell{p.pe, absentRed(), {}, right},
                        GridModel::Cell{QVariant(), {}, picture, Qt::AlignCenter}});
    }
    return rows;
}

void showSearchedNames(GridModel &model, MatchDelegate &match, QLabel &label, const QStringList &names,
                       const QString &letters) {
    std::vector<GridModel::Row> rows;
    rows.reserve(static_cast<size_t>(names.size()));
    for (const QString &name : names)
        rows.push_back({GridModel::Cell{name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter}});
    // The delegate and label change before the model reset, so the views repaint the new rows with
    // the new letters.
    match.setMatch(letters);
    label.setText(letters);
    model.setRows(std::move(rows));
}

QWidget *categoryButtons(QWidget *parent, const QStringList &captions, std::array<QRadioButton *, 6> &buttons,
                         const std::function<void(int)> &chosen) {
    auto *box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < 6; ++i) {
        // captions.value gives an empty string past the list's end, so fewer than six captions
        // still yields six buttons.
        buttons[i] = new QRadioButton(captions.value(i), box);
        buttons[i]->setObjectName(QStringLiteral("RadioButton") + QString::number(i + 1));
        QFont f = buttons[i]->font();
        f.setPixelSize(12);
        f.setStretch(QFont::Condensed);
        buttons[i]->setFont(f);
        // Index i goes to row i/2, column i%2: index 3 lands in row 1, column 1.
        grid->addWidget(buttons[i], i / 2, i % 2);
        // Radio buttons sharing the group box are exclusive, so toggled fires for both the old and
        // the new button; only the new one calls chosen.
        QObject::connect(buttons[i], &QRadioButton::toggled, box, [chosen, i](bool on) {
            if (on)
                chosen(i);
        });
    }
    return box;
}
