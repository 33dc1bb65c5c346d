#pragma once
class QDialog;
class QWidget;

// Shows a window application-modal and returns when it has finished. Unlike QDialog::exec,
// the window that opened it may hide itself meanwhile without ending its own modal run.
int runModal(QDialog &dialog);

// How every window opens the next: the opener hides, the window runs modally, and the opener
// comes back active so that keys reach it again. Returns the window's result.
int openModalHidingOpener(QWidget &opener, QDialog &window);
