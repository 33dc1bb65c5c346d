/*
 * Verifies that every picture question a consultation can ask of a compiled knowledge base leads
 * to an existing picture file. checkPictures opens the written base and an in-memory index of the
 * picture directory, both reporting through one RecordingMessages. It keeps the arguments that ask
 * for a picture and expands each into questions with questionsFor. fault then runs the
 * consultation's own lookup on each question. The first failing question of an argument yields one
 * SourceError, placed by place at the most specific source row. Database errors gathered along the
 * way are thrown only after all arguments are checked.
 */
#include "kbc/picturecheck.h"

#include "kb/sqltext.h"

#include "consult/picturelookup.h"
#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/error.h"
#include "kb/recordingmessages.h"
#include "kb/schema.h"
#include "kb/statement.h"
#include "kb/vocabulary.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace zembro::kbc {

namespace {

using kb::S;

// Every question is asked once per patient subject.
const QString subjects[] = {consult::subjectMan, consult::subjectWoman, consult::subjectChild};

// The stored paths PICTURES1 will hold, without the pictures themselves.
kb::Connection pictureIndex(const QString &pictureDir) {
    // The index fills only PAD, so lookups see the paths the picture base will hold without
    // reading any image.
    kb::Connection db = kb::Connection::open(":memory:", kb::Connection::Mode::Create);
    kb::createPictureSchema(db);
    kb::Statement insert(db, "INSERT INTO PICTURES1 (PAD) VALUES (?)");
    for (const QString &path : pictureFiles(pictureDir)) {
        // The prepared insert is reset before each bind so that one statement serves every file.
        insert.reset();
        insert.bind(1, std::string_view(path.toUtf8().toStdString()));
        insert.step();
    }
    return db;
}

// Why a question fails to show a picture: empty when it shows one whichever way its draw goes;
// path is the drawn path that matches no picture, empty when no row applies.
struct Failure {
    QString why;
    QString path;
};

Failure fault(kb::DataModule &knowledge, kb::DataModule &pictures, const consult::PictureQuestion &q) {
    QString what = (q.present ? S("present, ") : S("absent, ")) + q.subject;
    // Only clinical questions (bitmap 4) depend on disease and continent, so only their
    // description names them.
    if (q.present && q.bitmap == 4)
        what +=
            S(", diagnosis ") + QString::number(q.disease) + S(", continent ") + QString::number(q.continent);
    const auto choices = consult::pictureChoices(knowledge, q);
    if (choices.empty())
        return {what + S(": no row of the picture tables applies"), {}};
    // Every possible choice is tested, since a draw may land on any of them; the first unmatched
    // path is the one reported.
    for (const auto &choice : choices)
        if (consult::matchingPictures(pictures, choice.path).isEmpty())
            return {what + S(": no picture matches \"") + choice.path + S("\""), choice.path};
    return {};
}

// The line of the first row of a source file whose cells equal the given ones; 0 when none does.
int lineOf(const Sources &sources, const QString &file,
           std::initializer_list<std::pair<const char *, QString>> cells) {
    const TsvTable &table = sources.table(file);
    for (const TsvTable::Row &row : table.rows())
        if (std::all_of(cells.begin(), cells.end(),
                        [&](const auto &c) { return table.cell(row, S(c.first)) == c.second; }))
            return row.line;
    return 0;
}

// Where a failed question is mended: the row holding the path that matches no picture, else the
// row of the table the question consulted, else the argument itself.
SourceError place(const Sources &sources, const consult::PictureQuestion &q, const QString &path) {
    const QString nrs = QString::number(q.argument);
    // Candidates are gathered from most to least specific; the first with a nonzero line wins.
    std::vector<std::pair<QString, int>> candidates;
    const auto look = [&](const char *file, std::initializer_list<std::pair<const char *, QString>> cells) {
        candidates.emplace_back(S(file), lineOf(sources, S(file), cells));
    };
    // Rows holding the failed path are sought only when a path failed; a clinical row must match
    // argument, disease, continent and path together.
    if (!path.isEmpty()) {
        if (q.present && q.bitmap == 4) {
            look("clinicalimage.tsv", {{"NRS", nrs},
                                       {"NRZ", QString::number(q.disease)},
                                       {"CONTINENT", QString::number(q.continent)},
                                       {"PATH", path}});
        } else if (q.present) {
            look("pathimm.tsv", {{"NRS", nrs}, {"PATH", path}});
            look("menwomchild.tsv", {{"NRS", nrs}, {"SUBJECT", q.subject}, {"PATH", path}});
        } else {
            look("negativpath.tsv", {{"NRS", nrs}, {"PATH", path}});
            look("rxdifferent.tsv", {{"NRS", nrs}, {"SUBJECT", q.subject}, {"PATH", path}});
            // randomstoolnp.tsv has no NRS column, so it is matched by path alone.
            look("randomstoolnp.tsv", {{"PATH", path}});
        }
    }
    // The fallback is the table the question consulted; clinical questions have none here and fall
    // through to arguments.tsv.
    if (q.present && q.bitmap != 4)
        look("pathimm.tsv", {{"NRS", nrs}});
    else if (!q.present)
        look("negativpath.tsv", {{"NRS", nrs}});
    look("arguments.tsv", {{"NRS", nrs}});
    for (const auto &[file, line] : candidates)
        if (line > 0)
            return {file, line, {}};
    return {S("arguments.tsv"), 0, {}};
}

// The questions a consultation can ask about one argument.
std::vector<consult::PictureQuestion> questionsFor(kb::DataModule &knowledge, int nrs, int bitmap) {
    std::vector<consult::PictureQuestion> out;
    for (const QString &subject : subjects) {
        // Absent questions are asked for every bitmap; present ones are added here only for
        // non-clinical bitmaps, with disease and continent left at zero.
        out.push_back({nrs, bitmap, false, 0, 0, subject});
        if (bitmap != 4)
            out.push_back({nrs, bitmap, true, 0, 0, subject});
    }
    if (bitmap != 4)
        return out;
    // A clinical picture is chosen per hidden disease and continent: every diagnosis that can be
    // the hidden disease in a region where it and the argument occur.
    for (const kb::Region &region : kb::regions) {
        const QString p = S(region.pStr);
        // The region's prior column name is spliced into the SQL text rather than bound; the GP
        // region requires STARTUP_GP = 1, and every other region requires STARTUP 1 or 2.
        const QString startable = p == S("P_GP") ? S("d.STARTUP_GP = 1") : S("d.STARTUP IN (1, 2)");
        knowledge
            .query(S("SELECT DISTINCT a.NRZ FROM ASSOCDATA2 a JOIN LINGUEDIAG d ON d.NRZ = a.NRZ"
                     " JOIN LINGUESYM s ON s.NRS = a.NRS WHERE a.NRS = ?1 AND d.") +
                   p + S(" > 0 AND s.") + p + S(" <> 0 AND ") + startable)
            .bind(nrs)
            .run([&](const kb::Statement &row) {
                for (const QString &subject : subjects)
                    out.push_back({nrs, bitmap, true, row.columnInt(0), region.cont29, subject});
            });
    }
    return out;
}

} // namespace

QStringList pictureFiles(const QString &pictureDir) {
    QStringList files;
    // Subdirectories are walked too, so stored paths may contain folders, such as "sub/x.png".
    QDirIterator it(pictureDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(pictureDir).relativeFilePath(it.next());
    // Sorting makes the list independent of the file system's listing order.
    files.sort();
    return files;
}

std::vector<SourceError> checkPictures(const std::string &knowledgeBase, const QString &pictureDir,
                                       const Sources &sources) {
    kb::RecordingMessages messages;
    // Both modules share one message sink, so a failure in either one shows in the single check
    // after the loop.
    kb::DataModule knowledge(messages), pictures(messages);
    knowledge.attach(kb::Connection::open(knowledgeBase));
    pictures.attach(pictureIndex(pictureDir));

    std::vector<std::pair<int, int>> arguments; // (NRS, BITMAP)
    knowledge.forEachRow(S("SELECT NRS, BITMAP, TTYPE FROM LINGUESYM ORDER BY NRS"),
                         [&](const kb::Statement &row) {
                             // Whether an argument asks for a picture depends on its BITMAP and
                             // TTYPE, as judged by the consultation's own rule.
                             if (consult::asksPicture(row.columnInt(1), row.columnInt(2)))
                                 arguments.emplace_back(row.columnInt(0), row.columnInt(1));
                         });
    std::vector<SourceError> errors;
    for (const auto &[nrs, bitmap] : arguments)
        for (const consult::PictureQuestion &q : questionsFor(knowledge, nrs, bitmap))
            if (const Failure failure = fault(knowledge, pictures, q); !failure.why.isEmpty()) {
                SourceError error = place(sources, q, failure.path);
                error.fault = S("picture argument ") + QString::number(nrs) + S(" finds no picture (") +
                              failure.why + S(")");
                errors.push_back(error);
                // Stops at the first failing question, so each argument yields at most one error.
                break;
            }
    // A database error discards the SourceErrors already found and throws instead.
    if (!messages.databaseErrors().isEmpty())
        throw kb::Error(
            ("checking the pictures failed: " + messages.databaseErrors().join(S("\n"))).toStdString());
    return errors;
}

} // namespace zembro::kbc
