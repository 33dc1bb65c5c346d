#pragma once
#include "kb/usermessages.h"

namespace zembro::kb {
class DataModule;
}

// The program's message channel: modal boxes and the system beep.
class ModalMessages : public zembro::kb::UserMessages {
public:
    // The yes/no captions are texts of the chosen language, read through the data layer.
    void setDataModule(zembro::kb::DataModule *dm) { m_dm = dm; }

    void databaseError(const QString &text) override;
    void info(const QString &text) override;
    void ok(const QString &text) override;
    bool yesNo(const QString &text) override;
    int choiceNumbered(int number, const QString &text, const QStringList &answers, int cancel) override;
    void beep() override;

private:
    zembro::kb::DataModule *m_dm = nullptr;
};
