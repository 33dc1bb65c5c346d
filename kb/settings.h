#pragma once
#include <QString>

namespace zembro::kb {

// The run-wide shared settings, owned by the application and passed by reference.
struct Settings {
    // Filled by setup.
    QString str_str = QStringLiteral("EN");
    QString syno_str = QStringLiteral("synoen");
    QString diag_str = QStringLiteral("zieke");
    QString sym_str = QStringLiteral("sympe");
    QString p_str = QStringLiteral("P_AFRICA");
    QString region_field = QStringLiteral("P_AFRICA");
    QString com_str = QStringLiteral("africa");
    int cont_29 = 3;
    QString user_level = QStringLiteral("Junior");
    int power_lim = 0;
    double nurse_lim = 0.0;
    QString nurse_lim_text;

    // Set at start and during a consultation.
    double budget = 20.0;
    double bef = 10.0;
    double price_factor = 0.025;
    QString kb_file_name = QStringLiteral("ZEMBRO_VII.IB");
    QString picture_file_name = QStringLiteral("IMAGES_VII.IB");

    // Navigation.
    bool quick_start = false;
    bool back_to_setup = false;
};

} // namespace zembro::kb
