#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zembro::kb {
class DataModule;
}
namespace zembro::shell {
struct Settings;
}

namespace zembro::engine {

// What differs between the Bayesian window's engine and the consultation's.
struct EngineOptions {
    // The consultation empties PROBABILITA itself and names duplicates with a fixed text.
    bool consultation = false;
    // The may-cause correction runs from this entered argument on.
    int mayCauseFromArgument = 3;
};

enum class EntryResult { Entered, TooMany, Duplicate, Excluded, Implied, UnknownArgument };

struct DiagnosisRow {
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

struct Powers {
    double prev = 0;
    double pw_plus = 0;
    double pw_min = 0;
};

// Class digit of a power, from its value truncated toward zero: bands 1, 6, 17, 58.
char powerClassDigit(double power);

// The Bayesian engine of one window. It keeps no knowledge of its own: the case lives in
// SINTOMIS, PROBABILITA and DIAGNOSID and every step is a sequence of statements run through
// the data layer, with the text roundings the results depend on.
class BayesEngine {
public:
    BayesEngine(kb::DataModule &dm, const shell::Settings &settings, EngineOptions options = {});

    // A fresh case as the Bayesian window opens one: SINTOMIS emptied, flags off, priors loaded.
    void startCase();
    // Loads the normalised regional priors as log-odds into PRO1.
    void setup_probabilita();
    // Enters an argument present (plus) or absent after the refusal checks; runs the update.
    EntryResult add_argument_in_SINTOMIS_and_prob(int nrs, bool plus);
    // Update for a present argument (already stored as the last row of SINTOMIS).
    void nuova_plc(int nrs, bool mess);
    // Update for an absent argument.
    void nuova_ple(int nrs, bool mess);
    // True when a present argument excludes the argument (either direction).
    bool exclude(int symNr, const QString &symNm, bool mess);
    // True when a present argument implies the argument.
    bool implies(int symNr, const QString &symNm, bool mess);
    // Inside the present update: corrects for one present argument that may cause this one or
    // be caused by it. Always false.
    bool maycause(int symNr, const QString &symNm, bool mess);
    // The correction itself: only the excess of the stronger likelihood ratio counts.
    void drop_light(const QString &relatedName, int relatedNumero, const QString &newName, bool mess);
    // Removes the last entered argument; false when there is none.
    bool removeLastArgument();

    // Current probability and powers of confirmation and exclusion of one pair.
    Powers fppcpe(int diagNr, int symNr);
    // Rebuilds POWERTABLE; false (after "No more remaining powers") when nothing is left.
    // progress gets the percentage of rows done and may let window events run.
    bool powertable_show(const std::function<void(int)> &progress = {});

    int stepCount();
    // The window's diagnosis list: every diagnosis by prior at the start of a case, then those
    // above log-odds -2 in the current column.
    std::vector<DiagnosisRow> diagnosisList();
    // Every diagnosis of the case, most probable first, in the current column.
    std::vector<DiagnosisRow> allDiagnoses();
    std::vector<EnteredRow> enteredArguments();
    // The power table in its display order.
    std::vector<PowerRow> powerTableRows();
    // DIAGNOSID ascending; nullopt while no argument of this case has been entered present.
    std::optional<std::vector<int>> diagnosid();

    bool powerStale() const { return m_powerStale; }
    bool flag27() const { return m_flag27; }
    bool flag117() const { return m_flag117; }

private:
    void updateStep(int nrs, bool present, bool mess);
    std::vector<DiagnosisRow> readDiagnoses(const QString &sql);
    // NRS_NM of the first row of a relation query over SINTOMIS, if any.
    std::optional<QString> firstEnteredName(const QString &sql);
    QString text(int number);

    kb::DataModule &m_dm;
    const shell::Settings &m_settings;
    EngineOptions m_options;
    bool m_flag27 = false;
    bool m_flag117 = false;
    bool m_powerStale = true;
    bool m_listFiltered = false;
    int m_listColumn = 1;
    bool m_presentEntered = false;
};

} // namespace zembro::engine
