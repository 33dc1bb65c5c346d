/*
 * Runs a dialog application-modal in a local event loop that quits on its finished signal.
 * openModalHidingOpener wraps that run with hiding and then reactivating the opening window.
 */
#include "widgets/modal.h"

#include <QDialog>
#include <QEventLoop>

int runModal(QDialog &dialog) {
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}

int openModalHidingOpener(QWidget &opener, QDialog &window) {
    opener.hide();
    const int result = runModal(window);
    opener.show();
    opener.raise();
    opener.activateWindow();
    return result;
}
