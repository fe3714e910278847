/*
 * Reads SVG lengths into user units, keeping percentages unresolved until the caller supplies the
 * base they refer to.
 */
#include "svg/KQSVGLength.h"

#include "svg/KQSVGScanner.h"

std::optional<KQSVGLength> KQSVGLength::read(QStringView text)
{
    KQSVGScanner scanner(text);
    double number = 0;
    if (!scanner.scanDouble(number))
        return std::nullopt;
    if (scanner.currentCharacter() == u'%')
        return KQSVGLength {number, true};
    const QStringView unit = scanner.scanLetters();
    struct Unit
    {
        const char16_t *name;
        double pixels;
    };
    // Factors to pixels at 96 to the inch: "72pt", "25.4mm" and "1in" all give 96.
    static constexpr Unit units[] = {{u"px", 1.0}, {u"pt", 96.0 / 72.0}, {u"pc", 16.0}, {u"mm", 96.0 / 25.4},
        {u"cm", 96.0 / 2.54}, {u"in", 96.0}, {u"em", 16.0}, {u"ex", 8.0}};
    if (unit.isEmpty())
        return KQSVGLength {number, false};
    for (const Unit &u : units) {
        if (unit.compare(QStringView(u.name), Qt::CaseInsensitive) == 0)
            return KQSVGLength {number * u.pixels, false};
    }
    return std::nullopt;
}

double KQSVGLengthValue(QStringView text, double percentageBase, double fallback)
{
    const std::optional<KQSVGLength> length = KQSVGLength::read(text);
    // "50%" with a base of 200 gives 100. The fallback is returned as it stands, not scaled by the
    // base.
    return length ? length->resolved(percentageBase) : fallback;
}
