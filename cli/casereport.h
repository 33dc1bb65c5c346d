#pragma once
#include "engine/bayesengine.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace zembro::kb {
class RunState;
class RecordingMessages;
} // namespace zembro::kb

namespace zembro::cli {

// One word of a case: enter an argument present or absent, or remove the last one.
struct CaseItem {
    enum Kind { Present, Absent, Undo } kind;
    int nrs = 0;
};
std::optional<CaseItem> parseItem(const QString &word);

// The state of a case after its last item, as the Bayesian window would show it.
struct CaseReport {
    std::vector<engine::EnteredRow> steps;
    QStringList messages;
    std::vector<engine::RankedDiagnosis> diagnoses;
    std::optional<std::vector<int>> diagnosid;
    bool powerTableBuilt = false;
    std::vector<engine::PowerRow> powerTable;
};

// Starts a fresh case for the stored region and runs the items through the engine.
CaseReport runItems(kb::RunState &run, kb::RecordingMessages &messages, const std::vector<CaseItem> &items,
                    bool powerTable);

QString toJson(const CaseReport &report);
QString toText(const CaseReport &report);

} // namespace zembro::cli
