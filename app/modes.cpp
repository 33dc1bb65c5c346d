#include "app/modes.h"

#include "bayes/expertwindow.h"
#include "consult/caseselectionwindow.h"

void installModes(Context &context)
{
    context.modeAvailable = [](Mode mode) { return mode == Mode::Bayesian || mode == Mode::Consultation; };
    context.createMode = [&context](Mode mode, QWidget *owner) -> QDialog * {
        switch (mode) {
        case Mode::Bayesian:
            return new ExpertWindow(context, owner);
        case Mode::Consultation:
            return new CaseSelectionWindow(context, owner);
        case Mode::Lecture:
        case Mode::Patterns:
            break;
        }
        return nullptr;
    };
}
