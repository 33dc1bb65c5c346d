#pragma once
#include <array>

namespace zembro::kb {

// The eight languages of the knowledge base and the columns and tables that carry each.
struct Language {
    const char *caption;    // as offered in the setup window
    const char *code;       // text column of LINGUESTRING (str_str)
    const char *diagColumn; // name column of LINGUEDIAG (diag_str)
    const char *diagSortColumn;
    const char *symColumn; // name column of LINGUESYM (sym_str)
    const char *symSortColumn;
    const char *synonymTable; // syno_str
    const char *locale;       // for the display order the compiler computes
    bool ownSortColumns;      // Indonesian follows the English order
};

inline constexpr std::array<Language, 8> languages{{
    {"English", "EN", "zieke", "zieke_sortnr", "sympe", "sympe_sortnr", "synoen", "en", true},
    {"Italiano", "IT", "zieki", "zieki_sortnr", "sympi", "sympi_sortnr", "synoit", "it", true},
    {"Nederlands", "DU", "ziekn", "ziekn_sortnr", "sympn", "sympn_sortnr", "synodu", "nl", true},
    {"Deutsch", "GE", "ziekd", "ziekd_sortnr", "sympd", "sympd_sortnr", "synoge", "de", true},
    {"Français", "FR", "ziekf", "ziekf_sortnr", "sympf", "sympf_sortnr", "synofr", "fr", true},
    {"Portugues", "PO", "ziekp", "ziekp_sortnr", "sympp", "sympp_sortnr", "synopo", "pt", true},
    {"Español", "SP", "zieks", "zieks_sortnr", "symps", "symps_sortnr", "synosp", "es", true},
    {"Indonesian", "INDO", "ziekindo", "zieke_sortnr", "sympindo", "sympe_sortnr", "synoindo", "id", false},
}};

// The five regional settings and the columns that carry their numbers.
struct Region {
    const char *caption;
    const char *pStr;       // prior column of DIAG and SYM
    const char *comStr;     // completes the base-rate column "comune_" + word
    int cont29;             // continent code of the picture tables
    const char *sensColumn; // sensitivity column of ASSOCDATA2
    const char *pcColumn;
    const char *peColumn;
    bool offered; // GP is reached only through a stored choice
};

inline constexpr std::array<Region, 5> regions{{
    {"Africa", "P_AFRICA", "africa", 3, "sens", "AFRICA_PC", "AFRICA_PE", true},
    {"Asia", "P_ASIA", "asia", 4, "sens", "ASIA_PC", "ASIA_PE", true},
    {"America Latina", "P_AMERICA", "america", 5, "sens", "AMERICA_PC", "AMERICA_PE", true},
    {"Travel Clinic", "P_TRAVEL", "travel", 8, "travel", "TRAVEL_PC", "TRAVEL_PE", true},
    {"GP", "P_GP", "GP", 8, "gp", "GP_PC", "GP_PE", false},
}};

} // namespace zembro::kb
