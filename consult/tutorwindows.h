#pragma once
#include "consult/tutor.h"
#include "widgets/context.h"

#include <functional>

class QWidget;

// The tutor's windows in the program, each modal over the consultation window: the chooser and
// the explanation above it, the picture question in its place.
class TutorWindows : public zembro::consult::TutorDialogs {
public:
    // rebuildList rebuilds the consultation's list for the checked category; the chooser's
    // "close" runs it.
    TutorWindows(Context &context, QWidget &consultationWindow, std::function<void()> rebuildList);

    std::optional<zembro::kb::Diagnosis> chooseDiagnosis() override;
    void explain(const zembro::kb::Diagnosis &diagnosis) override;
    bool askPicture(const zembro::consult::PictureAsk &ask) override;

private:
    Context &m_context;
    QWidget &m_window;
    std::function<void()> m_rebuildList;
};
