#pragma once
#include "widgets/context.h"

#include <QDialog>

// The menu: the four working modes, SETUP and STOP.
class MenuWindow : public QDialog {
    Q_OBJECT
public:
    MenuWindow(Context &context, QWidget *setupWindow);

protected:
    // Escape, STOP and the close box end the program only once the student confirms.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openMode(Mode mode);
    // Back to the setup window, which stayed open under the menu.
    void onSetup();

    Context &m_context;
    QWidget *m_setupWindow;
    // Asks once whether the program ends (not when leaving for SETUP); the answer stands.
    bool confirmedEnd();
    bool m_leavingForSetup = false;
    bool m_endConfirmed = false;
};
