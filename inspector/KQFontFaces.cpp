#include "inspector/KQFontFaces.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cstdlib>
#include <limits>
#include <tuple>

namespace KQFontFaces {

namespace {

// A family as the database lists it once per foundry ("Nimbus Sans [urw]"), without the foundry.
QString withoutFoundry(const QString &family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

struct Want
{
    bool bold;
    bool italic;
    int weight; // the weight looked for among the matching faces
};

// How many words two face names share ("Condensed Bold", "Condensed").
int sharedWords(const QString &a, const QString &b)
{
    const QStringList words = b.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int shared = 0;
    for (const QString &word : a.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        shared += words.contains(word, Qt::CaseInsensitive) ? 1 : 0;
    return shared;
}

// Of the faces of the boldness and slant wanted, the one of the nearest
// weight; between equals (the database tells no width), the one that keeps
// most of like's name, then the shortest: "Condensed Bold" from "Condensed",
// "Book" rather than "Condensed" from nothing.
QString nearestFace(const QString &family, const QString &face, const Want &want, const QString &like)
{
    QString best = face;
    std::tuple<int, int, qsizetype> bestScore {std::numeric_limits<int>::max(), 0, 0};
    for (const QString &candidate : faces(family)) {
        if (isBold(family, candidate) != want.bold || isItalic(family, candidate) != want.italic)
            continue;
        const std::tuple<int, int, qsizetype> score {
            std::abs(QFontDatabase::weight(family, candidate) - want.weight), -sharedWords(candidate, like),
            candidate.size()};
        if (score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

QStringList families()
{
    QStringList list;
    for (const QString &entry : QFontDatabase::families()) {
        const QString family = withoutFoundry(entry);
        if (!QFontDatabase::isPrivateFamily(entry) && !list.contains(family) && !faces(family).isEmpty())
            list << family;
    }
    list.sort(Qt::CaseInsensitive);
    return list;
}

QStringList faces(const QString &family)
{
    return QFontDatabase::styles(family);
}

bool isBold(const QString &family, const QString &face)
{
    return QFontDatabase::weight(family, face) >= QFont::DemiBold;
}

bool isItalic(const QString &family, const QString &face)
{
    // Oblique faces slant too, though the database calls only italic ones italic.
    return QFontDatabase::italic(family, face)
        || QFontDatabase::font(family, face, 12).style() != QFont::StyleNormal;
}

bool hasBoldFace(const QString &family)
{
    for (const QString &face : faces(family)) {
        if (isBold(family, face))
            return true;
    }
    return false;
}

bool hasItalicFace(const QString &family)
{
    for (const QString &face : faces(family)) {
        if (isItalic(family, face))
            return true;
    }
    return false;
}

QString regularFace(const QString &family)
{
    return nearestFace(family, faces(family).value(0), {false, false, int(QFont::Normal)}, {});
}

QString withBold(const QString &family, const QString &face, bool on)
{
    return nearestFace(
        family, face, {on, isItalic(family, face), on ? int(QFont::Bold) : int(QFont::Normal)}, face);
}

QString withItalic(const QString &family, const QString &face, bool on)
{
    return nearestFace(family, face, {isBold(family, face), on, QFontDatabase::weight(family, face)}, face);
}

QString drawnFamily(const QFont &font)
{
    return withoutFoundry(QFontInfo(font).family());
}

QString drawnFace(const QFont &font)
{
    return QFontInfo(font).styleName();
}

QFont textFont(const QString &family, const QString &face, const QString &facesOf)
{
    QFont font(family);
    font.setPointSizeF(36);
    if (face.isEmpty())
        return font;
    // The weight and slant too, whichever way the face is found: a profile
    // keeps a font by its family, weight and slant.
    const QString lookup = facesOf.isEmpty() ? family : facesOf;
    if (const int weight = QFontDatabase::weight(lookup, face); weight > 0)
        font.setWeight(QFont::Weight(weight));
    font.setStyle(QFontDatabase::font(lookup, face, 12).style());
    font.setStyleName(face);
    if (QFontInfo(font).styleName() != face)
        font.setStyleName({});
    return font;
}

} // namespace KQFontFaces
