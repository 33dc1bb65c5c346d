/*
 * Picks keyboard accelerators for captions and places message boxes on screen. withMnemonic strips
 * any '&' already in the caption and scans the plain text in up to four rounds, recording its
 * choice in the caller's `used` set so that later captions sharing the set avoid that letter;
 * mnemonicOf reads a mark back. messagePosition centres a box on its window, shifts it beside the
 * avoided rectangle when they overlap, and finally clamps it onto the screen.
 */
#include "kb/uiconventions.h"

#include <algorithm>

namespace zembro::kb {

namespace {

bool eligible(QChar c, bool asciiOnly) {
    if (!c.isLetterOrNumber())
        return false;
    return !asciiOnly || c.unicode() < 128;
}

} // namespace

QString withMnemonic(const QString &caption, QSet<QChar> &used) {
    QString plain = caption;
    plain.remove(QLatin1Char('&'));
    // Word starts first, then any position; ASCII before the rest in both rounds.
    for (const bool asciiOnly : {true, false})
        for (const bool wordStart : {true, false})
            for (qsizetype i = 0; i < plain.size(); ++i) {
                const QChar c = plain[i];
                // A position starts a word at the caption's start or after any character that is
                // not a letter or digit, so in "Open file" both O and f qualify in the word-start
                // rounds.
                const bool starts = i == 0 || !plain[i - 1].isLetterOrNumber();
                // Letters are kept in `used` lower-cased, so "F" and "f" count as the same
                // accelerator.
                if ((wordStart && !starts) || !eligible(c, asciiOnly) || used.contains(c.toLower()))
                    continue;
                used.insert(c.toLower());
                plain.insert(i, QLatin1Char('&'));
                return plain;
            }
    return plain;
}

QChar mnemonicOf(const QString &caption) {
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    // No '&', or an '&' as the last character, gives a null QChar.
    if (amp < 0 || amp + 1 >= caption.size())
        return {};
    return caption[amp + 1].toLower();
}

QPoint messagePosition(const QRect &window, const QRect &avoid, const QSize &box, const QRect &screen) {
    QRect placed(QPoint(), box);
    placed.moveCenter(window.center());
    if (!avoid.isNull() && placed.intersects(avoid)) {
        // The wider side of the list within the window, the box centred in it.
        const int leftRoom = avoid.left() - window.left();
        const int rightRoom = window.right() - avoid.right();
        // Example: window 0..999, list 600..999, box 200 wide: leftRoom 600, rightRoom 0, so the
        // right edge goes to min(599, (600 + 200) / 2 = 400), placing the box at 201..400, centred
        // in the free left part.
        if (leftRoom >= rightRoom)
            placed.moveRight(std::min(avoid.left() - 1, window.left() + (leftRoom + box.width()) / 2));
        else
            placed.moveLeft(std::max(avoid.right() + 1, window.right() - (rightRoom + box.width()) / 2));
        // Too wide for the side: beside the list, though beyond the window.
        if (placed.intersects(avoid)) {
            if (leftRoom >= rightRoom)
                placed.moveRight(avoid.left() - 1);
            else
                placed.moveLeft(avoid.right() + 1);
        }
    }
    if (!screen.isNull()) {
        // The upper bound is held at no less than the screen's left edge, so std::clamp never gets
        // a lower bound above its upper one; a box wider than the screen then sits against the
        // left edge.
        placed.moveLeft(std::clamp(placed.left(), screen.left(),
                                   std::max(screen.left(), screen.right() - box.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), screen.top(),
                                  std::max(screen.top(), screen.bottom() - box.height() + 1)));
    }
    return placed.topLeft();
}

} // namespace zembro::kb
