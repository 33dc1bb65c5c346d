#include "kbc/writer.h"

#include "kb/sqltext.h"

#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/error.h"
#include "kb/recordingmessages.h"
#include "kb/schema.h"
#include "kb/statement.h"
#include "kb/vocabulary.h"
#include "kbc/classpictures.h"
#include "kbc/picturecheck.h"
#include "kbc/sources.h"
#include "shell/settings.h"
#include "shell/setuplogic.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace zembro::kbc {

namespace {

using kb::N;
using kb::S;

std::string sql(const QString &text) { return text.toUtf8().toStdString(); }

void insertRows(kb::Connection &db, const FileRule &rule, const TsvTable &table)
{
    if (rule.table.isEmpty() || !table.present() || table.rows().empty())
        return;
    std::vector<const ColumnRule *> columns;
    QStringList names, marks;
    for (const ColumnRule &c : rule.columns)
        if (table.column(c.name) >= 0) {
            columns.push_back(&c);
            names << c.name;
            marks << S("?");
        }
    kb::Statement insert(db, sql(S("INSERT INTO ") + rule.table + S(" (") + names.join(S(",")) + S(") VALUES (") +
                                 marks.join(S(",")) + S(")")));
    for (const TsvTable::Row &row : table.rows()) {
        insert.reset();
        for (size_t i = 0; i < columns.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            const QString cell = table.cell(row, columns[i]->name);
            if (cell.isEmpty())
                insert.bindNull(index);
            else if (columns[i]->kind == Kind::Integer)
                insert.bind(index, cell.toLongLong());
            else if (columns[i]->kind == Kind::Real)
                insert.bind(index, cell.toDouble());
            else
                insert.bind(index, std::string_view(cell.toUtf8().toStdString()));
        }
        insert.step();
    }
}

// Display order per language, from the names, as a reader of that language sorts them.
void writeSortNumbers(kb::Connection &db, const char *table, const char *key, bool diagnoses)
{
    for (const kb::Language &language : kb::languages) {
        if (!language.ownSortColumns)
            continue;
        const QString nameColumn = S(diagnoses ? language.diagColumn : language.symColumn);
        const QString sortColumn = S(diagnoses ? language.diagSortColumn : language.symSortColumn);
        std::vector<std::pair<QString, long long>> rows;
        kb::Statement read(db, sql(S("SELECT ") + nameColumn + S(", ") + S(key) + S(" FROM ") + S(table)));
        while (read.step())
            rows.emplace_back(QString::fromStdString(read.columnText(0)), read.columnInt64(1));
        QCollator collator{QLocale(S(language.locale))};
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
        kb::Statement update(db, sql(S("UPDATE ") + S(table) + S(" SET ") + sortColumn + S(" = ? WHERE ") + S(key) +
                                     S(" = ?")));
        for (size_t i = 0; i < rows.size(); ++i) {
            update.reset();
            update.bind(1, static_cast<long long>(i + 1));
            update.bind(2, rows[i].second);
            update.step();
        }
    }
}

void writeSynonyms(kb::Connection &db, const TsvTable &extra)
{
    for (const kb::Language &language : kb::languages) {
        std::vector<std::pair<QString, long long>> rows;
        kb::Statement read(db, sql(S("SELECT ") + S(language.symColumn) + S(", NRS FROM LINGUESYM")));
        while (read.step())
            rows.emplace_back(QString::fromStdString(read.columnText(0)), read.columnInt64(1));
        for (const auto &row : extra.rows())
            if (extra.cell(row, S("LANG")) == S(language.code))
                rows.emplace_back(extra.cell(row, S("SYMPE")), extra.cell(row, S("NRS")).toLongLong());
        QCollator collator{QLocale(S(language.locale))};
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
        kb::Statement insert(db, sql(S("INSERT INTO ") + S(language.synonymTable) +
                                     S(" (NRS, SYMPE, SORTNR, TELLER) VALUES (?, ?, ?, 0)")));
        for (size_t i = 0; i < rows.size(); ++i) {
            insert.reset();
            insert.bind(1, rows[i].second);
            insert.bind(2, std::string_view(rows[i].first.toUtf8().toStdString()));
            insert.bind(3, static_cast<long long>(i + 1));
            insert.step();
        }
    }
}

void writeDefaults(kb::Connection &db)
{
    // Optional cells left empty take their neutral value.
    db.exec("UPDATE LINGUEDIAG SET STARTUP = coalesce(STARTUP, 0), STARTUP_GP = coalesce(STARTUP_GP, 0);"
            "UPDATE LINGUESYM SET STARTUP = coalesce(STARTUP, 0), ALARM = coalesce(ALARM, 0),"
            " BITMAP = coalesce(BITMAP, 0), EXPAND = coalesce(EXPAND, 0), COST = coalesce(COST, 0);"
            "UPDATE ASSOCDATA2 SET TRAVEL = coalesce(TRAVEL, SENS), GP = coalesce(GP, SENS);"
            "UPDATE EXPANDS SET CONTCONS = 0;"
            "UPDATE IMPUTDATABV SET BUGET = 0, NUMCON = 0, DIAGCOR = 0, DINTEL = 0, DNOTINTEL = 0, SG = 0,"
            " SB = 0, INTIMCOR = 0, INTIMNOTCOR = 0;");
    // Powers not given are the likelihood ratios of the region's sensitivity against the
    // finding's base rate there.
    for (const kb::Region &region : kb::regions) {
        const QString r = S(region.pcColumn).chopped(3);
        const QString sens = S(region.sensColumn).toUpper();
        const QString base = S("(SELECT max(0.001, min(0.999, s.COMUNE_") + r + S(")) FROM LINGUESYM s WHERE s.NRS = ASSOCDATA2.NRS)");
        const QString absent = S("(SELECT s.") + S(region.pStr) + S(" FROM LINGUESYM s WHERE s.NRS = ASSOCDATA2.NRS) = 0 OR ") + sens + S(" <= 0");
        db.exec(sql(S("UPDATE ASSOCDATA2 SET ") + r + S("_PC = CASE WHEN ") + absent + S(" THEN 0 ELSE round(") +
                    sens + S(" / ") + base + S(", 2) END WHERE ") + r + S("_PC IS NULL")));
        db.exec(sql(S("UPDATE ASSOCDATA2 SET ") + r + S("_PE = CASE WHEN ") + absent + S(" THEN 0 ELSE round((1 - ") +
                    base + S(") / (1 - min(") + sens + S(", 0.999)), 2) END WHERE ") + r + S("_PE IS NULL")));
    }
}

void writeClassPictures(kb::Connection &db)
{
    kb::Statement history(db, "INSERT INTO BMP_REF (REF, BMP) VALUES (?, ?)");
    for (int ref : {1, 2, 3, 4, 5, -1, -2, -3, -4, -5}) {
        const QByteArray png = historyClassPicture(ref);
        history.reset();
        history.bind(1, ref);
        history.bindBlob(2, png.constData(), static_cast<int>(png.size()));
        history.step();
    }
    kb::Statement power(db, "INSERT INTO PC_PE_BMP (PCE_REF, PCE_BMP) VALUES (?, ?)");
    for (const QString &code : powerClassCodes()) {
        const QByteArray png = powerClassPicture(code);
        power.reset();
        power.bind(1, std::string_view(code.toStdString()));
        power.bindBlob(2, png.constData(), static_cast<int>(png.size()));
        power.step();
    }
}

// Applies the stored language and region so that the file is ready before any setup runs.
QString applyStoredSetup(kb::Connection db)
{
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(std::move(db));
    shell::Settings settings;
    shell::confirmSetup(dm, settings, shell::readStoredChoice(dm));
    return messages.databaseErrors().join(S("\n"));
}

void writePictures(kb::Connection &db, const QString &pictureDir)
{
    kb::Statement insert(db, "INSERT INTO PICTURES1 (PAD, DATA) VALUES (?, ?)");
    for (const QString &path : pictureFiles(pictureDir)) {
        QFile file(QDir(pictureDir).filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            throw kb::Error(sql(S("cannot read picture ") + file.fileName()));
        const QByteArray data = file.readAll();
        insert.reset();
        insert.bind(1, std::string_view(sql(path)));
        insert.bindBlob(2, data.constData(), static_cast<int>(data.size()));
        insert.step();
    }
}

void removeIfPresent(const std::filesystem::path &path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Builds one file under a temporary name and renames it into place.
template <typename Fill>
void writeAtomically(const QString &finalPath, Fill fill)
{
    const std::filesystem::path target = finalPath.toStdString();
    const std::filesystem::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
    removeIfPresent(temporary);
    try {
        {
            kb::Connection db = kb::Connection::open(temporary.string(), kb::Connection::Mode::Create);
            db.exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF");
            db = fill(std::move(db));
            db.exec("PRAGMA journal_mode = WAL");
        }
        // A stale write-ahead log beside the old file must never be replayed onto the new one.
        removeIfPresent(target.string() + "-wal");
        removeIfPresent(target.string() + "-shm");
        std::filesystem::rename(temporary, target);
    } catch (...) {
        removeIfPresent(temporary);
        removeIfPresent(temporary.string() + "-wal");
        removeIfPresent(temporary.string() + "-shm");
        throw;
    }
}

} // namespace

CompileResult compileKnowledgeBase(const QString &sourceDir, const QString &outDir, const QString &pictureDir)
{
    const QString pictures = pictureDir.isEmpty() ? QDir(sourceDir).filePath(S("pictures")) : pictureDir;
    CompileResult result;
    Sources sources = Sources::read(sourceDir, result.errors);
    if (!result.errors.empty())
        return result;
    result.errors = check(sources);
    if (!result.errors.empty())
        return result;
    try {
        QDir().mkpath(outDir);
        writeAtomically(QDir(outDir).filePath(S("ZEMBRO_VII.IB")), [&](kb::Connection db) {
            kb::createKnowledgeSchema(db);
            {
                kb::Transaction transaction(db);
                for (const FileRule &rule : fileRules())
                    insertRows(db, rule, sources.table(rule.file));
                writeDefaults(db);
                writeSortNumbers(db, "LINGUEDIAG", "NRZ", true);
                writeSortNumbers(db, "LINGUESYM", "NRS", false);
                writeSynonyms(db, sources.table(S("synonyms.tsv")));
                writeClassPictures(db);
                transaction.commit();
            }
            const std::string path = db.path();
            const QString setupErrors = applyStoredSetup(std::move(db));
            if (!setupErrors.isEmpty())
                throw kb::Error(sql(S("applying the stored setup failed: ") + setupErrors));
            result.errors = checkPictures(path, pictures, sources);
            if (!result.errors.empty())
                throw kb::Error("a picture question finds no picture");
            return kb::Connection::open(path);
        });
        writeAtomically(QDir(outDir).filePath(S("IMAGES_VII.IB")), [&](kb::Connection db) {
            kb::createPictureSchema(db);
            kb::Transaction transaction(db);
            writePictures(db, pictures);
            transaction.commit();
            return db;
        });
    } catch (const std::exception &e) {
        if (result.errors.empty()) // faults found while writing are already in errors
            result.failure = QString::fromUtf8(e.what());
    }
    return result;
}

} // namespace zembro::kbc
