#include "support/fixturekb.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace zembro;

namespace {

// Walks two JSON values side by side: the same shape, the same texts and integers, numbers
// within 1e-12. The path names the first difference.
void expectSame(const QJsonValue &want, const QJsonValue &got, const std::string &path) {
    ASSERT_EQ(want.type(), got.type()) << path;
    if (want.isArray()) {
        const QJsonArray a = want.toArray(), b = got.toArray();
        ASSERT_EQ(a.size(), b.size()) << path;
        for (qsizetype i = 0; i < a.size(); ++i)
            expectSame(a[i], b[i], path + "[" + std::to_string(i) + "]");
    } else if (want.isObject()) {
        const QJsonObject a = want.toObject(), b = got.toObject();
        ASSERT_EQ(a.keys(), b.keys()) << path;
        for (const QString &key : a.keys())
            expectSame(a[key], b[key], path + "." + key.toStdString());
    } else if (want.isDouble()) {
        EXPECT_NEAR(want.toDouble(), got.toDouble(), 1e-12) << path;
    } else {
        EXPECT_EQ(want, got) << path;
    }
}

// Community-acquired pneumonia in an adult man in Africa, near-certain after thirteen
// findings (an empyema, whose findings were not asked, keeps about 0.1 %), then a negative Xpert: every
// number of the answer is pinned, so a change of any statement's rounding or order shows here. Regenerate
// with the procedure in docs/golden-outputs.md when the knowledge base changes on purpose.
TEST(Golden, PneumoniaCaseGivesTheRecordedNumbers) {
    QFile file(QStringLiteral(ZEMBRO_TEST_DATA "/golden/case-pneumonia.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonDocument want = QJsonDocument::fromJson(file.readAll());
    ASSERT_TRUE(want.isObject());

    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    QProcess p;
    p.start(QStringLiteral(ZEMBRO_BIN_DIR "/zembro-cli"),
            {"--kb", kb, "case", "--json", "+136", "+5", "+1", "+2", "+72", "+191", "+170", "+611", "+404",
             "+48", "+24", "+208", "+23", "-641"});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonDocument got = QJsonDocument::fromJson(p.readAllStandardOutput());
    ASSERT_TRUE(got.isObject());
    expectSame(want.object(), got.object(), "$");
    EXPECT_GT(got.object()["diagnoses"].toArray().first().toObject()["percent"].toDouble(), 99.9);
}

} // namespace
