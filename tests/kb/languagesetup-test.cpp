/*
 * Tests the language and region setup over a small fixture base. confirmSetup rebuilds the active
 * diag, sym, assocdata and string tables for one language and one region from the LINGUEDIAG,
 * LINGUESYM, LINGUESTRING and ASSOCDATA2 tables, and stores the choice and derived settings in
 * PARAMTABLE. The tests read the rebuilt tables back to check names, sort orders, which rows are
 * loaded, the region-specific numbers and the two-digit power class. A rebuild that fails must
 * leave the tables, the stored choice and the Settings object as they were.
 */
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/statement.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zembro;

namespace {

// Three diagnoses: one absent from Africa, one with an apostrophe; names differ per language.
const char *const masters = R"(
INSERT INTO LINGUEDIAG (NRZ, ZIEKE, ZIEKI, ZIEKN, ZIEKD, ZIEKF, ZIEKP, ZIEKS, ZIEKINDO,
  ZIEKE_SORTNR, ZIEKI_SORTNR, ZIEKN_SORTNR, ZIEKD_SORTNR, ZIEKF_SORTNR, ZIEKP_SORTNR, ZIEKS_SORTNR,
  P_COSMO, P_AFRICA, P_ASIA, P_AMERICA, P_TRAVEL, P_GP, CUTOFF, STARTUP, STARTUP_GP) VALUES
 (1, 'Malaria', 'Malaria IT', 'Malaria NL', 'Malaria DE', 'Paludisme', 'Malária', 'Paludismo', 'Malaria ID',
  2, 1, 2, 2, 3, 2, 3, 1, 10, 5, 2, 3, 0.5, 0.9, 1, 0),
 (2, 'Typhoid fever', 'Febbre tifoide', 'Buiktyfus', 'Typhus', 'Fièvre typhoïde', 'Febre tifoide', 'Fiebre tifoidea', 'Demam tifoid',
  3, 2, 1, 3, 1, 1, 1, 1, 4, 4, 1, 1, 0.5, 0.9, 1, 1),
 (3, 'Crohn''s disease', 'Morbo di Crohn', 'Ziekte van Crohn', 'Morbus Crohn', 'Maladie de Crohn', 'Doença de Crohn', 'Enfermedad de Crohn', 'Penyakit Crohn',
  1, 3, 3, 1, 2, 3, 2, 1, 0, 0, 1, 2, 3, 0.95, 2, 1);
INSERT INTO LINGUESYM (NRS, SYMPE, SYMPI, SYMPN, SYMPD, SYMPF, SYMPP, SYMPS, SYMPINDO,
  SYMPE_SORTNR, SYMPI_SORTNR, SYMPN_SORTNR, SYMPD_SORTNR, SYMPF_SORTNR, SYMPP_SORTNR, SYMPS_SORTNR,
  TTYPE, STARTUP, ALARM, BITMAP, EXPAND, COST, P_COSMO, P_AFRICA, P_ASIA, P_AMERICA, P_TRAVEL, P_GP,
  COMUNE_AFRICA, COMUNE_ASIA, COMUNE_AMERICA, COMUNE_TRAVEL, COMUNE_GP) VALUES
 (10, 'Fever', 'Febbre', 'Koorts', 'Fieber', 'Fièvre', 'Febre', 'Fiebre', 'Demam',
  1, 2, 1, 1, 1, 1, 1, 3, -1, 0, 0, 0, 2, 1, 1, 1, 1, 1, 1, 0.3, 0.31, 0.32, 0.2, 0.1),
 (11, 'Bloody diarrhoea', 'Diarrea ematica', 'Bloederige diarree', 'Blutiger Durchfall', 'Diarrhée sanglante',
  'Diarreia sanguinolenta', 'Diarrea sanguinolenta', 'Diare berdarah',
  2, 1, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0.05, 0.05, 0.05, 0.02, 0.03);
INSERT INTO LINGUESTRING (NUMBER, EN, IT, DU, GE, FR, PO, SP, INDO) VALUES
 (335, 'Lecture', 'Lezione', 'Les', 'Vorlesung', 'Cours', 'Aula', 'Clase', 'Kuliah');
INSERT INTO PARAMTABLE (NAME, PARAM, PARAM_STR, PARAM_INT) VALUES
 ('power_lim', 5, NULL, NULL), ('nurse_lim', 0.05, NULL, NULL), ('str_str', NULL, 'EN', NULL),
 ('p_str', NULL, 'P_AFRICA', NULL), ('com_str', NULL, 'africa', NULL), ('diag_str', NULL, 'zieke', NULL),
 ('sym_str', NULL, 'sympe', NULL), ('syno_str', NULL, 'synoen', NULL), ('cont_29', NULL, NULL, 3);
)";

// Each test attaches the masters fixture and then drives setup through dm and settings; confirm
// fails the test on any message.
class SetupLogicTest : public test::KbTest {
protected:
    void SetUp() override { attachFixture({masters}); }
    void confirm(const char *lang, const char *region) {
        kb::confirmSetup(dm, settings,
                         {kb::languageIndex(QString::fromLatin1(lang)),
                          kb::regionIndex(QString::fromLatin1(region)), false});
        ASSERT_TRUE(messages.entries().empty()) << messages.texts().join("\n").toStdString();
    }
    // Lists one column in the given order, joined with '|', so a whole table compares as one
    // string.
    QString names(const char *table, const char *column, const char *order) {
        QStringList out;
        dm.forEachRow(QStringLiteral("select %1 from %2 order by %3").arg(column, table, order),
                      [&](const kb::Statement &row) { out << row.columnString(0); });
        return out.join('|');
    }
};

TEST_F(SetupLogicTest, LanguageWithItsOwnOrder) {
    // ZIEKI_SORTNR orders Malaria before Typhoid. Crohn's disease has a P_ASIA weight of 0, so it
    // is not loaded. syno_str becomes "syno" plus the lowercase language code.
    confirm("IT", "P_ASIA");
    EXPECT_EQ(names("diag", "zieke", "diag_sortnr"), "Malaria IT|Febbre tifoide");
    EXPECT_EQ(names("sym", "sympe", "sym_sortnr"), "Diarrea ematica|Febbre");
    EXPECT_EQ(dm.text(335), "Lezione");
    EXPECT_EQ(settings.syno_str, "synoit");
}

TEST_F(SetupLogicTest, IndonesianNamesInEnglishOrder) {
    // Indonesian names come out in the English sort order (ZIEKE_SORTNR 1, 2, 3 gives Crohn,
    // Malaria, Typhoid). All three diagnoses have a P_AMERICA weight above 0.
    confirm("INDO", "P_AMERICA");
    EXPECT_EQ(names("diag", "zieke", "diag_sortnr"), "Penyakit Crohn|Malaria ID|Demam tifoid");
    EXPECT_EQ(names("sym", "sympe", "sym_sortnr"), "Demam|Diare berdarah");
}

TEST_F(SetupLogicTest, RegionDecidesWhatIsLoadedAndWhichNumbers) {
    confirm("EN", "P_AFRICA");
    // Crohn's disease has no weight in Africa; bloody diarrhoea does not exist there.
    EXPECT_EQ(names("diag", "zieke", "nrz"), "Malaria|Typhoid fever");
    EXPECT_EQ(names("sym", "sympe", "nrs"), "Fever");
    EXPECT_DOUBLE_EQ(dm.readDouble("select comune from sym where nrs = 10"), 0.3);
    // Rows are loaded only when their P_AFRICA weight is above 0; comune comes from COMUNE_AFRICA,
    // and every teller starts at 0.
    EXPECT_EQ(dm.readInt("select count(*) from diag where teller <> 0"), 0);

    confirm("EN", "P_TRAVEL");
    EXPECT_EQ(names("diag", "zieke", "nrz"), "Malaria|Typhoid fever|Crohn's disease");
    EXPECT_DOUBLE_EQ(dm.readDouble("select comune from sym where nrs = 10"), 0.2);
    // cont_29 is set from the region: 8 for P_TRAVEL, while the fixture stores 3.
    EXPECT_EQ(settings.cont_29, 8);
    EXPECT_EQ(settings.region_field, "P_TRAVEL");
}

TEST_F(SetupLogicTest, SensitivityColumnFollowsRegion) {
    // A region takes its sensitivity from a different ASSOCDATA2 column: sens for Africa, Asia and
    // America, travel for P_TRAVEL, gp for P_GP.
    dm.execute("insert into assocdata2 (nrz, nrs, sens, travel, gp) values (1, 10, 0.5, 0.7, 0.9)");
    const struct {
        const char *region;
        double sens;
    } cases[] = {{"P_AFRICA", 0.5}, {"P_ASIA", 0.5}, {"P_AMERICA", 0.5}, {"P_TRAVEL", 0.7}, {"P_GP", 0.9}};
    for (const auto &c : cases) {
        confirm("EN", c.region);
        EXPECT_DOUBLE_EQ(dm.readDouble("select cont_sens from assocdata where nrz = 1 and nrs = 10"), c.sens)
            << c.region;
    }
}

// From the cases, each value falls into class 0 below 1, class 1 from 1, 2 from 6, 3 from 17 and 4
// from 58; for example pc 17 and pe 58 give "34". A single "0" results when either value is 0 or
// below.
TEST_F(SetupLogicTest, PowerClassesAtTheBandEdges) {
    const struct {
        double pc, pe;
        const char *code;
    } cases[] = {{17, 58, "34"},       {0.5, 0, "0"},    {6, 0.5, "20"}, {1, 1, "11"}, {0.99, 5.99, "01"},
                 {16.99, 57.99, "23"}, {58, 1000, "44"}, {0, 0, "0"},    {-1, 5, "0"}, {5.999, 6, "12"}};
    // Consecutive nrs numbers from 100 tie each case to its row, and the second loop restarts from
    // 100 to read the rows back.
    int nrs = 100;
    for (const auto &c : cases)
        dm
            .query(QStringLiteral(
                "insert into assocdata2 (nrz, nrs, sens, africa_pc, africa_pe) values (1, ?1, 0.5, ?2, ?3)"))
            .bind(nrs++)
            .bind(c.pc)
            .bind(c.pe)
            .run();
    confirm("EN", "P_AFRICA");
    nrs = 100;
    for (const auto &c : cases)
        EXPECT_EQ(dm.query(QStringLiteral("select pce_ref from assocdata where nrs = ?1"))
                      .bind(nrs++)
                      .scalar<QString>(),
                  c.code)
            << c.pc << " / " << c.pe;
}

TEST_F(SetupLogicTest, StoredChoiceIsPreselectedNextTime) {
    // Before any setup is confirmed, the stored language reads back as index 0.
    EXPECT_EQ(kb::readStoredChoice(dm).language, 0);
    confirm("SP", "P_ASIA");
    const kb::SetupChoice stored = kb::readStoredChoice(dm);
    EXPECT_EQ(stored.language, kb::languageIndex("SP"));
    EXPECT_EQ(stored.region, kb::regionIndex("P_ASIA"));
    EXPECT_FALSE(stored.nurse);
    EXPECT_EQ(dm.readString("select param_str from paramtable where name = 'syno_str'"), "synosp");
    // The confirmed choice is written back to PARAMTABLE: syno_str becomes "synosp" and cont_29
    // becomes 4 for P_ASIA.
    EXPECT_EQ(dm.readInt("select param_int from paramtable where name = 'cont_29'"), 4);
}

TEST_F(SetupLogicTest, LimitsAndNurseLevel) {
    kb::readLimits(dm, settings);
    EXPECT_EQ(settings.power_lim, 5);
    // nurse_lim 0.05 is kept as text in the form fixed() gives with 6 decimals and a width of 10.
    EXPECT_EQ(settings.nurse_lim_text, "  0.050000");
    // The choice fields are language index, region index and the nurse flag; setting the flag
    // makes the user level "Nurse".
    kb::applyLanguageAndRegion(dm, settings, {0, 0, true});
    EXPECT_EQ(settings.user_level, "Nurse");
}

TEST_F(SetupLogicTest, AFailedStatementLeavesTablesChoiceAndSettingsAsTheyWere) {
    expectsDatabaseErrors = true;
    kb::confirmSetup(dm, settings, {0, 0, false});
    const int diagnoses = dm.readInt("select count(*) from diag");
    const int arguments = dm.readInt("select count(*) from sym");
    const kb::Settings before = settings;
    // Without linguediag the rebuild's diag step fails; exactly one error is expected because the
    // first failure ends the rebuild.
    dm.execute("drop table linguediag");
    messages.clear();
    EXPECT_FALSE(kb::confirmSetup(dm, settings, {1, 2, false}));
    EXPECT_EQ(messages.databaseErrors().size(), 1); // the first failure ends the rebuild
    EXPECT_EQ(dm.readInt("select count(*) from diag"), diagnoses);
    EXPECT_EQ(dm.readInt("select count(*) from sym"), arguments);
    // The string table still holds the English text, so the rebuild's earlier work was rolled back
    // as well.
    EXPECT_EQ(dm.text(335), "Lecture");
    EXPECT_EQ(dm.readString("select param_str from paramtable where name='p_str'"), before.p_str);
    EXPECT_EQ(settings.p_str, before.p_str);
    EXPECT_EQ(settings.str_str, before.str_str);
}

} // namespace
