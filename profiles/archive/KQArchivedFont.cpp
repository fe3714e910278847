/*
 * Maps a QFont to a PostScript-style name plus size and back. Writing picks the nearest weight
 * from one table and joins suffix and slant to the family; reading cuts the name at its last dash,
 * resolves the family against the installed fonts and searches the style part with a second, wider
 * table. The two tables must agree: a suffix that is written has to be found again, in lower case,
 * by the reading table, or the weight is lost on a round trip.
 */
#include "profiles/archive/KQArchivedFont.h"

#include "profiles/archive/KQKeyedArchiver.h"
#include "profiles/archive/KQKeyedUnarchiver.h"

#include <QFontDatabase>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

struct WeightName
{
    const char *suffix;
    QFont::Weight weight;
};

// Written suffixes, one per weight.
constexpr WeightName writtenWeights[] = {
    {"Thin", QFont::Thin},
    {"UltraLight", QFont::ExtraLight},
    {"Light", QFont::Light},
    {"", QFont::Normal},
    {"Medium", QFont::Medium},
    {"Semibold", QFont::DemiBold},
    {"Bold", QFont::Bold},
    {"ExtraBold", QFont::ExtraBold},
    {"Black", QFont::Black},
};

// Recognised style words, longer ones before the words they contain.
constexpr WeightName readWeights[] = {
    {"ultralight", QFont::ExtraLight},
    {"extralight", QFont::ExtraLight},
    {"semibold", QFont::DemiBold},
    {"demibold", QFont::DemiBold},
    {"extrabold", QFont::ExtraBold},
    {"ultrabold", QFont::ExtraBold},
    {"heavy", QFont::ExtraBold},
    {"black", QFont::Black},
    {"bold", QFont::Bold},
    {"demi", QFont::DemiBold},
    {"medium", QFont::Medium},
    {"light", QFont::Light},
    {"thin", QFont::Thin},
    {"hairline", QFont::Thin},
};

QString withoutSpaces(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

// "TimesNewRomanPSMT" becomes "TimesNewRoman", which matches an installed "Times New Roman".
// "PSMT" is tried first, since removing "MT" alone would leave "PS" behind. A name that is nothing
// but a suffix is kept whole.
QString familyNamed(QString compact)
{
    for (const char *suffix : {"PSMT", "MT", "PS"}) {
        if (compact.size() > int(std::strlen(suffix)) && compact.endsWith(QLatin1String(suffix))) {
            compact.chop(int(std::strlen(suffix)));
            break;
        }
    }
    for (const QString &family : QFontDatabase::families()) {
        if (withoutSpaces(family).compare(compact, Qt::CaseInsensitive) == 0)
            return family;
    }
    QString spaced;
    for (qsizetype i = 0; i < compact.size(); ++i) {
        // Breaks only where a capital follows a small letter: "HelveticaNeue" becomes "Helvetica
        // Neue", while a run of capitals stays together.
        if (i > 0 && compact.at(i).isUpper() && compact.at(i - 1).isLower())
            spaced.append(QLatin1Char(' '));
        spaced.append(compact.at(i));
    }
    return spaced;
}

} // namespace

void KQArchivedFont::encode(KQKeyedArchiver &coder, const QFont &font)
{
    double size = font.pointSizeF();
    // pointSizeF() is -1 for a font sized in pixels; the pixel count is then written unconverted.
    if (size <= 0)
        size = font.pixelSize();
    coder.encodeString(QStringLiteral("NSName"), postScriptName(font));
    coder.encodeDouble(QStringLiteral("NSSize"), size);
    coder.encodeInt(QStringLiteral("NSfFlags"), 16);
}

QFont KQArchivedFont::decode(KQKeyedUnarchiver &coder)
{
    // FIXME: "NSMatrix" (a transformed font) is not applied; no profile seen uses it.
    return fontFromPostScriptName(
        coder.decodeString(QStringLiteral("NSName")), coder.decodeDouble(QStringLiteral("NSSize")));
}

QString KQArchivedFont::postScriptName(const QFont &font)
{
    const WeightName *nearest = &writtenWeights[0];
    for (const WeightName &w : writtenWeights) {
        // The strict comparison lets the earlier, lighter entry win a tie: 450 lies 50 from both
        // Normal (400) and Medium (500) and gives no suffix.
        if (std::abs(int(w.weight) - int(font.weight()))
            < std::abs(int(nearest->weight) - int(font.weight())))
            nearest = &w;
    }
    QString style = QLatin1String(nearest->suffix);
    if (font.italic())
        style += QLatin1String("Italic");
    const QString family = withoutSpaces(font.family());
    return style.isEmpty() ? family : family + QLatin1Char('-') + style;
}

QFont KQArchivedFont::fontFromPostScriptName(const QString &name, double pointSize)
{
    // NaN fails the first test and infinity the second, so both give 12.
    const double size = (pointSize > 0 && std::isfinite(pointSize)) ? pointSize : 12.0;
    if (name.startsWith(QLatin1Char('.'))) {
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setPointSizeF(size);
        return system;
    }
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    // With no dash, or one at index 0, there is no style part and the whole name is the family.
    QString style = dash > 0 ? name.mid(dash + 1).toLower() : QString();
    if (style.endsWith(QLatin1String("mt")))
        style.chop(2);
    QFont font(familyNamed(dash > 0 ? name.left(dash) : name));
    font.setPointSizeF(size);
    font.setItalic(style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique")));
    QFont::Weight weight = QFont::Normal;
    for (const WeightName &w : readWeights) {
        // The first match wins, so "semibold" is caught before "bold" could claim it. No match
        // leaves Normal, which is how the empty suffix reads back.
        if (style.contains(QLatin1String(w.suffix))) {
            weight = w.weight;
            break;
        }
    }
    font.setWeight(weight);
    return font;
}
