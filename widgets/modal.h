#pragma once
class QDialog;

// Shows a window application-modal and returns when it has finished. Unlike QDialog::exec,
// the window that opened it may hide itself meanwhile without ending its own modal run.
int runModal(QDialog &dialog);
