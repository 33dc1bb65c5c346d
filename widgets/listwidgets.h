#pragma once
#include "engine/bayesengine.h"
#include "widgets/gridmodel.h"

#include <QColor>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class GridModel;
class MatchDelegate;
class QLabel;
class QPropertyAnimation;
class QAbstractButton;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

// Pieces of the windows that show lists: grids, the quick search's label, blinking hints, buttons.

// The colours of an argument found present and of one found absent.
inline QColor presentGreen() {
    return QColor(0xFF008000u);
}
inline QColor absentRed() {
    return QColor(0xFFFF0000u);
}

// A read-only list of rows, one selected at a time, long names wrapped rather than cut; the
// lists named "no horizontal scroll" turn their horizontal scroll bar off.
QTableView *listGrid(QWidget *parent, const char *name, GridModel *model, bool horizontalScroll = true);
// The label that shows the typed letters of a quick search.
QLabel *searchLabel(QWidget *parent);
// Makes the hint fade in and out over and over while the returned animation runs.
QPropertyAnimation *blink(QLabel *hint);
// Shows the hint blinking, or hides it and stops the blinking.
void showBlinking(QLabel *hint, QPropertyAnimation *blinking, bool on);
// A button with its given name and the gold glow under the mouse.
QPushButton *glowButton(QWidget *parent, const char *name, const QString &text);

// Enter or Return on the focused button clicks it, as Space does; no default button takes the
// key from a button that has the focus, nor from a list.
void clickOnEnter(QAbstractButton *button);
// Enter or Return on a list that has the focus calls `activate` (for lists without a quick
// search, whose keys SearchKeyFilter handles).
void onEnter(QWidget *list, std::function<void()> activate);

// The captions of one window's buttons, in reading order, each given an Alt+letter of its own
// from its translated text (zembro::kb::withMnemonic); `used` carries the letters taken.
void giveMnemonics(const std::vector<QAbstractButton *> &buttons, QSet<QChar> &used);

// The six category buttons of an argument list (GroupBox1, RadioButton1 to 6), two a row in
// condensed type, since their names run long in some languages; chosen gets the index of the
// button turned on.
QWidget *categoryButtons(QWidget *parent, const QStringList &captions, std::array<QRadioButton *, 6> &buttons,
                         const std::function<void(int)> &chosen);

// Shows the rows of a searchable list, one left-aligned name each, with the typed letters in the
// search label and drawn red in the names.
void showSearchedNames(GridModel &model, MatchDelegate &match, QLabel &label, const QStringList &names,
                       const QString &letters);
template <typename Rows>
void showSearchedNames(GridModel &model, MatchDelegate &match, QLabel &label, const Rows &rows,
                       const QString &letters) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &r : rows)
        names << r.name;
    showSearchedNames(model, match, label, names, letters);
}

// The power table's rows as a grid shows them: diagnosis, argument, PC in green, PE in red, the
// class picture.
std::vector<GridModel::Row> powerTableGridRows(const std::vector<zembro::engine::PowerRow> &powerRows);
