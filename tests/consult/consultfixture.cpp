/*
 * Builds the small consultation knowledge base described in the header in a fresh temporary
 * folder, opens it in the run state's data module and sets the settings to match the inserted
 * parameters. The constructor fills the tables first and only then attaches the connection, so the
 * data module opens a complete base. The run's folder points at the same temporary folder.
 * takeMessages drains the recording message sink, so a test can check the messages of one step at
 * a time.
 */
#include "consult/consultfixture.h"

#include "kb/connection.h"
#include "kb/settings.h"
#include "support/fixturekb.h"

#include <QDir>

namespace zembro::test {

ConsultFixture::ConsultFixture() {
    // Each string is one SQL statement. The first SYNOEN statement copies every SYM argument as
    // its own synonym, keeping its number, name and sort order. The second adds 'Pyrexia' as
    // another name for argument 1. The doubled quote in 'Crohn''s disease' is SQL escaping for a
    // single apostrophe.
    makeFixtureKb(
        dir.path(),
        {
            "INSERT INTO DIAG (NRZ, ZIEKE, DIAG_SORTNR, P_AFRICA, P_GP, CUTOFF, STARTUP, STARTUP_GP, TELLER) "
            "VALUES "
            "(1, 'Malaria', 3, 0.3, 0.1, 0.9, 1, 0, 0),"
            "(2, 'Typhoid fever', 4, 0.02, 0.1, 0.9, 1, 1, 0),"
            "(3, 'Crohn''s disease', 1, 0.1, 0.1, 0.9, 2, 1, 0),"
            "(4, 'Amoebiasis', 2, 0.2, 0.1, 0.9, 0, 0, 0),"
            "(5, 'Brucellosis', 5, 0.1, 0.1, 0.9, 1, 0, 0),"
            "(6, 'Leprosy', 6, 0.01, 0.1, 0.9, 0, 0, 0)",
            "INSERT INTO SYM (NRS, SYMPE, SYM_SORTNR, TTYPE, STARTUP, ALARM, BITMAP, EXPAND, COST, COMUNE, "
            "TELLER) VALUES "
            "(136, 'Adult man', 101, 0, 0, 0, 0, 0, 0, 0.4, 0),"
            "(81, 'Adult woman', 102, 0, 0, 0, 0, 0, 0, 0.4, 0),"
            "(98, 'Child', 103, 0, 0, 0, 0, 0, 0, 0.2, 0),"
            "(110, 'Baby', 104, 0, 0, 0, 0, 0, 0, 0.1, 0),"
            "(112, 'Subacute', 105, 1, 0, 0, 0, 0, 0, 0.2, 0),"
            "(104, 'Recurrent', 106, 1, 0, 0, 0, 0, 0, 0.1, 0),"
            "(8, 'Chronic', 107, 1, 0, 0, 0, 0, 0, 0.1, 0),"
            "(1, 'Fever', 1, 2, -1, 0, 0, 0, 1, 0.2, 0),"
            "(2, 'Headache', 2, 2, -1, 0, 0, 0, 1, 0.2, 0),"
            "(3, 'Chills', 3, 2, -1, 0, 0, 0, 1, 0.1, 0),"
            "(4, 'Splenomegaly', 4, 3, -1, 0, 0, 0, 3, 0.05, 0),"
            "(5, 'Diarrhoea', 5, 2, -1, 0, 0, 0, 1, 0.1, 0),"
            "(6, 'Pregnancy', 6, 2, -1, 0, 0, 0, 1, 0.05, 0),"
            "(7, 'Night sweats', 7, 2, -1, 0, 0, 0, 1, 0.05, 0),"
            "(20, 'Blood smear', 20, 4, 0, 0, 0, 1, 0, 0.1, 0),"
            "(27, 'Malaria parasites in smear', 27, 4, 0, 0, 4, 0, 10, 0.05, 0),"
            "(117, 'Malaria antigen test positive', 28, 4, 0, 0, 0, 0, 8, 0.05, 0),"
            "(3000, 'Normal smear', 29, 4, 0, 0, 0, 0, 0, 0.5, 0),"
            "(30, 'Lung infiltrate on X-ray', 30, 5, 0, 0, 0, 0, 40, 0.05, 0)",
            "INSERT INTO SYNOEN (NRS, SYMPE, SORTNR, TELLER) SELECT NRS, SYMPE, SYM_SORTNR, 0 FROM SYM",
            "INSERT INTO SYNOEN (NRS, SYMPE, SORTNR, TELLER) VALUES (1, 'Pyrexia', 50, 0)",
            "INSERT INTO ASSOCDATA (NRZ, NRS, CONT_SENS) VALUES "
            "(1, 136, 0.9), (1, 81, 0.9), (1, 98, 0.9), (1, 112, 0.5), (1, 104, 0.3), (1, 8, 0.1),"
            "(1, 1, 0.95), (1, 2, 0.7), (1, 3, 0.8), (1, 4, 0.5), (1, 6, 0.4), (1, 7, 0.4), (1, 27, 0.9), "
            "(1, 117, 0.8),"
            "(1, 30, 0.1), (2, 110, 0.9), (2, 1, 0.9), (2, 5, 0.6), (2, 2, 0.5), (2, 3, 0.2),"
            "(3, 81, 0.9), (3, 8, 0.8), (3, 5, 0.9), (3, 7, 0.5), (3, 4, 0.35),"
            "(4, 136, 0.9), (4, 5, 0.9), (4, 1, 0.2),"
            "(5, 1, 0.8), (5, 7, 0.5), (6, 136, 0.9), (6, 1, 0.3)",
            "INSERT INTO EXCLUDES (NRS, NRSEXCLUDE) VALUES (136, 6), (7, 8), (3, 2)",
            "INSERT INTO IMPLIES (NRS, NRSIMPLIES) VALUES (1, 2)",
            "INSERT INTO MAYCAUSE (NRS, NRSMAYCAUSE) VALUES (1, 4)",
            "INSERT INTO EXPANDS (NRSEXP, NRSARG, CONTCONS) VALUES (20, 27, 1), (20, 117, 1)",
            "INSERT INTO SSTRING (NUMBER, MESSAG) VALUES (217, 'Acute'), (218, 'Patient:'),"
            "(410, '- course:'), (433, '- press ok.'), (411, 'The patient presents with'), (412, 'and'),"
            "(380, 'Budget used up.'), (382, 'Budget too small.'), (378, 'This question costs'),"
            "(374, 'EURO. Ask it?'), (488, 'The consultation ends. History?'), (85, 'None'), (86, 'Weak'),"
            "(87, 'Moderate'), (88, 'Strong'), (89, 'Very strong')",
            "INSERT INTO IMPUTDATABV (CATEG, BUGET, BEF, NUMCON, DIAGCOR, DINTEL, DNOTINTEL, SG, SB, "
            "INTIMCOR, INTIMNOTCOR) VALUES "
            "('Junior', 0, 10, 0, 0, 0, 0, 0, 0, 0, 0), ('Nurse', 0, 10, 0, 0, 0, 0, 0, 0, 0, 0)",
            "INSERT INTO PARAMTABLE (NAME, PARAM) VALUES ('power_lim', 5), ('nurse_lim', 0.05)",
        });
    // Opened only after the inserts, on the file that kbPath names inside the temporary folder.
    dm().attach(kb::Connection::open(kbPath().toStdString()));
    // The run state works in the same temporary folder that holds the base.
    run.setFolder(dir.path());
    kb::Settings &s = settings();
    // These repeat the PARAMTABLE rows written above, power_lim 5 and nurse_lim 0.05; the nurse
    // limit is also kept as its ten-character fixed-width text.
    s.nurse_lim = 0.05;
    s.nurse_lim_text = QStringLiteral("  0.050000");
    s.power_lim = 5;
}

QString ConsultFixture::kbPath() const {
    // The base file sits directly in the temporary folder, so QTemporaryDir removes it with the
    // folder when the fixture is destroyed.
    return QDir(dir.path()).filePath(QStringLiteral("ZEMBRO_VII.IB"));
}

QStringList ConsultFixture::takeMessages() {
    // The texts are copied before clearing, so the returned list survives the clear and the next
    // call starts from nothing.
    QStringList texts = messages.texts();
    messages.clear();
    return texts;
}

} // namespace zembro::test
