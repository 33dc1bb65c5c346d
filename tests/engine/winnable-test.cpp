#include "consult/caselist.h"
#include "engine/bayesengine.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/vocabulary.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

using namespace zembro;
using kb::S;

namespace {

// A finding a diagnosis "has": sensitivity at least this in the region. Its typical patient
// shows these and lacks the rest.
constexpr double strong = 0.5;
// How many of the leading other diagnoses a student rules out, and how many times the list of
// them is read again after their findings were entered absent.
constexpr size_t runnersUp = 5;
// Below this probability (%) a diagnosis is no longer worth ruling out.
constexpr double worthRulingOut = 1.0;
constexpr int rounds = 3;

struct Link {
    int nrs;
    double sens;
    int ttype;
};

std::map<int, double> sensitivities(kb::DataModule &dm, int nrz, std::vector<Link> *links = nullptr) {
    std::map<int, double> out;
    dm.query(S("SELECT a.nrs, a.cont_sens, s.ttype FROM assocdata a JOIN sym s ON s.nrs = a.nrs "
               "WHERE a.nrz=?1 ORDER BY a.cont_sens DESC, a.nrs"))
        .bind(nrz)
        .run([&](const kb::Statement &row) {
            out[row.columnInt(0)] = row.columnDouble(1);
            if (links)
                links->push_back({row.columnInt(0), row.columnDouble(1), row.columnInt(2)});
        });
    return out;
}

struct Outcome {
    double percent = 0;
    double cutoff = 0;
    int leader = 0;
    QString leaderName;
    QString entered; // as zembro-cli case takes them: +NRS present, -NRS absent
};

// The test that proves the diagnosis in the setup's region: its laboratory or imaging finding
// with the greatest power of confirmation there (0 when it has none).
int confirmatoryTest(kb::DataModule &dm, int nrz) {
    int found = 0;
    dm.query(
          S("SELECT a.nrs FROM assocdata a JOIN sym s ON s.nrs = a.nrs WHERE a.nrz=?1 AND s.ttype IN (4, 5) "
            "AND a.cont_pc > 0 ORDER BY a.cont_pc DESC, a.cont_sens DESC, a.nrs LIMIT 1"))
        .bind(nrz)
        .run([&](const kb::Statement &row) { found = row.columnInt(0); });
    return found;
}

// The typical patient of the diagnosis, as a student who rules out its look-alikes records it:
// the patient kind with the largest share, the course it mostly takes (acute unless one has
// sensitivity of at least 0.5), its findings of at least 0.5 present (and, for a textbook case,
// its confirmatory test), then the findings of at least 0.5 of the leading other diagnoses (at
// least 1 % probable) that this diagnosis has below 0.5, absent.
Outcome typicalCase(kb::DataModule &dm, const kb::Settings &settings, int nrz, int confirmatory = 0,
                    int ruleOutRounds = rounds) {
    std::vector<Link> links;
    const std::map<int, double> own = sensitivities(dm, nrz, &links);
    engine::BayesEngine engine(dm, settings);
    engine.startCase();
    const auto best = [&](std::initializer_list<int> among, double atLeast) {
        int found = 0;
        double sens = atLeast;
        for (int nrs : among)
            if (const auto it = own.find(nrs); it != own.end() && it->second >= sens)
                found = nrs, sens = it->second + 1e-9;
        return found;
    };
    std::set<int> asked;
    Outcome out;
    const auto enter = [&](int nrs, bool present) {
        if (nrs == 0 || !asked.insert(nrs).second)
            return;
        if (engine.enterArgument(nrs, present) == engine::EntryResult::Entered)
            out.entered += (present ? S(" +") : S(" -")) + QString::number(nrs);
    };
    enter(best({136, 81, 98, 110}, 0), true);
    enter(best({112, 104, 8}, strong), true);
    for (const Link &l : links)
        if (l.ttype > 1 && l.sens >= strong)
            enter(l.nrs, true);
    enter(confirmatory, true);
    for (int round = 0; round < ruleOutRounds; ++round) {
        size_t others = 0;
        for (const engine::RankedDiagnosis &row : engine.allDiagnoses()) {
            if (row.nrz == nrz)
                continue;
            if (others++ == runnersUp || row.percent < worthRulingOut)
                break;
            for (const auto &[nrs, sens] : sensitivities(dm, row.nrz)) {
                const auto it = own.find(nrs);
                if (sens >= strong && (it == own.end() || it->second < strong) &&
                    dm.query(S("SELECT count(*) FROM sym WHERE ttype > 1 AND nrs=?1"))
                            .bind(nrs)
                            .scalar<int>() > 0)
                    enter(nrs, false);
            }
        }
    }
    out.cutoff = 100 * dm.query(S("SELECT cutoff FROM diag WHERE nrz=?1")).bind(nrz).scalar<double>();
    const auto ranked = engine.allDiagnoses();
    for (const engine::RankedDiagnosis &row : ranked)
        if (row.nrz == nrz)
            out.percent = row.percent;
    if (!ranked.empty())
        out.leader = ranked.front().nrz, out.leaderName = ranked.front().name;
    return out;
}

// A consultation judges a proposal right only above the diagnosis's cutoff: every diagnosis it
// may hide in a region must get there from its own typical findings.
TEST(Winnable, EveryHiddenDiagnosisCanPassItsCutoff) {
    QTemporaryDir dir;
    const QString path = test::copyCompiledKb(dir.path());
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(kb::Connection::open(path.toStdString()));
    // A scratch copy: no need to wait for the disk at every step of some 500 cases.
    dm.execute(S("PRAGMA synchronous=OFF"));
    kb::Settings settings;
    kb::readLimits(dm, settings);

    int cases = 0, lost = 0;
    for (int r = 0; r < static_cast<int>(kb::regions.size()); ++r) {
        kb::confirmSetup(dm, settings, {0, r, false});
        settings.user_level = S("Junior"); // the doctors' list holds the nurses' one
        std::vector<std::pair<int, QString>> hidden;
        dm.forEachRow(consult::caseListStatement(settings).base, [&](const kb::Statement &row) {
            hidden.emplace_back(row.columnInt(0), row.columnString(1));
        });
        for (const auto &[nrz, name] : hidden) {
            ++cases;
            const Outcome o = typicalCase(dm, settings, nrz);
            if (o.percent > o.cutoff)
                continue;
            ++lost;
            std::printf("cannot be won: %-15s %3d %-45s %5.1f %% (cutoff %.0f %%), leading %d %s;%s\n",
                        kb::regions[static_cast<size_t>(r)].caption, nrz, qPrintable(name), o.percent,
                        o.cutoff, o.leader, qPrintable(o.leaderName), qPrintable(o.entered));
        }
    }
    std::printf("hidden cases: %d, cannot be won: %d\n", cases, lost);
    EXPECT_GT(cases, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(messages.databaseErrors().isEmpty()) << messages.databaseErrors().join('\n').toStdString();
}

// A textbook case, its typical findings and its confirmatory test, is won in every region where
// the diagnosis occurs, hidden or not: a student who orders the right test and rules out the
// look-alikes must be able to name it.
TEST(Winnable, EveryTextbookCaseWithItsConfirmatoryTestPassesItsCutoff) {
    QTemporaryDir dir;
    const QString path = test::copyCompiledKb(dir.path());
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(kb::Connection::open(path.toStdString()));
    dm.execute(S("PRAGMA synchronous=OFF"));
    kb::Settings settings;
    kb::readLimits(dm, settings);

    int cases = 0, lost = 0;
    for (int r = 0; r < static_cast<int>(kb::regions.size()); ++r) {
        kb::confirmSetup(dm, settings, {0, r, false});
        std::vector<std::pair<int, QString>> loaded;
        dm.query(S("SELECT nrz, zieke FROM diag ORDER BY nrz")).run([&](const kb::Statement &row) {
            loaded.emplace_back(row.columnInt(0), row.columnString(1));
        });
        for (const auto &[nrz, name] : loaded) {
            const int test = confirmatoryTest(dm, nrz);
            if (test == 0)
                continue; // nothing to confirm it with: the hidden-case sweep above judges it
            ++cases;
            const Outcome o = typicalCase(dm, settings, nrz, test);
            if (o.percent > o.cutoff)
                continue;
            ++lost;
            std::printf(
                "textbook case lost: %-15s %3d %-45s %5.1f %% (cutoff %.0f %%), test %d, leading %d %s;%s\n",
                kb::regions[static_cast<size_t>(r)].caption, nrz, qPrintable(name), o.percent, o.cutoff, test,
                o.leader, qPrintable(o.leaderName), qPrintable(o.entered));
        }
    }
    std::printf("textbook cases: %d, lost: %d\n", cases, lost);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(messages.databaseErrors().isEmpty()) << messages.databaseErrors().join('\n').toStdString();
}

// Textbook cases that once stayed just below their cutoff: they must pass with a margin, here
// after fewer rounds of ruling out than the sweep above allows.
TEST(Winnable, TheTextbookCasesOnceLostPassTheirCutoff) {
    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(kb::Connection::open(test::copyCompiledKb(dir.path()).toStdString()));
    kb::Settings settings;
    kb::readLimits(dm, settings);
    const struct {
        int region; // index into kb::regions
        int nrz;
    } onceLost[] = {{0, 58}, {0, 60}, {0, 241}, {1, 241}}; // falciparum, vivax, trichuriasis
    for (const auto &c : onceLost) {
        kb::confirmSetup(dm, settings, {0, c.region, false});
        const int test = confirmatoryTest(dm, c.nrz);
        ASSERT_NE(test, 0);
        for (int rounds : {1, 2}) {
            const Outcome o = typicalCase(dm, settings, c.nrz, test, rounds);
            EXPECT_GT(o.percent, o.cutoff)
                << kb::regions[static_cast<size_t>(c.region)].caption << " " << c.nrz << " after " << rounds
                << " rounds, leading " << o.leader << ";" << o.entered.toStdString();
        }
    }
    EXPECT_TRUE(messages.databaseErrors().isEmpty());
}

} // namespace
