/*
 * Compiles checked source tables into two SQLite databases, the knowledge base and the picture
 * base, and puts both into the output folder together. compileKnowledgeBase resolves the picture
 * folder, locks the output folder (clearing what dead compiles left) and reads and checks the
 * sources. It then builds each database under a pid-suffixed temporary name through
 * writeTemporary. The knowledge base gets rows, defaults, computed powers, collated sort numbers,
 * synonyms and class pictures in one transaction, then the stored setup, the picture check and the
 * edition stamp. publish syncs both temporaries, writes a swap marker and renames both into place;
 * discard removes the temporaries after a failure, unless the swap is half done.
 */
#include "kbc/writer.h"

#include "kb/sqltext.h"

#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/error.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/schema.h"
#include "kb/settings.h"
#include "kb/statement.h"
#include "kb/vocabulary.h"
#include "kbc/classpictures.h"
#include "kbc/picturecheck.h"
#include "kbc/sources.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace zembro::kbc {

namespace {

using kb::S;

// SQL text is handed to kb::Statement and kb::Connection as a UTF-8 std::string.
std::string sql(const QString &text) {
    return text.toUtf8().toStdString();
}

// Nothing is inserted for a rule without a table, for an absent file, or for a file with a header
// only.
void insertRows(kb::Connection &db, const FileRule &rule, const TsvTable &table) {
    if (rule.table.isEmpty() || !table.present() || table.rows().empty())
        return;
    std::vector<const ColumnRule *> columns;
    QStringList names, marks;
    // Only rule columns that the file's header names are inserted. The rest keep what the schema
    // gives them, and writeDefaults fills those it knows.
    for (const ColumnRule &c : rule.columns)
        if (table.column(c.name) >= 0) {
            columns.push_back(&c);
            names << c.name;
            marks << S("?");
        }
    // Two present columns NRS and SENS give "INSERT INTO <table> (NRS,SENS) VALUES (?,?)",
    // prepared once and reset for each row.
    kb::Statement insert(db, sql(S("INSERT INTO ") + rule.table + S(" (") + names.join(S(",")) +
                                 S(") VALUES (") + marks.join(S(",")) + S(")")));
    for (const TsvTable::Row &row : table.rows()) {
        insert.reset();
        for (size_t i = 0; i < columns.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            const QString cell = table.cell(row, columns[i]->name);
            // An empty cell becomes NULL, which the coalesce updates in writeDefaults rely on.
            // Numbers are converted without a further check because check() has already passed
            // these sources.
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
void writeSortNumbers(kb::Connection &db, const char *table, const char *key, bool diagnoses) {
    // Languages without their own sort columns are skipped.
    for (const kb::Language &language : kb::languages) {
        if (!language.ownSortColumns)
            continue;
        const QString nameColumn = S(diagnoses ? language.diagColumn : language.symColumn);
        const QString sortColumn = S(diagnoses ? language.diagSortColumn : language.symSortColumn);
        std::vector<std::pair<QString, long long>> rows;
        kb::Statement read(db, sql(S("SELECT ") + nameColumn + S(", ") + S(key) + S(" FROM ") + S(table)));
        while (read.step())
            rows.emplace_back(read.columnString(0), read.columnInt64(1));
        QCollator collator{QLocale(S(language.locale))};
        // stable_sort keeps equal names in the order the SELECT returned them.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
            return collator.compare(a.first, b.first) < 0;
        });
        kb::Statement update(db, sql(S("UPDATE ") + S(table) + S(" SET ") + sortColumn + S(" = ? WHERE ") +
                                     S(key) + S(" = ?")));
        // Sort numbers are positions counted from 1: of "Beta", "Alpha" and "Gamma", the row named
        // "Beta" gets 2.
        for (size_t i = 0; i < rows.size(); ++i) {
            update.reset();
            update.bind(1, static_cast<long long>(i + 1));
            update.bind(2, rows[i].second);
            update.step();
        }
    }
}

void writeSynonyms(kb::Connection &db, const TsvTable &extra) {
    for (const kb::Language &language : kb::languages) {
        std::vector<std::pair<QString, long long>> rows;
        // Each language's list starts from every argument's own name in that language, so this
        // must follow insertRows.
        kb::Statement read(db, sql(S("SELECT ") + S(language.symColumn) + S(", NRS FROM LINGUESYM")));
        while (read.step())
            rows.emplace_back(read.columnString(0), read.columnInt64(1));
        // An extra synonym joins only the language whose code equals its LANG cell, and its text
        // is always taken from the SYMPE column.
        for (const auto &row : extra.rows())
            if (extra.cell(row, S("LANG")) == S(language.code))
                rows.emplace_back(extra.cell(row, S("SYMPE")), extra.cell(row, S("NRS")).toLongLong());
        QCollator collator{QLocale(S(language.locale))};
        std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
            return collator.compare(a.first, b.first) < 0;
        });
        kb::Statement insert(db, sql(S("INSERT INTO ") + S(language.synonymTable) +
                                     S(" (NRS, SYMPE, SORTNR, TELLER) VALUES (?, ?, ?, 0)")));
        // SORTNR is the 1-based collated position among own names and extra synonyms together;
        // TELLER starts at 0.
        for (size_t i = 0; i < rows.size(); ++i) {
            insert.reset();
            insert.bind(1, rows[i].second);
            insert.bind(2, std::string_view(rows[i].first.toUtf8().toStdString()));
            insert.bind(3, static_cast<long long>(i + 1));
            insert.step();
        }
    }
}

// The coalesce statements run before the power loop, so any sensitivity column they fill is set
// when the powers are computed.
void writeDefaults(kb::Connection &db) {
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
        // The region name comes from its power column: a pcColumn of "AFRICA_PC" gives "AFRICA",
        // which then names COMUNE_AFRICA, AFRICA_PC and AFRICA_PE.
        const QString r = S(region.pcColumn).chopped(3);
        const QString sens = S(region.sensColumn).toUpper();
        // The base rate is clamped to 0.001..0.999, so the division in the PC formula is never by
        // zero.
        const QString base = S("(SELECT max(0.001, min(0.999, s.COMUNE_") + r +
                             S(")) FROM LINGUESYM s WHERE s.NRS = ASSOCDATA2.NRS)");
        // A finding whose value in the region's pStr column of LINGUESYM is 0, or whose
        // sensitivity is 0 or less, gets powers of 0.
        const QString absent = S("(SELECT s.") + S(region.pStr) +
                               S(" FROM LINGUESYM s WHERE s.NRS = ASSOCDATA2.NRS) = 0 OR ") + sens +
                               S(" <= 0");
        // PC = sens / base: sens 0.6 with base 0.2 gives 3. Only empty cells are computed, so
        // powers given in the sources stay.
        db.exec(sql(S("UPDATE ASSOCDATA2 SET ") + r + S("_PC = CASE WHEN ") + absent +
                    S(" THEN 0 ELSE round(") + sens + S(" / ") + base + S(", 2) END WHERE ") + r +
                    S("_PC IS NULL")));
        // PE = (1 - base) / (1 - sens): the same numbers give 0.8 / 0.4 = 2. Capping sens at 0.999
        // keeps the divisor at 0.001 or more.
        db.exec(sql(S("UPDATE ASSOCDATA2 SET ") + r + S("_PE = CASE WHEN ") + absent +
                    S(" THEN 0 ELSE round((1 - ") + base + S(") / (1 - min(") + sens +
                    S(", 0.999)), 2) END WHERE ") + r + S("_PE IS NULL")));
    }
}

void writeClassPictures(kb::Connection &db) {
    kb::Statement history(db, "INSERT INTO BMP_REF (REF, BMP) VALUES (?, ?)");
    // History pictures are stored for references 1..5 and -1..-5.
    for (int ref : {1, 2, 3, 4, 5, -1, -2, -3, -4, -5}) {
        const QByteArray png = historyClassPicture(ref);
        history.reset();
        history.bind(1, ref);
        history.bindBlob(2, png.constData(), static_cast<int>(png.size()));
        history.step();
    }
    kb::Statement power(db, "INSERT INTO PC_PE_BMP (PCE_REF, PCE_BMP) VALUES (?, ?)");
    // One picture for each code that powerClassCodes returns.
    for (const QString &code : powerClassCodes()) {
        const QByteArray png = powerClassPicture(code);
        power.reset();
        power.bind(1, std::string_view(code.toStdString()));
        power.bindBlob(2, png.constData(), static_cast<int>(png.size()));
        power.step();
    }
}

// The edition of the sources, stamped into the knowledge base as its PRAGMA user_version: an
// installed program replaces each user's copy of an older edition. Without edition.tsv, 0.
int readEdition(const QString &sourceDir, std::vector<SourceError> &errors) {
    // edition.tsv is read as optional, so when it is missing the edition is 0 and no fault is
    // reported.
    const TsvTable table = TsvTable::read(sourceDir, S("edition.tsv"), false, errors);
    if (!table.present())
        return 0;
    // Exactly one row is accepted; zero or several rows leave ok false and report a fault.
    bool ok = table.rows().size() == 1;
    const QString cell = ok ? table.cell(table.rows().front(), S("EDITION")) : QString();
    const int edition = cell.toInt(&ok);
    // The cell must be the plain spelling: "07" reads as 7 but differs from "7", and "-1" is below
    // 0, so both are faults. The number is returned either way, but the fault stops the compile.
    if (!ok || edition < 0 || cell != QString::number(edition))
        errors.push_back({S("edition.tsv"), table.rows().empty() ? 0 : table.rows().front().line,
                          S("EDITION must be one whole number, 0 or more")});
    return edition;
}

// Applies the stored language and region so that the file is ready before any setup runs.
QString applyStoredSetup(kb::Connection db) {
    // The connection is moved into a DataModule for confirmSetup. The database errors it reports
    // are joined; the result is empty when the setup went through.
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    dm.attach(std::move(db));
    kb::Settings settings;
    kb::confirmSetup(dm, settings, kb::readStoredChoice(dm));
    return messages.databaseErrors().join(S("\n"));
}

void writePictures(kb::Connection &db, const QString &pictureDir) {
    kb::Statement insert(db, "INSERT INTO PICTURES1 (PAD, DATA) VALUES (?, ?)");
    for (const QString &path : pictureFiles(pictureDir)) {
        QFile file(QDir(pictureDir).filePath(path));
        // An unreadable picture throws kb::Error, which ends the compile.
        if (!file.open(QIODevice::ReadOnly))
            throw kb::Error(sql(S("cannot read picture ") + file.fileName()));
        const QByteArray data = file.readAll();
        insert.reset();
        // PAD holds the path exactly as pictureFiles gives it.
        insert.bind(1, std::string_view(sql(path)));
        insert.bindBlob(2, data.constData(), static_cast<int>(data.size()));
        insert.step();
    }
}

// The error_code overload does not throw; a missing file or a failed removal is ignored.
void removeIfPresent(const std::filesystem::path &path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

const char *const knowledgeName = "ZEMBRO_VII.IB";
const char *const pictureName = "IMAGES_VII.IB";

// The side files go first, then the database itself.
void removeWithSideFiles(const std::filesystem::path &path) {
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        removeIfPresent(path.string() + suffix);
    removeIfPresent(path);
}

// temporaryName("ZEMBRO_VII.IB", 123) is "ZEMBRO_VII.IB.tmp123".
std::string temporaryName(const char *name, long long pid) {
    return std::string(name) + ".tmp" + std::to_string(pid);
}

// The pid in the name of a compile's temporary file ("ZEMBRO_VII.IB.tmp123", its SQLite side
// files, its swap marker "ZEMBRO_VII.IB.tmp123.swap"); -1 for any other name.
long long temporaryPid(const std::string &fileName) {
    for (const char *name : {knowledgeName, pictureName}) {
        const std::string prefix = std::string(name) + ".tmp";
        if (!fileName.starts_with(prefix))
            continue;
        size_t end = prefix.size();
        // Reads the digits after ".tmp": "ZEMBRO_VII.IB.tmp123-wal" gives 123. "ZEMBRO_VII.IB.tmp"
        // (no digits), "ZEMBRO_VII.IB.tmp12x" (unknown rest) and more than nine digits give -1, so
        // stoll never gets a number too large for it.
        while (end < fileName.size() && fileName[end] >= '0' && fileName[end] <= '9')
            ++end;
        const std::string rest = fileName.substr(end);
        if (end == prefix.size() || end - prefix.size() > 9 ||
            !(rest.empty() || rest == ".swap" || rest == "-wal" || rest == "-shm" || rest == "-journal"))
            return -1;
        return std::stoll(fileName.substr(prefix.size(), end - prefix.size()));
    }
    return -1;
}

// Puts a finished temporary in place of its target. A write-ahead log left beside the old file
// must never be replayed onto the new one.
void install(const std::filesystem::path &temporary, const std::filesystem::path &target) {
    // The old target's side files are removed before its replacement arrives.
    removeIfPresent(target.string() + "-wal");
    removeIfPresent(target.string() + "-shm");
    // Both paths are in one folder, so the rename replaces the target in one step. A failure
    // throws filesystem_error.
    std::filesystem::rename(temporary, target);
}

void syncFile(const std::filesystem::path &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is saved before close, which could change it.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw kb::Error("cannot write " + path.string() + " to disk: " + std::strerror(error));
}

// The output folder, locked for the whole compile: two compiles into one folder take turns, and
// any temporary file found while holding the lock was left by a compile that died. The two
// databases are built under temporary names and replaced together by publish(); a compile
// killed between its two renames leaves a swap marker, and the next compile finishes the swap.
class OutputFolder {
public:
    // The path is made absolute, so later paths do not depend on the working directory.
    explicit OutputFolder(const QString &dir)
        : m_path(QFileInfo(dir).absoluteFilePath().toStdString()), m_pid(::getpid()) {
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            throw kb::Error("cannot open the output folder " + m_path.string() + ": " + std::strerror(errno));
        // flock is retried when a signal interrupts it. While another compile holds the lock, this
        // call waits until that compile's descriptor closes.
        int locked;
        do
            locked = ::flock(m_fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // Without lock support the temporaries of running compiles are told apart by their pid.
        m_locked = locked == 0;
        clearLeftovers();
    }
    // Closing the descriptor also releases the lock.
    ~OutputFolder() { ::close(m_fd); }
    // Copying is deleted because a copy would close the same descriptor twice.
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

    std::filesystem::path target(const char *name) const { return m_path / name; }
    std::filesystem::path temporary(const char *name) const { return m_path / temporaryName(name, m_pid); }

    // Replaces both databases by their temporaries.
    void publish() {
        // Both temporaries reach the disk before the marker exists, so a marker always stands for
        // two complete files.
        syncFile(temporary(knowledgeName));
        syncFile(temporary(pictureName));
        const std::filesystem::path marker = swapMarker(m_pid);
        // The marker is empty; only its existence matters. The folder is synced so it is on disk
        // before the first rename.
        if (!QFile(QString::fromStdString(marker.string())).open(QIODevice::WriteOnly))
            throw kb::Error("cannot write " + marker.string());
        syncFolder();
        try {
            install(temporary(knowledgeName), target(knowledgeName));
        } catch (...) {
            // If the first rename fails, nothing was replaced, so the marker is removed.
            removeIfPresent(marker); // nothing was replaced
            throw;
        }
        // Should this fail, the marker stays and the next compile puts the pictures in place.
        install(temporary(pictureName), target(pictureName));
        // The folder is synced after both renames and before the marker goes.
        syncFolder();
        removeIfPresent(marker);
    }

    // Removes the temporaries of a failed compile, unless it failed halfway through publish().
    void discard() {
        // A marker means a rename may already have happened, so the temporaries are kept for the
        // next compile to install.
        if (std::filesystem::exists(swapMarker(m_pid)))
            return;
        removeWithSideFiles(temporary(pictureName));
        removeWithSideFiles(temporary(knowledgeName));
    }

private:
    std::filesystem::path swapMarker(long long pid) const {
        return m_path / (temporaryName(knowledgeName, pid) + ".swap");
    }

    // Best effort: some file systems cannot sync a folder, and the renames stand regardless.
    void syncFolder() const { ::fsync(m_fd); }

    // With the lock held, every temporary found belongs to a compile that has ended. Without the
    // lock, only those of this process, or of a pid for which kill with signal 0 fails with ESRCH,
    // count as left over.
    bool abandoned(long long pid) const {
        return m_locked || pid == m_pid || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    }

    void clearLeftovers() {
        std::map<long long, std::vector<std::filesystem::path>> leftovers;
        // Only regular files with a compile's temporary name are gathered, grouped by pid; a
        // marker matches ".swap" and is among them.
        for (const auto &entry : std::filesystem::directory_iterator(m_path))
            if (const long long pid = temporaryPid(entry.path().filename().string());
                pid >= 0 && entry.is_regular_file() && abandoned(pid))
                leftovers[pid].push_back(entry.path());
        for (const auto &[pid, files] : leftovers) {
            const std::filesystem::path marker = swapMarker(pid);
            // Installs whichever temporaries of that pid still exist. One may already have been
            // renamed before the compile died.
            if (std::filesystem::exists(marker)) {
                // It died between its renames, when both temporaries were complete and on disk.
                for (const char *name : {knowledgeName, pictureName})
                    if (const auto left = m_path / temporaryName(name, pid); std::filesystem::exists(left))
                        install(left, target(name));
                syncFolder();
            }
            for (const auto &file : files)
                if (file != marker)
                    removeIfPresent(file);
            removeIfPresent(marker); // last: a kill before this leaves the swap to be finished again
        }
    }

    std::filesystem::path m_path;
    long long m_pid;
    int m_fd = -1;
    bool m_locked = false;
};

// Builds one database under its temporary name.
template <typename Fill> void writeTemporary(const std::filesystem::path &temporary, Fill fill) {
    // Any file of the same pid left from an earlier run is cleared first.
    removeWithSideFiles(temporary);
    kb::Connection db = kb::Connection::open(temporary.string(), kb::Connection::Mode::Create);
    // While building, there is no journal on disk and no syncing. publish() syncs the finished
    // file before installing it.
    db.exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF");
    // fill receives the connection and returns the one to keep, so it may close the file and
    // reopen it in between.
    db = fill(std::move(db));
    // The installed file is left in WAL mode.
    db.exec("PRAGMA journal_mode = WAL");
}

} // namespace

CompileResult compileKnowledgeBase(const QString &sourceDir, const QString &outDir,
                                   const QString &pictureDir) {
    CompileResult result;
    // Resolved before anything else: a relative folder keeps its meaning, and a named folder
    // that is not there stops the compile before any file is replaced.
    const QString pictures =
        QFileInfo(pictureDir.isEmpty() ? QDir(sourceDir).filePath(S("pictures")) : pictureDir)
            .absoluteFilePath();
    // Only a named picture folder must exist; the default sourceDir/pictures is used as it is.
    if (!pictureDir.isEmpty() && !QFileInfo(pictures).isDir()) {
        result.failure = S("picture folder ") + pictureDir + S(" not found");
        return result;
    }
    try {
        // Taken first, so that what an earlier compile left is cleared even when these sources
        // are refused.
        std::optional<OutputFolder> out;
        // Only an existing folder is locked now. A missing one is created only after the sources
        // pass the check, so refused sources create no folder.
        if (QFileInfo(outDir).isDir())
            out.emplace(outDir);
        Sources sources = Sources::read(sourceDir, result.errors);
        const int edition = readEdition(sourceDir, result.errors);
        // Read faults, including those of edition.tsv, stop the compile before check() runs.
        if (!result.errors.empty())
            return result;
        result.errors = check(sources);
        if (!result.errors.empty())
            return result;
        if (!out) {
            if (!QDir().mkpath(outDir))
                throw kb::Error(sql(S("cannot create the output folder ") + outDir));
            out.emplace(outDir);
        }
        // A folder or other non-file under a target name stops the compile before anything is
        // built.
        for (const char *name : {knowledgeName, pictureName})
            if (std::filesystem::exists(out->target(name)) &&
                !std::filesystem::is_regular_file(out->target(name)))
                throw kb::Error(out->target(name).string() + " is not a file");
        try {
            writeTemporary(out->temporary(knowledgeName), [&](kb::Connection db) {
                kb::createKnowledgeSchema(db);
                {
                    kb::Transaction transaction(db);
                    // Every file rule inserts its rows first; the steps after it read those rows,
                    // so their order inside the transaction matters.
                    for (const FileRule &rule : fileRules())
                        insertRows(db, rule, sources.table(rule.file));
                    writeDefaults(db);
                    writeSortNumbers(db, "LINGUEDIAG", "NRZ", true);
                    writeSortNumbers(db, "LINGUESYM", "NRS", false);
                    writeSynonyms(db, sources.table(S("synonyms.tsv")));
                    writeClassPictures(db);
                    // The transaction is committed before the connection is handed to
                    // applyStoredSetup.
                    transaction.commit();
                }
                const std::string path = db.path();
                const QString setupErrors = applyStoredSetup(std::move(db));
                if (!setupErrors.isEmpty())
                    throw kb::Error(sql(S("applying the stored setup failed: ") + setupErrors));
                // Picture faults go into errors, and the throw only unwinds, so the outer catch
                // leaves failure empty.
                result.errors = checkPictures(path, pictures, sources);
                if (!result.errors.empty())
                    throw kb::Error("a picture question finds no picture");
                // The connection was moved away, so the file is reopened by path to stamp the
                // edition.
                kb::Connection stamped = kb::Connection::open(path);
                stamped.exec("PRAGMA user_version = " + std::to_string(edition));
                return stamped;
            });
            writeTemporary(out->temporary(pictureName), [&](kb::Connection db) {
                kb::createPictureSchema(db);
                kb::Transaction transaction(db);
                writePictures(db, pictures);
                transaction.commit();
                return db;
            });
            // Reached only when both temporaries are complete.
            out->publish();
        } catch (...) {
            // out is always engaged here, because it was emplaced before the inner try.
            out->discard();
            throw;
        }
    } catch (const std::exception &e) {
        // Exceptions from the lock, folder creation or building set failure.
        if (result.errors.empty()) // faults found while writing are already in errors
            result.failure = QString::fromUtf8(e.what());
    }
    return result;
}

} // namespace zembro::kbc
