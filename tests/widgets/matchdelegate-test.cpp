/*
 * Checks the match highlighting of a one-column grid by rendering real cells and examining their
 * pixels. Marking the typed letters must not rewrap a long name, and typing without accents or in
 * another case must mark the same letters. Marked letters must also keep enough contrast on both a
 * plain and a selected row. The List helper builds the view as the windows set it up and grabs a
 * cell after setting the match text. luminance and contrast compute the ratio each pair of
 * neighbouring pixels is judged by.
 */
#include "widgets/gridmodel.h"
#include "widgets/matchdelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Relative luminance of an sRGB colour: each channel is scaled to 0..1 and linearised (divided by
// 12.92 at or below 0.03928, otherwise put through the 2.4 power curve), then weighted 0.2126,
// 0.7152 and 0.0722. White gives 1 and black gives 0.
double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Lighter luminance plus 0.05 over darker luminance plus 0.05, so the order of a and b does not
// matter. White on black gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The one-column list the windows use, with the names given.
struct List {
    GridModel model{{QStringLiteral("ARGUMENT")}};
    QTableView view;
    // Declared after view, and members are built in declaration order, so the view already exists
    // when it is passed here.
    MatchDelegate *delegate = new MatchDelegate(&view);

    // Word wrap, no eliding and rows sized to their contents let a long name take several lines.
    // The fixed 297 by 265 size fixes where the wrap falls.
    explicit List(const QStringList &names) {
        std::vector<GridModel::Row> rows;
        for (const QString &name : names)
            rows.push_back({GridModel::Cell{name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter}});
        model.setRows(std::move(rows));
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.verticalHeader()->hide();
        view.horizontalHeader()->setStretchLastSection(true);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setWordWrap(true);
        view.setTextElideMode(Qt::ElideNone);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view.resize(297, 265);
        view.show();
    }
    // grab renders the viewport anew, so the picture shows the new match without waiting for the
    // queued update. Only the row's cell rectangle is kept.
    QImage cell(int row, const QString &match) {
        delegate->setMatch(match);
        view.viewport()->update();
        return view.viewport()->grab(view.visualRect(model.index(row, 0))).toImage();
    }
};

} // namespace

class MatchDelegateTest : public QObject {
    Q_OBJECT
private slots:
    // The long name must wrap onto more than one line. Highlighting any part of it must leave each
    // pixel line's drawn extent within a couple of pixels of the plain drawing.
    void lettersWrapAsThePlainName() {
        const QString name = QStringLiteral("Erbrechen von Blut bei viralem hämorrhagischem Fieber");
        List list({name});
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        QVERIFY(list.view.rowHeight(0) > list.view.fontMetrics().height() * 3 / 2); // wrapped
        const QImage plain = list.cell(0, QString());
        // Per pixel line, how far the drawing reaches left and right of the row's ground
        // (which may shade from top to bottom); {-1, -1} where nothing is drawn.
        const auto reach = [](const QImage &cell) {
            const QImage image = cell.copy(cell.rect().adjusted(3, 0, -3, 0)); // without the cell's frame
            QList<QPair<int, int>> lines;
            for (int y = 0; y < image.height(); ++y) {
                std::map<QRgb, int> count;
                for (int x = 0; x < image.width(); ++x)
                    ++count[image.pixel(x, y)];
                // Takes the most frequent colour on the line as its ground: on a 10-pixel line
                // with 7 pixels of one colour, those 7 are ground and the other 3 set the reach.
                const QRgb ground = std::max_element(count.begin(), count.end(), [](auto &a, auto &b) {
                                        return a.second < b.second;
                                    })->first;
                QPair<int, int> line{-1, -1};
                // Keeps the first and last x that differ from the ground; a line with none stays
                // at {-1, -1}.
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != ground)
                        line = {line.first < 0 ? x : line.first, x};
                lines << line;
            }
            return lines;
        };
        // The letters may nudge a glyph by a kerning pixel, never move a word to another line.
        const QList<QPair<int, int>> expected = reach(plain);
        // Matches at the start of a word, two words joined by their space, and the first word in
        // lower case.
        for (const char *match : {"fie", "hämorrhagischem f", "erbrechen"}) {
            const QList<QPair<int, int>> got = reach(list.cell(0, QString::fromUtf8(match)));
            QCOMPARE(got.size(), expected.size());
            for (qsizetype y = 0; y < got.size(); ++y) {
                const bool drawn = got[y].first >= 0, drawnPlain = expected[y].first >= 0;
                // Each pixel line must be drawn in both images or in neither, with its left edge
                // within 2 and its right edge within 3 pixels of the plain drawing.
                QVERIFY2(
                    drawn == drawnPlain && std::abs(got[y].first - expected[y].first) <= 2 &&
                        std::abs(got[y].second - expected[y].second) <= 3,
                    qPrintable(QStringLiteral("%1, pixel line %2").arg(QString::fromUtf8(match)).arg(y)));
            }
        }
    }

    // Typed without accents, the same letters of the name are drawn red as typed with them.
    void accentsOptional() {
        // Row 0 is matched in lower case without accents and row 1 in capitals, each against the
        // accented spelling.
        List list({QStringLiteral("Céphalée brutale"), QStringLiteral("Übelkeit")});
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        const QImage plain = list.cell(0, QString());
        for (const auto &[typed, accented] :
             {std::pair{"cephalee", "Céphalée"}, std::pair{"halee b", "halée b"}}) {
            const QImage bare = list.cell(0, QString::fromUtf8(typed));
            // A bare match must mark something, so the cell differs from the plain one, and it
            // must draw exactly as the accented match does.
            QVERIFY2(bare != plain, typed);
            QCOMPARE(bare, list.cell(0, QString::fromUtf8(accented)));
        }
        QCOMPARE(list.cell(1, QStringLiteral("UBEL")), list.cell(1, QStringLiteral("Übel")));
        QVERIFY(list.cell(1, QStringLiteral("ubel")) != list.cell(1, QString()));
    }

    // Runs lettersRead twice: once with row 0 unselected and once with it selected.
    void lettersRead_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("plain row") << false;
        QTest::newRow("selected row") << true;
    }

    // The whole name is typed, so every glyph in the cell is a marked letter, and the sharpest
    // edge between neighbouring pixels is a letter against the colour it sits on.
    void lettersRead() {
        QFETCH(bool, selected);
        List list({QStringLiteral("Fieber"), QStringLiteral("Husten")});
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        if (selected)
            list.view.selectRow(0);
        // The whole name is typed in capitals, so every letter is marked.
        const QImage image = list.cell(0, QStringLiteral("FIEBER"));
        // Starts at 1, the ratio of two equal colours. The test needs at least 4.5 between some
        // horizontal or vertical neighbour pair.
        double best = 1;
        for (int y = 0; y + 1 < image.height(); ++y)
            for (int x = 0; x + 1 < image.width(); ++x)
                best = std::max({best, contrast(image.pixel(x, y), image.pixel(x + 1, y)),
                                 contrast(image.pixel(x, y), image.pixel(x, y + 1))});
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(best, 0, 'f', 2)));
    }
};

QTEST_MAIN(MatchDelegateTest)
#include "matchdelegate-test.moc"
