/*
 * Follows one consultation through its life on the consult fixture: start enters the chosen case's
 * start items into sintomis and credits the level's budget, a saved case replays, removal undoes
 * questions, questions are charged, the case is saved and the end question is asked. Fixture adds
 * a CaseRecord that each Consultation and CaseSelection receives together with the fixture's run,
 * and helpers that read query results. Each test fills the record first, by choose or loadRows,
 * then builds a Consultation and calls start before entering, removing or saving. Later
 * consultations on the same fixture see what earlier ones left in the database, so budgets add up
 * across starts.
 */
#include "consult/budget.h"
#include "consult/caseselection.h"
#include "consult/consultation.h"
#include "consult/consultfixture.h"
#include "consult/savedfile.h"
#include "kb/settings.h"
#include "kb/statement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zembro;
using consult::CaseRecord;
using consult::Consultation;

namespace {

// record is shared with each Consultation and CaseSelection; loading and starting write the
// patient and course back into it.
struct Fixture : test::ConsultFixture {
    CaseRecord record;

    std::vector<int> column(const char *sql) {
        std::vector<int> out;
        dm().forEachRow(QString::fromLatin1(sql),
                        [&](const kb::Statement &r) { out.push_back(r.columnInt(0)); });
        return out;
    }
    // The entered item numbers in entry order.
    std::vector<int> sintomis() { return column("select nrs from sintomis order by numero"); }
    int scalar(const QString &sql) { return dm().readInt(sql); }

    // The fields go case number, patient, course, first and second argument, then the "choose"
    // mode that marks the start phase.
    void choose(int nrz, int patient, int course, int first, int second) {
        record = {nrz, patient, course, first, second, QStringLiteral("choose"), false};
    }
    // Loads a saved case written with the given rows.
    void loadRows(int nrz, const std::vector<consult::SavedRow> &rows) {
        // The name is built from the case number and the time 9:05, the same name a save at that
        // time would pick.
        const QString path = QDir(dir.path()).filePath(consult::savedFileName(nrz, QTime(9, 5)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        consult::writeSavedRows(file, rows);
        file.close();
        // On a failed load the assertion prints every message said so far.
        consult::CaseSelection selection(run, record);
        ASSERT_TRUE(selection.load(path)) << messages.texts().join('\n').toStdString();
    }
};

// Present rows carry -1 and absent ones 0, the values sintomis stores in presente.
consult::SavedRow saved(int numero, int nrs, bool present = true) {
    return {numero, nrs, present ? -1 : 0, 0, QStringLiteral("name")};
}

TEST(Consultation, StartEntersTheCaseCreditsTheBudgetAndProtectsTheStart) {
    Fixture f;
    f.choose(1, 136, 112, 1, 3);
    Consultation c(f.run, f.record);
    std::vector<int> progress;
    ASSERT_TRUE(c.start([&](int v) { progress.push_back(v); }));
    // The progress steps are pinned in order, 40 included nowhere.
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 50, 60, 70}));
    // Patient, course, then the two chosen arguments; all four are fixed, so removeLast refuses
    // and nothing goes.
    EXPECT_EQ(f.sintomis(), (std::vector<int>{136, 112, 1, 3}));
    EXPECT_EQ(c.fixedCount(), 4);
    EXPECT_FALSE(c.removeLast());
    EXPECT_EQ(f.sintomis().size(), 4u);
    // Only the Junior level is credited: 100 units and one consultation, the Nurse budget
    // untouched.
    EXPECT_EQ(f.scalar("select buget from imputdatabv where categ='Junior'"), 100);
    EXPECT_EQ(f.scalar("select numcon from imputdatabv where categ='Junior'"), 1);
    EXPECT_EQ(f.scalar("select buget from imputdatabv where categ='Nurse'"), 0);
    // The panel shows a quarter of the units as text: 100 gives "25", and 200 after the next start
    // gives "50".
    EXPECT_EQ(c.budget().panel(), QStringLiteral("25"));
    // Starting marks no expands row as asked.
    EXPECT_EQ(f.scalar("select count(*) from expands where contcons<>0"), 0);
    EXPECT_TRUE(f.takeMessages().isEmpty());

    // The next consultation starts afresh and credits again.
    f.choose(2, 110, 0, 1, 5);
    Consultation next(f.run, f.record);
    ASSERT_TRUE(next.start());
    // Acute: no course entry, three start entries and nothing to remove.
    EXPECT_EQ(f.sintomis(), (std::vector<int>{110, 1, 5}));
    EXPECT_EQ(next.fixedCount(), 3);
    // With course 0 all three start entries are fixed, so there is nothing to remove.
    EXPECT_FALSE(next.canRemove());
    EXPECT_EQ(f.scalar("select buget from imputdatabv where categ='Junior'"), 200);
    EXPECT_EQ(next.budget().panel(), QStringLiteral("50"));
}

TEST(Consultation, ASavedCaseReplaysWholeAndQuietly) {
    Fixture f;
    // Chills exclude headache; fever may cause splenomegaly: both pairs replay without a word.
    f.loadRows(1, {saved(1, 136), saved(2, 3), saved(3, 2), saved(4, 1), saved(5, 4), saved(6, 27, false)});
    Consultation c(f.run, f.record);
    ASSERT_TRUE(c.start());
    EXPECT_EQ(f.sintomis(), (std::vector<int>{136, 3, 2, 1, 4, 27}));
    EXPECT_EQ(f.column("select presente from sintomis order by numero"),
              (std::vector<int>{-1, -1, -1, -1, -1, 0}));
    EXPECT_TRUE(f.takeMessages().isEmpty());
    // The second row is no course: it is the first replayed argument, and stays with the start.
    EXPECT_EQ(f.record.case_patient, 136);
    EXPECT_EQ(f.record.case_course, 0);
    EXPECT_EQ(c.fixedCount(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(c.removeLast());
    EXPECT_FALSE(c.removeLast());
    EXPECT_EQ(f.sintomis(), (std::vector<int>{136, 3}));

    // Case 3 with course 8: patient, course and the absent item 5 are fixed, so one removal takes
    // item 7 and nothing more can go.
    f.loadRows(3, {saved(1, 81), saved(2, 8), saved(3, 5, false), saved(4, 7)});
    Consultation withCourse(f.run, f.record);
    ASSERT_TRUE(withCourse.start());
    EXPECT_EQ(f.record.case_course, 8);
    EXPECT_EQ(withCourse.fixedCount(), 3);
    EXPECT_TRUE(withCourse.removeLast());
    EXPECT_FALSE(withCourse.canRemove());

    // Patient and course only: the row count.
    f.loadRows(3, {saved(1, 81), saved(2, 8)});
    Consultation startOnly(f.run, f.record);
    ASSERT_TRUE(startOnly.start());
    EXPECT_EQ(startOnly.fixedCount(), 2);
}

TEST(Consultation, RemovalUndoesTheLastQuestionWhole) {
    Fixture f;
    f.choose(1, 136, 112, 1, 3);
    Consultation c(f.run, f.record);
    ASSERT_TRUE(c.start());
    EXPECT_EQ(f.column("select nrz from diagnosid"), (std::vector<int>{1}));
    // Clearing the mode makes later entries count as questions rather than start entries.
    f.record.case_mode.clear(); // the start phase is over: what follows are questions
    // Marking every row as asked lets the removals below show which marks they reset.
    f.dm().execute(QStringLiteral("update expands set contcons=1"));
    ASSERT_EQ(c.enter(27, false), engine::EntryResult::Entered);
    // An absent smear (27) sets the smear27 repeat flag for this patient.
    EXPECT_TRUE(f.run.repeatTests().smear27);
    ASSERT_EQ(c.enter(5, true), engine::EntryResult::Entered); // no diagnosis has every present one
    EXPECT_TRUE(f.column("select nrz from diagnosid").empty());
    EXPECT_NE(f.scalar("select count(*) from probabilita where pro7<>0"), 0);

    // Undoing item 5 restores the diagnosis, clears the pro7 and lp7 values and leaves two rows
    // marked as asked.
    ASSERT_TRUE(c.removeLast());
    EXPECT_EQ(f.column("select nrz from diagnosid"), (std::vector<int>{1}));
    EXPECT_EQ(f.scalar("select count(*) from probabilita where pro7<>0 or lp7<>0"), 0);
    EXPECT_EQ(f.scalar("select count(*) from expands where contcons=1"), 2);
    ASSERT_TRUE(c.removeLast());
    // Only the group row whose child was removed counts as not asked again.
    EXPECT_EQ(f.column("select nrsarg from expands where contcons=1"), (std::vector<int>{117}));
    // The flags of the negative smear stay for this patient, not for the next.
    EXPECT_TRUE(f.run.repeatTests().smear27);
    // Only the fixed start entries are left, so nothing more can be removed.
    EXPECT_FALSE(c.removeLast());
    // The mode is set back to "choose" after construction and before start; the new start clears
    // the repeat flag.
    Consultation next(f.run, f.record);
    f.record.case_mode = QStringLiteral("choose");
    ASSERT_TRUE(next.start());
    EXPECT_FALSE(f.run.repeatTests().smear27);
    EXPECT_TRUE(f.messages.databaseErrors().isEmpty())
        << f.messages.databaseErrors().join('\n').toStdString();
}

TEST(Consultation, AFailedStartChangesNothing) {
    Fixture f;
    f.choose(1, 136, 112, 1, 3);
    Consultation c(f.run, f.record);
    ASSERT_TRUE(c.start());
    // Renaming the budget table makes crediting fail; the earlier case's entries stay in sintomis
    // and a database error is reported.
    f.dm().execute(QStringLiteral("alter table imputdatabv rename to imputdata_gone"));
    f.choose(2, 110, 0, 1, 5);
    Consultation next(f.run, f.record);
    EXPECT_FALSE(next.start());
    EXPECT_EQ(f.sintomis(), (std::vector<int>{136, 112, 1, 3}));
    EXPECT_FALSE(f.messages.databaseErrors().isEmpty());
}

TEST(Budget, AmountsAreShortDecimals) {
    const struct {
        double value;
        // Amounts print as short decimals with at most fifteen significant digits: floating noise
        // such as 0.1 + 0.2 disappears, and 1/3 shows fifteen threes.
        const char *text;
    } cases[] = {{0.7500000000000001, "0.75"},
                 {25, "25"},
                 {24.75, "24.75"},
                 {0.1 + 0.2, "0.3"},
                 {0, "0"},
                 {0.001, "0.001"},
                 {123456.789, "123456.789"},
                 {1.0 / 3, "0.333333333333333"},
                 {-2.5, "-2.5"}};
    for (const auto &c : cases)
        EXPECT_EQ(consult::amountText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(Budget, ChargesAQuestionAgainstTheLevelsBudget) {
    Fixture f;
    f.choose(1, 136, 112, 1, 3);
    Consultation c(f.run, f.record);
    ASSERT_TRUE(c.start());
    consult::Budget &budget = c.budget();
    const auto buget = [&] {
        return f.dm().readDouble(QStringLiteral("select buget from imputdatabv where categ='Junior'"));
    };

    // chargeQuestion returns true only when the question is cancelled; item 136 costs nothing and
    // asks nothing.
    EXPECT_FALSE(budget.chargeQuestion(136)); // costs nothing: no question asked
    EXPECT_TRUE(f.takeMessages().isEmpty());

    // The first answer declines the 0.25 question, cancelling it with message 378; the second
    // accepts, so 100 units fall to 99 and the panel from 25 to 24.75.
    f.messages.scriptAnswers({false, true});
    EXPECT_TRUE(budget.chargeQuestion(1)); // declined: cancelled, nothing charged
    EXPECT_EQ(f.messages.entries().back().number, 378);
    EXPECT_EQ(f.takeMessages(), QStringList{QStringLiteral("This question costs 0.25 EURO. Ask it?")});
    EXPECT_EQ(buget(), 100);
    EXPECT_FALSE(budget.chargeQuestion(1));
    EXPECT_EQ(budget.panel(), QStringLiteral("24.75"));
    EXPECT_EQ(buget(), 99);

    // bef changed between two questions: the price still uses the one read before.
    f.dm().execute(QStringLiteral("update imputdatabv set bef=20"));
    f.takeMessages();
    EXPECT_FALSE(budget.chargeQuestion(4));
    EXPECT_EQ(f.takeMessages(), QStringList{QStringLiteral("This question costs 0.75 EURO. Ask it?")});
    EXPECT_EQ(budget.panel(), QStringLiteral("48.75")); // 99 × 0.025 × 20 − 0.75
    EXPECT_EQ(buget(), 96);

    // Too small a budget, then none: said, and the question goes ahead free.
    f.dm().execute(QStringLiteral("update imputdatabv set buget=1"));
    EXPECT_FALSE(budget.chargeQuestion(30));
    f.dm().execute(QStringLiteral("update imputdatabv set buget=0"));
    EXPECT_FALSE(budget.chargeQuestion(30));
    EXPECT_EQ(f.takeMessages(),
              (QStringList{QStringLiteral("Budget too small."), QStringLiteral("Budget used up.")}));
    EXPECT_EQ(buget(), 0);
}

TEST(Consultation, SavesTheEnteredArgumentsAndSaysWhere) {
    Fixture f;
    f.choose(1, 136, 112, 1, 3);
    Consultation c(f.run, f.record);
    ASSERT_TRUE(c.start());
    f.takeMessages();
    const std::optional<QString> path = c.save(f.dir.path(), QTime(9, 5)).path;
    ASSERT_TRUE(path.has_value());
    // Case 1 saved at 9:05 gives DIAG001_95.xml in the given folder.
    EXPECT_EQ(*path, QDir(f.dir.path()).filePath(QStringLiteral("DIAG001_95.xml")));
    // Mid-case the message names the file only; once solved, the diagnosis as well.
    EXPECT_EQ(f.takeMessages(), QStringList{QStringLiteral("Saved as ") + *path});
    c.markSolved();
    ASSERT_EQ(c.save(f.dir.path(), QTime(9, 5)).path, path);
    EXPECT_EQ(f.takeMessages(), QStringList{QStringLiteral("Malaria(1) saved as ") + *path});
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<consult::SavedRow> rows;
    // readSavedRows returns no error on success; the four start entries come back, the third being
    // item 1, present, named Fever.
    ASSERT_EQ(consult::readSavedRows(file.readAll(), rows), std::nullopt);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], (consult::SavedRow{3, 1, -1, 0, QStringLiteral("Fever")}));

    // Into a folder that does not exist: said so, and nothing written anywhere.
    const QString nowhere = QDir(f.dir.path()).filePath(QStringLiteral("gone"));
    // A failed save returns no path, and its error text is the one message said.
    const Consultation::SaveResult failed = c.save(nowhere, QTime(9, 5));
    EXPECT_FALSE(failed.path.has_value());
    const QStringList said = f.takeMessages();
    ASSERT_EQ(said, QStringList{failed.error});
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("The consultation could not be saved as ")))
        << said[0].toStdString();
    EXPECT_FALSE(said[0].contains(QStringLiteral(") saved as ")));
    // The missing folder is not created.
    EXPECT_FALSE(QDir(nowhere).exists());
}

// Ending asks once, three ways; only the third keeps the consultation, and nothing is changed.
TEST(Consultation, TheEndQuestionOffersToContinue) {
    Fixture f;
    f.choose(1, 136, 112, 1, 3);
    Consultation c(f.run, f.record);
    ASSERT_TRUE(c.start());
    f.takeMessages();
    // Choices 0, 1 and 2 pick the three endings; any other number, such as 7, continues.
    const std::pair<int, Consultation::Ending> cases[] = {{0, Consultation::Ending::WithHistory},
                                                          {1, Consultation::Ending::WithoutHistory},
                                                          {2, Consultation::Ending::Continue},
                                                          {7, Consultation::Ending::Continue}};
    for (const auto &[choice, ending] : cases) {
        f.messages.scriptChoice(choice);
        EXPECT_EQ(c.askToEnd(), ending) << choice;
    }
    // Each of the four asks says message 488 once, and the step count stays at the four start
    // entries.
    ASSERT_EQ(f.messages.entries().size(), 4u);
    EXPECT_EQ(f.messages.entries()[0].number, 488);
    EXPECT_EQ(c.engine().stepCount(), 4);
}

} // namespace
