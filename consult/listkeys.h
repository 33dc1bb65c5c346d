#pragma once
#include <QString>
#include <functional>

class QKeyEvent;
class QTableView;

// What the keys of a searchable list do to it; refresh shows the list anew after a change.
struct ListKeyActions {
    std::function<bool(const QString &)> type; // false: the letters were refused
    std::function<void()> backspace;
    std::function<void()> reset;
    std::function<void()> searchAgain;
    std::function<void()> refresh;
};

// The quick-search keys of a list: letters narrow it, Backspace drops one, Escape clears, Up
// on the first row and Down on the last search again; Enter is left to its release. True
// when the key was used.
bool handleListKey(QKeyEvent *key, QTableView *view, const ListKeyActions &actions);
