// Every write and every sync of setup, a case and a power table, failed in turn and cut off in
// turn (a child process that stops there, as a crash would): the base must stay sound, hold
// exactly the state before or after the step that was hit, and give that state's numbers.
#include "engine/bayesengine.h"
#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/processlock.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "shell/startup.h"
#include "support/faultvfs.h"
#include "support/fixturekb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace zembro;
using test::FaultVfs;

namespace {

// What the program holds while it works on the base.
struct Session {
    kb::RecordingMessages messages;
    kb::DataModule dm{messages};
    kb::ProcessLock lock;
    kb::Settings settings;
    std::optional<engine::BayesEngine> engine;

    bool open(const QString &path) {
        if (shell::openKnowledgeBase(dm, path, lock))
            return false;
        // As the command line does: the stored region, the limits, the active tables as they are.
        kb::selectRegion(settings, kb::readStoredChoice(dm).region);
        kb::readLimits(dm, settings);
        engine.emplace(dm, settings);
        return true;
    }
};

// One step is one transaction of the product; true when it reports that it held.
using Step = std::function<bool(Session &)>;

// A step holds when it says so and no statement failed; the two must agree.
Step checked(std::function<bool(Session &)> run) {
    return [run](Session &s) {
        const int before = s.dm.failures();
        const bool held = run(s);
        EXPECT_EQ(held, s.dm.failures() == before) << "the step's answer and the failure count disagree";
        return held && s.dm.failures() == before;
    };
}

Step enter(int nrs, bool present) {
    return checked([=](Session &s) {
        const engine::EntryResult r = s.engine->enterArgument(nrs, present);
        EXPECT_TRUE(r == engine::EntryResult::Entered || r == engine::EntryResult::Failed);
        return r == engine::EntryResult::Entered;
    });
}
Step startCase() {
    return checked([](Session &s) { return s.engine->startCase(); });
}
Step removeLast() {
    return checked([](Session &s) { return s.engine->removeLastArgument(); });
}
Step powerTable() {
    // Its answer says whether powers remain; only the failure count tells whether it held.
    return [](Session &s) {
        const int before = s.dm.failures();
        s.engine->buildPowerTable();
        return s.dm.failures() == before;
    };
}
Step setup(const char *language, const char *region) {
    return checked([=](Session &s) {
        return kb::confirmSetup(s.dm, s.settings,
                                {kb::languageIndex(QString::fromLatin1(language)),
                                 kb::regionIndex(QString::fromLatin1(region)), false});
    });
}

struct Operation {
    const char *name;
    std::vector<Step> steps;
    // Starts from a base whose write-ahead log a long session has filled to just short of
    // SQLite's automatic checkpoint (1000 pages), so that a step's commit sets it off.
    bool logNearlyFull = false;
};

const Operation operations[] = {
    {"setup", {setup("FR", "P_ASIA")}},
    {"case", {startCase(), enter(2, true), enter(1, true), enter(14, false), enter(5, true), removeLast()}},
    {"case_in_long_session",
     {startCase(), enter(2, true), enter(1, true), enter(14, false), enter(5, true), removeLast()},
     true},
};

// Every table and view with its definition and rows, each value's exact bytes.
QByteArray digest(const QString &path) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    std::vector<std::string> tables;
    const auto add = [&](const std::string &sql, bool listTables) {
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return;
        }
        while (sqlite3_step(q) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(q); ++c) {
                const int type = sqlite3_column_type(q, c);
                hash.addData(QByteArrayView(reinterpret_cast<const char *>(&type), sizeof type));
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    const double d = sqlite3_column_double(q, c);
                    const sqlite3_int64 i = sqlite3_column_int64(q, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&d), sizeof d));
                    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&i), sizeof i));
                } else if (type != SQLITE_NULL) {
                    const int size = sqlite3_column_bytes(q, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
                    hash.addData(QByteArrayView(static_cast<const char *>(sqlite3_column_blob(q, c)), size));
                }
            }
            if (listTables &&
                std::string_view(reinterpret_cast<const char *>(sqlite3_column_text(q, 0))) == "table")
                tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(q, 1)));
        }
        sqlite3_finalize(q);
    };
    add("SELECT type, name, sql FROM sqlite_master ORDER BY type, name", true);
    for (const std::string &table : tables)
        add("SELECT * FROM \"" + table + "\" ORDER BY rowid", false);
    sqlite3_close_v2(db);
    return hash.result();
}

// Write and sync counts at the end of each phase: the open, every step, the close.
using Marks = std::vector<FaultVfs::Counts>;

struct RunResult {
    Marks marks;
    size_t held = 0;          // steps that held before the first that did not
    size_t failed = SIZE_MAX; // the step that reported a failure, if one did
    size_t done = 0;          // steps that held in the end, a failed one retried
};

// Opens the file as the program does, runs the steps, closes it. A step that fails ends the
// run, or, where asked, is run once more, as a user would retry it, and the run goes on.
RunResult run(const QString &path, const std::vector<Step> &steps, size_t upTo = SIZE_MAX,
              bool retry = false) {
    RunResult r;
    Session s;
    const bool opened = s.open(path);
    r.marks.push_back(FaultVfs::counts());
    for (size_t i = 0; opened && i < steps.size() && i < upTo; ++i) {
        bool held = steps[i](s);
        r.marks.push_back(FaultVfs::counts());
        if (!held && r.failed == SIZE_MAX) {
            r.failed = i;
            if (retry)
                held = steps[i](s);
        }
        if (!held)
            break;
        ++r.done;
        if (r.failed == SIZE_MAX)
            r.held = r.done;
    }
    s.engine.reset();
    s.dm.detach();
    r.marks.push_back(FaultVfs::counts());
    return r;
}

std::string integrity(const QString &path) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string verdict;
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            verdict += reinterpret_cast<const char *>(sqlite3_column_text(q, 0)) + std::string("\n");
    else
        verdict = sqlite3_errmsg(db);
    sqlite3_finalize(q);
    sqlite3_close_v2(db);
    return verdict;
}

// A case on the base as the next start would run it: its entries and every diagnosis's numbers.
std::string followingCase(const QString &path) {
    Session s;
    if (!s.open(path))
        return "refused at start-up: " + s.messages.texts().join('\n').toStdString();
    s.engine->startCase();
    for (int nrs : {1, 2, 5})
        s.engine->enterArgument(nrs, true);
    s.engine->enterArgument(27, false);
    std::string out;
    for (const auto &e : s.engine->enteredArguments())
        out += std::to_string(e.nrs) + (e.present ? "+ " : "- ") + e.name.toStdString() + "\n";
    for (const auto &d : s.engine->allDiagnoses()) {
        char number[40];
        std::snprintf(number, sizeof number, " %.17g ", d.logodds);
        out += std::to_string(d.nrz) + number + d.name.toStdString() + "\n";
    }
    for (const QString &m : s.messages.texts())
        out += m.toStdString() + "\n";
    return out;
}

// A small base in memory, written out afresh for every fault point.
class Bases {
public:
    Bases() : m_dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/zembro-faults-XXXXXX") : QString()) {
        FaultVfs::install();
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("ZEMBRO_VII.IB"));
        test::copyCompiledKb(m_dir.path());
        // The teaching base cut down to the malarias and a dozen other diagnoses with their
        // arguments: every fault point costs a fresh copy, a run and the checks.
        {
            kb::Connection db = kb::Connection::open(m_path.toStdString());
            db.exec("DELETE FROM LINGUEDIAG WHERE NRZ NOT IN (SELECT NRZ FROM ASSOCDATA2 WHERE NRS = 27) AND "
                    "NRZ NOT IN "
                    "(SELECT NRZ FROM LINGUEDIAG ORDER BY NRZ LIMIT 12);"
                    "DELETE FROM ASSOCDATA2 WHERE NRZ NOT IN (SELECT NRZ FROM LINGUEDIAG);"
                    "DELETE FROM LINGUESYM WHERE NRS NOT IN (SELECT NRS FROM ASSOCDATA2);");
            for (const char *language : {"EN", "IT", "DU", "GE", "FR", "PO", "SP", "INDO"})
                db.exec(std::string("DELETE FROM SYNO") + language +
                        " WHERE NRS NOT IN (SELECT NRS FROM LINGUESYM)");
        }
        // The template holds a case in progress whose power table is out of date, so that every
        // operation changes something.
        const RunResult prepared =
            run(m_path, {setup("EN", "P_AFRICA"), startCase(), enter(1, true), enter(2, true), powerTable(),
                         enter(27, false), enter(5, true)});
        EXPECT_EQ(prepared.held, 7u);
        kb::Connection(kb::Connection::open(m_path.toStdString())).exec("VACUUM");
        EXPECT_FALSE(QFile::exists(m_path + "-wal")) << "the close left a write-ahead log";
        m_template = test::fileBytes(m_path);
        fillLog();
    }
    const QString &path() const { return m_path; }
    // The file as the template, with no shared-memory file beside it and no log or the nearly
    // full one.
    void fresh(bool logNearlyFull) const {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            ::unlink((m_path + suffix).toUtf8().constData());
        writeFile(m_path, m_template);
        if (logNearlyFull)
            writeFile(m_path + "-wal", m_fullLog);
    }

private:
    static constexpr int logPagesBeforeCheckpoint = 1000; // SQLite's default
    static void writeFile(const QString &path, const QByteArray &bytes) {
        const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
        ::close(fd);
    }
    // One page per commit until the log is a few pages short of the checkpoint, then closed
    // without checkpointing, as a long session would have left it had it been cut off.
    void fillLog() {
        fresh(false);
        int frames = 0;
        {
            kb::Connection db = kb::Connection::open(m_path.toStdString());
            sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_wal_hook(
                db.handle(),
                [](void *count, sqlite3 *, const char *, int pages) {
                    *static_cast<int *>(count) = pages;
                    return SQLITE_OK;
                },
                &frames);
            // A row nobody reads, changed at every commit: an unchanged row would write nothing.
            for (int i = 0; i < 2 * logPagesBeforeCheckpoint && frames < logPagesBeforeCheckpoint - 3; ++i)
                db.exec("UPDATE PARAMTABLE SET PARAM_STR = CASE WHEN PARAM_STR IS NULL THEN 'x' END "
                        "WHERE NAME = 'power_lim'");
        }
        m_fullLog = test::fileBytes(m_path + "-wal");
        EXPECT_GT(m_fullLog.size(), (logPagesBeforeCheckpoint - 10) * 4096);
        fresh(false);
    }

    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_template;
    QByteArray m_fullLog;
};

// The states a clean run passes through: before the first step and after every one.
struct Reference {
    Marks marks;                                 // of the whole clean run
    std::map<QByteArray, size_t> index;          // steps done, by the digest of the state
    std::map<QByteArray, std::string> following; // the next case's numbers in each state
};

Reference reference(const Bases &bases, const Operation &op) {
    Reference ref;
    for (size_t upTo = 0; upTo <= op.steps.size(); ++upTo) {
        bases.fresh(op.logNearlyFull);
        FaultVfs::reset();
        const RunResult clean = run(bases.path(), op.steps, upTo);
        EXPECT_EQ(clean.held, upTo) << op.name << ": a clean run failed";
        if (upTo == op.steps.size())
            ref.marks = clean.marks;
        const QByteArray state = digest(bases.path());
        // Each step must change the base, or "before" and "after" could not be told apart.
        EXPECT_EQ(ref.index.count(state), 0u) << op.name << ": step " << upTo << " changed nothing";
        ref.index[state] = upTo;
        ref.following[state] = followingCase(bases.path());
    }
    return ref;
}

// The phase of a clean run in which the n-th call of the kind falls: 0 the open, 1..k the
// steps, k + 1 the close.
size_t phaseOf(const Marks &marks, FaultVfs::Call call, long n) {
    for (size_t p = 0; p < marks.size(); ++p)
        if (n <= (call == FaultVfs::Call::Write ? marks[p].writes : marks[p].syncs))
            return p;
    return marks.size();
}

struct Point {
    FaultVfs::Call call;
    FaultVfs::Action action;
};

class FaultPoints : public testing::TestWithParam<std::tuple<const Operation *, Point>> {
protected:
    static void SetUpTestSuite() { bases = new Bases; }
    static void TearDownTestSuite() {
        delete bases;
        bases = nullptr;
    }
    static Bases *bases;
};
Bases *FaultPoints::bases = nullptr;

TEST_P(FaultPoints, BaseHoldsTheStateBeforeOrAfterTheStepHit) {
    const Operation &op = *std::get<0>(GetParam());
    const auto [call, action] = std::get<1>(GetParam());
    const auto started = std::chrono::steady_clock::now();
    const Reference ref = reference(*bases, op);
    const FaultVfs::Counts total = ref.marks.back();
    const long points = call == FaultVfs::Call::Write ? total.writes : total.syncs;
    ASSERT_GT(total.writes, 0) << "the operation wrote nothing";
    const size_t steps = op.steps.size();

    // The base must be sound, hold the state after one of the allowed numbers of steps and give
    // that state's numbers to the next case.
    size_t stepsInBase = SIZE_MAX;
    const auto checkBase = [&](size_t earliest, size_t latest) {
        stepsInBase = SIZE_MAX;
        ASSERT_EQ(integrity(bases->path()), "ok\n");
        const QByteArray state = digest(bases->path());
        const auto found = ref.index.find(state);
        ASSERT_NE(found, ref.index.end()) << "the base holds a state no clean run passes through";
        stepsInBase = found->second;
        EXPECT_TRUE(found->second >= earliest && found->second <= latest)
            << "the base holds the state after " << found->second << " steps; expected " << earliest << " to "
            << latest;
        ASSERT_EQ(followingCase(bases->path()), ref.following.at(state));
    };

    int reported = 0, rolledBack = 0; // points where a step reported failure / was cut off undone
    for (long n = 1; n <= points; ++n) {
        SCOPED_TRACE(std::string(op.name) + (call == FaultVfs::Call::Write ? " write " : " sync ") +
                     std::to_string(n));
        const size_t phase = phaseOf(ref.marks, call, n);
        const auto faultAt = [&] {
            bases->fresh(op.logNearlyFull);
            FaultVfs::reset();
            FaultVfs::plan(call, n, action);
        };

        if (action == FaultVfs::Action::Stop) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                faultAt();
                run(bases->path(), op.steps);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == FaultVfs::stoppedStatus)
                << "the child did not stop at the fault point (status " << status << ")";
            // The step cut off is rolled back or committed; the open and the close leave the
            // state their phase started from.
            checkBase(phase == 0 ? 0 : std::min(phase - 1, steps), std::min(phase, steps));
            rolledBack += phase >= 1 && phase <= steps && stepsInBase + 1 == phase;
            continue;
        }

        faultAt();
        const RunResult hit = run(bases->path(), op.steps);
        ASSERT_EQ(FaultVfs::counts().injected, 1) << "the fault point was not reached";
        // In process the product's answers say exactly: the steps that reported success stand,
        // the one that reported failure (only the one hit may) left nothing.
        if (hit.failed != SIZE_MAX) {
            EXPECT_EQ(hit.failed + 1, phase) << "a step the fault did not hit failed";
        }
        checkBase(hit.held, hit.held);
        if (hit.failed == SIZE_MAX)
            continue;
        ++reported;
        // Retried in the same session, the failed step ends exactly as in a clean run: the
        // failure left no trace in the session either.
        faultAt();
        const RunResult retried = run(bases->path(), op.steps, SIZE_MAX, true);
        EXPECT_EQ(retried.done, steps) << "the retried step failed again";
        checkBase(steps, steps);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ fault points ] %s: %ld writes (%ld to the log), %ld syncs; %s %s at each of %ld points in "
                "%.1f s: %s %d\n",
                op.name, total.writes, total.walWrites, total.syncs,
                action == FaultVfs::Action::Fail ? "failed" : "stopped at",
                call == FaultVfs::Call::Write ? "the write" : "the sync", points, seconds,
                action == FaultVfs::Action::Fail ? "a step reported the failure at"
                                                 : "the step cut off rolled back at",
                action == FaultVfs::Action::Fail ? reported : rolledBack);
}

std::vector<const Operation *> operationPointers() {
    std::vector<const Operation *> out;
    for (const Operation &op : operations)
        out.push_back(&op);
    return out;
}

std::string pointName(const testing::TestParamInfo<FaultPoints::ParamType> &info) {
    const auto [call, action] = std::get<1>(info.param);
    return std::string(std::get<0>(info.param)->name) +
           (action == FaultVfs::Action::Fail ? "_Fail" : "_Stop") +
           (call == FaultVfs::Call::Write ? "Write" : "Sync");
}

// The power table lives in the connection's temporary schema: building one after a case writes
// nothing to the file and syncs nothing, so no fault of the file can cut a build off.
TEST(PowerTable, BuildWritesNothingToTheFile) {
    Bases bases;
    bases.fresh(false);
    FaultVfs::reset();
    const RunResult r = run(bases.path(), {startCase(), enter(2, true), enter(1, true), powerTable()});
    ASSERT_EQ(r.held, 4u);
    ASSERT_GE(r.marks.size(), 5u);
    EXPECT_GT(r.marks[3].writes, r.marks[0].writes); // the case itself wrote
    EXPECT_EQ(r.marks[4].writes, r.marks[3].writes);
    EXPECT_EQ(r.marks[4].syncs, r.marks[3].syncs);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FaultPoints,
    testing::Combine(testing::ValuesIn(operationPointers()),
                     testing::Values(Point{FaultVfs::Call::Write, FaultVfs::Action::Fail},
                                     Point{FaultVfs::Call::Sync, FaultVfs::Action::Fail},
                                     Point{FaultVfs::Call::Write, FaultVfs::Action::Stop},
                                     Point{FaultVfs::Call::Sync, FaultVfs::Action::Stop})),
    pointName);

} // namespace
