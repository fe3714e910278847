#include "inspector/KQFontFaces.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cstdlib>
#include <limits>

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

QString nearestFace(const QString &family, const QString &face, const Want &want)
{
    QString best = face;
    int bestDistance = std::numeric_limits<int>::max();
    for (const QString &candidate : faces(family)) {
        if (isBold(family, candidate) != want.bold || isItalic(family, candidate) != want.italic)
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, candidate) - want.weight);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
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
    return QFontDatabase::italic(family, face);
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

QString withBold(const QString &family, const QString &face, bool on)
{
    return nearestFace(family, face, {on, isItalic(family, face), on ? int(QFont::Bold) : int(QFont::Normal)});
}

QString withItalic(const QString &family, const QString &face, bool on)
{
    return nearestFace(family, face, {isBold(family, face), on, QFontDatabase::weight(family, face)});
}

QString drawnFamily(const QFont &font)
{
    return withoutFoundry(QFontInfo(font).family());
}

QString drawnFace(const QFont &font)
{
    return QFontInfo(font).styleName();
}

QFont textFont(const QString &family, const QString &face)
{
    QFont font(family);
    if (!face.isEmpty())
        font.setStyleName(face);
    font.setPointSizeF(36);
    return font;
}

} // namespace KQFontFaces
