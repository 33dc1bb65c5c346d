#include "consult/consultfixture.h"
#include "consult/randomcase.h"
#include "consult/startlists.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace zembro;
using consult::StartLists;

namespace {

std::vector<int> numbers(const std::vector<kb::Argument> &rows) {
    std::vector<int> out;
    for (const auto &r : rows)
        out.push_back(r.nrs);
    return out;
}

TEST(StartLists, PatientKindsCoursesAndTheDefaultPatient) {
    test::ConsultFixture f;
    const struct {
        int nrz;
        std::vector<int> kinds;
        std::vector<int> courses;
        int patient;
    } cases[] = {
        {1, {136, 81, 98}, {0, 112, 104, 8}, 136},
        {2, {110}, {0}, 110},
        {3, {81}, {0, 8}, 81},
        {5, {}, {0}, 110}, // no patient kind at all: baby is checked all the same
    };
    for (const auto &c : cases) {
        StartLists lists(f.dm(), c.nrz);
        const std::vector<int> kinds = lists.patientKinds();
        EXPECT_EQ(kinds, c.kinds) << c.nrz;
        EXPECT_EQ(lists.courses(), c.courses) << c.nrz;
        EXPECT_EQ(StartLists::defaultPatient(kinds), c.patient) << c.nrz;
    }
}

TEST(StartLists, FirstAndSecondListsKeepTheCaseConsistent) {
    test::ConsultFixture f;
    StartLists lists(f.dm(), 1);
    // By name; pregnancy excluded by the adult man, night sweats (which exclude the chronic
    // course) only while the course is not chronic.
    EXPECT_EQ(numbers(lists.firstList(136, 0)), (std::vector<int>{3, 1, 2, 7, 4}));
    EXPECT_EQ(numbers(lists.firstList(81, 8)), (std::vector<int>{3, 1, 2, 6, 4}));

    const struct {
        int first;
        std::vector<int> second;
    } cases[] = {
        {1, {3, 7}},    // fever implies headache and may cause splenomegaly
        {2, {7, 4}},    // chills exclude headache; fever implies it
        {3, {1, 7, 4}}, // chills exclude headache
        {4, {3, 2, 7}}, // fever may cause splenomegaly
    };
    for (const auto &c : cases) {
        lists.firstList(136, 0);
        EXPECT_EQ(numbers(lists.secondList(136, 0, c.first)), c.second) << c.first;
    }
    EXPECT_TRUE(f.messages.databaseErrors().isEmpty())
        << f.messages.databaseErrors().join('\n').toStdString();
}

TEST(RandomCase, NothingToDrawSaysSoAndLeavesTheRecord) {
    test::ConsultFixture f;
    EXPECT_EQ(consult::drawRandomDiagnosis(f.dm(), QStringLiteral("SELECT nrz, zieke FROM diag WHERE 0"),
                                           f.run.random()),
              0);
    EXPECT_EQ(f.takeMessages().size(), 1);
    for (int nrz : {5, 6, 4}) { // no patient kind; no first argument; no second argument
        consult::CaseRecord record;
        record.case_mode = QStringLiteral("random");
        EXPECT_FALSE(consult::drawRandomCase(f.dm(), nrz, f.run.random(), record)) << nrz;
        EXPECT_EQ(record.case_nrz, 0);
        const QStringList shown = f.takeMessages();
        ASSERT_EQ(shown.size(), 1) << nrz;
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Nothing to draw"))) << shown[0].toStdString();
    }
}

// Amoebiasis given to women as well, with a complaint men cannot have: a man leaves one start
// argument and no second, so every draw that picks him is drawn again.
TEST(RandomCase, APatientKindWithNoPairIsDrawnAgainAmongTheOthers) {
    test::ConsultFixture f;
    f.dm().execute(
        QStringLiteral("INSERT INTO ASSOCDATA (NRZ, NRS, CONT_SENS) VALUES (4, 81, 0.9), (4, 6, 0.5)"));
    for (int seed = 0; seed < 40; ++seed) {
        f.run.seedRandom(seed);
        consult::CaseRecord record;
        ASSERT_TRUE(consult::drawRandomCase(f.dm(), 4, f.run.random(), record)) << seed;
        EXPECT_EQ(record.case_patient, 81);
        EXPECT_EQ(std::set<int>({record.case_arg1, record.case_arg2}), std::set<int>({5, 6}));
        EXPECT_EQ(f.takeMessages().size(), 2); // the case, and no word of what was put aside
    }
}

TEST(RandomCase, DrawsWhatTheStartWindowOffersAndPresentsIt) {
    test::ConsultFixture f;
    f.run.seedRandom(7);
    EXPECT_EQ(consult::drawRandomDiagnosis(f.dm(), QStringLiteral("SELECT nrz, zieke FROM diag WHERE nrz=3"),
                                           f.run.random()),
              3);
    consult::CaseRecord record;
    ASSERT_TRUE(consult::drawRandomCase(f.dm(), 2, f.run.random(), record));
    // Typhoid: baby only, acute only.
    EXPECT_EQ(record.case_patient, 110);
    EXPECT_EQ(record.case_course, 0);
    const QStringList shown = f.takeMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Patient: Baby - course: Acute - press ok."));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("The patient presents with ")));
    StartLists lists(f.dm(), 2);
    const std::vector<int> firsts = numbers(lists.firstList(110, 0));
    EXPECT_NE(std::find(firsts.begin(), firsts.end(), record.case_arg1), firsts.end());
    const std::vector<int> seconds = numbers(lists.secondList(110, 0, record.case_arg1));
    EXPECT_NE(std::find(seconds.begin(), seconds.end(), record.case_arg2), seconds.end());
}

// Pearson's statistic of observed counts against equal chances.
double chiSquare(const std::map<int, int> &counts, int categories, int draws) {
    const double expected = double(draws) / categories;
    double sum = 0;
    for (const auto &[value, count] : counts)
        sum += (count - expected) * (count - expected) / expected;
    sum += (categories - static_cast<int>(counts.size())) * expected; // categories never drawn
    return sum;
}

TEST(RandomCase, EveryCandidateEquallyLikely) {
    std::mt19937_64 random(12345);
    std::map<int, int> counts;
    const int draws = 70000;
    for (int i = 0; i < draws; ++i)
        ++counts[consult::drawIndex(random, 7)];
    // 22.46: the 0.1 % point of chi-square with 6 degrees of freedom.
    EXPECT_LT(chiSquare(counts, 7, draws), 22.46);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 6);

    // The whole draw: Malaria's four courses and three patient kinds.
    test::ConsultFixture f;
    f.run.seedRandom(99);
    std::map<int, int> courses, patients;
    const int cases = 600;
    for (int i = 0; i < cases; ++i) {
        consult::CaseRecord record;
        ASSERT_TRUE(consult::drawRandomCase(f.dm(), 1, f.run.random(), record));
        ++courses[record.case_course];
        ++patients[record.case_patient];
    }
    EXPECT_LT(chiSquare(courses, 4, cases), 16.27);  // 3 degrees of freedom
    EXPECT_LT(chiSquare(patients, 3, cases), 13.82); // 2 degrees of freedom
    EXPECT_EQ(courses.size(), 4u);
    EXPECT_EQ(patients.size(), 3u);
}

} // namespace
