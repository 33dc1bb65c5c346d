#include "kbc/picturecheck.h"

#include "kb/sqltext.h"

#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/error.h"
#include "kb/recordingmessages.h"
#include "kb/schema.h"
#include "kb/statement.h"
#include "kb/vocabulary.h"
#include "review/picturelookup.h"

#include <QDir>
#include <QDirIterator>

namespace zembro::kbc {

namespace {

using kb::N;
using kb::S;

const QString subjects[] = {review::subjectMan, review::subjectWoman, review::subjectChild};

// The stored paths PICTURES1 will hold, without the pictures themselves.
kb::Connection pictureIndex(const QString &pictureDir)
{
    kb::Connection db = kb::Connection::open(":memory:", kb::Connection::Mode::Create);
    kb::createPictureSchema(db);
    kb::Statement insert(db, "INSERT INTO PICTURES1 (PAD) VALUES (?)");
    for (const QString &path : pictureFiles(pictureDir)) {
        insert.reset();
        insert.bind(1, std::string_view(path.toUtf8().toStdString()));
        insert.step();
    }
    return db;
}

// Empty when the question shows a picture whichever way its draw goes, else why not.
QString fault(kb::DataModule &knowledge, kb::DataModule &pictures, const review::PictureQuestion &q)
{
    QString what = (q.present ? S("present, ") : S("absent, ")) + q.subject;
    if (q.present && q.bitmap == 4)
        what += S(", diagnosis ") + N(q.disease) + S(", continent ") + N(q.continent);
    const auto choices = review::pictureChoices(knowledge, q);
    if (choices.empty())
        return what + S(": no row of the picture tables applies");
    for (const auto &choice : choices)
        if (review::matchingPictures(pictures, choice.path).isEmpty())
            return what + S(": no picture matches \"") + choice.path + S("\"");
    return {};
}

// The questions a consultation can ask about one argument.
std::vector<review::PictureQuestion> questionsFor(kb::DataModule &knowledge, int nrs, int bitmap)
{
    std::vector<review::PictureQuestion> out;
    for (const QString &subject : subjects) {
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
        const QString startable = p == S("P_GP") ? S("d.STARTUP_GP = 1") : S("d.STARTUP IN (1, 2)");
        knowledge.forEachRow(S("SELECT DISTINCT a.NRZ FROM ASSOCDATA2 a JOIN LINGUEDIAG d ON d.NRZ = a.NRZ"
                               " JOIN LINGUESYM s ON s.NRS = a.NRS WHERE a.NRS = ") +
                                 N(nrs) + S(" AND d.") + p + S(" > 0 AND s.") + p + S(" <> 0 AND ") + startable,
                             [&](const kb::Statement &row) {
                                 for (const QString &subject : subjects)
                                     out.push_back({nrs, bitmap, true, row.columnInt(0), region.cont29, subject});
                             });
    }
    return out;
}

} // namespace

QStringList pictureFiles(const QString &pictureDir)
{
    QStringList files;
    QDirIterator it(pictureDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(pictureDir).relativeFilePath(it.next());
    files.sort();
    return files;
}

std::vector<SourceError> checkPictures(const std::string &knowledgeBase, const QString &pictureDir)
{
    kb::RecordingMessages messages;
    kb::DataModule knowledge(messages), pictures(messages);
    knowledge.attach(kb::Connection::open(knowledgeBase));
    pictures.attach(pictureIndex(pictureDir));

    std::vector<std::pair<int, int>> arguments; // (NRS, BITMAP)
    knowledge.forEachRow(S("SELECT NRS, BITMAP, TTYPE FROM LINGUESYM ORDER BY NRS"), [&](const kb::Statement &row) {
        if (review::asksPicture(row.columnInt(1), row.columnInt(2)))
            arguments.emplace_back(row.columnInt(0), row.columnInt(1));
    });
    std::vector<SourceError> errors;
    for (const auto &[nrs, bitmap] : arguments)
        for (const review::PictureQuestion &q : questionsFor(knowledge, nrs, bitmap))
            if (const QString why = fault(knowledge, pictures, q); !why.isEmpty()) {
                errors.push_back({S("arguments.tsv"), 0, S("picture argument ") + N(nrs) + S(" finds no picture (") + why + S(")")});
                break;
            }
    if (!messages.databaseErrors().isEmpty())
        throw kb::Error(("checking the pictures failed: " + messages.databaseErrors().join(S("\n"))).toStdString());
    return errors;
}

} // namespace zembro::kbc
