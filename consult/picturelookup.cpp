/*
 * Picks the pictures offered with a picture question and the answer lists that go with them.
 * pictureSubject derives a subject from the asked arguments, and pictureCode with asksPicture
 * decide whether an argument asks a picture. pictureChoices turns a PictureQuestion into path
 * choices: present answers come from PATHIMM or ClinicalImage, and absent ones from NEGATIVPATH,
 * whose marker values expand into sets of choices. matchingPictures then finds stored pictures
 * whose pad contains a path, and answerList gives the SYM rows to answer with.
 */
#include "consult/picturelookup.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

namespace zembro::consult {

namespace {

using kb::S;

// Markers of the path columns that stand for a rule rather than a picture.
const QString differs = S("differente");           // PATHIMM: by subject, in MENWOMCHILD
const QString notPresent = S("non presente");      // no picture
const QString randomStool = S("Random Stools NP"); // NEGATIVPATH: a look-alike of RANDOMSTOOLNP
const QString xrayDiffers = S("Rxdifferente");     // NEGATIVPATH: by subject, in RXDIFFERENT
const QString thickLoop = S("TkNEGLOOP");          // NEGATIVPATH: negative or non-pathogen smear
const QString knottLoop = S("KnotNegLoop");        // NEGATIVPATH: negative or Mansonella filter

// These are the fixed choices of the two loop markers, written with backslashes as the tables
// store paths.
const char *const thickNegative =
    "Microscopy\\thick bloodsmear\\Negative and Non-pathogens\\Negative thick bloodsmear";
const char *const thickNonPathogens =
    "Microscopy\\thick bloodsmear\\Negative and Non-pathogens\\Non-pathogens thick bloodsmear";
const char *const knottNegative = "Microscopy\\Knott - nucleopore\\Knott - nucleopore non-pathogen and "
                                  "negative\\Knott - nucleopore negative";
const char *const knottPerstans = "Microscopy\\Knott - nucleopore\\Knott - nucleopore non-pathogen and "
                                  "negative\\Knott - nucleopore Mansonella perstans";

// Returns the path stored for the question's subject in a per-subject table; rows marked non
// presente are never chosen.
QString bySubject(kb::DataModule &dm, const char *table, const PictureQuestion &q) {
    return dm
        .query(S("SELECT path  FROM ") + S(table) +
               S(" where (NRS = ?1) And (Subject =?2) And (path <> 'non presente')"))
        .bind(q.argument)
        .bind(q.subject)
        .scalar<QString>();
}

QString negativePath(kb::DataModule &dm, int argument) {
    return dm.query(S("SELECT path  FROM negativPath where nrs=?1")).bind(argument).scalar<QString>();
}

std::vector<PictureChoice> clinicalPicture(kb::DataModule &dm, const PictureQuestion &q) {
    // The row for the patient's subject wins over the row for any patient.
    QString own, anyone;
    // Only rows for this argument, disease and continent with a non-zero presentIm are read.
    dm.query(
          S("SELECT ClinicalImage.Age, ClinicalImage.Path FROM ClinicalImage WHERE (((ClinicalImage.NRS)=?1) "
            "AND ((ClinicalImage.NRZ)=?2) AND ((ClinicalImage.Continent)=?3) AND "
            "((ClinicalImage.presentIm)<>0))"))
        .bind(q.argument)
        .bind(q.disease)
        .bind(q.continent)
        .run([&](const kb::Statement &row) {
            const QString age = row.columnString(0);
            const QString path = row.columnString(1);
            // The first matching row of each kind is kept, and the own row needs a non-empty
            // subject. For example, with rows (child, a) and (indifferent, b), subject child gives
            // a and no subject gives b.
            if (own.isEmpty() && age == q.subject && !q.subject.isEmpty())
                own = path;
            if (anyone.isEmpty() && age == ageIndifferent)
                anyone = path;
        });
    const QString path = own.isEmpty() ? anyone : own;
    return path.isEmpty() ? std::vector<PictureChoice>{} : std::vector<PictureChoice>{{path, 0, 0}};
}

std::vector<PictureChoice> positive(kb::DataModule &dm, const PictureQuestion &q) {
    // Code 4 is served from ClinicalImage, matching asksPicture, which treats 4 as a picture
    // question whatever the ttype.
    if (q.bitmap == 4)
        return clinicalPicture(dm, q);
    QString path = dm.query(S("SELECT path  FROM pathimm where nrs=?1")).bind(q.argument).scalar<QString>();
    // The marker is replaced by the subject's own path; if the subject has none, the empty path
    // gives no choice.
    if (path == differs)
        path = bySubject(dm, "MenWomChild", q);
    if (path.isEmpty() || path == notPresent)
        return {};
    return {{path, 0, 0}};
}

std::vector<PictureChoice> negative(kb::DataModule &dm, const PictureQuestion &q) {
    const QString path = negativePath(dm, q.argument);
    if (path == randomStool) {
        std::vector<PictureChoice> out;
        dm.forEachRow(
            S("SELECT path, numeroR FROM RandomStoolNP"),
            [&](const kb::Statement &row) {
                // Each RandomStoolNP row gives one choice. All are normal answers, told apart by
                // stoolAnswerOffset + numeroR; for example, numeroR 3 gives stoolAnswerOffset + 3.
                out.push_back({row.columnString(0), normalAnswer, stoolAnswerOffset + row.columnInt(1)});
            },
            " open3 error, with message : ");
        return out;
    }
    if (path == xrayDiffers) {
        const QString own = bySubject(dm, "RxDifferent", q);
        return own.isEmpty() ? std::vector<PictureChoice>{}
                             : std::vector<PictureChoice>{{own, normalAnswer, 0}};
    }
    // A loop marker gives the negative picture plus a look-alike, each tagged with its own answer
    // code.
    if (path == thickLoop)
        return {{S(thickNegative), normalAnswer, 0}, {S(thickNonPathogens), nonPathogenAnswer, 0}};
    if (path == knottLoop)
        return {{S(knottNegative), normalAnswer, 0}, {S(knottPerstans), perstansAnswer, 0}};
    // The differente marker is only resolved for present answers; in NEGATIVPATH it gives no
    // choice.
    if (path.isEmpty() || path == notPresent || path == differs)
        return {};
    return {{path, normalAnswer, 0}};
}

} // namespace

QString pictureSubject(kb::DataModule &dm) {
    // The checks run in a fixed order, woman before man before child, and the first match wins.
    // With no match the subject is empty, and no subject-specific rows can then match.
    if (dm.readInt(S("SELECT count( * ) as aantal  FROM sintomis where nrs=81")) >= 1)
        return subjectWoman;
    if (dm.readInt(S("SELECT count( * ) as aantal  FROM sintomis where nrs=136")) >= 1)
        return subjectMan;
    if (dm.readInt(S("SELECT count( * ) as aantal  FROM sintomis where (nrs=98 OR nrs=110)")) > 0)
        return subjectChild;
    return {};
}

int pictureCode(kb::DataModule &dm, int argument) {
    return dm.query(S("SELECT bitmap  FROM sym where nrs=?1")).bind(argument).scalar<int>();
}

bool asksPicture(int bitmap, int ttype) {
    // For example, bitmap 4 with any ttype gives true, bitmap 2 with ttype 5 gives true, bitmap 2
    // with ttype 3 gives false, and bitmap 0 always gives false.
    return bitmap == 4 || (bitmap != 0 && (ttype == 4 || ttype == 5));
}

std::vector<PictureChoice> pictureChoices(kb::DataModule &dm, const PictureQuestion &question) {
    return question.present ? positive(dm, question) : negative(dm, question);
}

QString picturesQuery(const QString &path) {
    // The paths of the tables separate folders with "\", the stored ones with "/".
    QString pattern = path.toUpper();
    // Both sides are upper-cased and use forward slashes, so case and separator do not affect the
    // match. For example, Microscopy\Thick becomes MICROSCOPY/THICK.
    pattern.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return S("select pad,data from pictures1 where upper(replace(pad, '\\', '/')) like ") +
           kb::likeContaining(pattern);
}

QStringList matchingPictures(kb::DataModule &pictures, const QString &path) {
    QStringList found;
    // Only the pad column is collected, from the picture database passed in rather than the case
    // database.
    pictures.forEachRow(
        picturesQuery(path), [&](const kb::Statement &row) { found << row.columnString(0); },
        " open8 error, with message : ");
    return found;
}

// The code returned is used by answerList as an NRS of SYM, adding the look-alike answer to the
// list.
int loopAnswer(kb::DataModule &dm, int argument) {
    const QString path = negativePath(dm, argument);
    if (path == thickLoop)
        return nonPathogenAnswer;
    if (path == knottLoop)
        return perstansAnswer;
    return 0;
}

std::vector<kb::Argument> answerList(kb::DataModule &dm, int argument, bool detail) {
    std::vector<kb::Argument> out;
    const auto row = [&](const kb::Statement &r) { out.push_back({r.columnInt(0), r.columnString(1)}); };
    // Without detail the list holds SYM 3000, the argument itself and, for a loop marker, the
    // loop's answer row, ordered by SYMPE. The row reader keeps only NRS and SYMPE.
    if (!detail) {
        const int loop = loopAnswer(dm, argument);
        if (loop == 0)
            dm.query(S("SELECT SYM.NRS, SYM.SYMPE, SYM.tTYPE FROM sym WHERE (sym.nrs=3000 or sym.nrs=?1) "
                       "ORDER BY SYM.SYMPE;"))
                .bind(argument)
                .run(row);
        else
            dm.query(S("SELECT SYM.NRS, SYM.SYMPE, SYM.tTYPE FROM sym WHERE (sym.nrs=3000 or sym.nrs=?1 or "
                       "sym.nrs=?2) ORDER BY SYM.SYMPE;"))
                .bind(argument)
                .bind(loop)
                .run(row);
        return out;
    }
    // With detail, the argument's expansion group is looked up, and its members become the
    // answers.
    const int group = dm.query(S("SELECT nrsexp  FROM expands where nrsarg=?1")).bind(argument).scalar<int>();
    const QString details =
        S("FROM Expands INNER JOIN SYM ON Expands.NRSARG = SYM.NRS WHERE ((Expands.NRSEXP)=?1");
    QString sql;
    // A group with no expands rows takes the plain query. The stool group adds RandomStoolNP rows
    // renumbered as numeroR + 2000 to the members of ttype 4 or 5. Any other group lists its
    // members by name.
    if (dm.query(S("SELECT count(*)  FROM expands where nrsexp=?1")).bind(group).scalar<int>() < 1)
        sql = S("SELECT SYM.NRS, SYM.SYMPE, SYM.tTYPE ") + details + S(") ORDER BY SYM.SYMPE;");
    else if (group == stoolGroup)
        sql = S("SELECT cast(numeroR+2000 as integer) AS NRS,cast(name as varchar(200)) AS SYMPE, "
                "cast(TTYPE as "
                "integer) AS TTYPE FROM RandomStoolNP UNION SELECT SYM.NRS, SYM.SYMPE, cast(SYM.tTYPE as "
                "integer) ") +
              details + S(" AND ((SYM.tTYPE)=4 Or (SYM.tTYPE)=5))");
    else
        sql = S("SELECT SYM.NRS, SYM.SYMPE, SYM.tTYPE ") + details + S(") ORDER BY SYM.SYMPE");
    dm.query(sql).bind(group).run(row);
    return out;
}

} // namespace zembro::consult
