#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QAbstractItemView;
class QKeyEvent;

namespace zembro::engine {
class SearchableList;
}

// The keys of every list a student types into, installed on the list's view: a letter narrows
// the list, Backspace drops the last letter, Escape drops them all, Up and Down move the chosen
// row and, past either end, search again. Enter is reported when the key comes back up.
class SearchKeyFilter : public QObject {
    Q_OBJECT
public:
    SearchKeyFilter(QAbstractItemView &view, zembro::engine::SearchableList &list);
    // For a window that switches its view between lists, or narrows further what a typed
    // letter may match: list gives the list of the moment, type (when given) types into it.
    SearchKeyFilter(QAbstractItemView &view, std::function<zembro::engine::SearchableList &()> list,
                    std::function<bool(const QString &)> type = {});

    // While it answers true, every key to the list is swallowed: the window is busy.
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }

signals:
    // The list's statement changed: the window rebinds the rows.
    void listChanged();
    // No row would match the letter; the list and the letters stay as they were.
    void letterRefused();
    // Escape, or Backspace on the last letter: the unsearched list is back.
    void lettersCleared();
    void enterPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent &key);
    void choose(int row);

    QAbstractItemView &m_view;
    std::function<zembro::engine::SearchableList &()> m_list;
    std::function<bool(const QString &)> m_type;
    std::function<bool()> m_busy;
    // Enter counts only when it went down on the list, not when it closed a message over it.
    bool m_enterDown = false;
};

// A window whose filters call back into it removes them first thing in its destructor: its
// children (the views) are deleted after its own members, and focus and hide events sent
// meanwhile would reach a window that is no longer whole.
void removeKeyFilters(QWidget &window);

// The row the student has chosen: the current row if it is also selected, otherwise -1. A view
// may make a row current on its own (on focus), and an unseen choice must not be entered.
int chosenRow(const QAbstractItemView &view);
