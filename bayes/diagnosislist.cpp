/*
 * Chooses the diagnosis rows from the engine's signals: caseStarted clears m_stepped and
 * caseChanged sets it, so rows gives priors until a step, then the column after the step count.
 */
#include "bayes/diagnosislist.h"

namespace zembro::bayes {

DiagnosisList::DiagnosisList(engine::BayesEngine &engine) : m_engine(engine) {
    connect(&engine, &engine::BayesEngine::caseStarted, this, [this] { m_stepped = false; });
    connect(&engine, &engine::BayesEngine::caseChanged, this, [this] { m_stepped = true; });
}

std::vector<engine::RankedDiagnosis> DiagnosisList::rows() {
    if (!m_stepped)
        return m_engine.diagnosesByPrior();
    return m_engine.likelyDiagnoses(m_engine.stepCount() + 1);
}

} // namespace zembro::bayes
