/*
 * Maps one key press on a quick-search table to the caller's actions. The return value tells the
 * caller whether the key was consumed.
 */
#include "consult/listkeys.h"

#include <QKeyEvent>
#include <QTableView>

bool handleListKey(QKeyEvent *key, QTableView *view, const ListKeyActions &actions) {
    // With no current row this is -1. Up then searches again, and Down moves to row 0 if the list
    // has rows.
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
    const int rows = view->model() ? view->model()->rowCount() : 0;
    switch (key->key()) {
    case Qt::Key_Backspace:
        actions.backspace();
        break;
    case Qt::Key_Escape:
        actions.reset();
        break;
    case Qt::Key_Up:
        if (row > 0) {
            view->setCurrentIndex(view->model()->index(row - 1, 0));
            // Moving within the list returns before refresh, since the list itself did not change.
            // For example, Down on row 4 of 5 finds 5 < 5 false and searches again.
            return true;
        }
        actions.searchAgain();
        break;
    case Qt::Key_Down:
        if (row + 1 < rows) {
            view->setCurrentIndex(view->model()->index(row + 1, 0));
            return true;
        }
        actions.searchAgain();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default: {
        const QString letters = key->text();
        // Empty or non-printable text returns false, leaving the key to the view.
        if (letters.isEmpty() || !letters.at(0).isPrint())
            return false;
        actions.type(letters);
        break;
    }
    }
    actions.refresh();
    return true;
}
