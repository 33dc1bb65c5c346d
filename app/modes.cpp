#include "app/modes.h"

#include "bayes/expertwindow.h"
#include "lecture/clusterwindow.h"
#include "lecture/lecturewindow.h"

void installModes(Context &context) {
    context.modeAvailable = [](Mode mode) {
        return mode == Mode::Bayesian || mode == Mode::Lecture || mode == Mode::Patterns;
    };
    context.createMode = [&context](Mode mode, QWidget *owner) -> QDialog * {
        switch (mode) {
        case Mode::Bayesian:
            return new ExpertWindow(context, owner);
        case Mode::Lecture:
            return new LectureWindow(context, owner);
        case Mode::Patterns:
            return new ClusterWindow(context, owner);
        case Mode::Consultation:
            break;
        }
        return nullptr;
    };
}
