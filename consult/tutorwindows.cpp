#include "consult/tutorwindows.h"

#include "kb/runstate.h"
#include "lecture/choosediagnosiswindow.h"
#include "review/explanation.h"
#include "review/explanationwindow.h"
#include "review/picturequestion.h"
#include "review/picturewindow.h"
#include "widgets/modal.h"
#include "widgets/picturedecode.h"

#include <QWidget>

using zembro::consult::Hypothesis;

TutorWindows::TutorWindows(Context &context, QWidget &consultationWindow, std::function<void()> rebuildList)
    : m_context(context), m_window(consultationWindow), m_rebuildList(std::move(rebuildList)) {}

std::optional<Hypothesis> TutorWindows::chooseDiagnosis() {
    ChooseDiagnosisWindow chooser(m_context, &m_window);
    runModal(chooser);
    if (chooser.closedWithClose())
        m_rebuildList();
    if (const auto chosen = chooser.chosen())
        return Hypothesis{chosen->nrz, chosen->name};
    return std::nullopt;
}

void TutorWindows::explain(const Hypothesis &diagnosis) {
    ExplanationWindow window(
        m_context, zembro::review::explainDiagnosis(m_context.dm, diagnosis.nrz, diagnosis.name), &m_window);
    runModal(window);
}

bool TutorWindows::askPicture(const zembro::consult::PictureAsk &ask) {
    zembro::review::PictureQuiz quiz(
        m_context.run, {ask.argument, ask.name, ask.present, ask.detail, ask.disease}, decodesAsPicture);
    if (!quiz.shown())
        return false;
    PictureWindow window(m_context, quiz, &m_window);
    openModalHidingOpener(m_window, window);
    return true;
}
