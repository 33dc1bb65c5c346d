/*
 * Fills the context's two mode hooks: every mode is offered, and each mode's window is created as
 * a new dialog under the given owner.
 */
#include "app/modes.h"

#include "bayes/expertwindow.h"
#include "consult/caseselectionwindow.h"
#include "lecture/clusterwindow.h"
#include "lecture/lecturewindow.h"

void installModes(Context &context) {
    context.modeAvailable = [](Mode) { return true; };
    // The lambda keeps a reference to context, so the context must outlive every later call of
    // createMode.
    context.createMode = [&context](Mode mode, QWidget *owner) -> QDialog * {
        switch (mode) {
        case Mode::Bayesian:
            return new ExpertWindow(context, owner);
        case Mode::Consultation:
            return new CaseSelectionWindow(context, owner);
        case Mode::Lecture:
            return new LectureWindow(context, owner);
        case Mode::Patterns:
            return new ClusterWindow(context, owner);
        }
        return nullptr;
    };
}
