/*
 * Drives the patterns and lecture commands of the command-line program on a fresh copy of the
 * compiled knowledge base and checks their JSON against queries run straight on the same database
 * file. Each test gets its own temporary directory holding the copy, so selections and changes
 * never leak between tests. The cli helper always passes --kb with that copy, and the column
 * helper reads the first integer column of any query in row order; most checks compare an output
 * list, order included, to such a column. Exit status 2 marks a wrong word or value, 3 a base that
 * cannot be opened.
 */
#include "kb/connection.h"
#include "kb/statement.h"
#include "support/fixturekb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace zembro;

namespace {

// json is an empty object whenever standard output is not a JSON object, so a failed run shows up
// as missing keys.
struct CliResult {
    int status;
    QJsonObject json;
    QString err;
};

// The lecture and pattern commands on a copy of the shipped base (English, Africa).
class LectureCli : public testing::Test {
protected:
    // status is -1 on a crash; callers pass only the command and its words, never --kb.
    CliResult cli(QStringList args) {
        QProcess p;
        p.start(QStringLiteral(ZEMBRO_BIN_DIR "/zembro-cli"), QStringList{"--kb", kb} + args);
        p.waitForFinished(30000);
        const int status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return {status, QJsonDocument::fromJson(p.readAllStandardOutput()).object(),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Opens its own connection for every query; the query must give an integer in its first
    // column.
    std::vector<int> column(const char *sql) {
        kb::Connection db = kb::Connection::open(kb.toStdString());
        kb::Statement q(db, sql);
        std::vector<int> out;
        while (q.step())
            out.push_back(q.columnInt(0));
        return out;
    }
    // A value that is not an array gives an empty vector; elements that are not integers become 0.
    static std::vector<int> ints(const QJsonValue &array) {
        std::vector<int> out;
        for (const QJsonValue &v : array.toArray())
            out.push_back(v.toInt());
        return out;
    }

    // dir is declared before kb so it exists when kb's initializer copies the base into
    // dir.path(); kb stays writable so a test can point it at a missing file.
    QTemporaryDir dir;
    QString kb = test::copyCompiledKb(dir.path());
};

// Fever (1) and a positive thick smear (27): the malarias.
TEST_F(LectureCli, PatternsNarrowAndOfferEveryNameOfWhatIsStillWorthAdding) {
    const CliResult r = cli({"patterns", "--json", "+1", "+27"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json["mode"].toString(), "full");
    EXPECT_EQ(ints(r.json["selected"]), (std::vector<int>{1, 27}));
    EXPECT_TRUE(r.json["side"].isNull());
    EXPECT_TRUE(r.json["refused"].toArray().isEmpty());
    // The expected diagnoses are those linked to both item 1 and item 27, in catalogue order.
    EXPECT_EQ(
        ints(r.json["diagnoses"]),
        column(
            "select d.nrz from diag d where exists (select 1 from assocdata a where a.nrz=d.nrz and a.nrs=1) "
            "and exists (select 1 from assocdata a where a.nrz=d.nrz and a.nrs=27) order by d.diag_sortnr"));

    // One offered entry stands for one name, so an item appears once per name it has.
    std::map<int, int> offeredNames;
    for (int nrs : ints(r.json["offered"]))
        ++offeredNames[nrs];
    // Worth adding: any other named item tied to a diagnosis that is linked to both selected
    // items.
    const std::vector<int> worth = column(
        "select distinct s.nrs from synoen s join assocdata a on a.nrs=s.nrs join diag d on d.nrz=a.nrz "
        "where s.nrs not in (1, 27) and a.nrz in (select a1.nrz from assocdata a1 where a1.nrs=1 intersect "
        "select a2.nrz from assocdata a2 where a2.nrs=27) order by s.nrs");
    // Equal sizes mean nothing outside the worth list is offered.
    ASSERT_EQ(offeredNames.size(), worth.size());
    std::map<int, int> namesOf;
    kb::Connection db = kb::Connection::open(kb.toStdString());
    for (kb::Statement q(db, "select nrs, count(*) from synoen group by nrs"); q.step();)
        namesOf[q.columnInt(0)] = q.columnInt(1);
    for (int nrs : worth)
        EXPECT_EQ(offeredNames[nrs], namesOf[nrs]) << nrs;
}

TEST_F(LectureCli, ItemsThatChangeNothingAreRefusedAndTheLastRemovalRestarts) {
    // 3000 (normal / negative) bears on no diagnosis.
    CliResult r = cli({"patterns", "--json", "+3000", "+1", "+1", "-999", "+27", "-1"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json["refused"].toArray(), (QJsonArray{"+3000", "+1", "-999"}));
    EXPECT_EQ(ints(r.json["selected"]), std::vector<int>{27});

    // Removing the only item restarts: no diagnoses, and every name in synoen is offered.
    r = cli({"patterns", "--json", "+1", "-1"});
    EXPECT_TRUE(r.json["selected"].toArray().isEmpty());
    EXPECT_TRUE(r.json["diagnoses"].toArray().isEmpty());
    EXPECT_EQ(r.json["offered"].toArray().size(), column("select count(*) from synoen").front());
}

TEST_F(LectureCli, ToggleHidesLaboratoryArgumentsButKeepsTheSelection) {
    CliResult r = cli({"patterns", "--json", "+1", "+27", "toggle"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.json["mode"].toString(), "compact");
    EXPECT_EQ(ints(r.json["selected"]), (std::vector<int>{1, 27}));
    // Items whose ttype is above 3 must not be offered in compact mode.
    const std::vector<int> heavy = column("select nrs from linguesym where ttype>3");
    const std::set<int> above3(heavy.begin(), heavy.end());
    for (int nrs : ints(r.json["offered"]))
        EXPECT_FALSE(above3.count(nrs)) << nrs;

    // Two toggles give full mode again; the removal between them keeps only item 1, whose
    // diagnoses are its rows in assocdata that have a diagnosis.
    r = cli({"patterns", "--json", "+1", "+27", "toggle", "-27", "toggle"});
    EXPECT_EQ(r.json["mode"].toString(), "full");
    EXPECT_EQ(ints(r.json["selected"]), std::vector<int>{1});
    EXPECT_EQ(ints(r.json["diagnoses"]).size(),
              column("select count(*) from assocdata a join diag d on d.nrz=a.nrz "
                     "where a.nrs=1")
                  .front());
}

TEST_F(LectureCli, SideListOfAListedDiagnosisStrongestFirst) {
    const int malaria = 58;
    // The side list of diagnosis 58 with fever selected.
    const CliResult r = cli({"patterns", "--json", "--side", QString::number(malaria), "+1"});
    ASSERT_EQ(r.status, 0);
    const std::vector<int> side = ints(r.json["side"]);
    ASSERT_FALSE(side.empty());
    // Starting far above any power lets the first row pass; each following power may only fall or
    // stay.
    double previous = 1e9;
    for (int nrs : side) {
        EXPECT_NE(nrs, 1);
        // cont_pc is scaled by 1000 and cut to an integer because column reads integers, so powers
        // compare to three decimals.
        const std::string pc = "select cast(cont_pc * 1000 as integer) from assocdata where nrz=58 and nrs=" +
                               std::to_string(nrs);
        const double power = column(pc.c_str()).front() / 1000.0;
        EXPECT_NE(power, 0.0);
        EXPECT_LE(power, previous);
        previous = power;
    }
    // With nothing selected no diagnosis is listed, so a side list has nothing to belong to.
    EXPECT_TRUE(cli({"patterns", "--json", "--side", "58"}).json["side"].isNull()); // nothing listed yet
}

TEST_F(LectureCli, LectureDetailListsWithTheirPopups) {
    CliResult r = cli({"lecture", "--json", "--diagnosis", "58"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonArray rows = r.json["rows"].toArray();
    std::vector<int> shown;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        EXPECT_EQ(row["nrz"].toInt(), 58);
        shown.push_back(row["nrs"].toInt());
        const QStringList lines = row["popup"].toString().split('\n');
        // Only the first, second and fourth popup lines are pinned; the sensitivity is printed
        // with two decimals.
        ASSERT_EQ(lines.size(), 7);
        EXPECT_EQ(lines[0], "Diagnose: Falciparum malaria");
        EXPECT_EQ(lines[1], "Symptom: " + row["name"].toString());
        EXPECT_EQ(lines[3], "Sensitivity: " + QString::number(row["cont_sens"].toDouble(), 'f', 2));
    }
    // Rows follow the item catalogue order and leave out items whose ttype is 0 or below.
    EXPECT_EQ(shown,
              column("select a.nrs from assocdata a join sym s on s.nrs=a.nrs where a.nrz=58 and s.ttype>0 "
                     "order by s.sym_sortnr"));

    // Fever's first name in the argument list is "Febrile".
    r = cli({"lecture", "--json", "--argument", "1"});
    ASSERT_EQ(r.status, 0);
    std::vector<int> diagnoses;
    for (const QJsonValue &v : r.json["rows"].toArray()) {
        diagnoses.push_back(v["nrz"].toInt());
        // The newlines on both sides make "Symptom: Febrile" a whole popup line.
        EXPECT_TRUE(v["popup"].toString().contains("\nSymptom: Febrile\n"));
    }
    EXPECT_EQ(diagnoses, column("select a.nrz from assocdata a join diag d on d.nrz=a.nrz where a.nrs=1 "
                                "order by d.diag_sortnr"));
}

TEST_F(LectureCli, WrongWordsAndUnlistedNumbersExitTwo) {
    // An unknown word, a malformed item, --side without a value, lecture without a diagnosis or
    // argument, numbers not listed, and both options at once.
    const QStringList cases[] = {
        {"patterns", "--json", "select"},
        {"patterns", "--json", "+x"},
        {"patterns", "--side"},
        {"lecture", "--json"},
        {"lecture", "--diagnosis", "1"},
        {"lecture", "--argument", "150"},
        {"lecture", "--argument", "1", "--diagnosis", "58"},
    };
    for (const QStringList &args : cases)
        EXPECT_EQ(cli(args).status, 2) << args.join(' ').toStdString();
    // A wrong value is named as such, not as a stray word.
    const struct {
        QStringList args;
        const char *message;
    } values[] = {
        {{"lecture", "--json", "--diagnosis", "99999999999"},
         "--diagnosis wants a number of at most 9 digits, not '99999999999'"},
        {{"patterns", "--json", "--side", "-5"}, "--side wants a number of at most 9 digits, not '-5'"},
        {{"patterns", "--json", "--side"}, "--side wants a number"},
        {{"patterns", "--json", "+001"}, "not an item: '+001'"},
        {{"patterns", "--json", "+1\n"}, "not an item"},
    };
    for (const auto &v : values) {
        const CliResult r = cli(v.args);
        EXPECT_EQ(r.status, 2) << v.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(v.message))) << r.err.toStdString();
    }

    // A file that does not exist in the temporary directory: both commands exit 3, not the usage
    // status 2.
    kb = dir.filePath("missing.IB");
    EXPECT_EQ(cli({"patterns", "--json", "+1"}).status, 3);
    EXPECT_EQ(cli({"lecture", "--json", "--diagnosis", "58"}).status, 3);
}

} // namespace
