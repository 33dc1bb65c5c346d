#pragma once
#include "widgets/context.h"

#include <QDialog>

// The cutoff window: the six most probable diagnoses now, green when past their
// own cutoff, red otherwise.
class CutoffWindow : public QDialog {
    Q_OBJECT
public:
    CutoffWindow(Context &context, QWidget *owner);
};
