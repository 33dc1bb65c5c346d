// Golden outputs of the engine: every case of tests/golden/cases.tsv is run through zembro-cli
// on a fresh copy of its base, and what it answers and leaves behind must match the recorded
// file bit for bit. A double is recorded by its bits (%a), never rounded, so a change of the
// order of a sum or of a single rounding shows. The big parts are recorded as SHA-256 digests;
// a failing case writes its full output beside the build for a diff against a recording run.
//
// Record (only on an engine whose numbers are trusted): ZEMBRO_GOLDEN_RECORD=1 golden-tests
#include "engine/bayesengine.h"
#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/statement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace zembro;

namespace {

struct GoldenCase {
    std::string name;
    std::string base; // teaching, large or huge
    std::string command;
    QStringList items;
};

// How a case shows in the test list: its command, base and items.
void PrintTo(const GoldenCase &c, std::ostream *os) {
    *os << c.command << " on " << c.base << ": " << c.items.join(QLatin1Char(' ')).toStdString();
}

std::vector<GoldenCase> loadCases() {
    std::vector<GoldenCase> cases;
    QFile file(QStringLiteral(ZEMBRO_TEST_DATA "/golden/cases.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() < 3)
            continue;
        cases.push_back(
            {cells[0].toStdString(), cells[1].toStdString(), cells[2].toStdString(),
             cells.size() > 3 ? cells[3].split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList()});
    }
    return cases;
}

QString basePath(const std::string &base) {
    if (base == "teaching")
        return QStringLiteral(ZEMBRO_BIN_DIR "/ZEMBRO_VII.IB");
    return QStringLiteral(ZEMBRO_GOLDEN_BASES "/") + QString::fromStdString(base) +
           QStringLiteral("/ZEMBRO_VII.IB");
}

// A value by its exact bits: integers as they are, doubles in hexadecimal floating point.
std::string exact(sqlite3_stmt *q, int column) {
    switch (sqlite3_column_type(q, column)) {
    case SQLITE_NULL:
        return "-";
    case SQLITE_INTEGER:
        return "i" + std::to_string(sqlite3_column_int64(q, column));
    case SQLITE_FLOAT: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%a", sqlite3_column_double(q, column));
        return buffer;
    }
    default: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(q, column));
        return "t" + std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(q, column)));
    }
    }
}

std::string exact(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

// Every row of a query, each value exactly, one line a row.
std::string dump(sqlite3 *db, const std::string &sql) {
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) != SQLITE_OK)
        return "error: " + std::string(sqlite3_errmsg(db)) + "\n";
    std::string out;
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(q); ++c)
            out += (c ? " " : "") + exact(q, c);
        out += '\n';
    }
    sqlite3_finalize(q);
    return out;
}

std::string digest(const std::string &text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The base's knowledge and texts: a recording holds only for the base it was made on.
std::string fingerprint(sqlite3 *db) {
    std::string all;
    for (const char *table : {"DIAG", "SYM", "ASSOCDATA", "EXCLUDES", "IMPLIES", "MAYCAUSE", "SSTRING",
                              "PARAMTABLE", "PC_PE_BMP"})
        all +=
            std::string(table) + "\n" + dump(db, std::string("select * from ") + table + " order by rowid");
    return digest(all);
}

// What the case left in the file: the entered arguments, every ladder column, DIAGNOSID.
std::string caseState(sqlite3 *db) {
    std::string columns = "NRZ, PRO1";
    for (int k = 2; k <= 60; ++k)
        columns += ", PRO" + std::to_string(k) + ", LP" + std::to_string(k);
    return "SINTOMIS\n" +
           dump(db, "select NUMERO, NRS, PRESENTE, MAYUNI, NRS_NM from SINTOMIS order by rowid") +
           "PROBABILITA\n" + dump(db, "select " + columns + " from PROBABILITA order by rowid") +
           "DIAGNOSID\n" + dump(db, "select nrz from DIAGNOSID order by rowid");
}

// The powers of the pairs a tutor or a power table would ask for: every pair of the answer's
// power table, and every argument of the three most probable diagnoses.
std::string powers(const QString &kbPath, const QJsonObject &answer) {
    std::vector<std::pair<int, int>> pairs;
    for (const QJsonValue &row : answer[QStringLiteral("powertable")].toArray())
        pairs.emplace_back(row[QStringLiteral("nrz")].toInt(), row[QStringLiteral("nrs")].toInt());
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(kb::Connection::open(kbPath.toStdString()));
    const QJsonArray diagnoses = answer[QStringLiteral("diagnoses")].toArray();
    for (qsizetype i = 0; i < diagnoses.size() && i < 3; ++i) {
        const int nrz = diagnoses[i][QStringLiteral("nrz")].toInt();
        dm.query(QStringLiteral("select nrs from assocdata where nrz=?1 order by nrs"))
            .bind(nrz)
            .run([&](const kb::Statement &r) { pairs.emplace_back(nrz, r.columnInt(0)); });
    }
    kb::Settings settings;
    engine::BayesEngine engine(dm, settings);
    std::string out;
    for (const auto &[nrz, nrs] : pairs) {
        const engine::Powers p = engine.pairPowers(nrz, nrs);
        out += std::to_string(nrz) + " " + std::to_string(nrs) + " " + exact(p.prev) + " " +
               exact(p.pw_plus) + " " + exact(p.pw_min) + "\n";
    }
    for (const QString &e : messages.databaseErrors())
        out += "error: " + e.toStdString() + "\n";
    return out;
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, CaseGivesTheRecordedNumbersBitForBit) {
    const GoldenCase &c = GetParam();
    QTemporaryDir dir;
    const QString kb = dir.filePath(QStringLiteral("ZEMBRO_VII.IB"));
    ASSERT_TRUE(QFile::copy(basePath(c.base), kb)) << "no base " << basePath(c.base).toStdString();
    QFile::setPermissions(kb, QFile::ReadOwner | QFile::WriteOwner);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(kb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::string print = fingerprint(db);
    sqlite3_close(db);

    QProcess p;
    p.start(
        QStringLiteral(ZEMBRO_BIN_DIR "/zembro-cli"),
        QStringList{QStringLiteral("--kb"), kb, QString::fromStdString(c.command), QStringLiteral("--json")} +
            c.items);
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray json = p.readAllStandardOutput();
    const QJsonObject answer = QJsonDocument::fromJson(json).object();

    ASSERT_EQ(sqlite3_open_v2(kb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::string state = caseState(db);
    sqlite3_close(db);
    const std::string pairs = powers(kb, answer);

    std::string head;
    const QJsonArray diagnoses = answer[QStringLiteral("diagnoses")].toArray();
    for (qsizetype i = 0; i < diagnoses.size() && i < 3; ++i)
        head += "top: " + std::to_string(diagnoses[i][QStringLiteral("nrz")].toInt()) + " " +
                exact(diagnoses[i][QStringLiteral("logodds")].toDouble()) + " " +
                exact(diagnoses[i][QStringLiteral("percent")].toDouble()) + "\n";
    const std::string record =
        "base: " + c.base + " " + print + "\ncommand: " + c.command + " " + c.items.join(' ').toStdString() +
        "\nexit: " + std::to_string(p.exitCode()) + "\nmessages: " +
        QJsonDocument(answer[QStringLiteral("messages")].toArray())
            .toJson(QJsonDocument::Compact)
            .toStdString() +
        "\ndiagnoses: " + std::to_string(diagnoses.size()) +
        "\npower rows: " + std::to_string(answer[QStringLiteral("powertable")].toArray().size()) + "\n" +
        head + "json: " + digest(json.toStdString()) + "\nstate: " + digest(state) +
        "\npowers: " + digest(pairs) + "\n";

    const QString goldenFile = QStringLiteral(ZEMBRO_TEST_DATA "/golden/cases/") +
                               QString::fromStdString(c.name) + QStringLiteral(".txt");
    const auto writeFull = [&](const char *folder) {
        const QString path = QStringLiteral(ZEMBRO_GOLDEN_BASES "/") + QLatin1String(folder);
        QDir().mkpath(path);
        QFile out(path + QLatin1Char('/') + QString::fromStdString(c.name));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(json + QByteArray::fromStdString(state + pairs));
    };
    if (qEnvironmentVariableIsSet("ZEMBRO_GOLDEN_RECORD")) {
        QFile out(goldenFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray::fromStdString(record));
        writeFull("recorded");
    }
    QFile want(goldenFile);
    ASSERT_TRUE(want.open(QIODevice::ReadOnly)) << "no recording " << goldenFile.toStdString();
    const std::string recorded = want.readAll().toStdString();
    if (recorded.substr(0, recorded.find('\n')) != record.substr(0, record.find('\n')))
        FAIL() << "the base " << c.base << " is not the one the recording was made on; record again on an "
               << "engine whose numbers are trusted";
    // The whole output, to compare with that of a recording run of the trusted engine.
    if (recorded != record)
        writeFull("got");
    EXPECT_EQ(recorded, record) << "full output in " << ZEMBRO_GOLDEN_BASES << "/got/" << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<GoldenCase> &param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
