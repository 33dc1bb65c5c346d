/*
 * Runs the built command-line programs as child processes and checks how they answer help, version
 * and malformed option requests. Each call goes through one small runner that records the exit
 * code and both output streams as text. The tests then check exit codes, exact version lines, that
 * the help begins with the usage a usage error prints, and that the generated manual page names
 * every option, command and exit status the help mentions.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// status holds the exit code, or -1 when the process did not end normally, so a crash never counts
// as success.
struct Outcome {
    int status;
    QString out;
    QString err;
};

// Starts the program from the build's binary directory and waits at most 30 seconds; both streams
// are decoded as UTF-8.
Outcome run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(ZEMBRO_BIN_DIR "/") + program, args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(CliHelp, HelpAndVersionPrintOnStandardOutputAndSucceed) {
    // A version line is the program name, major.minor with an optional patch, and exactly one
    // newline: "zembro-cli 1.4\n" matches, "zembro 1.4 \n" does not.
    const QRegularExpression version(QStringLiteral("^zembro(-cli)? [0-9]+\\.[0-9]+(\\.[0-9]+)?\\n$"));
    const struct {
        const char *program;
        const char *option;
    } cases[] = {{"zembro-cli", "--version"}, {"zembro", "--version"}, {"zembro-cli", "--help"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.option);
        const Outcome r = run(QString::fromLatin1(c.program), {QString::fromLatin1(c.option)});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, QString());
        if (QLatin1StringView(c.option) == QLatin1StringView("--version")) {
            EXPECT_TRUE(version.match(r.out).hasMatch()) << r.out.toStdString();
        }
    }
    // --help begins with the very usage a usage error prints.
    const Outcome usage = run(QStringLiteral("zembro-cli"), {});
    // A usage error prints one line of its own first; cutting through the first newline leaves the
    // bare usage, which --help must start with.
    const QString usageText = usage.err.mid(usage.err.indexOf(QLatin1Char('\n')) + 1);
    EXPECT_TRUE(usageText.startsWith(QStringLiteral("usage: zembro-cli")));
    EXPECT_TRUE(run(QStringLiteral("zembro-cli"), {QStringLiteral("--help")}).out.startsWith(usageText));
}

TEST(CliHelp, NearMissesOfTheNewOptionsStayUsageErrors) {
    // A short form, a longer spelling, extra words after an option and a bare word must each exit
    // 2 and print nothing on standard output.
    const QStringList cases[] = {{"-h"}, {"--helpme"}, {"--help", "case"}, {"--version", "x"}, {"help"}};
    for (const QStringList &args : cases) {
        const Outcome r = run(QStringLiteral("zembro-cli"), args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// The manual page is generated from the table the help comes from: every command, option and
// exit status the help names is in it.
TEST(CliHelp, ManualPageNamesEverythingTheHelpNames) {
    QFile page(QStringLiteral(ZEMBRO_BIN_DIR "/../man/zembro-cli.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The page writes hyphens as "\-"; undoing that lets plain "--option" text be found.
    const QString man = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString help = run(QStringLiteral("zembro-cli"), {QStringLiteral("--help")}).out;
    const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    int options = 0;
    for (const QRegularExpressionMatch &m : option.globalMatch(help)) {
        ++options;
        EXPECT_TRUE(man.contains(m.captured())) << m.captured().toStdString();
    }
    // A floor on the match count keeps an empty help from passing the loop above vacuously.
    EXPECT_GE(options, 20);
    for (const char *command : {"setup", "case", "powertable", "lecture", "patterns", "consult"})
        EXPECT_TRUE(man.contains(QStringLiteral(".B ") + QLatin1StringView(command))) << command;
    // Each exit status 0 to 5 must stand alone on a bold ".B" line.
    for (int status = 0; status <= 5; ++status)
        EXPECT_TRUE(man.contains(QStringLiteral(".B ") + QString::number(status) + QLatin1Char('\n')))
            << status;
    EXPECT_TRUE(man.contains(QStringLiteral("history_percent")));
}

} // namespace
