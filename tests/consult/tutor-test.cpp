#include "consult/consultation.h"
#include "consult/consultfixture.h"
#include "consult/tutor.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <cmath>
#include <deque>
#include <gtest/gtest.h>

using namespace zembro;
using consult::Tutor;
using Question = consult::Tutor::Question;
using Verdict = consult::Tutor::Verdict;

namespace {

// Stands for the chooser, the explanation and the picture windows.
struct Dialogs : consult::TutorDialogs {
    std::deque<std::optional<kb::Diagnosis>> picks; // nullopt: closed without a choice
    std::vector<int> chooserOpened;                 // how many times, as 1s
    std::vector<int> explained;
    std::vector<consult::PictureAsk> pictures;
    bool pictureShown = true;

    std::optional<kb::Diagnosis> chooseDiagnosis() override {
        chooserOpened.push_back(1);
        if (picks.empty())
            return std::nullopt;
        auto pick = picks.front();
        picks.pop_front();
        return pick;
    }
    void explain(const kb::Diagnosis &d) override { explained.push_back(d.nrz); }
    bool askPicture(const consult::PictureAsk &ask) override {
        pictures.push_back(ask);
        return pictureShown;
    }
};

// A consultation on the fixture base with malaria (1) hidden in an adult man, subacute, who
// presents with fever and chills.
struct Fixture : test::ConsultFixture {
    consult::CaseRecord record{1, 136, 112, 1, 3, QStringLiteral("choose"), false};
    consult::Consultation consultation{run, record};
    Dialogs dialogs;
    Tutor tutor{run, consultation, dialogs};

    Fixture() {
        settings().user_level = QStringLiteral("Junior");
        run.seedRandom(7);
        EXPECT_TRUE(consultation.start());
        messages.clear();
    }
    int counter(const char *column) {
        return dm().readInt(QStringLiteral("select %1 from imputdatabv where categ='Junior'").arg(column));
    }
    // NRS and PRESENTE of what the questions entered after the start.
    std::vector<std::pair<int, int>> entered() {
        std::vector<std::pair<int, int>> out;
        dm().forEachRow(QStringLiteral("select nrs, presente from sintomis where numero > 4 order by numero"),
                        [&](const kb::Statement &r) { out.emplace_back(r.columnInt(0), r.columnInt(1)); });
        return out;
    }
    std::vector<int> numbers() {
        std::vector<int> out;
        for (const auto &e : messages.entries())
            out.push_back(e.number);
        messages.clear();
        return out;
    }
    double budget() {
        return dm().readDouble(QStringLiteral("select buget from imputdatabv where categ='Junior'"));
    }
};

TEST(Tutor, ASingleQuestionIsJudgedChargedAndEnteredAsTheHiddenDiseaseHasIt) {
    Fixture f;
    EXPECT_EQ(f.tutor.ask(4), Question::Answered); // splenomegaly: malaria has it
    // The charge, the answer, then the engine's note that fever may cause splenomegaly.
    EXPECT_EQ(f.numbers(), (std::vector<int>{378, 180, 0}));
    EXPECT_EQ(f.budget(), 97);
    f.dm().execute(QStringLiteral("update PROBABILITA set PRO6=-1 where nrz=4"));
    EXPECT_EQ(f.tutor.ask(5), Question::Answered); // diarrhoea: amoebiasis is alive and has it
    EXPECT_EQ(f.numbers(), (std::vector<int>{378, 439}));
    EXPECT_EQ(f.entered(), (std::vector<std::pair<int, int>>{{4, -1}, {5, 0}}));
    EXPECT_EQ(f.counter("dintel"), 2);
    EXPECT_EQ(f.counter("dnotintel"), 0);
    EXPECT_TRUE(f.record.case_mode.isEmpty());
}

TEST(Tutor, AQuestionNoAliveDiagnosisExplainsIsCountedAndOffersTheChooser) {
    Fixture f;
    // Only typhoid fever and amoebiasis have diarrhoea once Crohn's disease is ruled out.
    f.dm().execute(QStringLiteral("update PROBABILITA set PRO5=-5 where nrz<>1"));
    f.dm().execute(QStringLiteral("delete from diagnosid where nrz<>1"));
    f.dialogs.picks = {kb::Diagnosis{3, QStringLiteral("Crohn's disease")}, std::nullopt};
    EXPECT_EQ(f.tutor.ask(5), Question::NotIntelligent);
    EXPECT_EQ(f.dialogs.explained, (std::vector<int>{3}));
    EXPECT_EQ(f.counter("sg"), 1);
    // Closing the chooser without a choice adds nothing more.
    EXPECT_EQ(f.tutor.ask(5), Question::NotIntelligent);
    EXPECT_EQ(f.dialogs.chooserOpened.size(), 2u);
    EXPECT_EQ(f.dialogs.explained.size(), 1u);
    EXPECT_EQ(f.counter("sg"), 1);
    EXPECT_EQ(f.counter("dnotintel"), 2);
    EXPECT_EQ(f.counter("dintel"), 0);
    EXPECT_TRUE(f.entered().empty());
    EXPECT_EQ(f.budget(), 100); // nothing charged
}

TEST(Tutor, RefusalsChangeNothingButEndTheStartPhase) {
    Fixture f;
    EXPECT_EQ(f.tutor.ask(1), Question::Refused); // fever is entered
    EXPECT_EQ(f.numbers(), (std::vector<int>{435}));
    EXPECT_TRUE(f.record.case_mode.isEmpty());
    EXPECT_EQ(f.tutor.ask(6), Question::Refused); // an adult man excludes pregnancy
    EXPECT_EQ(f.tutor.askFromPowerTable(1), Question::Refused);
    EXPECT_TRUE(f.entered().empty());
    EXPECT_EQ(f.counter("dintel") + f.counter("dnotintel"), 0);
}

TEST(Tutor, ACancelledChargeEntersAndCountsNothing) {
    Fixture f;
    f.messages.scriptAnswer(false);
    EXPECT_EQ(f.tutor.ask(4), Question::Cancelled);
    EXPECT_TRUE(f.entered().empty());
    EXPECT_EQ(f.counter("dintel"), 0);
    EXPECT_EQ(f.budget(), 100);
}

TEST(Tutor, AGroupRevealsItsChildrenWithOneChargeAndIsNotAskedTwice) {
    Fixture f;
    EXPECT_EQ(f.tutor.ask(20), Question::Answered);
    // Parasites in the smear (a picture) and the antigen test, both present; one charge.
    std::vector<std::pair<int, int>> e = f.entered();
    std::sort(e.begin(), e.end());
    EXPECT_EQ(e, (std::vector<std::pair<int, int>>{{27, -1}, {117, -1}}));
    ASSERT_EQ(f.dialogs.pictures.size(), 1u);
    EXPECT_EQ(f.dialogs.pictures[0].argument, 27);
    EXPECT_TRUE(f.dialogs.pictures[0].present);
    EXPECT_TRUE(f.dialogs.pictures[0].detail);
    const std::vector<int> shown = f.numbers();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 378), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 180), 1); // the antigen; the smear had its picture
    EXPECT_TRUE(f.tutor.pictureAsked());
    EXPECT_EQ(f.counter("dintel"), 0); // a group is no single question
    // Asked again: refused as already asked, nothing counted.
    EXPECT_EQ(f.tutor.ask(20), Question::Refused);
    EXPECT_EQ(f.numbers(), (std::vector<int>{435}));
    EXPECT_EQ(f.counter("dnotintel"), 0);
}

TEST(Tutor, UndrawnPictureChildrenOfTheHiddenDiseaseArePresentWithoutASecondPicture) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        Fixture f;
        f.run.seedRandom(seed);
        f.dm().execute(QStringLiteral("update sym set bitmap=4 where nrs=117"));
        EXPECT_EQ(f.tutor.ask(20), Question::Answered);
        std::vector<std::pair<int, int>> e = f.entered();
        std::sort(e.begin(), e.end());
        EXPECT_EQ(e, (std::vector<std::pair<int, int>>{{27, -1}, {117, -1}}));
        EXPECT_EQ(f.dialogs.pictures.size(), 1u);
        const std::vector<int> shown = f.numbers();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 180), 1);
    }
}

TEST(Tutor, AMissingPictureStillSaysTheAnswer) {
    Fixture f;
    f.dialogs.pictureShown = false;
    f.dm().execute(QStringLiteral("update expands set contcons=0 where nrsarg=117"));
    f.dm().execute(QStringLiteral("delete from expands where nrsarg=117"));
    EXPECT_EQ(f.tutor.ask(20), Question::Answered);
    EXPECT_EQ(f.numbers(), (std::vector<int>{378, 180}));
}

TEST(Tutor, AGroupWhoseChargeIsCancelledMayBeAskedAgain) {
    Fixture f;
    f.messages.scriptAnswer(false);
    EXPECT_EQ(f.tutor.ask(20), Question::Cancelled);
    EXPECT_TRUE(f.entered().empty());
    EXPECT_EQ(f.dm().readInt(QStringLiteral("select count(*) from expands where contcons=1")), 0);
    EXPECT_EQ(f.tutor.ask(20), Question::Answered);
    EXPECT_EQ(f.entered().size(), 2u);
}

TEST(Tutor, AGroupWithEveryChildEnteredIsNotIntelligent) {
    Fixture f;
    ASSERT_EQ(f.tutor.ask(27), Question::Answered);
    ASSERT_EQ(f.tutor.ask(117), Question::Answered);
    f.messages.clear();
    EXPECT_EQ(f.tutor.ask(20), Question::NotIntelligent);
    EXPECT_EQ(f.counter("dnotintel"), 1);
    EXPECT_EQ(f.dialogs.chooserOpened.size(), 1u);
}

TEST(Tutor, OnlyThePictureQuestionSinceTheLastGroupShowsAPicture) {
    Fixture f;
    f.dm().execute(QStringLiteral("update sym set bitmap=1 where nrs=30"));
    EXPECT_FALSE(f.tutor.pictureAsked());
    EXPECT_EQ(f.tutor.ask(27), Question::Answered);
    EXPECT_EQ(f.numbers(), (std::vector<int>{378, 180})); // a single question says it after the picture
    EXPECT_EQ(f.tutor.ask(30), Question::Answered);
    ASSERT_EQ(f.dialogs.pictures.size(), 1u);
    EXPECT_EQ(f.dialogs.pictures[0].argument, 27);
    EXPECT_FALSE(f.dialogs.pictures[0].detail);
}

TEST(Tutor, TheNextConsultationStartsWithoutAPictureAsked) {
    Fixture f;
    ASSERT_EQ(f.tutor.ask(27), Question::Answered);
    EXPECT_TRUE(f.tutor.pictureAsked());
    consult::Consultation next(f.run, f.record);
    Tutor tutor(f.run, next, f.dialogs);
    EXPECT_FALSE(tutor.pictureAsked());
}

TEST(Tutor, AQuestionAskedAgainAfterARemovalCountsOnce) {
    Fixture f;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(f.tutor.ask(4), Question::Answered);
        ASSERT_TRUE(f.consultation.removeLast());
    }
    EXPECT_EQ(f.counter("dintel"), 1);
    // A group's picture question, asked again once its children are removed, is not counted.
    ASSERT_EQ(f.tutor.ask(20), Question::Answered);
    ASSERT_TRUE(f.consultation.removeLast());
    ASSERT_TRUE(f.consultation.removeLast());
    ASSERT_EQ(f.tutor.ask(20), Question::Answered);
    ASSERT_EQ(f.dialogs.pictures.size(), 2u);
    EXPECT_TRUE(f.dialogs.pictures[0].counts);
    EXPECT_FALSE(f.dialogs.pictures[1].counts);
    // Another consultation counts afresh.
    consult::Consultation next(f.run, f.record);
    Tutor tutor(f.run, next, f.dialogs);
    ASSERT_TRUE(next.start());
    ASSERT_EQ(tutor.ask(4), Question::Answered);
    EXPECT_EQ(f.counter("dintel"), 2);
}

TEST(Tutor, AGroupWhoseChildrenAllConflictSaysWhyAndCountsAsAsked) {
    Fixture f;
    f.dm().execute(QStringLiteral("insert into excludes (nrs, nrsexclude) values (136, 27), (136, 117)"));
    EXPECT_EQ(f.tutor.ask(20), Question::Refused);
    EXPECT_EQ(f.numbers(), (std::vector<int>{391, 391}));
    EXPECT_EQ(f.tutor.ask(20), Question::Refused);
    EXPECT_EQ(f.numbers(), (std::vector<int>{435}));
    EXPECT_TRUE(f.entered().empty());
    EXPECT_EQ(f.budget(), 100);
}

// A group takes a step for each child it answers: refused whole when they do not fit in the
// steps left (59 in all), whatever the number of children.
TEST(Tutor, AGroupIsRefusedWhenItsChildrenDoNotFit) {
    const std::pair<int, Question> cases[] = {{56, Question::Answered}, {58, Question::Refused}};
    for (const auto &[already, expected] : cases) {
        Fixture f;
        for (int numero = 5; numero <= already; ++numero)
            f.dm()
                .query(QStringLiteral("insert into sintomis (numero, nrs, presente, mayuni, nrs_nm) "
                                      "values (?1, ?2, 0, 0, 'filler')"))
                .bind(numero)
                .bind(5000 + numero)
                .run();
        ASSERT_EQ(f.consultation.engine().stepCount(), already);
        EXPECT_EQ(f.tutor.ask(20), expected) << already;
        if (expected == Question::Refused) {
            EXPECT_EQ(f.numbers(), (std::vector<int>{447}));
            EXPECT_EQ(f.consultation.engine().stepCount(), already);
            EXPECT_EQ(f.budget(), 100);
        } else {
            EXPECT_EQ(f.consultation.engine().stepCount(), already + 2);
        }
    }
}

// The five verdicts and the guards of the cutoff.
TEST(Tutor, AProposalIsJudgedForPlausibilityCutoffAndTheArgumentsLeft) {
    Fixture f;
    const auto logOdds = [&](int nrz) {
        const int step = f.dm().readInt(QStringLiteral("select count(*) from sintomis")) + 1;
        return f.dm()
            .query(QStringLiteral("select ") + kb::probabilityColumn(step) +
                   QStringLiteral(" from PROBABILITA where nrz=?1"))
            .bind(nrz)
            .scalar<double>();
    };
    ASSERT_LT(logOdds(6), -2);
    f.messages.scriptAnswer(true);
    EXPECT_EQ(f.tutor.propose(6), Verdict::Implausible);
    EXPECT_EQ(f.dialogs.explained, (std::vector<int>{6}));
    f.dm().execute(QStringLiteral("update diag set cutoff=1 where nrz=1"));
    EXPECT_EQ(f.tutor.propose(1), Verdict::BelowCutoff);
    f.dm().execute(QStringLiteral("update diag set cutoff=0.9 where nrz=1"));
    ASSERT_GT(logOdds(1), std::log10(9.0));
    // The parasites in the smear and the antigen test could still rule malaria out.
    EXPECT_EQ(f.tutor.propose(1), Verdict::Threatened);
    f.messages.scriptAnswer(true);
    ASSERT_EQ(f.tutor.ask(20), Question::Answered);
    EXPECT_EQ(f.tutor.propose(1), Verdict::Right);
    // Another diagnosis reached (cutoff 0 always is) with nothing strong left: wrong.
    f.dm().execute(QStringLiteral("update diag set cutoff=0 where nrz=2"));
    f.dm().execute(QStringLiteral("insert into diagnosid values (2)"));
    EXPECT_EQ(f.tutor.propose(2), Verdict::Wrong);
    EXPECT_EQ(f.numbers(), (std::vector<int>{537, 214, 529, 378, 180, 532, 213}));
    // A proposal changes no counter and nothing of the case.
    EXPECT_EQ(f.counter("dintel") + f.counter("dnotintel") + f.counter("sg"), 0);
}

} // namespace
