// zembro-bench: the engine's operations on real SQLite files, against an in-memory floor.
#include "bayes/argumentlist.h"
#include "bench/consultbench.h"
#include "engine/bayesengine.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/sqlfunctions.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace zembro;

namespace {

// One knowledge base copied to a scratch folder, set up for English and Africa.
struct Base {
    // dir is declared first and destroyed last, after dm has let go of the copied base inside it.
    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::DataModule dm{messages};
    kb::Settings settings;
    std::vector<int> arguments; // ordinary arguments with associations, by NRS

    explicit Base(const QString &source) {
        const QString path = dir.filePath(QStringLiteral("ZEMBRO_VII.IB"));
        QFile::copy(source, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        dm.attach(kb::Connection::open(path.toStdString()));
        dm.connection().exec("PRAGMA synchronous = NORMAL");
        kb::readLimits(dm, settings);
        kb::confirmSetup(dm, settings, {0, 0, false});
        // Keeps arguments with TTYPE above 1, ALARM and EXPAND 0, at least one association to a
        // diagnosis, and no excludes or implies rows on either side.
        dm.forEachRow(
            QStringLiteral(
                "select s.nrs from sym s where s.ttype > 1 and s.alarm = 0 and s.expand = 0 and "
                "exists (select 1 from assocdata a join diag d on d.nrz = a.nrz where a.nrs = s.nrs) "
                "and not exists (select 1 from excludes e where e.nrs = s.nrs or e.nrsexclude = s.nrs) "
                "and not exists (select 1 from implies i where i.nrs = s.nrs or i.nrsimplies = s.nrs) "
                "order by s.nrs"),
            [&](const kb::Statement &r) { arguments.push_back(r.columnInt(0)); });
    }
    void check(benchmark::State &state) {
        if (!messages.databaseErrors().isEmpty())
            state.SkipWithError(messages.databaseErrors().first().toStdString().c_str());
    }
};

std::map<std::string, std::unique_ptr<Base>> bases;

void setupRebuild(benchmark::State &state, Base *base) {
    // The setup is rebuilt over and over on the same base, which was already set up by the
    // constructor.
    for (auto _ : state)
        kb::confirmSetup(base->dm, base->settings, {0, 0, false});
    base->check(state);
}

// A case with three arguments entered; the timed step is the fourth.
void update(benchmark::State &state, Base *base, bool present) {
    engine::BayesEngine engine(base->dm, base->settings);
    engine.startCase();
    // The benchmarks index this list without checking, so the base needs at least three such
    // arguments.
    const auto &args = base->arguments;
    for (size_t i = 0; i < 3; ++i)
        engine.enterArgument(args[i], false);
    const int nrs = args[args.size() / 2];
    // Each iteration enters the argument and then removes it with the timer paused, so every timed
    // entry meets the same three-argument case.
    for (auto _ : state) {
        engine.enterArgument(nrs, present);
        state.PauseTiming();
        engine.removeLastArgument();
        state.ResumeTiming();
    }
    base->check(state);
}

void tenArgumentCase(benchmark::State &state, Base *base) {
    engine::BayesEngine engine(base->dm, base->settings);
    const auto &args = base->arguments;
    for (auto _ : state) {
        // startCase at the top of each iteration empties the case before the ten entries are timed
        // again.
        engine.startCase();
        for (size_t i = 0; i < 10; ++i)
            engine.enterArgument(args[(i * 7) % args.size()], i % 2 == 0);
    }
    base->check(state);
}

// Repeated builds of one case; with firstBuild, each by a fresh engine, which has not yet read
// the links of the case's arguments.
void powerTable(benchmark::State &state, Base *base, bool firstBuild) {
    engine::BayesEngine engine(base->dm, base->settings);
    engine.startCase();
    const auto &args = base->arguments;
    // Two arguments are entered present, the first and the one a third of the way along.
    engine.enterArgument(args[0], true);
    engine.enterArgument(args[args.size() / 3], true);
    for (auto _ : state) {
        if (firstBuild) {
            engine::BayesEngine fresh(base->dm, base->settings);
            fresh.buildPowerTable();
        } else {
            engine.buildPowerTable();
        }
    }
    // The pairs a build weighs: the arguments, not yet ruled out, of the seven most probable
    // diagnoses that have any.
    const int column = engine.stepCount() + 1;
    std::set<int> skipped{542};
    // skipped collects the numbers the pair count leaves out: those in SINTOMIS and those reached
    // from them through implies, excludes and maycause.
    base->dm.forEachRow(
        QStringLiteral(
            "select NRS from SINTOMIS union select NRSimplies from implies where nrs in (select nrs "
            "from SINTOMIS) union select NRSexclude from excludes where nrs in (select nrs from "
            "SINTOMIS) union select NRSmaycause from maycause where nrs in (select nrs from SINTOMIS)"),
        [&](const kb::Statement &r) { skipped.insert(r.columnInt(0)); });
    int pairs = 0, diagnoses = 0;
    const QString pro = kb::probabilityColumn(column);
    // Reads the diagnoses at log-odds -2 or more in that column, most probable first.
    base->dm.forEachRow(
        QStringLiteral("select p.nrz, 100 * prcnt(p.") + pro +
            QStringLiteral(") from probabilita p where p.") + pro + QStringLiteral(" >= -2 order by p.") +
            pro + QStringLiteral(" desc"),
        [&](const kb::Statement &r) {
            // Once seven diagnoses have pairs, the remaining rows are still read but add nothing.
            if (diagnoses == 7)
                return;
            // The percentage goes back to a fraction and is read back at three decimals: 12.345
            // percent becomes 0.12345 and then 0.123.
            const QString e = kb::fixed(r.columnDouble(1) / 100.0, 3, 6);
            int rows = 0;
            // An association counts when the diagnosis reaches its cutoff or stands at 0.01 or
            // more, so at 1 percent every TTYPE above 1 argument of the diagnosis is taken.
            base->dm
                .query(QStringLiteral("select a.nrs from assocdata a join diag d on d.nrz = a.nrz join "
                                      "sym s on s.nrs = a.nrs where a.nrz = ?1 and s.ttype > 1 and "
                                      "(?2 >= d.cutoff or ?2 >= 0.01)"))
                .bind(r.columnInt(0))
                .bind(e.toDouble())
                .run([&](const kb::Statement &a) { rows += skipped.count(a.columnInt(0)) ? 0 : 1; });
            pairs += rows;
            diagnoses += rows > 0 ? 1 : 0;
        });
    // Per pair: the CPU time divided by this count.
    state.counters["pairs"] = pairs;
    base->check(state);
}

// One keystroke in the calculator's list of every English name: the quick search folds case
// and accents of every name, marks the matches and the list reads them back.
void quickSearchKeystroke(benchmark::State &state, Base *base) {
    bayes::ArgumentList list{base->dm, base->settings};
    // The last button lists all categories, so the search runs over every name.
    list.setCategory(bayes::ArgumentList::categoryCount - 1);
    for (auto _ : state) {
        // The letters are typed and then cleared on each iteration, so every keystroke starts from
        // an empty search.
        list.search().type(QStringLiteral("ce"));
        benchmark::DoNotOptimize(list.rows().size());
        list.search().reset();
    }
    base->check(state);
}

// The same present update as plain arithmetic on numbers already in memory: the floor that
// shows what the statements cost.
void inMemoryFloor(benchmark::State &state, Base *base) {
    engine::BayesEngine engine(base->dm, base->settings);
    engine.startCase();
    const auto &args = base->arguments;
    const int nrs = args[args.size() / 2];
    std::vector<int> nrz;
    std::vector<double> logodds;
    // pro1 is the case's start column, the log-odds before any step.
    base->dm.forEachRow(QStringLiteral("select nrz, pro1 from probabilita"), [&](const kb::Statement &r) {
        nrz.push_back(r.columnInt(0));
        logodds.push_back(r.columnDouble(1));
    });
    std::map<int, double> sens;
    base->dm.query(QStringLiteral("select nrz, cont_sens from assocdata where nrs=?1"))
        .bind(nrs)
        .run([&](const kb::Statement &r) { sens[r.columnInt(0)] = r.columnDouble(1); });
    const double comune =
        base->dm.query(QStringLiteral("select comune from sym where nrs=?1")).bind(nrs).scalar<double>();
    // s[i] stays -1 for a diagnosis without an association to the argument; the sign tests below
    // split the two groups on this.
    std::vector<double> s(nrz.size(), -1), result(nrz.size());
    for (size_t i = 0; i < nrz.size(); ++i)
        if (auto it = sens.find(nrz[i]); it != sens.end())
            s[i] = it->second;
    for (auto _ : state) {
        double p1 = 0, sompr = 0, p2 = 0;
        std::vector<double> prev(nrz.size());
        for (size_t i = 0; i < nrz.size(); ++i) {
            // Base-10 log-odds become a probability: 0 gives 0.5 and 1 gives 10/11, about 0.909.
            prev[i] = 1 / (1 + std::pow(10.0, -logodds[i]));
            // p1 sums the priors of the associated diagnoses, and sompr sums those priors weighted
            // by sens.
            if (s[i] >= 0) {
                p1 += prev[i];
                sompr += prev[i] * s[i];
            }
        }
        for (size_t i = 0; i < nrz.size(); ++i) {
            if (s[i] < 0)
                continue;
            // falsi is the argument's frequency outside diagnosis i: the other associated
            // diagnoses at their sens and the unassociated mass 1 - p1 at comune, divided by 1 -
            // prev[i]. Zero or less is raised to 0.00001 so the logarithm stays finite.
            double falsi = (sompr - s[i] * prev[i] + (1 - p1) * comune) / (1 - prev[i]);
            if (falsi <= 0)
                falsi = 0.00001;
            // Adds log10 of the likelihood ratio: sens 0.8 against falsi 0.08 adds 1 to the
            // log-odds.
            result[i] = logodds[i] + std::log10(s[i] / falsi);
            p2 += 1 / (1 + std::pow(10.0, -result[i]));
        }
        // The unassociated diagnoses are scaled to fill the probability the associated ones left:
        // with p1 0.3 and p2 0.6 the factor is 0.4 / 0.7, about 0.571.
        const float faktor = static_cast<float>((1 - p2) / (1 - p1));
        for (size_t i = 0; i < nrz.size(); ++i) {
            if (s[i] >= 0)
                continue;
            const double q = prev[i] * faktor;
            // A scaled probability outside 0 to 1 is set to log-odds -13.
            result[i] = q < 1 && q > 0 ? std::log10(q / (1 - q)) : -13;
        }
        benchmark::DoNotOptimize(result.data());
    }
}

// The same present update with the arithmetic that makes the engine's numbers what they are:
// PRCNT, the fixed-point texts read back, the sums in the table's order, FAKTOR in single
// precision. The engine's figures are reported as multiples of this one.
void numberIdenticalFloor(benchmark::State &state, Base *base) {
    engine::BayesEngine engine(base->dm, base->settings);
    engine.startCase();
    const auto &args = base->arguments;
    const int nrs = args[args.size() / 2];
    std::vector<double> logodds;
    std::vector<int> nrz;
    // Ordering by rowid fixes the order of the sums, and floating addition depends on that order.
    base->dm.forEachRow(QStringLiteral("select nrz, pro1 from probabilita order by rowid"),
                        [&](const kb::Statement &r) {
                            nrz.push_back(r.columnInt(0));
                            logodds.push_back(r.columnDouble(1));
                        });
    std::map<int, double> sens;
    base->dm.query(QStringLiteral("select nrz, cont_sens from assocdata where nrs=?1"))
        .bind(nrs)
        .run([&](const kb::Statement &r) { sens[r.columnInt(0)] = r.columnDouble(1); });
    const double comuneValue =
        base->dm.query(QStringLiteral("select comune from sym where nrs=?1")).bind(nrs).scalar<double>();
    std::vector<double> s(nrz.size(), -1), result(nrz.size()), lp(nrz.size());
    for (size_t i = 0; i < nrz.size(); ++i)
        if (auto it = sens.find(nrz[i]); it != sens.end())
            s[i] = it->second;
    // Formats and parses back, rounding to the given decimals: 0.123456 at 5 decimals reads back
    // as 0.12346.
    const auto readBack = [](double value, int decimals, int width) {
        return kb::fixed(value, decimals, width).trimmed().toDouble();
    };
    for (auto _ : state) {
        // The read-back of comune is part of the timed work, as it is in every iteration of the
        // engine's update.
        const double comune = readBack(comuneValue, 5, 10);
        double p1 = 0, sompr = 0, p2 = 0;
        std::vector<double> prev(nrz.size());
        for (size_t i = 0; i < nrz.size(); ++i) {
            prev[i] = kb::prcnt(logodds[i]);
            if (s[i] >= 0) {
                p1 += prev[i];
                sompr += prev[i] * s[i];
            }
        }
        // falsi uses P1 and SOMPR as read back, while faktor below is computed from the unrounded
        // p1.
        const double P1 = readBack(p1, 12, 15), SOMPR = readBack(sompr, 5, 10);
        for (size_t i = 0; i < nrz.size(); ++i) {
            if (s[i] < 0)
                continue;
            // The lower bound on 1 - prev[i] keeps a diagnosis at probability 1 from dividing by
            // zero.
            double falsi = (SOMPR - s[i] * prev[i] + (1 - P1) * comune) / std::max(1 - prev[i], 1e-12);
            if (falsi <= 0)
                falsi = 0.00001;
            lp[i] = std::log10(s[i] / falsi);
            result[i] = logodds[i] + lp[i];
            p2 += kb::prcnt(result[i]);
        }
        const float faktor = static_cast<float>((1 - p2) / (1 - p1));
        const double F = readBack(faktor, 12, 15);
        for (size_t i = 0; i < nrz.size(); ++i) {
            if (s[i] >= 0)
                continue;
            const double q = kb::prcnt(logodds[i]) * F;
            // Unlike the in-memory floor, a scaled probability of 1 or more keeps the old
            // log-odds; only 0 or less gives -13.
            result[i] = q < 1 ? (q > 0 ? std::log10(q / (1 - q)) : -13) : logodds[i];
        }
        benchmark::DoNotOptimize(result.data());
        // lp is kept alive as well, so its logarithms are computed too.
        benchmark::DoNotOptimize(lp.data());
    }
}

// Prints, after the usual report, every engine figure of a base as a multiple of the base's
// number-identical floor (CPU time, medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Failed runs are skipped, and so are aggregates other than the median.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            // function/base, then the time type
            const QStringList parts = QString::fromStdString(run.run_name.str()).split(QLatin1Char('/'));
            if (parts.size() < 2)
                continue;
            const std::string what = parts[0].toStdString(), base = parts[1].toStdString();
            // When repeated, the first iteration's figure stands until the median aggregate
            // arrives and overwrites it.
            if (run.run_type == Run::RT_Iteration && m_cpu[base].count(what))
                continue; // repeated: the median comes later
            m_cpu[base][what] = run.GetAdjustedCPUTime();
            // m_order keeps the functions in the order they first reported, which is the order
            // they are printed.
            if (!std::count(m_order.begin(), m_order.end(), what))
                m_order.push_back(what);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::cout << "\nCPU time as a multiple of the number-identical floor (floor in ms):\n";
        for (const auto &[base, figures] : m_cpu) {
            const auto floor = figures.find("present_update_number_identical_floor");
            // A base without a positive floor is left out, so there is no division by zero.
            if (floor == figures.end() || floor->second <= 0)
                continue;
            std::cout << "  " << base << " (floor " << floor->second << " ms)\n";
            for (const std::string &what : m_order)
                if (const auto it = figures.find(what); it != figures.end())
                    std::cout << "    " << what << ": " << it->second / floor->second << "\n";
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_cpu;
    std::vector<std::string> m_order;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Bases as NAME=FILE words before the benchmark options; the seed base by default.
    std::vector<std::pair<std::string, QString>> named;
    // rest keeps the program name and every other word for the benchmark library.
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString word = QString::fromLocal8Bit(argv[i]);
        // A word with an equals sign that does not start with a dash names a base. The name ends
        // at the first equals sign and the file takes the rest, so a=b=c gives name a and file
        // b=c.
        if (!word.startsWith(QLatin1Char('-')) && word.contains(QLatin1Char('=')))
            named.emplace_back(word.section(QLatin1Char('='), 0, 0).toStdString(),
                               word.section(QLatin1Char('='), 1));
        else
            rest.push_back(argv[i]);
    }
    // Without named bases, the file beside the executable is used under the name seed.
    if (named.empty())
        named.emplace_back(
            "seed", QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ZEMBRO_VII.IB")));
    for (const auto &[name, file] : named) {
        // A missing file ends the program with code 2 before any benchmark runs.
        if (!QFile::exists(file)) {
            std::fprintf(stderr, "zembro-bench: no knowledge base %s\n", qPrintable(file));
            return 2;
        }
        // The map owns each Base until the program ends, and every benchmark registered for it
        // receives the raw pointer.
        Base *base = (bases[name] = std::make_unique<Base>(file)).get();
        const auto add = [&](const char *what, auto fn) {
            benchmark::RegisterBenchmark((std::string(what) + "/" + name).c_str(), fn, base)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        add("setup_rebuild", setupRebuild);
        add("present_update", [](benchmark::State &s, Base *b) { update(s, b, true); });
        add("absent_update", [](benchmark::State &s, Base *b) { update(s, b, false); });
        add("present_update_in_memory_floor", inMemoryFloor);
        add("present_update_number_identical_floor", numberIdenticalFloor);
        add("ten_argument_case", tenArgumentCase);
        add("power_table", [](benchmark::State &s, Base *b) { powerTable(s, b, false); });
        add("power_table_first_build", [](benchmark::State &s, Base *b) { powerTable(s, b, true); });
        add("quick_search_keystroke", quickSearchKeystroke);
        // The consultation benchmarks use their own copy of the same file.
        registerConsultationBenchmarks(name, file);
    }
    int count = static_cast<int>(rest.size());
    // Initialize takes the options it recognises out of rest, and count is updated to match.
    benchmark::Initialize(&count, rest.data());
    RatioReporter reporter;
    // The ratio reporter prints the usual console report and then the multiples of each base's
    // floor.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
