#pragma once
#include "kb/domain.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zembro::kb {
class DataModule;
}

namespace zembro::consult {

// The patient texts the picture tables compare (SUBJECT, AGE).
inline const QString subjectWoman = QStringLiteral("adult woman");
inline const QString subjectMan = QStringLiteral("adult man");
inline const QString subjectChild = QStringLiteral("CHILD");
inline const QString ageIndifferent = QStringLiteral("indifferent");

// The answers that are right for a negative picture.
inline constexpr int normalAnswer = 3000;
inline constexpr int nonPathogenAnswer = 3001;
inline constexpr int perstansAnswer = 3002;
// A stool look-alike is offered as an answer under this offset plus its NUMEROR.
inline constexpr int stoolAnswerOffset = 2000;
// The stool examination: its answer list adds the look-alikes.
inline constexpr int stoolGroup = 160;

// The subject from the patient kinds entered in SINTOMIS, whatever their answer: "adult woman"
// (81), else "adult man" (136), else "CHILD" (98 or 110), else empty.
QString pictureSubject(kb::DataModule &dm);

// SYM.BITMAP of an argument; 0 when it has none.
int pictureCode(kb::DataModule &dm, int argument);

// Whether an argument of this BITMAP and TTYPE carries a picture question: a clinical picture
// (4), or another picture code on a laboratory or imaging finding.
bool asksPicture(int bitmap, int ttype);

struct PictureQuestion {
    int argument = 0;
    int bitmap = 0;       // the argument's picture code (pictureCode)
    bool present = false; // the hidden disease has the argument: show the finding itself
    int disease = 0;      // the hidden disease (NRZ)
    int continent = 0;    // continent code of the region (cont_29)
    QString subject;      // pictureSubject()
};

// One picture the question may show and what is right for it.
struct PictureChoice {
    QString path;           // path prefix, found with picturesQuery
    int negativeAnswer = 0; // 3000, 3001 or 3002 for a negative picture; 0 for the finding itself
    int stoolCode = 0;      // 2000 + NUMEROR for a stool look-alike; 0 otherwise
    bool operator==(const PictureChoice &) const = default;
};

// Every picture the question may show, read from CLINICALIMAGE, PATHIMM, MENWOMCHILD,
// RXDIFFERENT, NEGATIVPATH and RANDOMSTOOLNP. Where the question draws at random (a stool
// look-alike, negative or non-pathogen smear, negative or Mansonella filter) each choice is
// equally likely; empty when no picture applies. A missing or empty path counts as none,
// never as "every picture".
std::vector<PictureChoice> pictureChoices(kb::DataModule &dm, const PictureQuestion &question);

// The statement on the pictures database (PAD, DATA of PICTURES1) for the pictures of a path:
// the path upper-cased as a substring of the stored path. Both "\" and "/" separate folders.
QString picturesQuery(const QString &path);

// The stored paths that picturesQuery finds; dm is attached to the pictures database.
QStringList matchingPictures(kb::DataModule &pictures, const QString &path);

// The negative answer that a drawn negative picture of the argument may need besides 3000:
// 3001 for a smear that may show non-pathogens, 3002 for a filter that may show Mansonella
// perstans; 0 otherwise.
int loopAnswer(kb::DataModule &dm, int argument);

// The answer list (NRS and SYMPE, in list order) for a picture of the argument: for a detail of
// a group all the group's details (for the stool examination the look-alikes as 2000 + NUMEROR
// and the laboratory and imaging details), otherwise the argument, 3000 and its loopAnswer, so
// that a non-pathogen or Mansonella picture can be answered right.
std::vector<kb::Argument> answerList(kb::DataModule &dm, int argument, bool detail);

} // namespace zembro::consult
