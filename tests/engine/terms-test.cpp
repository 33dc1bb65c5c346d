/*
 * Checks that the quick search finds each textbook term of vignettes/terms.tsv in the synonym
 * table of its language. Each row's language picks its table from kb::languages. QuickSearch::mark
 * marks the matching names, and a term counts as found when a marked row (teller above zero)
 * carries its argument number. Misses and per-language tallies are printed. The test requires at
 * least 95 % of all terms to be found, with no database error.
 */
#include "engine/quicksearch.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/vocabulary.h"
#include "support/fixturekb.h"
#include "support/tsvrows.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace zembro;

namespace {

struct Term {
    int line = 0;
    QString language;
    QString typed;
    int nrs = 0; // 0: the base has no such argument yet
    QString argument;
};

std::vector<Term> readTerms() {
    std::vector<Term> out;
    for (const test::TsvRow &row :
         test::readTsvRows(QStringLiteral("vignettes/terms.tsv"), 4)) // LANG TERM NRS ARGUMENT SYSTEM
        out.push_back({row.line, row.cells[0], row.cells[1], row.cells[2].toInt(), row.cells[3]});
    return out;
}

// A textbook word typed into the quick search of the language's list of names finds the
// argument it means: the typed letters inside one of its names or synonyms, accents optional.
TEST(Terms, TextbookWordsFindTheirArgument) {
    const std::vector<Term> terms = readTerms();
    ASSERT_GE(terms.size(), 600u);
    // Maps each language code to its synonym table; a row whose language is missing here stops the
    // test at the assertion in the loop.
    std::map<QString, QString> tables;
    for (const kb::Language &l : kb::languages)
        tables[QString::fromLatin1(l.code)] = QString::fromLatin1(l.synonymTable);

    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(kb::Connection::open(test::copyCompiledKb(dir.path()).toStdString()));

    int found = 0;
    std::map<QString, std::pair<int, int>> perLanguage; // found, all
    for (const Term &t : terms) {
        ASSERT_TRUE(tables.count(t.language)) << "terms.tsv:" << t.line << ": unknown language";
        const QString table = tables[t.language];
        bool hit = false;
        // A term with no argument number is never searched and counts as a miss, while still
        // weighing in the share below.
        if (t.nrs > 0 && engine::QuickSearch(dm, table).mark(t.typed))
            hit = dm.query(kb::S("select count(*) from ") + table + kb::S(" where teller>0 and nrs=?1"))
                      .bind(t.nrs)
                      .scalar<int>() > 0;
        found += hit;
        ++perLanguage[t.language].second;
        perLanguage[t.language].first += hit;
        if (!hit)
            std::printf("misses: %-4s %-36s %4d %s\n", qPrintable(t.language), qPrintable(t.typed), t.nrs,
                        qPrintable(t.argument));
    }
    for (const auto &[language, counts] : perLanguage)
        std::printf("%-4s %d of %d\n", qPrintable(language), counts.first, counts.second);
    const double share = static_cast<double>(found) / static_cast<double>(terms.size());
    std::printf("terms: %zu, found %d (%.1f %%)\n", terms.size(), found, 100 * share);
    // Every term counts in the denominator: of 600 terms, 30 misses give exactly 0.95 and still
    // pass.
    EXPECT_GE(share, 0.95);
    EXPECT_TRUE(messages.databaseErrors().isEmpty());
}

} // namespace
