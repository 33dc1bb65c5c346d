#pragma once
#include "engine/bayesengine.h"

#include <QObject>
#include <vector>

namespace zembro::bayes {

// The Bayesian window's diagnosis list: every diagnosis by its prior while the case has had no
// step, then those above log-odds -2 in the case's last column (after a removal too, so
// removing the only argument lists the likely diagnoses at their priors).
class DiagnosisList : public QObject {
    Q_OBJECT
public:
    explicit DiagnosisList(engine::BayesEngine &engine);
    std::vector<engine::RankedDiagnosis> rows();

private:
    engine::BayesEngine &m_engine;
    bool m_stepped = false;
};

} // namespace zembro::bayes
