#pragma once
#include "widgets/context.h"

#include <QDialog>

// The menu: the four working modes, SETUP and STOP.
class MenuWindow : public QDialog {
    Q_OBJECT
public:
    MenuWindow(Context &context, QWidget *setupWindow);

private:
    void openMode(Mode mode);
    // Back to the setup window, which stayed open under the menu.
    void onSetup();

    Context &m_context;
    QWidget *m_setupWindow;
};
