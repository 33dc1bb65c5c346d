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

// The typical patient of the diagnosis, as a student who rules out its look-alikes records it:
// the patient kind with the largest share, the course it mostly takes (acute unless one has
// sensitivity of at least 0.5), its findings of at least 0.5 present, then the findings of at
// least 0.5 of the leading other diagnoses (at least 1 % probable) that this diagnosis has
// below 0.5, absent.
Outcome typicalCase(kb::DataModule &dm, const kb::Settings &settings, int nrz) {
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
    for (int round = 0; round < rounds; ++round) {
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

} // namespace
