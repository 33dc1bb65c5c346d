/*
 * Runs each textbook vignette of vignettes/vignettes.tsv through a fresh BayesEngine and checks
 * where its expected diagnosis ranks. Vignettes are read and their ids checked for uniqueness,
 * then the compiled base is copied and opened and its limits are read. The region setup is
 * confirmed whenever the region changes between consecutive rows. Each vignette enters its present
 * findings, then its absent ones, each expected to be entered. The rank of the expected diagnosis
 * in allDiagnoses is tallied overall and per region against fixed shares.
 */
#include "engine/bayesengine.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/vocabulary.h"
#include "support/fixturekb.h"
#include "support/tsvrows.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <map>

#include <cstdio>

using namespace zembro;

namespace {

// A textbook presentation: the findings a clinician would record and the diagnosis it teaches.
struct Vignette {
    int line = 0;
    QString id;
    QString region;
    std::vector<int> present;
    std::vector<int> absent;
    int expected = 0;
};

// Splits a space-separated cell into numbers; an empty cell gives an empty list, and a word that
// is not a number becomes 0.
std::vector<int> numbers(const QString &cell) {
    std::vector<int> out;
    for (const QString &word : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(word.toInt());
    return out;
}

std::vector<Vignette> readVignettes() {
    std::vector<Vignette> out;
    // ID REGION PRESENT ABSENT EXPECTED NOTE
    for (const test::TsvRow &row : test::readTsvRows(QStringLiteral("vignettes/vignettes.tsv"), 5)) {
        const QStringList &c = row.cells;
        out.push_back({row.line, c[0], c[1], numbers(c[2]), numbers(c[3]), c[4].toInt()});
    }
    return out;
}

TEST(Vignettes, TeachingBasePutsTheTextbookDiagnosisFirst) {
    const std::vector<Vignette> vignettes = readVignettes();
    ASSERT_GE(vignettes.size(), 40u);
    // Other tests pick vignettes by their id.
    std::map<QString, int> lineOf;
    // emplace keeps the first line on a duplicate id, so the message names the line where the id
    // first appeared.
    for (const Vignette &v : vignettes)
        EXPECT_TRUE(lineOf.emplace(v.id, v.line).second)
            << "vignettes.tsv:" << v.line << ": id " << v.id.toStdString() << " again (line " << lineOf[v.id]
            << ")";

    QTemporaryDir dir;
    const QString path = test::copyCompiledKb(dir.path());
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(kb::Connection::open(path.toStdString()));
    kb::Settings settings;
    kb::readLimits(dm, settings);

    int first = 0, topThree = 0;
    // Per region: vignettes, first, among the first three.
    std::map<QString, std::array<int, 3>> byRegion;
    QString region;
    for (const Vignette &v : vignettes) {
        const int r = kb::regionIndex(v.region);
        ASSERT_GE(r, 0) << "vignettes.tsv:" << v.line << ": unknown region " << v.region.toStdString();
        // Setup is redone only when the region differs from the previous row's, so keeping a
        // region's rows together avoids repeated setups; region starts empty, so the first
        // vignette triggers it.
        if (v.region != region) {
            kb::confirmSetup(dm, settings, {0, r, false});
            region = v.region;
        }
        engine::BayesEngine engine(dm, settings);
        engine.startCase();
        // Cleared after startCase so that a failed entry reports only its own vignette's messages.
        messages.clear();
        for (int nrs : v.present)
            EXPECT_EQ(engine.enterArgument(nrs, true), engine::EntryResult::Entered)
                << v.id.toStdString() << " +" << nrs << ": " << messages.texts().join(' ').toStdString();
        for (int nrs : v.absent)
            EXPECT_EQ(engine.enterArgument(nrs, false), engine::EntryResult::Entered)
                << v.id.toStdString() << " -" << nrs << ": " << messages.texts().join(' ').toStdString();
        const auto ranked = engine.allDiagnoses();
        int rank = 0;
        // Rank is the 1-based position of the expected diagnosis, or 0 when it is not listed; 0
        // fails the check below and counts in neither tally.
        for (size_t i = 0; i < ranked.size(); ++i)
            if (ranked[i].nrz == v.expected)
                rank = static_cast<int>(i) + 1;
        EXPECT_GT(rank, 0) << v.id.toStdString() << ": diagnosis " << v.expected << " not in the region";
        first += rank == 1;
        topThree += rank >= 1 && rank <= 3;
        std::array<int, 3> &counts = byRegion[v.region];
        ++counts[0];
        counts[1] += rank == 1;
        counts[2] += rank >= 1 && rank <= 3;
        std::printf("%-28s rank %2d  (first: %s %.1f %%)\n", qPrintable(v.id), rank,
                    ranked.empty() ? "-" : qPrintable(ranked.front().name),
                    ranked.empty() ? 0.0 : ranked.front().percent);
    }
    const double n = static_cast<double>(vignettes.size());
    std::printf("vignettes: %zu, first %d (%.0f %%), among the first three %d (%.0f %%)\n", vignettes.size(),
                first, 100 * first / n, topThree, 100 * topThree / n);
    // Just below the figures the teaching base reaches, so that a regression fails.
    EXPECT_GE(first / n, 0.975);
    // With 40 vignettes, 39 placed first reach exactly 0.975, while 0.98 needs all 40 among the
    // first three.
    EXPECT_GE(topThree / n, 0.98);
    // No region may fall behind: a setting whose diagnoses rank badly fails on its own.
    for (const auto &[name, counts] : byRegion) {
        const double m = counts[0];
        std::printf("%-10s %3d vignettes, first %3d (%.0f %%), among the first three %3d (%.0f %%)\n",
                    qPrintable(name), counts[0], counts[1], 100 * counts[1] / m, counts[2],
                    100 * counts[2] / m);
        // A region with 8 vignettes passes with 7 placed first (0.875) but fails with 6 (0.75).
        EXPECT_GE(counts[1] / m, 0.85) << name.toStdString();
        EXPECT_GE(counts[2] / m, 0.95) << name.toStdString();
    }
    EXPECT_TRUE(messages.databaseErrors().isEmpty());
}

} // namespace
