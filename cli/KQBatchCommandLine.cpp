/*
 * Turns the argument list of a batch run into a KQBatchOptions, and supplies the help text and
 * manual that describe the same options. Each row of the option table carries a closure that
 * checks one value and writes it straight into the options object the table was built over; an
 * empty string means accepted, other text is the refusal. Placement and style rows act on the
 * watermark appended last, so the order of arguments matters for them. Rules that span several
 * options can't be judged while reading, so parse checks them once the whole list is in. The small
 * parsers above the table return an empty optional for input they refuse and leave the wording to
 * their callers.
 */
#include "cli/KQBatchCommandLine.h"

#include "naming/KQBracedTokens.h"
#include "naming/KQExportSettings.h"
#include "naming/KQRenamePatternText.h"
#include "platform/KQFailure.h"
#include "text/KQInfoStampText.h"

#include <QColor>
#include <QRegularExpression>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Reads a decimal number in the C locale, whatever the user's language, so "1.5" parses the same
// everywhere and a comma stays free to separate parts. Blanks around the number are allowed; an
// empty part is refused.
std::optional<double> number(const QString &text)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    // Qt also parses words such as "inf" and "nan". They have to stop here: a range test written
    // as "below low or above high" is false for NaN, so takeHeight, takeMaxWidth and takeOpacity
    // would let it through, and the angle and the offsets have no range test at all.
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole numbers in base 10 that fit an int: "2.5" is refused rather than rounded, and so is a
// value too large for the type. Ranges are up to the caller.
std::optional<int> wholeNumber(const QString &text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return value;
}

// "X,Y" in percent, or "Xpx,Ypx" in photo pixels.
bool parseOffset(const QString &text, KQLayoutPlacement &placement)
{
    // Empty parts are kept by the split, so "5," gives two parts and fails later in number, while
    // "5" and "1,2,3" fail on the count here.
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return false;
    // Counts the parts given in pixels. After the loop 0 means both are percentages, 2 means both
    // are pixels, and 1 is a mix such as "20px,3%".
    int pixelParts = 0;
    double values[2];
    for (int i = 0; i < 2; ++i) {
        QString part = parts[i].trimmed();
        // The unit is cut off before the number is read: "20px" becomes "20". A blank before the
        // unit does no harm, since number trims. A part with no unit counts as percent, just like
        // one with "%".
        if (part.endsWith(QLatin1String("px"), Qt::CaseInsensitive)) {
            part.chop(2);
            ++pixelParts;
        } else if (part.endsWith(u'%')) {
            part.chop(1);
        }
        const std::optional<double> value = number(part);
        if (!value)
            return false;
        values[i] = *value;
    }
    // Mixed units cannot be kept: a watermark keeps its offset one way.
    if (pixelParts == 1)
        return false;
    // The placement is written after both parts and their units have passed, so a refused value
    // leaves the earlier offset and unit as they were. The two fields belong together: "20px,20px"
    // stored with the percentage unit would mean a fifth of the photo.
    placement.offset = {values[0], values[1]};
    placement.offsetUnit = pixelParts == 2 ? KQPositionUnitPixel : KQPositionUnitPercentage;
    return true;
}

// Takes what QColor::fromString understands: the "#" forms and the SVG colour names. That includes
// "#AARRGGBB", so a colour can carry its own alpha. An empty text gives an invalid colour and is
// refused.
std::optional<QColor> colourNamed(const QString &text)
{
    const QColor colour = QColor::fromString(text.trimmed());
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

// Comma-separated numbers, then an optional colour ("#rrggbb" or a name) as
// the last part: at least 1 and at most maxNumbers numbers.
struct NumbersAndColour
{
    // In the order typed. A successful parse leaves at least one, so callers may read the first
    // without a size check but must check the size before reading further ones.
    QList<double> numbers;
    // Empty when the value named no colour; each caller then puts in the default of its own
    // effect.
    std::optional<QColor> colour;
};

// Splits a style value into leading numbers and a closing colour. With maxNumbers 2, "10,4,red"
// gives 10 and 4 with red, and "10,red" gives 10 with red, so the colour may follow any count of
// numbers. What a number means, and its range, is the caller's affair.
std::optional<NumbersAndColour> parseNumbersAndColour(const QString &text, int maxNumbers)
{
    NumbersAndColour result;
    const QStringList parts = text.split(u',');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A part is tried as a number first and as a colour when that fails. The two can't be
        // confused: a hex colour starts with "#", and the names are words.
        if (const std::optional<double> value = number(parts[i]); value && !result.colour) {
            result.numbers << *value;
            continue;
        }
        // A part that is no number has to be the colour, so it must come last and can't stand
        // alone: "4,red,2" fails as red is not the last part, and "red" fails as there is no
        // number before it.
        if (i != parts.size() - 1 || i == 0)
            return std::nullopt;
        result.colour = colourNamed(parts[i]);
        if (!result.colour)
            return std::nullopt;
    }
    // The upper limit is checked here, once for the whole value: "1,2" given to --stroke, which
    // allows one number, parses part by part and is refused at this point.
    if (result.numbers.isEmpty() || result.numbers.size() > maxNumbers)
        return std::nullopt;
    return result;
}

// Both ends count as inside, matching the "from 1 to 100" wording of the refusals.
bool isWithin(double value, double low, double high)
{
    return value >= low && value <= high;
}

// Reads the value of --resize in any letter case. A rule sets just the fields its way needs and
// leaves the others at the defaults of KQResizeRule: "percent:50" fills percentage, "long:2048"
// fills edgeLength, "fit:800x600" fills both output sizes.
std::optional<KQResizeRule> parseResize(const QString &text)
{
    const QString rule = text.trimmed().toLower();
    if (rule == QLatin1String("keep"))
        return KQResizeRule {};
    // Compiled on the first call and kept. The pattern admits digits only, so signs, fractions and
    // blanks inside the value are refused here. The third group is optional and comes back empty
    // when there is no "xN" part.
    static const QRegularExpression form(
        QStringLiteral("^(width|height|percent|fit|long|short):(\\d+)(?:x(\\d+))?$"));
    const QRegularExpressionMatch match = form.match(rule);
    if (!match.hasMatch())
        return std::nullopt;
    const QString way = match.captured(1);
    // The digits are read as a double, not an int, so an absurdly long number ends up above the
    // limit, or as an error, instead of wrapping round to something plausible.
    const double first = match.captured(2).toDouble();
    const bool hasSecond = !match.captured(3).isEmpty();
    // The last test compares two truths: a second number must be there exactly when the way is
    // "fit". So "fit:2048" fails for want of a height and "width:800x600" fails for having one.
    // Zero fails as well, since the pattern lets "width:0" through.
    if (first <= 0 || first > 1000000 || (way == QLatin1String("fit")) != hasSecond)
        return std::nullopt;
    if (way == QLatin1String("width"))
        return KQResizeRule {.resizeWay = KQResizeByWidth, .outputWidth = first};
    if (way == QLatin1String("height"))
        return KQResizeRule {.resizeWay = KQResizeByHeight, .outputHeight = first};
    if (way == QLatin1String("percent"))
        return KQResizeRule {.resizeWay = KQResizeByPercentage, .percentage = first};
    if (way == QLatin1String("long") || way == QLatin1String("short"))
        return KQResizeRule {
            .resizeWay = way == QLatin1String("long") ? KQResizeByLongEdge : KQResizeByShortEdge,
            .edgeLength = first};
    // Reached by "fit" alone, as the other ways have returned. The first number was checked above,
    // but "fit:2048x0" gets this far and is stopped here.
    const double second = match.captured(3).toDouble();
    if (second <= 0 || second > 1000000)
        return std::nullopt;
    return KQResizeRule {.resizeWay = KQResizeFitSize, .outputWidth = first, .outputHeight = second};
}

// Folds the accepted spellings into one name per format: "JPEG" becomes "jpg" and "tif" becomes
// "tiff". formatMismatch compares against these exact names, so a new alias must be mapped here
// and not passed on as typed.
std::optional<QString> formatNamed(const QString &name)
{
    const QString format = name.trimmed().toLower();
    if (format == QLatin1String("jpg") || format == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    if (format == QLatin1String("png") || format == QLatin1String("bmp"))
        return format;
    if (format == QLatin1String("tif") || format == QLatin1String("tiff"))
        return QStringLiteral("tiff");
    if (format == QLatin1String("webp") || format == QLatin1String("avif"))
        return format;
    return std::nullopt;
}

// A take for a row that places the watermark given last.
std::function<QString(const QString &)> placing(
    KQBatchOptions &options, std::function<QString(KQLayoutPlacement &, const QString &)> take)
{
    // The closure keeps a reference to the options and looks up the last watermark when it runs,
    // not when the table is built; at that time the list is still empty. The options must
    // therefore outlive the closure.
    return [&options, take = std::move(take)](const QString &value) -> QString {
        // Besides giving the user a reason, this guards the call to last() below, which must not
        // be made on an empty list.
        if (options.watermarks.isEmpty())
            return QStringLiteral("must follow the --text or --image it places");
        // Texts and pictures are different types in one variant, each with a placement member. The
        // generic lambda is compiled for both, so a new kind of watermark needs a member of that
        // name too.
        return std::visit(
            [&](auto &watermark) { return take(watermark.placement, value); }, options.watermarks.last());
    };
}

// A take for a row that styles the text given last.
std::function<QString(const QString &)> styling(
    KQBatchOptions &options, std::function<QString(KQLayoutText &, const QString &)> take)
{
    return [&options, take = std::move(take)](const QString &value) -> QString {
        // Looks at the last watermark only: in "--text A --image b.png --stroke 3" the stroke is
        // refused although a text came earlier. The type test also has to come before std::get,
        // which throws when the variant holds a picture.
        if (options.watermarks.isEmpty() || !std::holds_alternative<KQLayoutText>(options.watermarks.last()))
            return QStringLiteral("must follow the --text it styles");
        return take(std::get<KQLayoutText>(options.watermarks.last()), value);
    };
}

// A take for a switch.
std::function<QString(const QString &)> setting(bool &target)
{
    // Holds a reference to the target flag, so the object with the flag must outlive the closure.
    // A switch can be turned on but not off again, and giving it twice changes nothing.
    return [&target](const QString &) {
        target = true;
        return QString();
    };
}

// The percentage in text, which may end in "%".
std::optional<double> percentage(QString text)
{
    // The sign is cut from the function's own copy of the text. "50", "50%" and "50 %" all give
    // 50, and the range is left to the caller.
    if (text.endsWith(u'%'))
        text.chop(1);
    return number(text);
}

QString takeFont(KQLayoutText &text, const QString &value)
{
    // The first colon parts family from style: "Nimbus Sans:Bold" gives "Nimbus Sans" and "Bold".
    // Without a colon the index is -1, for which left() returns the whole string, so the family
    // needs no special case.
    const qsizetype colon = value.indexOf(u':');
    text.fontFamily = value.left(colon).trimmed();
    // The style does need the case split: with an index of -1, mid(0) would return the whole value
    // and repeat the family as the style. An omitted style is stored as an empty string, which
    // also clears one set by an earlier --font.
    text.fontStyle = colon < 0 ? QString() : value.mid(colon + 1).trimmed();
    if (text.fontFamily.isEmpty())
        return QStringLiteral("takes FAMILY or FAMILY:STYLE, not “%1”").arg(value);
    return {};
}

QString takeColour(KQLayoutText &text, const QString &value)
{
    // "auto", "auto:LIGHT,DARK": the pair a photo picks from, white and black by default.
    const QString word = value.section(u':', 0, 0).trimmed();
    // The word before the first colon decides the form. A plain colour such as "#ff8800" has no
    // colon, so it is compared whole, doesn't match and falls through to the single colour below.
    if (word.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
        const QString pair = value.section(u':', 1);
        // Tests for the colon and not for an empty pair, so that "auto" gets white and black while
        // "auto:" with nothing after it is refused as incomplete.
        if (!value.contains(u':')) {
            text.color = Qt::white;
            text.autoDarkColor = QColor(Qt::black);
            return {};
        }
        const QStringList colours = pair.split(u',');
        // The count is checked before either part is indexed. With one or three parts both colours
        // stay empty and the same refusal below covers a wrong count and an unknown colour.
        const std::optional<QColor> light = colours.size() == 2 ? colourNamed(colours[0]) : std::nullopt;
        const std::optional<QColor> dark = colours.size() == 2 ? colourNamed(colours[1]) : std::nullopt;
        if (!light || !dark)
            return QStringLiteral("takes auto:LIGHT,DARK with two colours, not “%1”").arg(value);
        text.color = *light;
        text.autoDarkColor = *dark;
        return {};
    }
    const std::optional<QColor> colour = colourNamed(value);
    if (!colour)
        return QStringLiteral("takes #RRGGBB, a colour name or auto[:LIGHT,DARK], not “%1”").arg(value);
    text.color = *colour;
    // A fixed colour must clear the dark partner, because a value left there by an earlier
    // "--color auto" on the same text would still mark it as automatic.
    text.autoDarkColor.reset();
    return {};
}

QString takeStroke(KQLayoutText &text, const QString &value)
{
    const std::optional<NumbersAndColour> parts = parseNumbersAndColour(value, 1);
    // Indexing the first number is sound because a successful parse holds at least one, and the
    // test of parts comes first.
    if (!parts || !isWithin(parts->numbers[0], 1, 100))
        return QStringLiteral("takes WIDTH[,COLOR] with a width from 1 to 100, not “%1”").arg(value);
    // The stroke is replaced as a whole: after "--stroke 30,red", a second "--stroke 10" gives
    // width 10 in black, not in red.
    text.stroke = KQLayoutText::Stroke {
        .width = parts->numbers[0], .color = parts->colour.value_or(QColor(Qt::black))};
    return {};
}

// The first number is the width, the second the blur: "10,4,gold" sets all three parts, while
// "10,gold" leaves the blur at its default because the colour may follow the first number
// directly.
QString takeGlow(KQLayoutText &text, const QString &value)
{
    const std::optional<NumbersAndColour> parts = parseNumbersAndColour(value, 2);
    if (!parts || !isWithin(parts->numbers[0], 0, 100)
        || (parts->numbers.size() > 1 && !isWithin(parts->numbers[1], 0, 50)))
        return QStringLiteral(
            "takes WIDTH[,BLUR][,COLOR] with a width from 0 to 100 and a blur from 0 to 50, "
            "not “%1”")
            .arg(value);
    // Starts from the defaults of the Glow type and overwrites what was given, so the blur and
    // colour left out here are the very values --help prints.
    KQLayoutText::Glow glow {.width = parts->numbers[0]};
    if (parts->numbers.size() > 1)
        glow.blur = parts->numbers[1];
    glow.color = parts->colour.value_or(glow.color);
    text.glow = glow;
    return {};
}

// Numbers are taken by position, so an angle needs a blur before it. "10,4,-90,60,black" means
// offset 10, blur 4, angle -90 (stored as 270), opacity 60 and black; "10" alone keeps the
// defaults for everything but the offset.
QString takeShadow(KQLayoutText &text, const QString &value)
{
    const std::optional<NumbersAndColour> parts = parseNumbersAndColour(value, 4);
    // A failed parse gives an empty list, which must not be indexed; the test of parts at the head
    // of the condition below stops the evaluation before n[0] is read.
    const QList<double> n = parts ? parts->numbers : QList<double>();
    if (!parts || !isWithin(n[0], 0, 100) || (n.size() > 1 && !isWithin(n[1], 0, 50))
        || (n.size() > 3 && !isWithin(n[3], 0, 100)))
        return QStringLiteral(
            "takes OFFSET[,BLUR[,ANGLE[,OPACITY]]][,COLOR] with an offset from 0 to 100, a blur "
            "from 0 to 50 and an opacity from 0 to 100, not “%1”")
            .arg(value);
    KQLayoutText::Shadow shadow {.offset = n[0]};
    if (n.size() > 1)
        shadow.blur = n[1];
    // Wraps any angle into 0 up to but not including 360, which is why the angle has no range
    // check above. fmod keeps the sign of its argument, hence the added turn: -90 stays -90,
    // becomes 270 and stays 270; 450 becomes 90, then 450, then 90 again.
    if (n.size() > 2)
        shadow.angle = std::fmod(std::fmod(n[2], 360) + 360, 360);
    if (n.size() > 3)
        shadow.opacity = n[3];
    shadow.color = parts->colour.value_or(shadow.color);
    text.shadow = shadow;
    return {};
}

QString takePattern(KQLayoutText &text, const QString &value)
{
    // Splitting yields at least one part even for an empty value, which then fails as a number.
    const QStringList parts = value.split(u',');
    const std::optional<double> size = number(parts.value(0));
    // The default spacing applies when there is no comma. "20," has a second part that is empty,
    // so it is refused instead of quietly taking the default.
    const std::optional<double> spacing
        = parts.size() > 1 ? number(parts[1]) : std::optional<double>(KQLayoutText::Pattern().spacing);
    if (parts.size() > 2 || !size || !spacing || !isWithin(*size, 1, 100) || !isWithin(*spacing, 1, 100))
        return QStringLiteral("takes SIZE[,SPACING], each from 1 to 100, not “%1”").arg(value);
    text.pattern = KQLayoutText::Pattern {.size = *size, .spacing = *spacing};
    return {};
}

QString takeAnchor(KQLayoutPlacement &placement, const QString &value)
{
    // The refusal lists the names from the same KQLayoutBuilder that looks them up, so the two
    // don't have to be kept in step by hand here.
    const std::optional<KQAlignment> anchor = KQLayoutBuilder::anchorNamed(value);
    if (!anchor)
        return QStringLiteral("takes one of %1, not “%2”")
            .arg(KQLayoutBuilder::anchorNames().join(", "), value);
    placement.anchor = *anchor;
    return {};
}

QString takeOffset(KQLayoutPlacement &placement, const QString &value)
{
    if (!parseOffset(value, placement))
        return QStringLiteral("takes X,Y in percent or Xpx,Ypx in photo pixels, not “%1”").arg(value);
    return {};
}

QString takeHeight(KQLayoutPlacement &placement, const QString &value)
{
    // "5s%" or "5s": of the shorter side.
    QString text = value.trimmed();
    // The suffixes come off from the right, first "%" and then "s": "5s%" becomes "5s" and then
    // "5". The other order, "5%s", loses its "s", is left with "5%" and is refused as no number.
    if (text.endsWith(u'%'))
        text.chop(1);
    const bool isOfShortSide = text.endsWith(u's', Qt::CaseInsensitive);
    if (isOfShortSide)
        text.chop(1);
    const std::optional<double> height = number(text);
    // Zero is refused because a watermark needs some height. Values above 100 are fine, up to
    // 1000, so a watermark may be made taller than the photo.
    if (!height || *height <= 0 || *height > 1000)
        return QStringLiteral("takes a percentage of the photo height above 0, or Ns% of its shorter side, "
                              "not “%1”")
            .arg(value);
    placement.height = *height;
    // Written on every accepted value, also when false, so that a later "--height 5" undoes the
    // short-side meaning of an earlier "--height 5s" on the same watermark.
    placement.isHeightOfShortSide = isOfShortSide;
    return {};
}

QString takeMaxWidth(KQLayoutPlacement &placement, const QString &value)
{
    // The upper end is 100 here while --height goes to 1000: this value is a limit against the
    // photo's width, not a size.
    const std::optional<double> width = percentage(value);
    if (!width || *width <= 0 || *width > 100)
        return QStringLiteral("takes a percentage of the photo width above 0 and at most 100, not “%1”")
            .arg(value);
    placement.maxWidth = *width;
    return {};
}

// The words of KQLayoutText::Alignment, in its order.
constexpr const char *alignmentWords[] = {"left", "center", "right"};

QString takeAlignment(KQLayoutText &text, const QString &value)
{
    // Lower-casing lets the words be typed in any case. "centre" is taken too, although the help
    // and the refusal show "center" alone.
    const QString name = value.trimmed().toLower();
    if (name == QLatin1String("left"))
        text.alignment = KQLayoutText::Alignment::Left;
    else if (name == QLatin1String("center") || name == QLatin1String("centre"))
        text.alignment = KQLayoutText::Alignment::Center;
    else if (name == QLatin1String("right"))
        text.alignment = KQLayoutText::Alignment::Right;
    else
        return QStringLiteral("takes left, center or right, not “%1”").arg(value);
    return {};
}

// The refusal of the first name in braces that is no field, with the field
// it most likely misspells; empty when every name is known.
QString unknownFieldProblem(const QStringList &unknown, const QStringList &fields,
    const std::function<QString(const QString &, Qt::CaseSensitivity)> &spelling)
{
    // Shared by --text and --name, which pass in their own field list and spelling function. Just
    // the first unknown name is reported, so a value with two mistakes takes two rounds to mend.
    if (unknown.isEmpty())
        return {};
    // The name is what stood between the braces, with a format after a colon still attached, such
    // as "Date:2". The lookups below use the part before the first colon.
    const QString name = unknown.first();
    // "{Date}" in a name means the shooting date, as "{DATE}" does in a text.
    QString closest = spelling(name.section(u':', 0, 0), Qt::CaseInsensitive);
    // Guessing by similarity comes second. A name that is right in the other option's spelling has
    // one definite counterpart, which is a better hint than whichever field merely looks alike.
    if (closest.isEmpty())
        closest = KQClosestName(name.section(u':', 0, 0), fields);
    // When the suggestion equals what was typed, the field itself exists and proposing it again
    // would help nobody; the trouble is then the format, handled next. The two-argument arg()
    // fills both places in one pass, so a "%2" typed by the user inside the braces is shown as it
    // is and not replaced.
    if (!closest.isEmpty() && closest != name.section(u':', 0, 0))
        return QStringLiteral("has no field “{%1}”; did you mean “{%2}”?").arg(name, closest);
    // With "{DATE:9}", once DATE has proved to be a field, this reports format "9" for "{DATE}".
    // Everything after the first colon counts as the format, including further colons.
    if (name.contains(u':'))
        return QStringLiteral("has no format “%1” for “{%2}”; formats are :0 to :3 and :yyyy-MM-dd (dates)")
            .arg(name.section(u':', 1), name.section(u':', 0, 0));
    // Nothing close was found, so the full list of fields is the best help left.
    QStringList braced;
    for (const QString &field : fields)
        braced << u'{' + field + u'}';
    return QStringLiteral("has no field “{%1}”; the fields are %2").arg(name, braced.join(u' '));
}

// Reads AMOUNT[,RADIUS]. "1.5" keeps the default radius and "1.5,2" sets both; there is no way to
// give a radius alone, since the amount comes first and can't be empty.
std::optional<KQSharpening> parseSharpening(const QString &text)
{
    KQSharpening sharpening {
        .amount = KQOutputDefaults::sharpenAmount, .radius = KQOutputDefaults::sharpenRadius};
    // The value of --sharpen may be left out, and an empty text stands for that: the option then
    // means sharpening with the default amount and radius.
    if (text.trimmed().isEmpty())
        return sharpening;
    const QStringList parts = text.split(u',');
    const std::optional<double> amount = number(parts[0]);
    const std::optional<double> radius
        = parts.size() > 1 ? number(parts[1]) : std::optional<double>(sharpening.radius);
    if (parts.size() > 2 || !amount || !radius || !isWithin(*amount, 0.01, 5) || !isWithin(*radius, 0.1, 10))
        return std::nullopt;
    sharpening.amount = *amount;
    sharpening.radius = *radius;
    return sharpening;
}

QString takeOpacity(KQLayoutPlacement &placement, const QString &value)
{
    // Stored as the percentage itself, not as a fraction: "60%" is kept as 60. Zero is allowed,
    // unlike for the height and the maximum width.
    const std::optional<double> opacity = percentage(value);
    if (!opacity || *opacity < 0 || *opacity > 100)
        return QStringLiteral("takes a percentage from 0 to 100, not “%1”").arg(value);
    placement.opacity = *opacity;
    return {};
}

QString takeAngle(KQLayoutPlacement &placement, const QString &value)
{
    // Any finite number is accepted and kept as typed, negative or beyond a full turn. Unlike the
    // shadow's angle it is not wrapped into one turn here.
    const std::optional<double> angle = number(value);
    if (!angle)
        return QStringLiteral("takes degrees, not “%1”").arg(value);
    placement.angle = *angle;
    return {};
}

// An unknown word gives an empty result and not some fallback answer. These answers decide whether
// existing files are written over, so a typing mistake has to end as a refusal.
std::optional<KQBatchOptions::OnExists> answerNamed(const QString &name)
{
    const QString answer = name.toLower();
    if (answer == QLatin1String("rename"))
        return KQBatchOptions::OnExists::Rename;
    if (answer == QLatin1String("replace"))
        return KQBatchOptions::OnExists::Replace;
    if (answer == QLatin1String("stop"))
        return KQBatchOptions::OnExists::Stop;
    if (answer == QLatin1String("skip"))
        return KQBatchOptions::OnExists::Skip;
    if (answer == QLatin1String("update"))
        return KQBatchOptions::OnExists::Update;
    return std::nullopt;
}

// The words live in KQExportWords, which also supplies the word that --help prints for the
// default.
std::optional<KQMetadataStrip> stripNamed(const QString &name)
{
    return KQExportWords::stripNamed(name);
}

std::optional<KQTiffCompression> compressionNamed(const QString &name)
{
    return KQExportWords::compressionNamed(name);
}

// "Artist=NAME", "Copyright=TEXT" or "Keywords=A,B,C" (field names in any case).
QString takeField(KQMetadataFields &fields, const QString &value)
{
    const qsizetype equals = value.indexOf(u'=');
    const QString field = value.left(equals).trimmed().toLower();
    const QString text = value.mid(equals + 1).trimmed();
    const QString problem
        = QStringLiteral("takes Artist=NAME, Copyright=TEXT or Keywords=A,B,…, not “%1”").arg(value);
    // An empty text is refused, so --set can replace a field but not ask for an empty one.
    if (equals < 0 || text.isEmpty())
        return problem;
    if (field == QLatin1String("artist")) {
        fields.artist = text;
    } else if (field == QLatin1String("copyright")) {
        fields.copyright = text;
    } else if (field == QLatin1String("keywords")) {
        for (const QString &keyword : text.split(u',')) {
            if (!keyword.trimmed().isEmpty() && !fields.keywords.contains(keyword.trimmed()))
                fields.keywords << keyword.trimmed();
        }
    } else {
        return problem;
    }
    return {};
}

// What the metadata and format options ask that the chosen format cannot
// give; empty when they fit.
QString formatMismatch(const KQBatchOptions &o)
{
    // Has to run after all arguments are read: "--depth 16 --format png" is fine, yet at the
    // moment --depth is read the format may still be one that can't hold 16 bits. The first
    // conflict found is returned, so the order of the checks decides which one the user sees.
    const KQOutputOptions &output = o.output.outputOptions;
    const QString &format = o.output.exportFormat;
    if (output.keepsDeepSamples && format != QLatin1String("png") && format != QLatin1String("tiff"))
        return QStringLiteral("--depth 16 is for PNG and TIFF outputs (--format png or tiff)");
    // Uses the separate flag because the compression field has a value from the start; looking at
    // the field alone could not tell a typed default from an untouched one.
    if (o.isTiffCompressionGiven && format != QLatin1String("tiff"))
        return QStringLiteral("--tiff-compression needs --format tiff");
    // Both options fit TIFF each on its own and so pass the checks above; it is the pair that
    // can't work, as JPEG compression has no room for 16-bit samples here.
    if (output.keepsDeepSamples && output.tiffCompression == KQTiffCompression::Jpeg)
        return QStringLiteral("--tiff-compression jpeg holds 8 bits a sample: not with --depth 16");
    if (output.keepsPngMetadata && format != QLatin1String("png"))
        return QStringLiteral("--keep-metadata is for PNG outputs (--format png); the other formats but BMP "
                              "keep the metadata anyway");
    // The fields are filled by --set alone, so a plain BMP run without that option isn't bothered
    // by this.
    if (!output.fields.isEmpty() && format == QLatin1String("bmp"))
        return QStringLiteral("--set: BMP files hold no metadata");
    return {};
}

// A default as --help shows it.
QString shown(double value)
{
    // The default number format drops needless zeros, so a default of 100.0 shows as "100" and 0.5
    // as "0.5". It keeps six significant digits, which matters if a default ever needs more.
    return QString::number(value);
}

// Uses the words for the two commonest defaults and "#rrggbb" for the rest. That form leaves out
// alpha, so a half-transparent default would be shown as if it were opaque.
QString colourShown(const QColor &colour)
{
    if (colour == QColor(Qt::white))
        return QStringLiteral("white");
    if (colour == QColor(Qt::black))
        return QStringLiteral("black");
    return colour.name();
}

// The anchors in reading order, the default marked.
QString anchorHelp()
{
    QStringList names;
    // Uses the default anchor's enum value as an index, so anchorNames must list its names in the
    // order of KQAlignment. An index outside the list gives an empty string, and then no anchor is
    // marked as the default.
    const QString anchorByDefault = KQLayoutBuilder::anchorNames().value(KQLayoutPlacement().anchor);
    for (const char *name :
        {"top-left", "top", "top-right", "left", "center", "right", "bottom-left", "bottom", "bottom-right"})
        names << (QLatin1String(name) == anchorByDefault ? QStringLiteral("%1 (default)").arg(name)
                                                         : QString::fromLatin1(name));
    return names.join(QLatin1String(", "));
}

} // namespace

// Builds the rows afresh over the given options. The closures hold references into that object, so
// it must stay alive and in place for as long as the table is read. Adding an option means one row
// here, plus a check in parse if it depends on other options.
KQCommandLineOptions KQBatchCommandLine::optionTable(KQBatchOptions &o)
{
    // The defaults --help tells of.
    const KQExportSettings defaults;
    // This and the objects below are built with nothing set, purely to read their defaults into
    // the help strings. A default changed in its type thus shows up in --help without an edit
    // here.
    const KQLayoutPlacement placement;
    const KQLayoutText text;
    const KQLayoutText::Glow glow;
    const KQLayoutText::Shadow shadow;
    // One row per option, in the order --help shows them. A take returns the
    // problem with its value, worded to follow the option's name.
    return KQCommandLineOptions({
        {.heading = QStringLiteral("Input:")},
        {.name = "--recursive",
            .shortName = "-r",
            .help = "take pictures from sub-folders of FOLDER too",
            .take = setting(o.isRecursive)},

        {.heading = QStringLiteral("\nWatermarks (repeatable; each is followed by its own options):")},
        {.name = "--text",
            .valueForm = "TEXT",
            .help
            = "a text; fields in braces take each photo's values: {NAME} file name, {COUNTER} number in the "
              "list, {MODEL} camera, {EXPOSURE}, {FNUMBER}, {ISO}, {FOCAL}, {DATE} and {TIME} of shooting, "
              "{C_DATE} and {M_DATE} of the file (or as --name spells them: {Model}, {Date Shot} and so on); "
              ":0 to :3 "
              "pick a date or time format ({DATE:2}), :yyyy-MM-dd an ISO date; an unknown field is refused; "
              "\\n starts a new line",
            .take =
                [&o](const QString &value) {
                    if (value.isEmpty())
                        return QStringLiteral("needs some text");
                    QString text = value;
                    // The user types a backslash and an "n", which the shell normally passes on as
                    // two characters; they become one real line break. This comes before the field
                    // check, so both the check and the stored text see the final form.
                    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
                    // Fields are checked before the watermark is added, so a misspelt one is
                    // refused at the command line instead of turning up in the finished photos.
                    if (const QString problem = unknownFieldProblem(KQInfoStampText::unknownNames(text),
                            KQInfoStampText::fieldNames(), KQTextSpellingOfField);
                        !problem.isEmpty())
                        return problem;
                    // Appending makes this text the target of the placement and style options that
                    // follow, until the next --text or --image. Everything but the text starts at
                    // its default.
                    o.watermarks << KQLayoutText {.text = text};
                    return QString();
                }},
        {.name = "--image",
            .valueForm = "FILE",
            .help = "a picture (a logo), drawn with its transparency; an SVG, PDF or EPS logo is drawn sharp "
                    "at every size",
            .take =
                [&o](const QString &value) {
                    if (value.isEmpty())
                        return QStringLiteral("needs a file");
                    // Sets the height on purpose: the default in KQLayoutPlacement is the one for
                    // texts, and pictures have their own. The path is just stored at this point;
                    // the file is not opened here.
                    o.watermarks << KQLayoutImage {
                        .path = value, .placement = {.height = KQLayoutImage::defaultHeight}};
                    return QString();
                },
            .bytes = KQCommandLineOption::Bytes::Kept},

        {.heading = QStringLiteral("  Placement of the watermark given last:")},
        {.name = "--anchor",
            .valueForm = "NAME",
            .help = anchorHelp(),
            .take = placing(o, takeAnchor),
            .choices = KQLayoutBuilder::anchorNames()},
        {.name = "--offset",
            .valueForm = "X,Y",
            .help
            = QStringLiteral("distance from the anchor, inwards, in percent of the photo's width and height "
                             "(default %1,%2); Xpx,Ypx in photo pixels instead")
                  .arg(shown(placement.offset.x()), shown(placement.offset.y())),
            .take = placing(o, takeOffset)},
        {.name = "--height",
            .valueForm = "PERCENT",
            .help
            = QStringLiteral("height as a percentage of the photo's height (default %1 for a text, %2 for a "
                             "picture), of all its lines; Ns% in percent of the photo's shorter side, so "
                             "that portraits and landscapes get the same size (not kept in a saved "
                             "profile)")
                  .arg(shown(placement.height), shown(KQLayoutImage::defaultHeight)),
            .take = placing(o, takeHeight)},
        {.name = "--opacity",
            .valueForm = "PERCENT",
            .help = QStringLiteral("0 to 100 (default %1)").arg(shown(placement.opacity)),
            .take = placing(o, takeOpacity)},
        {.name = "--angle",
            .valueForm = "DEGREES",
            .help
            = QStringLiteral("turned clockwise about its centre (default %1)").arg(shown(placement.angle)),
            .take = placing(o, takeAngle)},

        {.heading = QStringLiteral("  Style of the text given last (numbers as in the properties panel):")},
        {.name = "--font",
            .valueForm = "FAMILY[:STYLE]",
            .help = "font family and face (\"Nimbus Sans:Bold\"); a family that is not installed is drawn "
                    "with the one the system puts in its place (Helvetica: Nimbus Sans)",
            .take = styling(o, takeFont)},
        {.name = "--color",
            .valueForm = "COLOR|auto[:LIGHT,DARK]",
            .help
            = QStringLiteral("#RRGGBB or a colour name (default %1); auto takes the dark colour of the "
                             "pair (white,black by default) on light parts of each photo, the light one "
                             "on dark parts, and gives a stroke the other")
                  .arg(colourShown(text.color)),
            .take = styling(o, takeColour)},
        {.name = "--stroke",
            .valueForm = "WIDTH[,COLOR]",
            .help = QStringLiteral("outline, width 1 to 100, %1 by default")
                        .arg(colourShown(KQLayoutText::Stroke().color)),
            .take = styling(o, takeStroke)},
        {.name = "--glow",
            .valueForm = "WIDTH[,BLUR][,COLOR]",
            .help = QStringLiteral("glow, width 0 to 100 (blur 0 to 50, default %1), %2 by default")
                        .arg(shown(glow.blur), colourShown(glow.color)),
            .take = styling(o, takeGlow)},
        {.name = "--shadow",
            .valueForm = "OFFSET[,BLUR[,ANGLE[,OPACITY]]][,COLOR]",
            .help = QStringLiteral(
                "drop shadow: offset 0 to 100, blur 0 to 50 (default %1), the direction it falls in "
                "degrees clockwise from up (default %2, lower right), opacity in percent (default "
                "%3), %4 by default; not with --glow")
                        .arg(shown(shadow.blur), shown(shadow.angle), shown(shadow.opacity),
                            colourShown(shadow.color)),
            .take = styling(o, takeShadow)},
        {.name = "--pattern",
            .valueForm = "SIZE[,SPACING]",
            .help
            = QStringLiteral("repeat the text over the whole photo: letter height 1 to 100 (in 1/300 of the "
                             "photo height), spacing 1 to 100 (default %1)")
                  .arg(shown(KQLayoutText::Pattern().spacing)),
            .take = styling(o, takePattern)},
        {.heading
            = QStringLiteral("  Later watermarks are drawn over earlier ones, patterns under all others.\n"
                             "  One watermark fits photos of any size and orientation: it keeps its place\n"
                             "  relative to the photo.")},

        {.heading = QStringLiteral("\nOutput:")},
        {.name = "--out",
            .valueForm = "DIR",
            .help = "the output folder; made when it does not exist",
            .take =
                [&o](const QString &value) {
                    o.outputFolder = value;
                    return QString();
                },
            .bytes = KQCommandLineOption::Bytes::Kept},
        {.name = "--format",
            .valueForm = "FORMAT",
            .help = QStringLiteral("%1 (default), png, bmp, tiff, webp or avif").arg(defaults.exportFormat),
            .take =
                [&o](const QString &value) {
                    const std::optional<QString> format = formatNamed(value);
                    if (!format)
                        return QStringLiteral("takes jpg, png, bmp, tiff, webp or avif, not “%1”").arg(value);
                    o.output.exportFormat = *format;
                    return QString();
                },
            .choices = {"jpg", "png", "bmp", "tiff", "webp", "avif"}},
        {.name = "--quality",
            .valueForm = "N",
            .help = QStringLiteral("JPEG, WebP and AVIF quality 1 to 100 (default %1)").arg(defaults.quality),
            .take =
                [&o](const QString &value) {
                    // A fraction such as "85.5" is refused and not rounded. The quality is
                    // accepted with any format, since no check in this code ties it to one.
                    const std::optional<int> quality = wholeNumber(value);
                    if (!quality || *quality < 1 || *quality > 100)
                        return QStringLiteral("takes a whole number from 1 to 100, not “%1”").arg(value);
                    o.output.quality = *quality;
                    return QString();
                }},
        {.name = "--resize",
            .valueForm = "RULE",
            .help
            = "keep (default), width:N, height:N, percent:N, fit:WxH (scaled up or down to fit the box), "
              "long:N or short:N (the longer or the shorter side N pixels)",
            .take =
                [&o](const QString &value) {
                    const std::optional<KQResizeRule> rule = parseResize(value);
                    if (!rule)
                        return QStringLiteral(
                            "takes keep, width:N, height:N, percent:N, fit:WxH, long:N or short:N, "
                            "not “%1”")
                            .arg(value);
                    o.output.resizeRule = *rule;
                    return QString();
                }},
        {.name = "--name",
            .valueForm = "PATTERN",
            .help = QStringLiteral(
                "output file name without extension (default %1); {Name}, {name}, {NAME}: the photo's name "
                "as it is, in lower or in upper case; {1}, {01}, {001}, {0001}: its number in the list, "
                "zero-padded; {Date Created}, {Date Modified}: the file's date; {Date Shot}: the shooting "
                "date; :0 to :3 pick the format: the locale's medium date (default), MM dd, MM-dd-yyyy, "
                "MM/dd/yyyy (\"/\" becomes \"-\" in names), :yyyy-MM-dd an ISO date; {Time Shot}: the "
                "shooting time, HH-mm-ss (:0 to :3: HH:mm:ss, HH mm, HH-mm-ss, HH/mm/ss); {Model}: the "
                "camera; "
                "the fields as --text spells them ({MODEL}, {DATE}, {TIME}, {C_DATE}, {M_DATE}) are taken "
                "too; "
                "other text is kept as it is, an unknown name in braces is refused")
                        .arg(defaults.namePattern),
            .take =
                [&o](const QString &value) {
                    if (value.isEmpty())
                        return QStringLiteral("needs a pattern");
                    // The same check as for --text, with the roles swapped: the fields are the
                    // tokens of file names and the spelling function leads to those, so the hint
                    // is worded the way --name writes them.
                    if (const QString problem = unknownFieldProblem(KQRenamePatternText::unknownNames(value),
                            KQRenamePatternText::tokenNames(), KQNameSpellingOfField);
                        !problem.isEmpty())
                        return problem;
                    o.output.namePattern = value;
                    return QString();
                }},
        {.name = "--on-exists",
            .valueForm = "ANSWER",
            .help
            = "when an output file was there before the run: rename (add _001, _002, ... from then on), "
              "replace, skip (leave it alone and skip the photo, for a re-run after adding photos: photos "
              "keep the names an earlier run gave them and new photos take free ones), update (as skip, but "
              "a photo changed since its output was written is drawn again into it) or stop; without it the "
              "run stops at the first such file. Photos of one name never write over each other: the second "
              "gets a free variant",
            .take =
                [&o](const QString &value) {
                    const std::optional<KQBatchOptions::OnExists> answer = answerNamed(value);
                    if (!answer)
                        return QStringLiteral("takes rename, replace, skip, update or stop, not “%1”")
                            .arg(value);
                    o.output.onExists = *answer;
                    return QString();
                },
            .choices = {"rename", "replace", "skip", "update", "stop"}},
        {.name = "--background",
            .valueForm = "COLOR",
            .help
            = QStringLiteral("#RRGGBB or a colour name that transparent photos are laid on in a JPEG or BMP, "
                             "which cannot hold transparency (default %1)")
                  .arg(colourShown(defaults.background)),
            .take =
                [&o](const QString &value) {
                    const std::optional<QColor> colour = colourNamed(value);
                    if (!colour)
                        return QStringLiteral("takes #RRGGBB or a colour name, not “%1”").arg(value);
                    o.output.background = *colour;
                    return QString();
                }},
        {.name = "--allow-large",
            .help = "write photos whose output would have more than 400,000,000 pixels; without it they are "
                    "left out and the others written",
            .take = setting(o.isLargeAllowed)},
        {.name = "--jobs",
            .valueForm = "N",
            .help
            = "photos worked on at once (default: the number of cores, fewer when memory is short); the "
              "files are the same whatever N is",
            .take =
                [&o](const QString &value) {
                    const std::optional<int> jobs = wholeNumber(value);
                    // Zero is refused and doesn't mean "choose for me"; leaving the option out
                    // does that.
                    if (!jobs || *jobs < 1 || *jobs > 1024)
                        return QStringLiteral("takes a whole number from 1 to 1024, not “%1”").arg(value);
                    o.jobs = *jobs;
                    return QString();
                }},
        {.name = "--dry-run",
            .help = "print where each photo would go; write nothing",
            .take = setting(o.isDryRun)},
        {.name = "--json",
            .help = "print a JSON line per photo and one summary line",
            .take = setting(o.isJson)},
        {.name = "--verbose",
            .shortName = "-v",
            .help = "say which font each text is drawn in",
            .take = setting(o.isVerbose)},
        {.name = "--quiet",
            .help = "leave out the closing line that says what was written, when all went well",
            .take = setting(o.isQuiet)},
        {.name = "--timings",
            .help = "print at the end the seconds spent reading, decoding, converting colours, resampling, "
                    "drawing, encoding, writing metadata and writing files, each summed over the jobs (with "
                    "--json, a \"timings\" object in the summary line)",
            .take = setting(o.isTimed)},

        {.name = "--min-size",
            .valueForm = "WxH",
            .help = "leave watermarks off photos whose output is smaller than WxH (its long side below the "
                    "larger number or its short side below the smaller), such as thumbnails; they are still "
                    "written, and the summary counts them",
            .take =
                [&o](const QString &value) {
                    const std::optional<QSize> size = KQExportWords::sizeNamed(value);
                    // Two checks, as a size can be read and still have a side of zero: isEmpty is
                    // true when either side is not positive, so "0x600" is caught here.
                    if (!size || size->isEmpty())
                        return QStringLiteral("takes WxH with sides from 1 to 100000, not “%1”").arg(value);
                    o.output.outputOptions.minimumMarkedSize = *size;
                    return QString();
                }},

        {.heading = QStringLiteral("\nMetadata and formats:")},
        {.name = "--strip",
            .valueForm = "WHAT",
            .help = QStringLiteral("none, gps: leave out the location, or all: leave out EXIF, IPTC and XMP "
                                   "(default %1); the colour profile is kept either way")
                        .arg(KQExportWords::of(KQOutputOptions {}.strip)),
            .take =
                [&o](const QString &value) {
                    const std::optional<KQMetadataStrip> strip = stripNamed(value);
                    if (!strip)
                        return QStringLiteral("takes none, gps or all, not “%1”").arg(value);
                    o.output.outputOptions.strip = *strip;
                    return QString();
                },
            .choices = {"none", "gps", "all"}},
        {.name = "--set",
            .valueForm = "FIELD=VALUE",
            .help = "write Artist=NAME, Copyright=TEXT or Keywords=A,B,... into every output's EXIF and XMP, "
                    "and the IPTC of JPEG and TIFF outputs, over the photo's own (repeatable)",
            .take = [&o](const QString &value) { return takeField(o.output.outputOptions.fields, value); }},
        {.name = "--keep-metadata",
            .help
            = "PNG outputs keep the photo's EXIF and XMP too (eXIf and iTXt chunks); without it they keep "
              "the colour profile and what --set writes only",
            .take = setting(o.output.outputOptions.keepsPngMetadata)},
        {.name = "--tiff-compression",
            .valueForm = "NAME",
            .help = QStringLiteral("none, lzw, deflate or jpeg (at --quality) (default %1)")
                        .arg(KQExportWords::of(KQOutputOptions {}.tiffCompression)),
            .take =
                [&o](const QString &value) {
                    const std::optional<KQTiffCompression> compression = compressionNamed(value);
                    if (!compression)
                        return QStringLiteral("takes none, lzw, deflate or jpeg, not “%1”").arg(value);
                    o.output.outputOptions.tiffCompression = *compression;
                    // Notes that the option was typed at all, even with the default's own name,
                    // for the check against the format in formatMismatch.
                    o.isTiffCompressionGiven = true;
                    return QString();
                },
            .choices = {"none", "lzw", "deflate", "jpeg"}},
        {.name = "--depth",
            .valueForm = "BITS",
            .help = QStringLiteral("16: photos of 16 bits a sample stay 16-bit in PNG and TIFF outputs; 8: "
                                   "every output has 8 (default %1)")
                        .arg(KQOutputOptions {}.keepsDeepSamples ? 16 : 8),
            .take =
                [&o](const QString &value) {
                    const std::optional<int> bits = wholeNumber(value);
                    if (!bits || (*bits != 8 && *bits != 16))
                        return QStringLiteral("takes 8 or 16, not “%1”").arg(value);
                    // Writes the flag for both values, so a later "--depth 8" takes back an
                    // earlier "--depth 16".
                    o.output.outputOptions.keepsDeepSamples = *bits == 16;
                    return QString();
                },
            .choices = {"8", "16"}},
        {.name = "--all-pages",
            .help = "every page of a PDF is a photo (named NAME_page01, NAME_page02, ...); without it, the "
                    "first page only",
            .take = setting(o.takesAllPages)},

        {.heading = QStringLiteral("\nRe-runs, trees, sizes and texts:")},
        {.name = "--keep-tree",
            .help
            = "with -r: each photo goes into the same sub-folder of DIR as it was found in below its input "
              "folder (made as needed), so equal names in different folders do not meet",
            .take = setting(o.output.keepsTree)},
        {.name = "--no-enlarge",
            .help = "never make a photo larger than it is, whatever --resize says",
            .take = setting(o.isNoEnlarge)},
        {.name = "--sharpen",
            .valueForm = "AMOUNT[,RADIUS]",
            .help = QStringLiteral(
                "an unsharp mask for photos made smaller: amount 0.01 to 5 (default %1), radius 0.1 "
                "to 10 pixels of a 2000-pixel output (default %2), scaled to each output's size")
                        .arg(shown(KQOutputDefaults::sharpenAmount), shown(KQOutputDefaults::sharpenRadius)),
            .take =
                [&o](const QString &value) {
                    const std::optional<KQSharpening> sharpening = parseSharpening(value);
                    if (!sharpening)
                        return QStringLiteral(
                            "takes AMOUNT[,RADIUS], an amount from 0.01 to 5 and a radius from 0.1 to 10, "
                            "not “%1”")
                            .arg(value);
                    o.output.sharpening = *sharpening;
                    return QString();
                },
            .isValueOptional = true},
        {.name = "--align",
            .valueForm = "NAME",
            .help = QStringLiteral("of the text given last: left, center or right, how its lines line up "
                                   "(default %1)")
                        .arg(alignmentWords[int(KQLayoutText {}.alignment)]),
            .take = styling(o, takeAlignment),
            .choices = {"left", "center", "right"}},
        {.name = "--max-width",
            .valueForm = "PERCENT",
            .help
            = "of the watermark given last: at most this percentage of the photo's width, made smaller on "
              "photos where it would be wider (a long line on a portrait; not kept in a saved profile)",
            .take = placing(o, takeMaxWidth)},
        {.name = "--replace",
            .valueForm = "OLD=NEW",
            .help
            = "with --profile, repeatable: put NEW in place of OLD in the profile's texts (\"Your Name=A. "
              "Photographer\")",
            .take =
                [&o](const QString &value) {
                    const qsizetype equals = value.indexOf(u'=');
                    // One test covers both bad forms: -1 when there is no equals sign and 0 when
                    // nothing stands before it. An empty old text would have no definite place in
                    // a profile's text, so it can't be replaced.
                    if (equals <= 0)
                        return QStringLiteral("takes OLD=NEW with some old text, not “%1”").arg(value);
                    // Both halves are kept exactly as typed, blanks included. The new text may be
                    // empty, so "Draft=" takes the word out, and it may hold further equals signs,
                    // as the split is at the first. The list keeps the order in which the options
                    // were given.
                    o.replacements.append({value.left(equals), value.mid(equals + 1)});
                    return QString();
                }},
        {.name = "--list-fonts",
            .help = "print every font family and face that --font takes, as FAMILY:STYLE, and exit",
            .take = setting(o.isListFonts)},

        {.heading = QStringLiteral(
             "\nLists of photos, and shares of a run for several machines:\n"
             "  A PHOTO given as - reads the paths of photos from the standard input, one a\n"
             "  line, and @FILE reads them from FILE; empty lines are left out. Give a photo\n"
             "  whose name is - or starts with @ as ./- or ./@NAME.")},
        {.name = "--null",
            .shortName = "-0",
            .help
            = "the paths in the lists of - and @FILE end with a NUL byte (find -print0), not a new line",
            .take = setting(o.isNulSeparated)},
        {.name = "--shard",
            .valueForm = "K/N",
            .help
            = "write only the K-th of N equal shares of the photos (in the run's photo order) under the "
              "names and numbers the whole run gives them, so that N shards given the same photos write into "
              "one folder what one run writes, in any order and on any machines; --on-exists is about files "
              "at the shard's own names only",
            .take =
                [&o](const QString &value) {
                    const std::optional<KQBatchShard> shard = KQBatchShard::parse(value);
                    if (!shard)
                        return QStringLiteral(
                            "takes K/N with 1 ≤ K ≤ N (2/4: the second of four shares), not “%1”")
                            .arg(value);
                    o.shard = *shard;
                    return QString();
                }},

        {.heading
            = QStringLiteral("\nProfiles (saved layouts: the built-in ones and those saved in the editor):")},
        {.name = "--profile",
            .valueForm = "P",
            .help
            = "the watermarks of profile P: a package folder (NAME.ovlt) or the name of a built-in or saved "
              "profile (\"Classic Copyright\", \"Text/Bold Corner\"); watermarks given with --text and "
              "--image "
              "are drawn over it",
            .take =
                [&o](const QString &value) {
                    if (value.isEmpty())
                        return QStringLiteral("needs a profile name or package");
                    // A second profile is refused, where most options with a value let the later
                    // one win. The test can rely on the stored name being non-empty after a first
                    // use because an empty value was turned down just above.
                    if (!o.profile.isEmpty())
                        return QStringLiteral("can be given once");
                    o.profile = value;
                    return QString();
                },
            .bytes = KQCommandLineOption::Bytes::Kept},
        {.name = "--list-profiles",
            .help = "print every profile, group and name, and exit",
            .take = setting(o.isListProfiles)},
        {.name = "--save-profile",
            .valueForm = "NAME",
            .help = "save the watermarks of this command line as the profile NAME of \"My Profiles\" (with a "
                    "preview); with no photos and no --out nothing else is done",
            .take =
                [&o](const QString &value) {
                    o.saveProfileName = value;
                    // A flag of its own, so that the request to save is known even if the name
                    // given is empty; the name alone could not tell that from the option being
                    // absent.
                    o.isSaveProfile = true;
                    return QString();
                }},

        {.heading = QString()},
        {.name = "--help",
            .shortName = "-h",
            .help = "show this help and exit",
            .take = setting(o.isHelp),
            .endsReading = true},
        {.name = "--version",
            .help = "show the version and exit",
            .take = setting(o.isVersion),
            .endsReading = true},
    });
}

// Reads the arguments, then applies the rules that span options, stopping at the first one broken.
// The result is empty for a refused command line; otherwise it is ready for the caller, who must
// still look at the help, version and listing flags before starting a run.
std::optional<KQBatchOptions> KQBatchCommandLine::parse(const QStringList &arguments, QString *error)
{
    // Declared before the table, whose closures write into it, and so destroyed after it. Once the
    // table has been read, this object holds the result; the table itself is of no further use.
    KQBatchOptions options;
    const KQCommandLineOptions table = optionTable(options);
    // Arguments that are not options are collected as inputs in the order given. They are not
    // looked up on disk here, and entries such as "-" or "@FILE" are stored like any other.
    if (!table.read(
            arguments, [&options](const QString &operand) { options.inputs << operand; }, error))
        return std::nullopt;
    auto fail = [&](const QString &message) -> std::optional<KQBatchOptions> {
        return KQFail(error, message, std::nullopt);
    };

    // Requests for information leave before the checks below, so "--help" or "--list-fonts" works
    // with no photos and no output folder, and even beside options that contradict each other.
    if (options.isHelp || options.isVersion || options.isListProfiles || options.isListFonts)
        return options;
    // Has to wait until reading is over: each --resize stores a whole new rule, so a flag set on
    // the rule while reading would be lost in "--no-enlarge --resize long:2048" but kept in the
    // reverse order.
    options.output.resizeRule.neverEnlarges = options.isNoEnlarge;
    if (options.output.keepsTree && !options.isRecursive)
        return fail(QStringLiteral("--keep-tree needs -r (--recursive): only sub-folders make a tree"));
    if (!options.replacements.isEmpty() && options.profile.isEmpty())
        return fail(QStringLiteral("--replace needs --profile: it changes the texts of a profile"));
    // A profile counts as a source of watermarks too, so "--profile A --save-profile B" is
    // accepted without any --text or --image.
    if (options.isSaveProfile && options.watermarks.isEmpty() && options.profile.isEmpty())
        return fail(QStringLiteral("--save-profile needs watermarks (--text, --image or --profile) to save"));
    // Saving a profile needs no photos; with photos it is followed by the run.
    if (options.isSaveProfile && options.inputs.isEmpty() && options.outputFolder.isEmpty())
        return options;
    // Also reached by a save that names an output folder but no photos, or photos but no folder:
    // one of the two shows that a run was meant, so the missing half is reported instead of just
    // saving the profile.
    if (options.inputs.isEmpty())
        return fail(QStringLiteral("no photos given"));
    if (options.outputFolder.isEmpty())
        return fail(QStringLiteral("no output folder given (--out DIR)"));
    // Comes last, so a missing photo or folder is reported before a format conflict. A command
    // that just saves a profile has returned by now, so its format options are not compared.
    if (const QString mismatch = formatMismatch(options); !mismatch.isEmpty())
        return fail(mismatch);
    return options;
}

// Everything but the option list, which helpText joins on from the table. The prose repeats
// behaviour set elsewhere, such as option names and exit codes, so it must be edited by hand when
// they change. The raw strings keep their line breaks as typed and end at the first closing
// bracket followed by a double quote, so that pair can't appear inside the text; a backslash and
// "n" in an example stay two characters, as the user has to type them.
KQCommandLineManual KQBatchCommandLine::manual()
{
    return {
        .program = QStringLiteral("ovelin-batch"),
        .summary = QStringLiteral("put watermarks on batches of photos"),
        .synopsis = QStringLiteral("[OPTION]... --out DIR PHOTO|FOLDER..."),
        .description = QStringLiteral(R"(Put watermarks on photos and write the results into DIR. Photos are picture
files (JPEG, PNG, TIFF, BMP, GIF, HEIC, WebP, ...) and folders of them; every
frame of a GIF or TIFF is a photo, and SVG, PDF, EPS and AI files are drawn at
the output size (of a PDF the first page only, every page with --all-pages).
The photos themselves are never changed: an output name that is one of the
photos gets a free variant ("a_001.jpg") whatever --on-exists says.)"),
        .sections = {
            {.text = QStringLiteral(R"(The photos being read, then a progress bar, show on a terminal. Ctrl-C stops
after the photos being written; every file written stays and no partial file
is left. With OVELIN_DEBUG set in the environment, the libraries' own
diagnostics (Qt's, libtiff's) are shown too.)")},
            {.title = QStringLiteral("Exit status"),
             .text = QStringLiteral(R"(0 when every photo was written (or, with --on-exists skip, was
there already), 1 when some photo failed or was skipped as missing or left out
as too large (or the run stopped), 2 for a bad command line. A warning that a
watermark lies outside a photo or is cut at its edge leaves it at 0: the photo
is written as asked.)")},
            {.title = QStringLiteral("Examples"),
             .text = QStringLiteral(R"(  ovelin-batch --profile "Camera Line" --out out photos/
  ovelin-batch --text "© 2025 A. Photographer" --stroke 30 --image logo.png \
      --anchor top-left --out web --resize fit:2048x2048 holiday/
  ovelin-batch --text "{MODEL}  {FOCAL} mm  f/{FNUMBER}  {EXPOSURE} s  ISO {ISO}" \
      --anchor bottom-left --height 3 --shadow 10 --out out photos/
  ovelin-batch -r --image logo.png --anchor top-left --offset 20px,20px \
      --opacity 60 --name "{name}_{001}" --format png --out out photos/
  ovelin-batch -r --keep-tree --on-exists skip --resize long:2048 --no-enlarge \
      --sharpen --profile "Copyright Seal" --replace "Your Name=A. Photographer" \
      --out web photos/
  ovelin-batch --text '© A. Photographer\n{DATE:yyyy-MM-dd}' --align right \
      --height 6s% --name "{Date Shot:yyyy-MM-dd}_{Model}" --out out photos/)"),
             .isVerbatim = true},
        },
    };
}

QString KQBatchCommandLine::helpText()
{
    // The table can't be built without an object for its closures to refer to. The rows are wanted
    // here for their names and help, so a throwaway one serves, and it lives until the text is
    // made.
    KQBatchOptions unused;
    return manual().helpText(optionTable(unused));
}
