#pragma once
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace zembro::test {

// Creates ZEMBRO_VII.IB in dir with the full schema and runs the given statements on it.
QString makeFixtureKb(const QString &dir, std::initializer_list<const char *> statements);

// Copies the knowledge base compiled by the build into dir and returns its path.
QString copyCompiledKb(const QString &dir);

// Reads the whole file, for checks that a refused file was left exactly as it was.
QByteArray fileBytes(const QString &path);

// The fixture of the logic tests: a base in a temporary folder, attached to a data module that
// records its messages. A test makes its own small base from statements (attachFixture) or
// takes the compiled teaching base set up for a language and region (attachCompiled). Unless
// a test expects one, a statement failing on the way fails the test.
class KbTest : public testing::Test {
protected:
    void attachFixture(std::initializer_list<const char *> statements);
    void attachCompiled(int language = 0, int region = 0);
    void TearDown() override {
        if (!expectsDatabaseErrors) {
            EXPECT_TRUE(messages.databaseErrors().isEmpty())
                << messages.databaseErrors().join(QLatin1Char('\n')).toStdString();
        }
    }

    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::DataModule dm{messages};
    kb::Settings settings;
    bool expectsDatabaseErrors = false;
};

} // namespace zembro::test
