#pragma once
#include "engine/bayesengine.h"
#include "widgets/gridmodel.h"

#include <QColor>
#include <vector>

class GridModel;
class QLabel;
class QPropertyAnimation;
class QPushButton;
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
// The label that shows the typed letters of a quick search (zoek).
QLabel *searchLabel(QWidget *parent);
// Makes the hint fade in and out over and over while the returned animation runs.
QPropertyAnimation *blink(QLabel *hint);
// Shows the hint blinking, or hides it and stops the blinking.
void showBlinking(QLabel *hint, QPropertyAnimation *blinking, bool on);
// A button with its given name and the gold glow under the mouse.
QPushButton *glowButton(QWidget *parent, const char *name, const QString &text);

// The power table's rows as a grid shows them: diagnosis, argument, PC in green, PE in red, the
// class picture.
std::vector<GridModel::Row> powerTableGridRows(const std::vector<zembro::engine::PowerRow> &powerRows);
