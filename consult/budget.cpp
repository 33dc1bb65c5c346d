#include "consult/budget.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/usermessages.h"

#include <cmath>

namespace zembro::consult {

using kb::S;

QString amountText(double value) {
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? S("0") : QString::number(value);
    // 15 significant digits written out in full, then the zeros that carry nothing dropped.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    QString text = QString::number(value, 'f', std::max(0, 14 - magnitude));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == S("-0") ? S("0") : text;
}

Budget::Budget(kb::DataModule &dm, kb::Settings &settings) : m_dm(dm), m_settings(settings) {}

QString Budget::levelRow() const {
    return S(" where upper(Categ)=") + kb::quoted(m_settings.user_level.toUpper());
}

void Budget::credit() {
    m_settings.budget = 100;
    // Amounts keep their two-decimal text: bound as that text, SQLite reads it as it read the
    // literal, so the stored budget stays the same to the last bit.
    m_dm.query(S("UPDATE imputdatabv SET Buget=buget+?1, numcon=numcon+1") + levelRow())
        .bind(kb::fixed(m_settings.budget, 2))
        .run();
}

void Budget::read() {
    m_settings.budget = m_dm.readDouble(S("SELECT buget FROM imputdatabv") + levelRow());
    m_settings.bef = m_dm.readDouble(S("SELECT bef FROM imputdatabv") + levelRow());
    m_panel = amountText(m_settings.budget * m_settings.price_factor * m_settings.bef);
}

bool Budget::chargeQuestion(int nrs) {
    const double cost = m_dm.query(S("SELECT cost FROM SYM where nrs=?1")).bind(nrs).scalar<double>();
    if (cost <= 0)
        return false;
    // The price uses the bef read before; the amount available the one read now.
    const double price = cost * m_settings.price_factor * m_settings.bef;
    m_settings.budget = m_dm.readDouble(S("SELECT buget FROM imputdatabv") + levelRow());
    m_settings.bef = m_dm.readDouble(S("SELECT bef FROM imputdatabv") + levelRow());
    const double available = m_settings.budget * m_settings.price_factor * m_settings.bef;
    kb::UserMessages &messages = m_dm.messages();
    if (available == 0) {
        messages.okNumbered(380, m_dm.text(380));
        return false;
    }
    if (price > available) {
        messages.okNumbered(382, m_dm.text(382));
        return false;
    }
    if (!messages.yesNoNumbered(378, m_dm.text(378) + S(" ") + amountText(price) + S(" ") + m_dm.text(374)))
        return true;
    m_panel = amountText(available - price);
    m_settings.budget -= cost;
    m_dm.query(S("UPDATE imputdatabv SET Buget=?1") + levelRow()).bind(kb::fixed(m_settings.budget, 2)).run();
    return false;
}

} // namespace zembro::consult
