/*
 * Tests the saved-consultation format: a file name that carries the diagnosis number and time, XML
 * writing and strict reading of rows, a corpus of sample files, and CaseSelection::load, which
 * fills SINTOMIS2 from a file. saved() writes rows to a memory buffer, rowsXml() wraps raw row
 * elements in the prolog and the version-1 root, and row() builds one row with an optional raw
 * attribute suffix. The refusal tests check that a failed read or load leaves the caller's vector
 * and the table as they were.
 */
#include "consult/caseselection.h"
#include "consult/consultfixture.h"
#include "consult/savedfile.h"
#include "kb/statement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zembro;
using consult::SavedRow;

namespace {

// The EXPECT fails the calling test if writing fails, but the helper still returns whatever bytes
// were buffered.
QByteArray saved(const std::vector<SavedRow> &rows) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(consult::writeSavedRows(buffer, rows));
    return buffer.data();
}

// The prolog and root match what writeSavedRows emits, as the layout test checks.
QByteArray rowsXml(const QByteArray &rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<consultation version=\"1\">\n" + rows +
           "</consultation>\n";
}

// extra is inserted raw before "/>", so it must begin with a space. Tests use it to add, repeat or
// corrupt attributes.
QByteArray row(int numero, int nrs, int presente = -1, const QByteArray &extra = {}) {
    return "<row NUMERO=\"" + QByteArray::number(numero) + "\" NRS=\"" + QByteArray::number(nrs) +
           "\" PRESENTE=\"" + QByteArray::number(presente) + "\" MAYUNI=\"0\" NRS_NM=\"x\"" + extra + "/>\n";
}

// The diagnosis is padded to three digits, while hour and minute are written unpadded: 9:05 gives
// "95", 10:00 gives "100", and 0:00 gives "00".
TEST(SavedFile, NamesCarryTheDiagnosisAndTheTimeWithoutLeadingZeros) {
    EXPECT_EQ(consult::savedFileName(7, QTime(9, 5)), QStringLiteral("DIAG007_95.xml"));
    EXPECT_EQ(consult::savedFileName(7, QTime(10, 0)), QStringLiteral("DIAG007_100.xml"));
    EXPECT_EQ(consult::savedFileName(7, QTime(0, 0)), QStringLiteral("DIAG007_00.xml"));
    EXPECT_EQ(consult::savedFileName(123, QTime(23, 59)), QStringLiteral("DIAG123_2359.xml"));

    // Parsing looks only at the file name, ignores letter case and uses the first DIAG. It needs
    // at least three digits, so "DIAG07" is refused. A number too large for an int yields -1
    // instead of a diagnosis.
    const struct {
        const char *path;
        std::optional<int> nrz;
    } cases[] = {
        {"/any/folder/DIAG007_1423.xml", 7},
        {"diag012_5.xml", 12},
        {"DIAG0001234_1.xml", 1234},
        {"DIAG07_1.xml", std::nullopt},
        {"consultation.xml", std::nullopt},
        {"/DIAG123/saved.xml", std::nullopt},    // the folder does not count
        {"DIAGNOSIS_DIAG007.xml", std::nullopt}, // the first DIAG decides
        {"DIAG99999999999_1.xml", -1},           // no diagnosis has such a number
    };
    for (const auto &c : cases)
        EXPECT_EQ(consult::diagnosisOfFileName(QString::fromUtf8(c.path)), c.nrz) << c.path;
}

TEST(SavedFile, WritesTheLayoutAndReadsBackNamesVerbatim) {
    // The names hold quotes, markup, entity-like text, a tab and non-ASCII letters; reading must
    // return them exactly. readSavedRows returns nullopt on success and a reason otherwise.
    const std::vector<SavedRow> rows{{1, 136, -1, 0, QStringLiteral("Adult man")},
                                     {2, 3, 0, 0, QStringLiteral("Crohn's \"disease\" <b>&amp;</b>\ttab")},
                                     {3, 5, -1, 7, QStringLiteral("Diarrhée ünd ß")}};
    const QByteArray bytes = saved(rows);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<consultation version=\"1\">"));
    EXPECT_TRUE(
        bytes.contains("<row NUMERO=\"1\" NRS=\"136\" PRESENTE=\"-1\" MAYUNI=\"0\" NRS_NM=\"Adult man\"/>"));
    std::vector<SavedRow> back;
    EXPECT_EQ(consult::readSavedRows(bytes, back), std::nullopt);
    EXPECT_EQ(back, rows);
}

TEST(SavedFile, RefusesWhatIsNotASoundSavedConsultation) {
    QByteArray tooMany;
    // This builds 60 rows: the first has NRS 136, and every other row has NRS equal to its NUMERO,
    // all present.
    for (int i = 1; i <= 60; ++i)
        tooMany += row(i, i == 1 ? 136 : i);
    // Each case must be refused, covering malformed XML, a DTD or entity, the wrong root, version
    // or nesting, stray content, wrong or repeated attributes, and numbers that are not plain ints
    // within range. It also covers NUMERO not running 1, 2, 3…, PRESENTE 1, a repeated NRS, a
    // first row that is not 136 present, 60 rows, and a file over savedFileLimit bytes.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", rowsXml(row(1, 136)).left(60)},
        {"not XML", "DIAG,136,-1"},
        {"DTD", "<?xml version=\"1.0\"?><!DOCTYPE consultation [<!ENTITY x \"136\">]>"
                "<consultation version=\"1\"><row NUMERO=\"1\" NRS=\"&x;\" PRESENTE=\"-1\" MAYUNI=\"0\" "
                "NRS_NM=\"x\"/>"
                "</consultation>"},
        {"undeclared entity", rowsXml(row(1, 136, -1, " X=\"&x;\""))},
        {"other root", "<consult version=\"1\">" + row(1, 136) + "</consult>"},
        {"root in a namespace",
         "<consultation xmlns=\"urn:x\" version=\"1\">" + row(1, 136) + "</consultation>"},
        {"other version", "<consultation version=\"2\">" + row(1, 136) + "</consultation>"},
        {"no version", "<consultation>" + row(1, 136) + "</consultation>"},
        {"two roots", rowsXml(row(1, 136)) + "<consultation version=\"1\"/>"},
        {"other element", rowsXml(row(1, 136) + "<note/>")},
        {"nested element",
         rowsXml("<row NUMERO=\"1\" NRS=\"136\" PRESENTE=\"-1\" MAYUNI=\"0\" NRS_NM=\"x\"><row/></row>")},
        {"text", rowsXml(row(1, 136) + "hello")},
        {"processing instruction", rowsXml(row(1, 136) + "<?run me?>")},
        {"attribute missing", rowsXml("<row NUMERO=\"1\" NRS=\"136\" PRESENTE=\"-1\" NRS_NM=\"x\"/>")},
        {"attribute extra", rowsXml(row(1, 136, -1, " COLOUR=\"red\""))},
        {"attribute twice", rowsXml(row(1, 136, -1, " NRS=\"81\""))},
        {"number too large",
         rowsXml("<row NUMERO=\"1\" NRS=\"2147483648\" PRESENTE=\"-1\" MAYUNI=\"0\" NRS_NM=\"x\"/>")},
        {"number not whole",
         rowsXml("<row NUMERO=\"1\" NRS=\"136\" PRESENTE=\"-1\" MAYUNI=\"0.5\" NRS_NM=\"x\"/>")},
        {"number with blank",
         rowsXml("<row NUMERO=\" 1\" NRS=\"136\" PRESENTE=\"-1\" MAYUNI=\"0\" NRS_NM=\"x\"/>")},
        {"number with plus",
         rowsXml("<row NUMERO=\"+1\" NRS=\"136\" PRESENTE=\"-1\" MAYUNI=\"0\" NRS_NM=\"x\"/>")},
        {"number empty", rowsXml("<row NUMERO=\"1\" NRS=\"\" PRESENTE=\"-1\" MAYUNI=\"0\" NRS_NM=\"x\"/>")},
        {"NUMERO not from 1", rowsXml(row(2, 136))},
        {"NUMERO out of order", rowsXml(row(1, 136) + row(3, 1) + row(2, 2))},
        {"PRESENTE 1", rowsXml(row(1, 136) + row(2, 1, 1))},
        {"NRS twice", rowsXml(row(1, 136) + row(2, 1) + row(3, 1, 0))},
        {"no row", rowsXml("")},
        {"first row no patient kind", rowsXml(row(1, 1) + row(2, 136))},
        {"patient kind absent", rowsXml(row(1, 136, 0) + row(2, 1))},
        {"60 rows", rowsXml(tooMany)},
        {"over 1 MiB", rowsXml(row(1, 136) + "<!--" + QByteArray(consult::savedFileLimit, 'x') + "-->")},
    };
    for (const auto &c : cases) {
        // The vector is seeded with a "kept" row; a refused read must leave exactly that row
        // behind.
        std::vector<SavedRow> rows{{9, 9, 0, 0, QStringLiteral("kept")}};
        const std::optional<QString> why = consult::readSavedRows(c.bytes, rows);
        EXPECT_TRUE(why.has_value()) << c.what;
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].nrs_nm, QStringLiteral("kept")) << c.what;
    }
    // 59 rows, comments and blank text are fine.
    std::vector<SavedRow> rows;
    EXPECT_EQ(
        consult::readSavedRows(rowsXml("<!-- saved -->\n" + tooMany.left(tooMany.lastIndexOf("<row"))), rows),
        std::nullopt);
    EXPECT_EQ(rows.size(), 59u);
}

// Every file of the corpus (the fuzzer's seeds and whatever input once made it fail) is read
// without a fault; those named ok-* are accepted.
TEST(SavedFile, Corpus) {
    // Only files named ok-* must be accepted; the others need only be read without a crash, and
    // their result is not checked.
    const QDir corpus(QStringLiteral(ZEMBRO_TEST_DATA "/consult/savedfiles"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<SavedRow> rows;
        const std::optional<QString> why = consult::readSavedRows(file.readAll(), rows);
        if (name.startsWith(QStringLiteral("ok-"))) {
            EXPECT_EQ(why, std::nullopt)
                << name.toStdString() << ": " << why.value_or(QString()).toStdString();
        }
    }
}

// record is declared before selection because selection is constructed with a reference to it.
struct LoadFixture : test::ConsultFixture {
    consult::CaseRecord record;
    consult::CaseSelection selection{run, record};

    // Writes the bytes into the fixture directory and returns the path, even if opening failed
    // (that failure is flagged by the EXPECT).
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Rows are joined with commas in rowid order, so the list shows exactly what the last load
    // wrote and in what order.
    QStringList sintomis2() {
        QStringList out;
        dm().forEachRow(
            QStringLiteral("select numero, nrs, presente, mayuni, nrs_nm from sintomis2 order by rowid"),
            [&](const kb::Statement &r) {
                out << QString::fromStdString(r.columnText(0) + "," + r.columnText(1) + "," +
                                              r.columnText(2) + "," + r.columnText(3) + "," +
                                              r.columnText(4));
            });
        return out;
    }
};

TEST(SavedFile, LoadChecksTheRegionAndFillsSintomis2Verbatim) {
    LoadFixture f;
    // The name DIAG001 sets case_nrz to 1. The quote-laden and SQL-like names must come back
    // unchanged from the table.
    const QString accepted = f.write(QStringLiteral("DIAG001_95.xml"),
                                     saved({{1, 136, -1, 0, QStringLiteral("O'Brien's \"sign\" <i>x</i>")},
                                            {2, 112, -1, 0, QStringLiteral("Subacute")},
                                            {3, 27, 0, 0, QStringLiteral("'); DROP TABLE SYM; --")}}));
    ASSERT_TRUE(f.selection.load(accepted)) << f.messages.texts().join('\n').toStdString();
    EXPECT_EQ(f.record.case_nrz, 1);
    EXPECT_EQ(f.record.case_mode, QStringLiteral("loaded"));
    EXPECT_TRUE(f.record.case_loaded);
    const QStringList loaded{QStringLiteral("1,136,-1,0,O'Brien's \"sign\" <i>x</i>"),
                             QStringLiteral("2,112,-1,0,Subacute"),
                             QStringLiteral("3,27,0,0,'); DROP TABLE SYM; --")};
    EXPECT_EQ(f.sintomis2(), loaded);
    EXPECT_TRUE(f.takeMessages().isEmpty());

    // Each refusal must give exactly one message and leave SINTOMIS2 as the accepted load wrote
    // it. DIAG099 names a diagnosis the fixture base lacks, and 4242 is an argument it lacks.
    const QByteArray good = saved({{1, 81, -1, 0, QStringLiteral("Adult woman")}});
    const struct {
        const char *name;
        QByteArray bytes;
    } refused[] = {
        {"consultation.xml", good},                                           // no DIAG in the name
        {"DIAG01_1.xml", good},                                               // two digits
        {"DIAG004_1.xml", good + "<"},                                        // not well-formed
        {"DIAG099_1.xml", good},                                              // no such diagnosis
        {"DIAG001_2.xml", saved({{1, 136, -1, 0, {}}, {2, 4242, 0, 0, {}}})}, // no such argument
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(f.selection.load(f.write(QString::fromLatin1(c.name), c.bytes))) << c.name;
        EXPECT_EQ(f.takeMessages().size(), 1) << c.name;
        EXPECT_EQ(f.sintomis2(), loaded) << c.name;
    }
    // A file that does not exist is refused the same way, with one message and the table
    // unchanged.
    EXPECT_FALSE(f.selection.load(QDir(f.dir.path()).filePath(QStringLiteral("DIAG001_missing.xml"))));
    EXPECT_EQ(f.takeMessages().size(), 1);
    EXPECT_EQ(f.sintomis2(), loaded);
}

} // namespace
