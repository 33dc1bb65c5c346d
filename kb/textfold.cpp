#include "kb/textfold.h"

#include <array>
#include <mutex>

namespace zembro::kb {
namespace {

// Letters that carry no decomposable accent but are written without one on a plain keyboard.
QString foldSpecial(char16_t c) {
    switch (c) {
    case u'ß':
        return QStringLiteral("SS");
    case u'æ':
    case u'Æ':
        return QStringLiteral("AE");
    case u'œ':
    case u'Œ':
        return QStringLiteral("OE");
    case u'ø':
    case u'Ø':
        return QStringLiteral("O");
    case u'ł':
    case u'Ł':
        return QStringLiteral("L");
    case u'đ':
    case u'Đ':
        return QStringLiteral("D");
    case u'ı':
        return QStringLiteral("I");
    default:
        return {};
    }
}

QString foldSlow(QChar c) {
    if (c.isSurrogate())
        return QString(c);
    if (const QString special = foldSpecial(c.unicode()); !special.isEmpty())
        return special;
    QString out;
    for (const QChar part : QString(c).normalized(QString::NormalizationForm_D))
        if (part.category() != QChar::Mark_NonSpacing)
            out += part;
    return out.toUpper();
}

// The Latin letters are folded once; the quick search folds every name of a list per keystroke.
const std::array<QString, 0x250> &latinTable() {
    static std::array<QString, 0x250> table;
    static std::once_flag once;
    std::call_once(once, [] {
        for (char16_t c = 0; c < table.size(); ++c)
            table[c] = foldSlow(QChar(c));
    });
    return table;
}

// Appends the folded letter; ASCII, nearly every letter of a name, without building a string.
void appendFolded(QString &out, QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        out += QChar(u >= 'a' && u <= 'z' ? u - 32 : u);
    else if (u < latinTable().size())
        out += latinTable()[u];
    else
        out += foldSlow(c);
}

QString foldChar(QChar c) {
    QString out;
    appendFolded(out, c);
    return out;
}

} // namespace

QString foldForSearch(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        appendFolded(out, c);
    return out;
}

FoldedText foldWithOrigin(const QString &name) {
    FoldedText folded;
    folded.text.reserve(name.size());
    folded.origin.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype before = folded.text.size();
        appendFolded(folded.text, name[i]);
        folded.origin.insert(folded.origin.end(), folded.text.size() - before, i);
    }
    return folded;
}

NameMatch findInName(const QString &name, const QString &typed) {
    const QString needle = foldForSearch(typed);
    if (needle.isEmpty())
        return {};
    const FoldedText folded = foldWithOrigin(name);
    const qsizetype at = folded.text.indexOf(needle);
    if (at < 0)
        return {};
    const qsizetype start = folded.origin[at];
    qsizetype end = folded.origin[at + needle.size() - 1] + 1;
    // A combining accent after the last matched letter belongs to it (it folds to nothing).
    while (end < name.size() && foldChar(name[end]).isEmpty())
        ++end;
    return {start, end - start};
}

} // namespace zembro::kb
