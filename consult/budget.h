#pragma once
#include <QString>

namespace zembro::kb {
class DataModule;
struct Settings;
} // namespace zembro::kb

namespace zembro::consult {

// An amount as the student reads it: the shortest decimal text with at most 15 significant
// digits and no trailing zeros ("0.75", never "0.7500000000000001").
QString amountText(double value);

// The consultation's budget: the level's row of IMPUTDATABV holds it in cost units, 100 per
// consultation; the student sees it as budget × price_factor × bef (EURO).
class Budget {
public:
    Budget(kb::DataModule &dm, kb::Settings &settings);

    // Credits a new consultation: Buget + 100 and NumCon + 1.
    void credit();
    // Reads Buget and bef of the level into the settings and shows the amount.
    void read();
    // What Panel1 shows.
    const QString &panel() const { return m_panel; }

    // chargeQuestion: charges the question for an argument. True when the student declined to pay,
    // and the question is cancelled. A budget used up or too small only says so (380, 382)
    // and the question goes ahead free.
    bool chargeQuestion(int nrs);

private:
    QString levelRow() const;

    kb::DataModule &m_dm;
    kb::Settings &m_settings;
    QString m_panel;
};

} // namespace zembro::consult
