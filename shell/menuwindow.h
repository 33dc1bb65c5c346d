#pragma once
#include "widgets/context.h"

#include <QDialog>

// The menu (menu_f): the four working modes, SETUP and STOP.
class MenuWindow : public QDialog {
    Q_OBJECT
public:
    MenuWindow(Context &context, QWidget *setupWindow);

private:
    void openMode(Mode mode);
    void Button2Click();

    Context &m_context;
    QWidget *m_setupWindow;
};
