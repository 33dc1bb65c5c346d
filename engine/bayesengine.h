#pragma once
#include "engine/casetable.h"
#include "engine/relationrules.h"
#include "engine/steparithmetic.h"
#include "kb/runstate.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace zembro::engine {

// What differs between the Bayesian window's engine and the consultation's.
struct EngineOptions {
    // The Bayesian window's engine empties PROBABILITA when it loads the priors; the
    // consultation prepares the table itself and keeps what it holds.
    bool emptiesProbabilita = true;
    // The refusal of an argument entered twice; empty: the language's text 435.
    QString duplicateText;
    // Where the flags of the repeated tests 27 and 117 live: nullptr keeps them in the engine,
    // for the life of its window; the consultation passes the run's, which outlive it.
    kb::RepeatTestFlags *repeatTests = nullptr;
    // Whether an entry is refused for an exclusion or implication by a present argument. The
    // consultation enters the start of its case unchecked: a tutor's or a saved case stands.
    bool relationChecks = true;
    // Whether the update may speak (the may-cause note); quiet while a case is set up or replayed.
    bool updateMessages = true;
};

// Failed: a statement failed, the step was rolled back and reported.
enum class EntryResult { Entered, TooMany, Duplicate, Excluded, Implied, UnknownArgument, Failed };

struct RankedDiagnosis {
    int nrz = 0;
    double logodds = 0;
    double percent = 0; // 100 * PRCNT of the log-odds
    QString name;
};

struct EnteredRow {
    int numero = 0;
    int nrs = 0;
    bool present = false;
    QString name;
};

struct PowerRow {
    int nrz = 0;
    QString zieke;
    double espr1 = 0;
    double cutoff = 0;
    int nrs = 0;
    QString sympe;
    int pc = 0;
    int pe = 0;
    double maxpcpe = 0;
    QString pceRef;
    QByteArray picture;
};

// The Bayesian engine of one window. The case lives in SINTOMIS, PROBABILITA and DIAGNOSID,
// which every step writes in one transaction; the engine computes the steps on its copy of
// PROBABILITA, with the text roundings the results depend on.
class BayesEngine : public QObject {
    Q_OBJECT
public:
    BayesEngine(kb::DataModule &dm, const kb::Settings &settings, EngineOptions options = {});

    // A fresh case as the Bayesian window opens one: SINTOMIS emptied, flags off, priors loaded.
    // False when a statement failed (reported; the file is as before).
    bool startCase();
    // Loads the normalised regional priors as log-odds into PRO1.
    void loadPriors();
    // Enters an argument present (plus) or absent after the refusal checks; runs the update.
    EntryResult enterArgument(int nrs, bool plus);
    // Update for a present argument (already stored as the last row of SINTOMIS).
    void updatePresent(int nrs, bool tell);
    // Update for an absent argument.
    void updateAbsent(int nrs, bool tell);
    // True when a present argument excludes the argument (either direction); tell: say which.
    bool isExcluded(int nrs, const QString &name, bool tell);
    // True when a present argument implies the argument; tell: say which.
    bool isImplied(int nrs, const QString &name, bool tell);
    // Removes the last entered argument; false when there is none or a statement failed.
    bool removeLastArgument();

    // Current probability and powers of confirmation and exclusion of one pair.
    Powers pairPowers(int nrz, int nrs);
    // Rebuilds POWERTABLE; false (after "No more remaining powers") when nothing is left.
    // progress gets the percentage of rows done and may let window events run.
    bool buildPowerTable(const std::function<void(int)> &progress = {});

    int stepCount();
    // Diagnoses with log-odds above -2 in ladder column PRO<column>, most probable first.
    std::vector<RankedDiagnosis> likelyDiagnoses(int column);
    // Every diagnosis by its prior, most probable first.
    std::vector<RankedDiagnosis> diagnosesByPrior();
    // Every diagnosis of the case, most probable first, in the current column.
    std::vector<RankedDiagnosis> allDiagnoses();
    std::vector<EnteredRow> enteredArguments();
    // The power table in its display order.
    std::vector<PowerRow> powerTableRows();
    // The diagnoses linked to every present argument (DIAGNOSID) ascending; nullopt while no
    // argument of this case has been entered present.
    std::optional<std::vector<int>> remainingDiagnoses();

    bool powerStale() const { return m_powerStale; }
    // The settings may change during a case (the consultation's start phase ends).
    EngineOptions &options() { return m_options; }
    const kb::RepeatTestFlags &repeatTests() const { return *m_repeatTests; }

signals:
    // A fresh case was started.
    void caseStarted();
    // An argument was entered or removed: the case has a new last column.
    void caseChanged();

private:
    void updateStep(int nrs, bool present, bool tell);
    void updateCandidates(int nrs);
    std::vector<RankedDiagnosis> readDiagnoses(const QString &sql);
    QString text(int number);

    // The links (NRZ, sensitivity) of the arguments the power tables of this case have weighed,
    // in ASSOCDATA's (NRS, NRZ) order; a new case reads them again.
    using Links = std::vector<std::pair<long long, std::optional<double>>>;
    std::unordered_map<int, Links> m_links;
    // The links (NRZ, sensitivity) of the arguments, by argument, in the (NRZ, rowid) order in
    // which the database walks them; empty after a failed read.
    std::unordered_map<int, Links> readArgumentLinks(const std::set<int> &arguments);
    // The links of the arguments to the diagnoses of the case, with the probabilities of column
    // PRO<column> of the case.
    std::map<int, ArgumentLinks> readLinks(const std::set<int> &arguments, int column);
    // A number as the database reads the text when it stands as a literal in a statement.
    double sqlReal(const QString &text);

    // Keeps the engine's own flags as they were when the work fails and rolls back.
    bool transaction(const std::function<void()> &work);
    // A write of the engine's own, of which the copy of the case knows (it changed the copy
    // too, or the write does not touch PROBABILITA).
    template <typename Write> void keepingCase(Write write) {
        const bool held = m_case.current();
        write();
        if (held)
            m_case.confirm();
    }

    kb::DataModule &m_dm;
    CaseTable m_case{m_dm};
    RelationRules m_relations{m_dm};
    const kb::Settings &m_settings;
    EngineOptions m_options;
    kb::RepeatTestFlags m_ownRepeatTests;
    kb::RepeatTestFlags *m_repeatTests;
    bool m_powerStale = true;
    bool m_presentEntered = false;
};

} // namespace zembro::engine
