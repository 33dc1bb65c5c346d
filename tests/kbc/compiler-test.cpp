/*
 * Tests the knowledge-base compiler end to end. A case copies the minimal TSV sources into a
 * temporary folder, rewrites bytes in them and runs compileKnowledgeBase into another temporary
 * folder. It then either queries the written databases through kb::Statement or checks the fault
 * text and that the output folder is left byte for byte as before. Broken-source cases are table
 * driven by Fault. Other cases cover the synthetic base generator, the per-folder lock, finishing
 * a killed compile's swap and a relative picture folder. main selects the offscreen platform
 * before creating the QGuiApplication, so the tests run without a display.
 */
#include "kb/connection.h"
#include "kb/statement.h"
#include "kbc/synthetic.h"
#include "kbc/tsvtable.h"
#include "kbc/writer.h"
#include "support/fixturekb.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zembro;

namespace {

// The minimal source set every case starts from; no case writes here, only into copies.
const QString fixture = QStringLiteral(ZEMBRO_TEST_DATA "/kbc/minimal");

// A copy of the minimal sources that a case may change.
QString copyFixture(const QString &to) {
    // mkpath creates the target folder itself along with pictures/smear, so the copies below have
    // somewhere to land.
    QDir(to).mkpath(QStringLiteral("pictures/smear"));
    // QDir::Files lists only the top-level files, so the one picture in the subfolder is copied
    // separately below.
    for (const QString &name : QDir(fixture).entryList(QDir::Files))
        QFile::copy(fixture + '/' + name, to + '/' + name);
    QFile::copy(fixture + "/pictures/smear/ring.gif", to + "/pictures/smear/ring.gif");
    return to;
}

// Replaces bytes, so that a case may write what no QString holds: a bad byte, a NUL.
void edit(const QString &file, std::string_view from, std::string_view to) {
    // A file that does not exist starts out empty, so edit(path, "", "") creates an empty file and
    // an append with an empty `from` creates a new source.
    QFile f(file);
    QByteArray text;
    if (f.exists()) {
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = f.readAll();
        f.close();
    }
    // Built with explicit sizes, so a NUL inside a string_view, as in "Lec\0ture", survives
    // instead of ending the bytes.
    const QByteArray before(from.data(), static_cast<qsizetype>(from.size()));
    const QByteArray after(to.data(), static_cast<qsizetype>(to.size()));
    // A `from` that is not in the file fails here, so a mistyped edit cannot leave the source
    // unchanged and let the case pass on a good file; a failed ASSERT ends only this helper, and
    // the test still records it.
    ASSERT_TRUE(before.isEmpty() || text.contains(before)) << from;
    if (before.isEmpty())
        text += after;
    else
        text.replace(before, after);
    // Truncate drops the old contents, so a replacement shorter than the original leaves no stale
    // tail.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

double scalar(kb::Connection &db, const char *sql) {
    kb::Statement q(db, sql);
    // -1 stands for "no row"; a count or power a test expects is never -1, so a missing row shows
    // as a mismatch.
    return q.step() ? q.columnDouble(0) : -1;
}

std::string text(kb::Connection &db, const char *sql) {
    kb::Statement q(db, sql);
    // A missing row gives a marker no expected text equals.
    return q.step() ? q.columnText(0) : std::string("<no row>");
}

TEST(Compiler, WritesEveryTableReadyForUse) {
    QTemporaryDir out;
    const kbc::CompileResult result = kbc::compileKnowledgeBase(fixture, out.path());
    ASSERT_TRUE(result.ok()) << result.failure.toStdString();
    // The knowledge base lands as ZEMBRO_VII.IB in the output folder; the pictures go to a
    // separate IMAGES_VII.IB.
    kb::Connection db = kb::Connection::open((out.path() + "/ZEMBRO_VII.IB").toStdString());

    // integrity_check returns the single row "ok" only when the file is whole.
    EXPECT_EQ(text(db, "PRAGMA integrity_check"), "ok");
    // The written file must already be in WAL mode, so readers need not switch it.
    EXPECT_EQ(text(db, "PRAGMA journal_mode"), "wal");
    // Display order from the names of each language; Indonesian keeps no order of its own.
    EXPECT_EQ(scalar(db, "SELECT ZIEKE_SORTNR FROM LINGUEDIAG WHERE NRZ = 2"), 1);
    EXPECT_EQ(scalar(db, "SELECT ZIEKI_SORTNR FROM LINGUEDIAG WHERE NRZ = 2"), 2);
    EXPECT_EQ(scalar(db, "SELECT SYMPD_SORTNR FROM LINGUESYM WHERE NRS = 10"), 2);
    // Optional sensitivities default to SENS; missing powers are computed, given ones kept.
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT TRAVEL FROM ASSOCDATA2 WHERE NRZ = 1 AND NRS = 10"), 0.8);
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT TRAVEL FROM ASSOCDATA2 WHERE NRZ = 1 AND NRS = 11"), 0.5);
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT AFRICA_PC FROM ASSOCDATA2 WHERE NRZ = 1 AND NRS = 10"), 4.0);
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT AFRICA_PE FROM ASSOCDATA2 WHERE NRZ = 1 AND NRS = 10"), 4.0);
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT GP_PC FROM ASSOCDATA2 WHERE NRZ = 1 AND NRS = 10"), 16.0);
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT AFRICA_PC FROM ASSOCDATA2 WHERE NRZ = 2 AND NRS = 11"), 9.0);
    // Weight loss does not exist in Africa: no power there.
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT AFRICA_PC + AFRICA_PE FROM ASSOCDATA2 WHERE NRS = 12"), 0.0);
    // Every argument under its own name in every language, plus the extra synonyms.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM SYNOEN"), 4);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM SYNOFR WHERE NRS = 10"), 2);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM SYNOINDO"), 3);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM BMP_REF WHERE length(BMP) > 0"), 10);
    EXPECT_EQ(scalar(db, "SELECT count(DISTINCT PCE_REF) FROM PC_PE_BMP WHERE length(PCE_BMP) > 0"), 26);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM pragma_table_info('PROBABILITA')"), 120);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM IMPUTDATABV"), 2);
    // The stored setup is already applied.
    EXPECT_EQ(text(db, "SELECT group_concat(ZIEKE) FROM DIAG"), "Typhoid fever");
    EXPECT_EQ(text(db, "SELECT MESSAG FROM SSTRING WHERE NUMBER = 579"), "YES");

    kb::Connection pictures = kb::Connection::open((out.path() + "/IMAGES_VII.IB").toStdString());
    // PAD holds the path relative to the picture folder, here pictures/smear/ring.gif from the
    // fixture.
    EXPECT_EQ(text(pictures, "SELECT PAD FROM PICTURES1"), "smear/ring.gif");
}

// One broken-source case: the file, the bytes to replace, and the text the joined errors must
// contain. `expected` is matched as a substring, so a case may give only the start of a long
// message. With four values, removeFile keeps its default false.
struct Fault {
    const char *file;
    std::string_view from; // empty: append `to` as a new line
    std::string_view to;
    std::string_view expected;
    bool removeFile = false; // the case deletes the file instead
};

// How a case shows in the test list: what the compiler must say.
void PrintTo(const Fault &fault, std::ostream *os) {
    *os << fault.expected;
}

// A power of 401 digits: written as the format says, but beyond any double.
const std::string hugePower = "\t1" + std::string(400, '0') + "\t2.5";
const std::string hugePowerFault = "associations.tsv:4: power '1" + std::string(400, '0') + "' is too large";

// The broken-source cases, run once per Fault.
class CompilerFault : public testing::TestWithParam<Fault> {};

TEST_P(CompilerFault, IsNamedWithFileAndLineAndNothingIsWritten) {
    QTemporaryDir sources, out;
    copyFixture(sources.path());
    // Either the file is deleted or its bytes are rewritten; never both.
    if (GetParam().removeFile)
        ASSERT_TRUE(QFile::remove(sources.path() + '/' + GetParam().file));
    else
        edit(sources.path() + '/' + GetParam().file, GetParam().from, GetParam().to);
    // An earlier good file must survive a failed compile untouched.
    QFile::copy(QStringLiteral(ZEMBRO_BIN_DIR "/ZEMBRO_VII.IB"), out.path() + "/ZEMBRO_VII.IB");
    // The bytes of the built base, copied in before the compile, are what must still be there
    // afterwards.
    const QByteArray before = test::fileBytes(out.path() + "/ZEMBRO_VII.IB");

    const kbc::CompileResult result = kbc::compileKnowledgeBase(sources.path(), out.path());
    QStringList faults;
    for (const auto &e : result.errors)
        faults << e.toString();
    const QString expected =
        QString::fromUtf8(GetParam().expected.data(), static_cast<qsizetype>(GetParam().expected.size()));
    // All errors are joined with line breaks, so a case matches no matter where its fault falls in
    // the list.
    EXPECT_TRUE(faults.join('\n').contains(expected)) << faults.join('\n').toStdString();
    EXPECT_EQ(test::fileBytes(out.path() + "/ZEMBRO_VII.IB"), before);
    // Only the old file may be in the folder: no temporary, no journal and no IMAGES_VII.IB from
    // the failed run.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"ZEMBRO_VII.IB"});
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CompilerFault,
    testing::Values(
        Fault{"diagnoses.tsv", "", "1\tX\tX\tX\tX\tX\tX\tX\tX\t1\t1\t1\t1\t1\t1\t0.9\t1\t1\n",
              "diagnoses.tsv:5: duplicate diagnosis number 1 (first on line 3)"},
        Fault{"arguments.tsv", "\n12\t", "\n11\t",
              "arguments.tsv:4: duplicate argument number 11 (first on line 3)"},
        Fault{"texts.tsv", "579\t", "335\t", "texts.tsv:3: duplicate text number 335"},
        Fault{"associations.tsv", "2\t12\t0.6", "2\t11\t0.6",
              "associations.tsv:5: duplicate (NRZ, NRS) pair (2, 11)"},
        Fault{"associations.tsv", "\t9\t2.5", "\t-9\t2.5", "associations.tsv:4: negative power -9"},
        Fault{"associations.tsv", "1\t10\t0.8", "1\t10\t1.2",
              "associations.tsv:2: sensitivity 1.2 outside 0..1"},
        Fault{"associations.tsv", "1\t11\t0.4\t0.5", "1\t11\t0.4\t-0.5",
              "associations.tsv:3: sensitivity -0.5 outside 0..1"},
        Fault{"diagnoses.tsv", "\t0.95\t", "\t1.5\t", "diagnoses.tsv:4: cutoff 1.5 outside 0..1"},
        Fault{"associations.tsv", "2\t12\t0.6", "7\t12\t0.6", "associations.tsv:5: unknown diagnosis 7"},
        Fault{"associations.tsv", "2\t12\t0.6", "2\t99\t0.6", "associations.tsv:5: unknown argument 99"},
        Fault{"excludes.tsv", "10\t12", "10\t404", "excludes.tsv:2: unknown argument 404"},
        Fault{"texts.tsv", "Lezione", "", "texts.tsv:2: missing text in Italian (column IT)"},
        Fault{"diagnoses.tsv", "Morbus Crohn", "", "diagnoses.tsv:4: missing name in German (column ZIEKD)"},
        Fault{"diagnoses.tsv", "Demam tifoid\t1\t4", "Demam tifoid\t1\t-4",
              "diagnoses.tsv:3: negative prior -4"},
        Fault{"arguments.tsv", "\t0.1\t0.05", "\t0.1\t5", "arguments.tsv:2: base rate 5 outside 0..1"},
        Fault{"arguments.tsv", "Weight loss", "Weight loss with a name far too long to fit in the list",
              "arguments.tsv:4: name in English longer than 50 characters"},
        Fault{"params.tsv", "power_lim\t5\t\t\n", "", "params.tsv: row power_lim missing"},
        Fault{"synonyms.tsv", "FR\t10", "XX\t10", "synonyms.tsv:3: unknown language XX"},
        Fault{"associations.tsv", "1\t10\t0.8\t\t\t\t", "1\t10\t0.8\t\t\t\t\t7",
              "associations.tsv:2: 8 cells"},
        // Teaching rules: a case must be startable, every finding reachable.
        Fault{"diagnoses.tsv", "\t0.9\t0\t0", "\t0.9\t1\t0",
              "diagnoses.tsv:3: diagnosis 1 may be hidden in Africa but has no patient kind with two start "
              "arguments"},
        Fault{"diagnoses.tsv", "\t0.9\t0\t0", "\t0.9\t0\t1",
              "diagnoses.tsv:3: diagnosis 1 may be hidden in GP but has no patient kind"},
        // A student's word leads to one argument, case and accents aside.
        Fault{
            "synonyms.tsv", "", "EN\t11\tfever\n",
            "synonyms.tsv:4: EN name 'fever' of argument 11 is already a name of argument 10 (arguments.tsv "
            "line 2)"},
        Fault{"synonyms.tsv", "", "FR\t11\tFIEVRE\n",
              "synonyms.tsv:4: FR name 'FIEVRE' of argument 11 is already a name of argument 10"},
        Fault{
            "synonyms.tsv", "", "EN\t12\tpyrexia\n",
            "synonyms.tsv:4: EN name 'pyrexia' of argument 12 is already a name of argument 10 (synonyms.tsv "
            "line 2)"},
        // A synonym holding another argument's whole name is confirmed before it ships.
        Fault{
            "synonyms.tsv", "", "EN\t11\tAbdominal pain with fever\n",
            "synonyms.tsv:4: EN synonym 'Abdominal pain with fever' of argument 11 holds the name 'Fever' of "
            "argument 10: give it to the argument it names, or confirm it in reviewedsynonyms.tsv"},
        Fault{
            "synonyms.tsv", "", "FR\t12\tPerte de poids et douleur abdominale\n",
            "synonyms.tsv:4: FR synonym 'Perte de poids et douleur abdominale' of argument 12 holds the name "
            "'Douleur abdominale' of argument 11"},
        Fault{"synonyms.tsv", "", "EN\t10\tPyréxia\n",
              "synonyms.tsv:4: EN name 'Pyréxia' repeats a name of argument 10 (synonyms.tsv line 2)"},
        Fault{
            "arguments.tsv", "Perte de poids", "Douleur Abdominale",
            "arguments.tsv:4: FR name 'Douleur Abdominale' of argument 12 is already a name of argument 11"},
        Fault{"associations.tsv", "2\t12\t0.6\t\t\t\t\n", "",
              "arguments.tsv:4: argument 12 has no association"},
        Fault{"arguments.tsv", "\t2\t0\t0\t0\t0\t1\t1\t0", "\t2\t0\t0\t0\t1\t1\t1\t0",
              "arguments.tsv:4: group argument 12 has no details"},
        Fault{"expands.tsv", "", "NRSEXP\tNRSARG\n10\t11\n",
              "expands.tsv:2: argument 10 has details but EXPAND 0"},
        // A laboratory finding that asks a picture question, with no picture tables at all.
        Fault{"arguments.tsv", "Nyeri perut\t2\t-1\t0\t0\t0\t1", "Nyeri perut\t4\t-1\t0\t1\t0\t1",
              "arguments.tsv:3: picture argument 11 finds no picture"},
        // Numbers are finite and decimal, whole numbers carry no '+' or leading zero: a key
        // cannot be spelt twice.
        Fault{"associations.tsv", "1\t10\t0.8", "1\t10\tnan",
              "associations.tsv:2: sensitivity 'nan' is not a decimal number"},
        Fault{"diagnoses.tsv", "Demam tifoid\t1\t4", "Demam tifoid\tinf\t4",
              "diagnoses.tsv:3: prior 'inf' is not a decimal number"},
        Fault{"arguments.tsv", "\t0.1\t0.05", "\t0.1\t5e-2",
              "arguments.tsv:2: base rate '5e-2' is not a decimal number"},
        Fault{"associations.tsv", "\t9\t2.5", hugePower, hugePowerFault},
        Fault{"arguments.tsv", "\n12\t", "\n+11\t",
              "arguments.tsv:4: argument number '+11' must be written without '+' or leading zeros"},
        Fault{"arguments.tsv", "\n12\t", "\n011\t",
              "arguments.tsv:4: argument number '011' must be written without"},
        Fault{"associations.tsv", "2\t12\t0.6", "2\t012\t0.6",
              "associations.tsv:5: argument '012' must be written without"},
        // Text is strict UTF-8 without control characters, comments included; only a message
        // may hold an escaped line break, and a backslash starts one of the three escapes.
        Fault{"texts.tsv", "Lezione", "Lezi\xC3one", "texts.tsv:2: not valid UTF-8 at byte 17 (0xc3)"},
        Fault{"diagnoses.tsv", "# two diagnoses", "# two \xED\xA0\x80 diagnoses",
              "diagnoses.tsv:2: not valid UTF-8 at byte 7 (0xed)"},
        Fault{"texts.tsv", "Lecture", std::string_view("Lec\0ture", 8),
              "texts.tsv:2: control character U+0000 at byte 8"},
        Fault{"synonyms.tsv", "Pyrexia", "Pyr\rexia", "synonyms.tsv:2: control character U+000D at byte 10"},
        Fault{"diagnoses.tsv", "Morbus Crohn", "Morbus\xC2\x85 Crohn",
              "diagnoses.tsv:4: control character U+0085"},
        Fault{"arguments.tsv", "Weight loss", "Weight\\nloss",
              "arguments.tsv:4: name in English holds a line break or tab (column SYMPE)"},
        Fault{"params.tsv", "\tEN\t", "\tE\\N\t",
              "params.tsv:4: unknown escape \\N; write \\\\ for a backslash (column PARAM_STR)"},
        // A number is taken as written: no space may hide around it, not even in an optional cell.
        Fault{"excludes.tsv", "10\t12", "10 \t12",
              "excludes.tsv:2: argument '10 ' has a space around it; numbers are written without spaces"},
        Fault{"associations.tsv", "1\t10\t0.8", "1\t10\t 0.8",
              "associations.tsv:2: sensitivity ' 0.8' has a space around it"},
        Fault{"associations.tsv", "2\t12\t0.6\t\t", "2\t12\t0.6\t \t",
              "associations.tsv:5: sensitivity ' ' is not a decimal number"},
        Fault{"arguments.tsv", "Nyeri perut\t2\t", "Nyeri perut\t9\t",
              "arguments.tsv:3: category 9 outside 0..5"},
        // A header names each column once, and its faults carry the header's own line.
        Fault{"excludes.tsv", "NRS\tNRSEXCLUDE", "NRS\tNRSEXCLUDE\tnrs",
              "excludes.tsv:1: column NRS appears twice (columns 1 and 3)"},
        Fault{"maycause.tsv", "\tNRSMAYCAUSE", "\tNRSMAYCAUSE\tNOTE", "maycause.tsv:2: unknown column NOTE"},
        Fault{"implies.tsv", "NRSIMPLIES", "NRSIMPLY", "implies.tsv:1: column NRSIMPLIES missing"},
        // A missing relation or synonym file would drop its rows unseen; a header alone means none.
        Fault{"implies.tsv", "", "", "implies.tsv: file missing", true},
        Fault{"excludes.tsv", "", "", "excludes.tsv: file missing", true},
        Fault{"maycause.tsv", "", "", "maycause.tsv: file missing", true},
        Fault{"synonyms.tsv", "", "", "synonyms.tsv: file missing", true},
        Fault{"maycause.tsv", "NRS\tNRSMAYCAUSE\n", "", "maycause.tsv: no header line"},
        // Relations the consultation could not honour.
        Fault{"expands.tsv", "", "NRSEXP\tNRSARG\n12\t12\n", "expands.tsv:2: argument 12 expands to itself"},
        Fault{"expands.tsv", "", "NRSEXP\tNRSARG\n10\t11\n11\t12\n",
              "expands.tsv:2: group argument 10 holds group argument 11; groups do not nest"},
        Fault{"implies.tsv", "", "11\t11\n", "implies.tsv:2: argument 11 implies itself"},
        Fault{"excludes.tsv", "10\t12", "10\t10", "excludes.tsv:2: argument 10 excludes itself"},
        Fault{"maycause.tsv", "", "12\t12\n", "maycause.tsv:3: argument 12 may cause itself"},
        Fault{"implies.tsv", "", "11\t12\n12\t10\n10\t11\n",
              "implies.tsv:3: implications form a cycle: 10 implies 11 implies 12 implies 10"},
        Fault{
            "implies.tsv", "", "12\t10\n",
            "excludes.tsv:2: arguments 10 and 12 exclude each other, but 12 implies 10 (implies.tsv line 2)"},
        Fault{"implies.tsv", "", "10\t12\n",
              "excludes.tsv:2: arguments 10 and 12 exclude each other, but 10 implies 12 (implies.tsv line "
              "2)"}),
    // Named by the file and the place in the list, not by the bytes of the case.
    [](const testing::TestParamInfo<Fault> &param) {
        // Test names may hold only letters, digits and underscores, so "diagnoses.tsv" becomes
        // "diagnoses_tsv". The index is appended because many cases share a file: the first case
        // is diagnoses_tsv_0.
        std::string name = param.param.file;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name + "_" + std::to_string(param.index);
    });

// The same compile as the build's, picture folder and all; its old pair is the build's.
const QString builtKnowledge = QStringLiteral(ZEMBRO_BIN_DIR "/ZEMBRO_VII.IB");
// The pair the build itself compiled, used as "old files" that a failing compile must leave alone.
const QString builtPictures = QStringLiteral(ZEMBRO_BIN_DIR "/IMAGES_VII.IB");

// Joins every error's text with line breaks for a failure message or a substring check.
QString faultsOf(const kbc::CompileResult &result) {
    QStringList faults;
    for (const auto &e : result.errors)
        faults << e.toString();
    return faults.join('\n');
}

// Diagnosis 1 hidden in every region but general practice, linked to an adult man and to
// exactly two start arguments everywhere: fever (0.8) and diarrhoea (0.6); abdominal pain is
// at 0.30. Each case takes diarrhoea away in one region only.
QString hiddenTyphoid(const QString &dir) {
    // Copies the fixture, then edits it in place. Every edit asserts that its bytes exist, so the
    // helper breaks loudly if the fixture drifts.
    copyFixture(dir);
    // The same flag change that the fault table reports as "may be hidden in Africa". The flag
    // after it, which that table reports for GP, stays 0.
    edit(dir + "/diagnoses.tsv", "\t0.9\t0\t0", "\t0.9\t1\t0");
    // Appends two arguments: 136, the adult man, and 13, diarrhoea, each with its names in every
    // language.
    edit(dir + "/arguments.tsv", "",
         "136\tAdult man\tUomo adulto\tVolwassen man\tErwachsener Mann\tHomme adulte\tHomem adulto\t"
         "Hombre adulto\tLaki-laki dewasa\t0\t0\t0\t0\t0\t0\t1\t1\t1\t1\t1\t1\t0.01\t0.01\t0.01\t0.01\t0.01\n"
         "13\tDiarrhoea\tDiarrea\tDiarree\tDurchfall\tDiarrhée\tDiarreia\tDiarrea "
         "acuosa\tDiare\t2\t-1\t0\t0\t0\t1\t1\t1\t"
         "1\t1\t1\t1\t0.1\t0.1\t0.1\t0.1\t0.1\n");
    // Abdominal pain drops to 0.30 in its sensitivity and its travel cell. The rule asks for
    // "above 0.30", so 0.30 no longer counts as a start argument, and exactly two remain.
    edit(dir + "/associations.tsv", "1\t11\t0.4\t0.5", "1\t11\t0.3\t0.3");
    // Links diagnosis 1 to the adult man and to diarrhoea. Their optional cells are empty, so
    // every region takes SENS: 0.5 and 0.6.
    edit(dir + "/associations.tsv", "", "1\t136\t0.5\t\t\t\t\n1\t13\t0.6\t\t\t\t\n");
    return dir;
}

// A FIFO in a source's place would block the compiler for ever: it is refused unread.
TEST(Compiler, RefusesASourceThatIsNotARegularFile) {
    QTemporaryDir sources, out;
    copyFixture(sources.path());
    const QString implies = sources.path() + "/excludes.tsv";
    QFile::remove(implies);
    // 0600 lets the owner alone read and write the FIFO; the call must succeed, or the case would
    // test nothing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(implies).constData(), 0600), 0);
    const kbc::CompileResult result = kbc::compileKnowledgeBase(sources.path(), out.path());
    QStringList faults;
    for (const auto &e : result.errors)
        faults << e.toString();
    EXPECT_TRUE(faults.join('\n').contains("excludes.tsv: cannot be read: it is not a regular file"))
        << faults.join('\n').toStdString();
    // The refusal comes before anything is written, so the output folder stays empty.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

// The unchanged hidden-typhoid sources must compile, so each case below fails only because of its
// own one edit.
TEST(Compiler, WantsTwoStartArgumentsWhereverADiagnosisMayBeHidden) {
    {
        QTemporaryDir sources, out;
        const kbc::CompileResult result =
            kbc::compileKnowledgeBase(hiddenTyphoid(sources.path()), out.path());
        EXPECT_TRUE(result.ok()) << result.failure.toStdString();
    }
    // Each case breaks the second start argument in exactly one region, so exactly one error is
    // expected, naming that region.
    const struct {
        const char *file;
        const char *from;
        const char *to;
        const char *region; // the one region that lacks a second start argument
    } cases[] = {
        // Only the travel clinic's own sensitivity falls to 0.30 or below.
        {"associations.tsv", "1\t13\t0.6\t\t", "1\t13\t0.6\t0.3\t", "Travel Clinic"},
        // Diarrhoea does not exist in Latin America.
        {"arguments.tsv", "Diare\t2\t-1\t0\t0\t0\t1\t1\t1\t1\t1", "Diare\t2\t-1\t0\t0\t0\t1\t1\t1\t1\t0",
         "America Latina"},
        // Hidden in general practice too, where diarrhoea is rarer.
        {"associations.tsv", "1\t13\t0.6\t\t", "1\t13\t0.6\t\t0.2", nullptr},
    };
    for (const auto &c : cases) {
        QTemporaryDir sources, out;
        hiddenTyphoid(sources.path());
        edit(sources.path() + '/' + c.file, c.from, c.to);
        // A null region means general practice. Diagnosis 1 must then also be flagged hidden in
        // GP, or GP would need no start arguments.
        if (!c.region) // general practice: hidden there too
            edit(sources.path() + "/diagnoses.tsv", "\t0.9\t1\t0", "\t0.9\t1\t1");
        const kbc::CompileResult result = kbc::compileKnowledgeBase(sources.path(), out.path());
        const QString region = c.region ? QString::fromUtf8(c.region) : QStringLiteral("GP");
        // Exactly one error shows that the other regions still find their two start arguments.
        ASSERT_EQ(result.errors.size(), 1u) << c.to << faultsOf(result).toStdString();
        EXPECT_EQ(result.errors.front().toString().toStdString(),
                  ("diagnoses.tsv:3: diagnosis 1 may be hidden in " + region +
                   " but has no patient kind with two start arguments of sensitivity above 0.30 there")
                      .toStdString());
    }
    // A second start argument that the first implies, causes or excludes (either way) is never
    // offered with it: fever and diarrhoea no longer open the case anywhere.
    const struct {
        const char *file;
        const char *rows; // appended to the fixture's file
    } relations[] = {{"implies.tsv", "13\t10\n"}, {"maycause.tsv", "10\t13\n"}, {"excludes.tsv", "13\t10\n"}};
    // Each relation pairs fever with diarrhoea, which takes the pair away everywhere; Africa's
    // error is enough to show it.
    for (const auto &relation : relations) {
        QTemporaryDir sources, out;
        hiddenTyphoid(sources.path());
        edit(sources.path() + '/' + relation.file, "", relation.rows);
        const kbc::CompileResult result = kbc::compileKnowledgeBase(sources.path(), out.path());
        EXPECT_TRUE(faultsOf(result).contains("diagnoses.tsv:3: diagnosis 1 may be hidden in Africa"))
            << relation.file;
    }
}

// Paths that meet again without closing a circle are no cycle, and two findings may each
// cause the other.
TEST(Compiler, AcceptsImplicationsThatMeetWithoutACycle) {
    QTemporaryDir sources, out;
    copyFixture(sources.path());
    // The exclusion of 10 and 12 goes first: with it, "12 implies 10" below would be refused as an
    // exclusion that is also implied.
    edit(sources.path() + "/excludes.tsv", "10\t12\n", "");
    // 12 reaches 10 both directly and through 11; the two paths meet at 10 but return to no
    // earlier argument, so there is no cycle.
    edit(sources.path() + "/implies.tsv", "", "12\t11\n11\t10\n12\t10\n");
    edit(sources.path() + "/maycause.tsv", "", "10\t11\n11\t10\n");
    const kbc::CompileResult result = kbc::compileKnowledgeBase(sources.path(), out.path());
    ASSERT_TRUE(result.ok()) << result.failure.toStdString() << faultsOf(result).toStdString();
    kb::Connection db = kb::Connection::open((out.path() + "/ZEMBRO_VII.IB").toStdString());
    // All three implications are stored, the direct one beside the path through 11.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM IMPLIES"), 3);
}

// A confirmed synonym compiles; the confirmation is for that argument and that other name only,
// and a name inside a longer word ("Fever" in "Feverish") is no name at all.
TEST(Compiler, CompilesASynonymHoldingAnotherNameOnceReviewed) {
    QTemporaryDir sources, out;
    copyFixture(sources.path());
    // The first synonym holds "Fever", the name of argument 10, as a whole word. The second holds
    // it only inside "Feverish", which is not a name.
    edit(sources.path() + "/synonyms.tsv", "",
         "EN\t11\tAbdominal pain with fever\nEN\t12\tFeverish weight loss\n");
    // The confirmation differs in case ("abdominal PAIN"), so it is matched regardless of case.
    // NRSOTHER names argument 10, whose name the synonym holds.
    edit(sources.path() + "/reviewedsynonyms.tsv", "",
         "LANG\tNRS\tSYMPE\tNRSOTHER\nEN\t11\tabdominal PAIN with fever\t10\n");
    EXPECT_TRUE(kbc::compileKnowledgeBase(sources.path(), out.path()).errors.empty());

    // The confirmation now claims argument 12, so argument 11's synonym is unconfirmed again and
    // must be the only error; "Feverish" still raises none.
    edit(sources.path() + "/reviewedsynonyms.tsv", "\t11\t", "\t12\t");
    QStringList faults;
    for (const auto &e : kbc::compileKnowledgeBase(sources.path(), out.path()).errors)
        faults << e.toString();
    EXPECT_EQ(faults,
              QStringList{"synonyms.tsv:4: EN synonym 'Abdominal pain with fever' of argument 11 holds the "
                          "name 'Fever' of argument 10: give it to the argument it names, or confirm it in "
                          "reviewedsynonyms.tsv"});
}

TEST(Compiler, HoldsEscapesOfAMessageExactly) {
    QTemporaryDir sources, out;
    copyFixture(sources.path());
    // In the file the cell reads Lec\nture\t\\, with literal backslashes: the three escapes for a
    // line break, a tab and a backslash.
    edit(sources.path() + "/texts.tsv", "\tLecture\t", "\tLec\\nture\\t\\\\\t");
    const kbc::CompileResult result = kbc::compileKnowledgeBase(sources.path(), out.path());
    ASSERT_TRUE(result.ok()) << result.failure.toStdString() << faultsOf(result).toStdString();
    kb::Connection db = kb::Connection::open((out.path() + "/ZEMBRO_VII.IB").toStdString());
    // Each escape becomes its single character in the stored message.
    EXPECT_EQ(text(db, "SELECT EN FROM LINGUESTRING WHERE NUMBER = 335"), "Lec\nture\t\\");
}

TEST(Compiler, NamesThePictureRowThatFindsNoPicture) {
    struct Case {
        const char *pathimm, *negativpath, *menwomchild, *expected;
    };
    // A row whose picture path matches the fixture's smear picture, so the cases below break only
    // the row they name.
    const char *const smear = "11\tsmear\n";
    for (const Case &c : {
             Case{smear, "11\tnothing\n", "",
                  "negativpath.tsv:2: picture argument 11 finds no picture (absent, adult man: no picture "
                  "matches \"nothing\")"},
             Case{"# the finding itself\n11\tnothing\n", smear, "",
                  "pathimm.tsv:3: picture argument 11 finds no picture (present, adult man"},
             Case{"11\tdifferente\n", smear, "11\tadult woman\tsmear\n11\tadult man\tnothing\n",
                  "menwomchild.tsv:3: picture argument 11 finds no picture (present, adult man: no picture "
                  "matches"},
             Case{"11\tnon presente\n", smear, "",
                  "pathimm.tsv:2: picture argument 11 finds no picture (present, adult man: no row"},
             // A marker whose pictures are fixed in the program: the marker's row is at fault.
             Case{smear, "11\tTkNEGLOOP\n", "",
                  "negativpath.tsv:2: picture argument 11 finds no picture (absent, adult man: no picture "
                  "matches \"Microscopy"},
             Case{"", smear, "",
                  "arguments.tsv:3: picture argument 11 finds no picture (present, adult man: no row"},
         }) {
        SCOPED_TRACE(c.expected);
        QTemporaryDir sources, out;
        copyFixture(sources.path());
        // Abdominal pain becomes a laboratory finding with a picture question.
        edit(sources.path() + "/arguments.tsv", "Nyeri perut\t2\t-1\t0\t0\t0\t1",
             "Nyeri perut\t4\t-1\t0\t1\t0\t1");
        edit(sources.path() + "/pathimm.tsv", "", std::string("NRS\tPATH\n") + c.pathimm);
        edit(sources.path() + "/negativpath.tsv", "", std::string("NRS\tPATH\n") + c.negativpath);
        edit(sources.path() + "/menwomchild.tsv", "", std::string("NRS\tSUBJECT\tPATH\n") + c.menwomchild);
        const kbc::CompileResult result = kbc::compileKnowledgeBase(sources.path(), out.path());
        // startsWith, so the first error must be the one about the named row and not a later
        // consequence.
        EXPECT_TRUE(faultsOf(result).startsWith(QString::fromUtf8(c.expected)))
            << faultsOf(result).toStdString();
        // A picture fault stops the compile before either database is written.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
    }
}

TEST(Compiler, ResolvesARelativePictureFolderAndRefusesAMissingOneBeforeWriting) {
    QTemporaryDir work, out;
    copyFixture(work.path());
    const QString startedIn = QDir::currentPath();
    // A relative picture folder is resolved against the current directory, so the case moves there
    // and then back.
    QDir::setCurrent(work.path());
    const kbc::CompileResult result = kbc::compileKnowledgeBase(fixture, out.path(), "pictures");
    // Restored before any ASSERT, so a failing check cannot leave later tests running in a deleted
    // temporary folder.
    QDir::setCurrent(startedIn);
    ASSERT_TRUE(result.ok()) << result.failure.toStdString();
    kb::Connection pictures = kb::Connection::open((out.path() + "/IMAGES_VII.IB").toStdString());
    EXPECT_EQ(text(pictures, "SELECT group_concat(PAD) FROM PICTURES1"), "smear/ring.gif");

    QTemporaryDir old;
    QFile::copy(builtKnowledge, old.path() + "/ZEMBRO_VII.IB");
    QFile::copy(builtPictures, old.path() + "/IMAGES_VII.IB");
    // The picture folder is missing. The compile must fail before it writes, and both old files
    // must keep the build's bytes.
    const kbc::CompileResult missing = kbc::compileKnowledgeBase(fixture, old.path(), work.path() + "/none");
    EXPECT_TRUE(missing.failure.contains("none not found")) << missing.failure.toStdString();
    EXPECT_EQ(test::fileBytes(old.path() + "/ZEMBRO_VII.IB"), test::fileBytes(builtKnowledge));
    EXPECT_EQ(test::fileBytes(old.path() + "/IMAGES_VII.IB"), test::fileBytes(builtPictures));
}

TEST(Compiler, LeavesBothOldFilesWhenTheSecondDatabaseFails) {
    QTemporaryDir out;
    QFile::copy(builtKnowledge, out.path() + "/ZEMBRO_VII.IB");
    QFile::copy(builtPictures, out.path() + "/IMAGES_VII.IB");
    // A folder where the picture base's temporary file should go: it cannot be created.
    QDir(out.path()).mkpath(QStringLiteral("IMAGES_VII.IB.tmp%1/in the way").arg(::getpid()));

    const kbc::CompileResult result = kbc::compileKnowledgeBase(fixture, out.path());
    EXPECT_FALSE(result.failure.isEmpty());
    EXPECT_EQ(test::fileBytes(out.path() + "/ZEMBRO_VII.IB"), test::fileBytes(builtKnowledge));
    EXPECT_EQ(test::fileBytes(out.path() + "/IMAGES_VII.IB"), test::fileBytes(builtPictures));
    // entryList(QDir::Files) does not list the blocking folder, so this shows that no temporary or
    // half-swapped file is left.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), (QStringList{"IMAGES_VII.IB", "ZEMBRO_VII.IB"}));
}

// The pid of a process that has ended.
long long deadPid() {
    // The child exits at once and is reaped, so the returned pid belongs to no running process;
    // temporaries named after it look abandoned.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(Compiler, FinishesTheSwapOfAKilledCompileAndRemovesItsTemporaries) {
    QTemporaryDir fresh, out, sources;
    ASSERT_TRUE(kbc::compileKnowledgeBase(fixture, fresh.path()).ok());
    // Two finished pids: one for a compile killed during its swap, one for a compile killed while
    // writing.
    const QString killed = QString::number(deadPid()), killedEarlier = QString::number(deadPid());
    // Killed between its renames: the new knowledge base is in place, the new pictures not yet.
    QFile::copy(fresh.path() + "/ZEMBRO_VII.IB", out.path() + "/ZEMBRO_VII.IB");
    QFile::copy(builtPictures, out.path() + "/IMAGES_VII.IB");
    QFile::copy(fresh.path() + "/IMAGES_VII.IB", out.path() + "/IMAGES_VII.IB.tmp" + killed);
    // The empty .swap marker names the compile whose knowledge base is already in place while its
    // pictures still sit in IMAGES_VII.IB.tmp<pid>.
    edit(out.path() + "/ZEMBRO_VII.IB.tmp" + killed + ".swap", "", "");
    // Killed while writing: its temporaries are half-written.
    for (const QString &name :
         {"ZEMBRO_VII.IB.tmp" + killedEarlier, "ZEMBRO_VII.IB.tmp" + killedEarlier + "-journal",
          "IMAGES_VII.IB.tmp" + killedEarlier})
        edit(out.path() + '/' + name, "", "half");
    // Not a temporary of the compiler: kept.
    edit(out.path() + "/ZEMBRO_VII.IB.tmp1.old", "", "mine");

    // Even a compile that refuses its sources leaves the folder whole.
    copyFixture(sources.path());
    // nan is refused as a sensitivity, so this compile writes nothing of its own, and anything the
    // folder shows afterwards comes from the recovery.
    edit(sources.path() + "/associations.tsv", "1\t10\t0.8", "1\t10\tnan");
    EXPECT_FALSE(kbc::compileKnowledgeBase(sources.path(), out.path()).errors.empty());
    EXPECT_EQ(test::fileBytes(out.path() + "/ZEMBRO_VII.IB"),
              test::fileBytes(fresh.path() + "/ZEMBRO_VII.IB"));
    // The swap was finished: the picture temporary moved into place, so both files now match the
    // fresh compile.
    EXPECT_EQ(test::fileBytes(out.path() + "/IMAGES_VII.IB"),
              test::fileBytes(fresh.path() + "/IMAGES_VII.IB"));
    // The half-written temporaries and the marker are gone. A file that only looks like a
    // temporary, with tmp1.old after the base name, is kept.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              (QStringList{"IMAGES_VII.IB", "ZEMBRO_VII.IB", "ZEMBRO_VII.IB.tmp1.old"}));
}

TEST(Compiler, WaitsForAnotherCompileIntoTheSameFolder) {
    QTemporaryDir out;
    // Close-on-exec: a copy of the locked descriptor in the child would hold the lock for ever.
    const int folder = ::open(out.path().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // This process holds the folder's exclusive lock, as another compile into the same folder
    // would.
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    QProcess compile;
    compile.start(QStringLiteral(ZEMBRO_BIN_DIR "/zembro-kbc"), {fixture, out.path()});
    // Half a second without finishing, and no files written, shows the child is waiting for the
    // lock and not working around it.
    EXPECT_FALSE(compile.waitForFinished(500));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
    ::close(folder);
    // Closing the only descriptor released the lock. The child now compiles, within a generous
    // bound for a slow machine.
    ASSERT_TRUE(compile.waitForFinished(60000));
    EXPECT_EQ(compile.exitCode(), 0) << compile.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), (QStringList{"IMAGES_VII.IB", "ZEMBRO_VII.IB"}));
}

QStringList sourceFiles(const QString &dir) {
    // Sorted by name, so two folders' lists compare element by element.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

TEST(SyntheticBase, IsTheSameForTheSameSeedAndCompilesWithTheAskedCounts) {
    QTemporaryDir first, second, otherSeed, out;
    // The fields are, in order: the seed, diagnoses, arguments and associationsPerArgument; the
    // same shape with seed 8 follows below.
    const kbc::SyntheticShape shape{7, 30, 80, 5};
    // An empty string means the sources were written; any other text is the refusal.
    ASSERT_EQ(kbc::writeSyntheticSources(shape, fixture, first.path()), QString());
    ASSERT_EQ(kbc::writeSyntheticSources(shape, fixture, second.path()), QString());
    ASSERT_EQ(kbc::writeSyntheticSources({8, 30, 80, 5}, fixture, otherSeed.path()), QString());
    const QStringList files = sourceFiles(first.path());
    EXPECT_EQ(files, sourceFiles(second.path()));
    for (const QString &name : files)
        EXPECT_EQ(test::fileBytes(first.path() + '/' + name), test::fileBytes(second.path() + '/' + name))
            << name.toStdString();
    // A different seed must change the associations, so the generator really uses it.
    EXPECT_NE(test::fileBytes(first.path() + "/associations.tsv"),
              test::fileBytes(otherSeed.path() + "/associations.tsv"));

    const kbc::CompileResult result = kbc::compileSyntheticKnowledgeBase(shape, fixture, out.path());
    QStringList faults;
    for (const auto &e : result.errors)
        faults << e.toString();
    ASSERT_TRUE(result.ok()) << result.failure.toStdString() << faults.join('\n').toStdString();
    // The synthetic compile keeps its generated sources under out/sources, byte-identical to a
    // plain write with the same shape.
    EXPECT_EQ(test::fileBytes(out.path() + "/sources/associations.tsv"),
              test::fileBytes(first.path() + "/associations.tsv"));

    kb::Connection db = kb::Connection::open((out.path() + "/ZEMBRO_VII.IB").toStdString());
    // Eight reserved numbers. Of the 80 arguments, 72 are ordinary, so with five associations each
    // the count below is 72 * 5 = 360.
    const char *const ordinary = "NRS NOT IN (136, 81, 98, 110, 112, 104, 8, 3000)";
    const auto count = [&](const std::string &sql) { return scalar(db, sql.c_str()); };
    EXPECT_EQ(count("SELECT count(*) FROM LINGUEDIAG"), 30);
    EXPECT_EQ(count("SELECT count(*) FROM LINGUESYM"), 80);
    EXPECT_EQ(text(db, "SELECT group_concat(NRS || ':' || TTYPE) FROM (SELECT NRS, TTYPE FROM LINGUESYM "
                       "WHERE NRS IN (136, 81, 98, 110, 112, 104, 8, 3000) ORDER BY NRS)"),
              "8:1,81:0,98:0,104:1,110:0,112:1,136:0,3000:4");
    // Every ordinary argument has exactly its five diagnoses.
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ASSOCDATA2 WHERE ") + ordinary), 72 * 5);
    EXPECT_EQ(count(std::string("SELECT count(*) FROM (SELECT NRS FROM ASSOCDATA2 WHERE ") + ordinary +
                    " GROUP BY NRS HAVING count(*) = 5)"),
              72);
    EXPECT_EQ(
        count("SELECT count(*) FROM (SELECT NRZ, NRS FROM ASSOCDATA2 GROUP BY NRZ, NRS HAVING count(*) > 1)"),
        0);
    // Every diagnosis is linked to each patient kind and at least one course; 3000 to none.
    EXPECT_EQ(count("SELECT count(*) FROM ASSOCDATA2 WHERE NRS IN (136, 81, 98, 110)"), 4 * 30);
    EXPECT_EQ(count("SELECT count(DISTINCT NRZ) FROM ASSOCDATA2 WHERE NRS IN (112, 104, 8)"), 30);
    EXPECT_EQ(count("SELECT count(*) FROM ASSOCDATA2 WHERE NRS = 3000"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ASSOCDATA2 WHERE SENS < 0.05 OR SENS > 0.95 OR AFRICA_PC <= 0 "
                    "OR GP_PE <= 0"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM LINGUEDIAG WHERE CUTOFF < 0.8 OR CUTOFF > 0.95 OR P_COSMO <= 0"),
              0);
    EXPECT_EQ(count(std::string("SELECT count(*) FROM LINGUESYM WHERE ") + ordinary +
                    " AND (COMUNE_ASIA < 0.01 OR COMUNE_ASIA > 0.2 OR TTYPE NOT BETWEEN 2 AND 5)"),
              0);
    // One relation of each kind per 50 ordinary arguments.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM EXCLUDES) + (SELECT count(*) FROM IMPLIES) + "
                    "(SELECT count(*) FROM MAYCAUSE)"),
              3);
}

TEST(SyntheticBase, SkipsTheReservedNumbersAndRefusesImpossibleShapes) {
    QTemporaryDir dir;
    // 2150 arguments are enough to run past the numbers the generator must skip.
    ASSERT_EQ(kbc::writeSyntheticSources({1, 3, 2150, 1}, fixture, dir.path()), QString());
    std::vector<kbc::SourceError> errors;
    const kbc::TsvTable arguments = kbc::TsvTable::read(dir.path(), "arguments.tsv", true, errors);
    ASSERT_TRUE(errors.empty());
    std::set<int> numbers;
    for (const auto &row : arguments.rows())
        numbers.insert(arguments.cell(row, "NRS").toInt());
    EXPECT_EQ(numbers.size(), 2150u);
    // lower_bound(2000) equals upper_bound(2099) only when no number lies in 2000..2099.
    EXPECT_EQ(numbers.lower_bound(2000), numbers.upper_bound(2099));
    // The largest number is the reserved 3000, which lies above every ordinary number.
    EXPECT_EQ(*numbers.rbegin(), 3000);

    struct Impossible {
        kbc::SyntheticShape shape;
        QString textsFrom;
    };
    // Each shape is refused with a message: zero diagnoses, seven arguments, 11 associations per
    // argument against 10 diagnoses, zero associations, or a texts folder that does not exist.
    for (const Impossible &c : {Impossible{{1, 0, 20, 1}, fixture}, Impossible{{1, 10, 7, 1}, fixture},
                                Impossible{{1, 10, 20, 11}, fixture}, Impossible{{1, 10, 20, 0}, fixture},
                                Impossible{{1, 10, 20, 5}, dir.path() + "/none"}})
        EXPECT_NE(kbc::writeSyntheticSources(c.shape, c.textsFrom, dir.path() + "/refused"), QString())
            << c.shape.diagnoses << ' ' << c.shape.arguments << ' ' << c.shape.associationsPerArgument;
}

} // namespace

int main(int argc, char **argv) {
    // The offscreen platform is set only when the caller has set none, so an explicit choice still
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QGuiApplication is created once, before any test runs, and lives for the whole run.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
