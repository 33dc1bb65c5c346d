#pragma once
#include "widgets/context.h"

#include <QDialog>

// The diagnoses of DIAGNOSID at the moment it opens; the consultation shows
// the cluster its Bayesian engine left there.
class ClusterInfoWindow : public QDialog {
    Q_OBJECT
public:
    ClusterInfoWindow(Context &context, QWidget *owner);
};
