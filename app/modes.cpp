#include "app/modes.h"

#include "bayes/expertwindow.h"

void installModes(Context &context)
{
    context.modeAvailable = [](Mode mode) { return mode == Mode::Bayesian; };
    context.createMode = [&context](Mode mode, QWidget *owner) -> QDialog * {
        switch (mode) {
        case Mode::Bayesian:
            return new ExpertWindow(context, owner);
        case Mode::Lecture:
        case Mode::Patterns:
        case Mode::Consultation:
            break;
        }
        return nullptr;
    };
}
