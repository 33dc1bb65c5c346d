#pragma once
#include "consult/explanation.h"
#include "widgets/context.h"

#include <QDialog>

// The explanation window: the rank and probability of a diagnosis at this point
// of the case, and the asked arguments that fit it, that it lacks, and that it leaves unexplained.
class ExplanationWindow : public QDialog {
    Q_OBJECT
public:
    ExplanationWindow(Context &context, const zembro::consult::Explanation &explanation, QWidget *owner);
};
