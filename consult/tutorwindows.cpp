/*
 * Shows the tutor's dialogs as modal windows over the consultation window. chooseDiagnosis runs
 * the chooser and turns its pick into a Diagnosis. explain shows the text explainDiagnosis builds.
 * askPicture prepares a PictureQuiz and opens a window only when the quiz has something to show.
 */
#include "consult/tutorwindows.h"

#include "consult/choosediagnosiswindow.h"
#include "consult/explanation.h"
#include "consult/explanationwindow.h"
#include "consult/picturedecode.h"
#include "consult/picturequestion.h"
#include "consult/picturewindow.h"
#include "kb/runstate.h"
#include "widgets/modal.h"

#include <QWidget>

using zembro::kb::Diagnosis;

TutorWindows::TutorWindows(Context &context, QWidget &consultationWindow, std::function<void()> rebuildList)
    : m_context(context), m_window(consultationWindow), m_rebuildList(std::move(rebuildList)) {}

std::optional<Diagnosis> TutorWindows::chooseDiagnosis() {
    ChooseDiagnosisWindow chooser(m_context, &m_window);
    runModal(chooser);
    // The list is rebuilt whenever the chooser closes with its Close action, whether or not a
    // diagnosis was picked.
    if (chooser.closedWithClose())
        m_rebuildList();
    if (const auto chosen = chooser.chosen())
        return Diagnosis{chosen->nrz, chosen->name};
    return std::nullopt;
}

void TutorWindows::explain(const Diagnosis &diagnosis) {
    ExplanationWindow window(
        m_context, zembro::consult::explainDiagnosis(m_context.dm, diagnosis.nrz, diagnosis.name), &m_window);
    runModal(window);
}

bool TutorWindows::askPicture(const zembro::consult::PictureAsk &ask) {
    zembro::consult::PictureQuiz quiz(
        m_context.run, {ask.argument, ask.name, ask.present, ask.detail, ask.disease, ask.counts},
        decodesAsPicture);
    // Returning false lets the tutor state the answer as text instead.
    if (!quiz.shown())
        return false;
    PictureWindow window(m_context, quiz, &m_window);
    // The picture question replaces the consultation window while open, rather than sitting above
    // it.
    openModalHidingOpener(m_window, window);
    return true;
}
