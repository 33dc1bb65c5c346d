#include "widgets/searchkeyfilter.h"

#include "engine/searchablelist.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <utility>

SearchKeyFilter::SearchKeyFilter(QAbstractItemView &view, zembro::engine::SearchableList &list)
    : SearchKeyFilter(view, [&list]() -> zembro::engine::SearchableList & { return list; }) {}

SearchKeyFilter::SearchKeyFilter(QAbstractItemView &view,
                                 std::function<zembro::engine::SearchableList &()> list,
                                 std::function<bool(const QString &)> type)
    : QObject(&view), m_view(view), m_list(std::move(list)), m_type(std::move(type)) {
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this); // the mouse, for the busy check
}

void removeKeyFilters(QWidget &window) {
    qDeleteAll(window.findChildren<SearchKeyFilter *>());
}

int chosenRow(const QAbstractItemView &view) {
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return -1;
    // A list that shows no selection until its first click chooses by its current row alone.
    if (view.selectionMode() == QAbstractItemView::NoSelection)
        return current.row();
    if (!view.selectionModel() || !view.selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void SearchKeyFilter::choose(int row) {
    m_view.setCurrentIndex(m_view.model()->index(row, 0));
}

bool SearchKeyFilter::keyPressed(const QKeyEvent &key) {
    const int rows = m_view.model() ? m_view.model()->rowCount() : 0;
    const int row = chosenRow(m_view);
    zembro::engine::SearchableList &list = m_list();
    switch (key.key()) {
    case Qt::Key_Backspace:
        list.backspace(); // with no letters left, the unsearched list again
        emit listChanged();
        if (list.searchText().isEmpty())
            emit lettersCleared();
        return true;
    case Qt::Key_Escape:
        list.reset();
        emit listChanged();
        emit lettersCleared();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // With nothing chosen either key starts at the top, as the view itself would.
        const int next = row < 0 ? 0 : row + (key.key() == Qt::Key_Up ? -1 : 1);
        if (rows > 0 && next >= 0 && next < rows) {
            choose(next);
            return true;
        }
        list.searchAgain();
        emit listChanged();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!key.isAutoRepeat())
            m_enterDown = true;
        return true; // acted on when the key comes up
    default:
        break;
    }
    const QString letters = key.text();
    if (letters.isEmpty() || !letters.at(0).isPrint() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false; // Tab, Page Down, shortcuts and the like stay the view's
    if (m_type ? m_type(letters) : list.type(letters))
        emit listChanged();
    else
        emit letterRefused();
    return true;
}

bool SearchKeyFilter::eventFilter(QObject *watched, QEvent *event) {
    const bool busy = m_busy && m_busy();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return busy; // neither the letters nor the chosen row change while the window is busy
    case QEvent::KeyPress:
        return busy || (watched == &m_view && keyPressed(static_cast<const QKeyEvent &>(*event)));
    case QEvent::KeyRelease: {
        if (busy)
            return true;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (watched != &m_view || (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) ||
            key.isAutoRepeat())
            return false;
        if (std::exchange(m_enterDown, false))
            emit enterPressed();
        return true;
    }
    default:
        return false;
    }
}
