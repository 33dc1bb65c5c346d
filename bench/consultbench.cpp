// zembro-bench, the consultation: its start, a replay of 59 saved rows and their history.
#include "bench/consultbench.h"

#include "consult/caseselection.h"
#include "consult/consultation.h"
#include "consult/history.h"
#include "consult/savedfile.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/runstate.h"
#include "kb/statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace zembro;

namespace {

// A copy of a base set up for English and Africa, with one chosen case and one saved case of
// 59 rows drawn from it.
struct ConsultBase {
    // dir is declared first and destroyed last, after run has let go of the copied base inside it.
    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::RunState run{messages};
    consult::CaseRecord chosen;
    QString saved59;

    explicit ConsultBase(const QString &source) {
        const QString path = dir.filePath(QStringLiteral("ZEMBRO_VII.IB"));
        QFile::copy(source, path);
        // The copy is made writable by its owner, since the benchmarks write to it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        run.setFolder(dir.path());
        kb::DataModule &dm = run.dm();
        dm.attach(kb::Connection::open(path.toStdString()));
        // Fewer disk syncs on the scratch copy keep file flushing out of the timings.
        dm.connection().exec("PRAGMA synchronous = NORMAL");
        kb::readLimits(dm, run.settings());
        kb::confirmSetup(dm, run.settings(), {0, 0, false});
        // The generated bases mark no diagnosis as a teaching case: on this copy, every one is.
        if (dm.readInt(QStringLiteral("select count(*) from diag where startup between 1 and 2")) == 0)
            dm.execute(QStringLiteral("update diag set startup=1"));
        // The fixed seed makes drawRandom pick the same case on every run over the same base, so
        // the timed work repeats from run to run.
        run.seedRandom(42);
        consult::CaseSelection selection(run, chosen);
        // Up to 50 draws are tried until one succeeds; after that, chosen is used as it stands.
        for (int attempt = 0; attempt < 50 && !selection.drawRandom(); ++attempt) {
        }
        chosen.case_mode = QStringLiteral("choose");
        // The setup's messages are dropped, so check reports only the errors of the timed work.
        messages.clear();

        // Patient, course, the two first arguments, then others of the region until 59.
        std::vector<consult::SavedRow> rows;
        std::vector<int> used;
        const auto add = [&](int nrs, bool present) {
            // add ignores a number already used and stops at 59 rows. Rows are numbered from 1,
            // with -1 marking present and 0 absent.
            if (std::find(used.begin(), used.end(), nrs) != used.end() || rows.size() == 59)
                return;
            used.push_back(nrs);
            rows.push_back(
                {static_cast<int>(rows.size()) + 1, nrs, present ? -1 : 0, 0, QStringLiteral("name")});
        };
        add(chosen.case_patient, true);
        // The course is saved only when it is not acute.
        if (chosen.case_course != consult::acute)
            add(chosen.case_course, true);
        add(chosen.case_arg1, true);
        add(chosen.case_arg2, true);
        dm.forEachRow(QStringLiteral("select nrs from sym where ttype > 1 and nrs < 3000 order by nrs"),
                      [&](const kb::Statement &r) { add(r.columnInt(0), rows.size() % 3 == 0); });
        // The saved file's name comes from the chosen case's number and the time 9:05.
        saved59 = QDir(dir.path()).filePath(consult::savedFileName(chosen.case_nrz, QTime(9, 5)));
        QFile file(saved59);
        file.open(QIODevice::WriteOnly);
        consult::writeSavedRows(file, rows);
    }
    void check(benchmark::State &state) {
        if (!messages.databaseErrors().isEmpty())
            state.SkipWithError(messages.databaseErrors().first().toStdString().c_str());
    }
};

std::map<std::string, std::unique_ptr<ConsultBase>> bases;

void consultationStart(benchmark::State &state, ConsultBase *base) {
    // The consultation works on a copy, so whatever it does to its record never reaches
    // base->chosen.
    consult::CaseRecord record = base->chosen;
    for (auto _ : state) {
        consult::Consultation consultation(base->run, record);
        consultation.start();
    }
    base->check(state);
}

void replay59(benchmark::State &state, ConsultBase *base) {
    consult::CaseRecord record;
    consult::CaseSelection(base->run, record).load(base->saved59);
    for (auto _ : state) {
        consult::Consultation consultation(base->run, record);
        consultation.start();
    }
    // The check runs after the loop, on what the last replay left in SINTOMIS.
    if (base->run.dm().readInt(QStringLiteral("select count(*) from sintomis")) != 59)
        state.SkipWithError("the replay did not enter 59 rows");
    base->check(state);
}

void history59(benchmark::State &state, ConsultBase *base) {
    consult::CaseRecord record;
    consult::CaseSelection(base->run, record).load(base->saved59);
    // One consultation runs untimed to fill the tables that the history reads; only build is
    // timed.
    consult::Consultation(base->run, record).start();
    consult::ConsultationHistory history(base->run.dm());
    for (auto _ : state)
        benchmark::DoNotOptimize(history.build(record.case_nrz).rows.size());
    base->check(state);
}

} // namespace

void registerConsultationBenchmarks(const std::string &name, const QString &file) {
    // The map owns each ConsultBase for the rest of the program, and the registered benchmarks
    // keep its raw pointer.
    ConsultBase *base = (bases[name] = std::make_unique<ConsultBase>(file)).get();
    const auto add = [&](const char *what, auto fn) {
        // Names take the form function/base, which the reporter in the engine benchmarks splits on
        // the slash.
        benchmark::RegisterBenchmark((std::string(what) + "/" + name).c_str(), fn, base)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("consultation_start", consultationStart);
    add("consultation_replay_59", replay59);
    add("consultation_history_59", history59);
}
