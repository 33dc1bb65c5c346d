/*
 * Checks the diagnosis chooser on a five-diagnosis base. The explanation text is split after its
 * first full stop, and the first ok turns the explanation into the list. Nurses see only diagnoses
 * whose P_AFRICA reaches nurse_lim, and typed letters narrow and rank the list.
 */
#include "consult/diagnosischooser.h"

#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zembro;

namespace {

const char *const diagnoses = R"(
INSERT INTO DIAG (NRZ, ZIEKE, DIAG_SORTNR, P_AFRICA, TELLER) VALUES (1, 'Malaria', 3, 0.3, 0),
  (2, 'Typhoid fever', 4, 0.02, 0), (3, 'Crohn''s disease', 1, 0.1, 0), (4, 'Amoebiasis', 2, 0.05, 0),
  (5, 'Lassa fever', 5, 0.01, 0);
INSERT INTO PARAMTABLE (NAME, PARAM) VALUES ('nurse_lim', 0.05);
INSERT INTO SSTRING (NUMBER, MESSAG) VALUES (215, 'This fits nothing probable. Which diagnosis? Press ok.');
)";

class DiagnosisChooserTest : public test::KbTest {
protected:
    void SetUp() override { attachFixture({diagnoses}); }

    // Row numbers in the order the chooser shows them, so the checks cover both membership and
    // order.
    std::vector<int> shown(consult::DiagnosisChooser &chooser) {
        std::vector<int> out;
        for (const auto &r : chooser.rows())
            out.push_back(r.nrz);
        return out;
    }
};

TEST(DiagnosisChooserText, SplitsAfterTheFirstFullStop) {
    // The break goes straight after the first full stop and the following space stays. With no
    // full stop the break leads the text, and an empty message becomes the break alone.
    const std::pair<const char *, const char *> cases[] = {
        {"No fit. Which one? Press ok.", "No fit.\r\n\r\n Which one? Press ok."},
        {"Which diagnosis did you mean", "\r\n\r\nWhich diagnosis did you mean"},
        {"", "\r\n\r\n"},
    };
    for (const auto &[message, expected] : cases)
        EXPECT_EQ(consult::splitAfterFirstSentence(QString::fromUtf8(message)), QString::fromUtf8(expected))
            << message;
}

TEST_F(DiagnosisChooserTest, ExplainsFirstThenListsEveryDiagnosisInCatalogueOrder) {
    consult::DiagnosisChooser chooser(dm, settings);
    EXPECT_EQ(chooser.explanation(),
              QStringLiteral("This fits nothing probable.\r\n\r\n Which diagnosis? Press ok."));
    EXPECT_FALSE(chooser.choosing());
    EXPECT_TRUE(chooser.rows().empty());
    chooser.ok();
    EXPECT_TRUE(chooser.choosing());
    // DIAG_SORTNR order: 3 has 1, 4 has 2, 1 has 3, 2 has 4 and 5 has 5.
    EXPECT_EQ(shown(chooser), (std::vector<int>{3, 4, 1, 2, 5}));
    // The second ok leaves the list as it is: its first row is the one confirmed.
    chooser.ok();
    EXPECT_EQ(chooser.rows().front().name, QStringLiteral("Crohn's disease"));
    EXPECT_TRUE(chooser.offers(5));
    EXPECT_FALSE(chooser.offers(9));
}

TEST_F(DiagnosisChooserTest, NurseSeesOnlyDiagnosesCommonInTheRegion) {
    settings.user_level = QStringLiteral("Nurse");
    consult::DiagnosisChooser chooser(dm, settings);
    chooser.ok();
    // With nurse_lim 0.05, P_AFRICA values 0.3, 0.1 and 0.05 pass while 0.02 and 0.01 do not, so a
    // value equal to the limit counts.
    EXPECT_EQ(shown(chooser), (std::vector<int>{3, 4, 1})); // Amoebiasis exactly at the limit
    EXPECT_FALSE(chooser.offers(2));
    // Letters found only in a hidden diagnosis narrow nothing.
    EXPECT_FALSE(chooser.search().type(QStringLiteral("fever")));
    EXPECT_EQ(shown(chooser), (std::vector<int>{3, 4, 1}));
    EXPECT_TRUE(chooser.search().type(QStringLiteral("ia")));
    // Counting from 1, 'ia' starts at letter 6 in both 'Amoebiasis' and 'Malaria'. Crohn's disease
    // has no 'ia' and drops out.
    EXPECT_EQ(shown(chooser), (std::vector<int>{4, 1})); // both at 6: by catalogue order
}

TEST_F(DiagnosisChooserTest, SearchRanksByWhereTheLettersStart) {
    consult::DiagnosisChooser chooser(dm, settings);
    chooser.ok();
    // Matching ignores case: upper-case letters find lower-case names.
    ASSERT_TRUE(chooser.search().type(QStringLiteral("FEV")));
    EXPECT_EQ(shown(chooser), (std::vector<int>{5, 2})); // "Lassa fever" matches at 7, Typhoid at 9
    chooser.search().reset();
    // reset drops the letters and brings back all five diagnoses.
    EXPECT_EQ(shown(chooser).size(), 5u);
}

} // namespace
