/*
 * Rebuilds the working tables for one language and region and records that choice in PARAMTABLE.
 * readStoredChoice and readLimits read back what an earlier confirmation stored. confirmSetup runs
 * applyLanguageAndRegion and then storeChoice inside one transaction. applyLanguageAndRegion fills
 * the shared Settings first, because its later statements are built from those settings. If the
 * transaction does not hold, confirmSetup puts the settings back as they were.
 */
#include "kb/languagesetup.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/vocabulary.h"

namespace zembro::kb {

namespace {

// The power classes in order, as the statement compares and stores them: class 0 is above 0
// and below 1, class 4 has no upper bound.
struct Band {
    const char *low;
    const char *high; // nullptr: none
    const char *digit;
};
// Each band's bounds apply to one column. The upper bound is exclusive, and the next band's lower
// bound starts at that same value, so a power fits in one band at most.
constexpr Band bands[] = {{">0", "<1", "'0'"},
                          {">=1", "<6", "'1'"},
                          {">=6", "<17", "'2'"},
                          {">=17", "<58", "'3'"},
                          {">=58", nullptr, "'4'"}};

// The class digit of a power as an SQL expression; NULL when the power is in no band.
QString bandDigit(const char *column) {
    // Builds one CASE with a WHEN per band. For CONT_PC, the first branch reads " WHEN CONT_PC>0
    // and CONT_PC<1 THEN '0'", and the last branch has no "and" part. A value of 10 gives '2'. A
    // value of 0 or below matches no branch, so the CASE yields NULL.
    const QString col = S(column);
    QString digit = QStringLiteral("CASE");
    for (const Band &band : bands) {
        digit += QStringLiteral(" WHEN ") + col + S(band.low);
        if (band.high)
            digit += QStringLiteral(" and ") + col + S(band.high);
        digit += QStringLiteral(" THEN ") + S(band.digit);
    }
    return digit + QStringLiteral(" END");
}

} // namespace

// Compares the code with each entry of kb::languages in table order and returns the first match.
int languageIndex(const QString &code) {
    for (size_t i = 0; i < kb::languages.size(); ++i)
        if (code == S(kb::languages[i].code))
            return static_cast<int>(i);
    return -1;
}

int regionIndex(const QString &pStr) {
    for (size_t i = 0; i < kb::regions.size(); ++i)
        if (pStr == S(kb::regions[i].pStr))
            return static_cast<int>(i);
    return -1;
}

// An unknown or absent stored code gives -1, which max turns into 0, the first table entry. The
// nurse flag keeps its default of false.
SetupChoice readStoredChoice(kb::DataModule &dm) {
    SetupChoice choice;
    choice.language = std::max(0, languageIndex(dm.readString(QStringLiteral(
                                      "select param_str from paramtable where name= 'str_str'"))));
    choice.region = std::max(0, regionIndex(dm.readString(
                                    QStringLiteral("select param_str from paramtable where name= 'p_str'"))));
    return choice;
}

void readLimits(kb::DataModule &dm, Settings &settings) {
    settings.power_lim = dm.readInt(QStringLiteral("select param from paramtable where name='power_lim'"));
    settings.nurse_lim = dm.readDouble(QStringLiteral("select param from paramtable where name='nurse_lim'"));
    // Keeps a text copy with six decimals, right-aligned in ten characters, for display. For
    // example, 0.5 becomes "  0.500000".
    settings.nurse_lim_text = kb::fixed(settings.nurse_lim, 6, 10);
}

// at() throws on an index outside the table, so callers must pass a valid index.
void selectLanguage(Settings &settings, int language) {
    const kb::Language &l = kb::languages.at(static_cast<size_t>(language));
    settings.diag_str = S(l.diagColumn);
    settings.sym_str = S(l.symColumn);
    settings.str_str = S(l.code);
    settings.syno_str = S(l.synonymTable);
}

void selectRegion(Settings &settings, int region) {
    const kb::Region &r = kb::regions.at(static_cast<size_t>(region));
    settings.p_str = S(r.pStr);
    settings.com_str = S(r.comStr);
    settings.cont_29 = r.cont29;
    // region_field always starts out equal to the region column chosen here.
    settings.region_field = settings.p_str;
}

// Both lookups use at(), so a choice index out of range throws before the transaction begins.
void applyLanguageAndRegion(kb::DataModule &dm, Settings &settings, const SetupChoice &choice) {
    const kb::Language &language = kb::languages.at(static_cast<size_t>(choice.language));
    const kb::Region &region = kb::regions.at(static_cast<size_t>(choice.region));

    dm.inTransaction([&] {
        // This must run before the statements below, because the sym, diag and sstring statements
        // read sym_str, diag_str and str_str from the settings.
        selectLanguage(settings, choice.language);
        const QString diagSort = S(language.diagSortColumn);
        const QString symSort = S(language.symSortColumn);

        dm.execute(QStringLiteral("delete from assocdata"));
        // The sym and diag inserts filter on p_str and read comune_<com_str>, so the region must
        // be selected before them.
        selectRegion(settings, choice.region);
        dm.execute(
            QStringLiteral(
                "insert into assocdata (NRZ,NRS,CONT_SENS,CONT_PC,CONT_PE,PCE_REF) SELECT nrz, nrs, ") +
            S(region.sensColumn) + QStringLiteral(" ,") + S(region.pcColumn) + QStringLiteral(",") +
            S(region.peColumn) + QStringLiteral(",0 FROM assocdata2"));

        // Class digits: band of CONT_PC, then band of CONT_PE. The bands do not overlap; a link
        // with either power in no band keeps its '0'. One pass over the table.
        dm.execute(QStringLiteral("update assocdata set PCE_REF = coalesce(") + bandDigit("CONT_PC") +
                   QStringLiteral(" || ") + bandDigit("CONT_PE") + QStringLiteral(", PCE_REF)"));

        // work_view is redefined over linguesym here and over linguediag further down. Each insert
        // reads the definition current at that moment, so this order must be kept.
        dm.recreateView(QStringLiteral("work_view"), QString(),
                        QStringLiteral(" SELECT DISTINCT * FROM linguesym"));
        dm.execute(QStringLiteral("delete from sym"));
        // For "sympe", the sort column is SYMPE_SORTNR rather than the language's symSortColumn.
        // Either way, the language's text goes into the SYMPE column of sym.
        const QString symColumns = settings.sym_str == QStringLiteral("sympe")
                                       ? QStringLiteral("SYMPE,SYMPE_SORTNR")
                                       : settings.sym_str + QStringLiteral(",") + symSort;
        dm.execute(
            QStringLiteral("insert into sym (nrs,SYMPE, sym_sortnr,TTYPE,STARTUP,ALARM,BITMAP,EXPAND,P_COSMO,"
                           "P_AFRICA,P_ASIA,P_AMERICA,COST,comune,P_TRAVEL,P_GP, teller) SELECT nrs,") +
            symColumns +
            QStringLiteral(
                ",TTYPE,STARTUP,ALARM,BITMAP,EXPAND,P_COSMO,P_AFRICA,P_ASIA,P_AMERICA,COST,comune_") +
            settings.com_str + QStringLiteral(" ,P_TRAVEL,P_GP,0 FROM work_view where ") + settings.p_str +
            QStringLiteral(" <>0"));

        dm.recreateView(QStringLiteral("work_view"), QString(),
                        QStringLiteral("SELECT DISTINCT * FROM linguediag"));
        dm.execute(QStringLiteral("delete from diag"));
        dm.execute(
            QStringLiteral(
                "insert into diag (nrz,zieke,diag_sortnr, P_COSMO,P_AFRICA,P_ASIA,P_AMERICA,CUTOFF,"
                "P_TRAVEL,P_GP,Startup,Startup_GP,teller) select nrz,") +
            settings.diag_str + QStringLiteral(",") + diagSort +
            QStringLiteral(", P_COSMO,P_AFRICA,P_ASIA,P_AMERICA,CUTOFF,P_TRAVEL,P_GP,Startup,Startup_GP,0   "
                           "FROM work_view where ") +
            settings.p_str + QStringLiteral(" <>0"));

        // The nurse flag only sets this level; the tables rebuilt here are the same for both
        // levels.
        settings.user_level = choice.nurse ? QStringLiteral("Nurse") : QStringLiteral("Junior");

        dm.execute(QStringLiteral("delete from sstring"));
        // The chosen language's column of linguestring is stored under the name messag.
        dm.execute(QStringLiteral("insert into sstring SELECT number,") + settings.str_str +
                   QStringLiteral(" as messag,synonym FROM linguestring"));
    });
}

void storeChoice(kb::DataModule &dm, const Settings &settings) {
    // Each entry pairs a paramtable name with the setting stored under it. Pointers are used so
    // that the current values are read when the loop runs.
    const std::pair<const char *, const QString *> rows[] = {
        {"p_str", &settings.p_str},     {"com_str", &settings.com_str}, {"diag_str", &settings.diag_str},
        {"sym_str", &settings.sym_str}, {"str_str", &settings.str_str}, {"syno_str", &settings.syno_str},
    };
    // Every value is written as a literal through kb::quoted, which doubles any single quote. The
    // cont_29 value alone is bound as text.
    dm.inTransaction([&] {
        for (const auto &[name, value] : rows)
            dm.execute(QStringLiteral("update paramtable set param_str=") + kb::quoted(*value) +
                       QStringLiteral(" where name= '") + S(name) + QStringLiteral("'"));
        // Stored as the text it always was; the column's affinity decides what it becomes.
        dm.query(QStringLiteral("update paramtable set param_int=?1 where name= 'cont_29'"))
            .bind(QString::number(settings.cont_29))
            .run();
    });
}

bool confirmSetup(kb::DataModule &dm, Settings &settings, const SetupChoice &choice) {
    // The rebuilt tables and the stored choice stand or fall together: tables of one language
    // and region with the choice of another would give another case's numbers at the next start.
    const Settings before = settings;
    // The copy taken above is needed because applyLanguageAndRegion changes the settings as it
    // runs, even when a later statement fails.
    const bool held = dm.inTransaction([&] {
        applyLanguageAndRegion(dm, settings, choice);
        storeChoice(dm, settings);
    });
    if (!held)
        settings = before;
    return held;
}

} // namespace zembro::kb
