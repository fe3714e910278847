#include "cli/KQBatchCommandLine.h"

#include <QColor>
#include <QRegularExpression>

#include <cmath>

namespace {

std::optional<double> number(const QString &text)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    return value;
}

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
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return false;
    int pixelParts = 0;
    double values[2];
    for (int i = 0; i < 2; ++i) {
        QString part = parts[i].trimmed();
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
    placement.offset = {values[0], values[1]};
    placement.offsetUnit = pixelParts == 2 ? KQPositionUnitPixel : KQPositionUnitPercentage;
    return true;
}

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
    QList<double> numbers;
    std::optional<QColor> colour;
};

std::optional<NumbersAndColour> parseNumbersAndColour(const QString &text, int maxNumbers)
{
    NumbersAndColour result;
    const QStringList parts = text.split(u',');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (const std::optional<double> value = number(parts[i]); value && !result.colour) {
            result.numbers << *value;
            continue;
        }
        if (i != parts.size() - 1 || i == 0)
            return std::nullopt;
        result.colour = colourNamed(parts[i]);
        if (!result.colour)
            return std::nullopt;
    }
    if (result.numbers.isEmpty() || result.numbers.size() > maxNumbers)
        return std::nullopt;
    return result;
}

bool isWithin(double value, double low, double high)
{
    return value >= low && value <= high;
}

std::optional<KQResizeRule> parseResize(const QString &text)
{
    const QString rule = text.trimmed().toLower();
    if (rule == QLatin1String("keep"))
        return KQResizeRule{};
    static const QRegularExpression form(QStringLiteral("^(width|height|percent|fit):(\\d+)(?:x(\\d+))?$"));
    const QRegularExpressionMatch match = form.match(rule);
    if (!match.hasMatch())
        return std::nullopt;
    const QString way = match.captured(1);
    const double first = match.captured(2).toDouble();
    const bool hasSecond = !match.captured(3).isEmpty();
    if (first <= 0 || first > 1000000 || (way == QLatin1String("fit")) != hasSecond)
        return std::nullopt;
    if (way == QLatin1String("width"))
        return KQResizeRule{.resizeWay = KQResizeByWidth, .outputWidth = first};
    if (way == QLatin1String("height"))
        return KQResizeRule{.resizeWay = KQResizeByHeight, .outputHeight = first};
    if (way == QLatin1String("percent"))
        return KQResizeRule{.resizeWay = KQResizeByPercentage, .percentage = first};
    const double second = match.captured(3).toDouble();
    if (second <= 0 || second > 1000000)
        return std::nullopt;
    return KQResizeRule{.resizeWay = KQResizeFitSize, .outputWidth = first, .outputHeight = second};
}

std::optional<QString> formatNamed(const QString &name)
{
    const QString format = name.trimmed().toLower();
    if (format == QLatin1String("jpg") || format == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    if (format == QLatin1String("png") || format == QLatin1String("bmp"))
        return format;
    if (format == QLatin1String("tif") || format == QLatin1String("tiff"))
        return QStringLiteral("tiff");
    return std::nullopt;
}

} // namespace

std::optional<KQBatchOptions> KQBatchCommandLine::parse(const QStringList &arguments, QString *error)
{
    KQBatchOptions options;
    KQLayoutPlacement *placement = nullptr; // of the watermark given last
    KQLayoutText *text = nullptr;           // the watermark given last, when it is a text
    bool isAfterDashes = false;
    auto fail = [&](const QString &message) -> std::optional<KQBatchOptions> {
        *error = message;
        return std::nullopt;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments[i];
        if (isAfterDashes || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            options.inputs << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            isAfterDashes = true;
            continue;
        }
        QString name = argument;
        std::optional<QString> attached;
        if (const qsizetype equals = argument.indexOf(u'='); argument.startsWith(QLatin1String("--")) && equals > 0) {
            name = argument.left(equals);
            attached = argument.mid(equals + 1);
        }
        // The value of the option being read: attached with "=" or the next argument.
        auto value = [&]() -> std::optional<QString> {
            if (attached)
                return attached;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        auto flag = [&](bool &target) -> bool {
            if (attached)
                return false;
            target = true;
            return true;
        };

        if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
            options.isHelp = true;
            return options;
        }
        if (name == QLatin1String("--version")) {
            options.isVersion = true;
            return options;
        }
        if (name == QLatin1String("-r") || name == QLatin1String("--recursive")) {
            if (!flag(options.isRecursive))
                return fail(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }
        if (name == QLatin1String("--dry-run")) {
            if (!flag(options.isDryRun))
                return fail(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }
        if (name == QLatin1String("--json")) {
            if (!flag(options.isJson))
                return fail(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }
        if (name == QLatin1String("-v") || name == QLatin1String("--verbose")) {
            if (!flag(options.isVerbose))
                return fail(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }
        if (name == QLatin1String("--list-profiles")) {
            if (!flag(options.isListProfiles))
                return fail(QStringLiteral("%1 takes no value").arg(name));
            continue;
        }

        static const QStringList valued = {"--image",   "--text",  "--anchor", "--offset",  "--height",
                                           "--opacity", "--angle", "--font",   "--color",   "--stroke",
                                           "--glow",    "--shadow", "--pattern", "--out",   "--format",
                                           "--quality", "--resize", "--name",   "--on-exists", "--jobs",
                                           "--profile", "--save-profile"};
        if (!valued.contains(name))
            return fail(QStringLiteral("unknown option %1").arg(name));
        const std::optional<QString> given = value();
        if (!given)
            return fail(QStringLiteral("%1 needs a value").arg(name));
        const QString &argumentValue = *given;

        if (name == QLatin1String("--image")) {
            if (argumentValue.isEmpty())
                return fail(QStringLiteral("--image needs a file"));
            options.watermarks << KQLayoutImage{.path = argumentValue, .placement = {.height = 10}};
            placement = &std::get<KQLayoutImage>(options.watermarks.last()).placement;
            text = nullptr;
            continue;
        }
        if (name == QLatin1String("--text")) {
            if (argumentValue.isEmpty())
                return fail(QStringLiteral("--text needs some text"));
            options.watermarks << KQLayoutText{.text = argumentValue};
            text = &std::get<KQLayoutText>(options.watermarks.last());
            placement = &text->placement;
            continue;
        }
        if (name == QLatin1String("--font") || name == QLatin1String("--color") || name == QLatin1String("--stroke")
            || name == QLatin1String("--glow") || name == QLatin1String("--shadow")
            || name == QLatin1String("--pattern")) {
            if (!text)
                return fail(QStringLiteral("%1 must follow the --text it styles").arg(name));
            const QString &value = argumentValue;
            if (name == QLatin1String("--font")) {
                const qsizetype colon = value.indexOf(u':');
                text->fontFamily = value.left(colon).trimmed();
                text->fontStyle = colon < 0 ? QString() : value.mid(colon + 1).trimmed();
                if (text->fontFamily.isEmpty())
                    return fail(QStringLiteral("--font takes FAMILY or FAMILY:STYLE, not “%1”").arg(value));
            } else if (name == QLatin1String("--color")) {
                const std::optional<QColor> colour = colourNamed(value);
                if (!colour)
                    return fail(QStringLiteral("--color takes #RRGGBB or a colour name, not “%1”").arg(value));
                text->color = *colour;
            } else if (name == QLatin1String("--stroke")) {
                const std::optional<NumbersAndColour> parts = parseNumbersAndColour(value, 1);
                if (!parts || !isWithin(parts->numbers[0], 1, 100))
                    return fail(QStringLiteral("--stroke takes WIDTH[,COLOR] with a width from 1 to 100, not “%1”")
                                    .arg(value));
                text->stroke = KQLayoutText::Stroke{.width = parts->numbers[0],
                                                   .color = parts->colour.value_or(QColor(Qt::black))};
            } else if (name == QLatin1String("--glow")) {
                const std::optional<NumbersAndColour> parts = parseNumbersAndColour(value, 2);
                if (!parts || !isWithin(parts->numbers[0], 0, 100)
                    || (parts->numbers.size() > 1 && !isWithin(parts->numbers[1], 0, 50)))
                    return fail(QStringLiteral("--glow takes WIDTH[,BLUR][,COLOR] with a width from 0 to 100 and a "
                                               "blur from 0 to 50, not “%1”")
                                    .arg(value));
                KQLayoutText::Glow glow{.width = parts->numbers[0]};
                if (parts->numbers.size() > 1)
                    glow.blur = parts->numbers[1];
                glow.color = parts->colour.value_or(glow.color);
                text->glow = glow;
            } else if (name == QLatin1String("--shadow")) {
                const std::optional<NumbersAndColour> parts = parseNumbersAndColour(value, 4);
                const QList<double> n = parts ? parts->numbers : QList<double>();
                if (!parts || !isWithin(n[0], 0, 100) || (n.size() > 1 && !isWithin(n[1], 0, 50))
                    || (n.size() > 3 && !isWithin(n[3], 0, 100)))
                    return fail(QStringLiteral("--shadow takes OFFSET[,BLUR[,ANGLE[,OPACITY]]][,COLOR] with an offset "
                                               "from 0 to 100, a blur from 0 to 50 and an opacity from 0 to 100, "
                                               "not “%1”")
                                    .arg(value));
                KQLayoutText::Shadow shadow{.offset = n[0]};
                if (n.size() > 1)
                    shadow.blur = n[1];
                if (n.size() > 2)
                    shadow.angle = std::fmod(std::fmod(n[2], 360) + 360, 360);
                if (n.size() > 3)
                    shadow.opacity = n[3];
                shadow.color = parts->colour.value_or(shadow.color);
                text->shadow = shadow;
            } else {
                const QStringList parts = value.split(u',');
                const std::optional<double> size = number(parts.value(0));
                const std::optional<double> spacing = parts.size() > 1 ? number(parts[1]) : std::optional<double>(50);
                if (parts.size() > 2 || !size || !spacing || !isWithin(*size, 1, 100) || !isWithin(*spacing, 1, 100))
                    return fail(QStringLiteral("--pattern takes SIZE[,SPACING], each from 1 to 100, not “%1”")
                                    .arg(value));
                text->pattern = KQLayoutText::Pattern{.size = *size, .spacing = *spacing};
            }
            continue;
        }
        if (name == QLatin1String("--anchor") || name == QLatin1String("--offset") || name == QLatin1String("--height")
            || name == QLatin1String("--opacity") || name == QLatin1String("--angle")) {
            if (!placement)
                return fail(QStringLiteral("%1 must follow the --text or --image it places").arg(name));
            if (name == QLatin1String("--anchor")) {
                const std::optional<KQAlignment> anchor = KQLayoutBuilder::anchorNamed(argumentValue);
                if (!anchor)
                    return fail(QStringLiteral("unknown anchor “%1”; use one of: %2")
                                    .arg(argumentValue, KQLayoutBuilder::anchorNames().join(", ")));
                placement->anchor = *anchor;
            } else if (name == QLatin1String("--offset")) {
                if (!parseOffset(argumentValue, *placement))
                    return fail(QStringLiteral("--offset takes X,Y in percent or Xpx,Ypx in photo pixels, not “%1”")
                                    .arg(argumentValue));
            } else {
                QString digits = argumentValue;
                if (digits.endsWith(u'%') && name != QLatin1String("--angle"))
                    digits.chop(1);
                const std::optional<double> amount = number(digits);
                if (name == QLatin1String("--height")) {
                    if (!amount || *amount <= 0 || *amount > 1000)
                        return fail(QStringLiteral("--height takes a percentage of the photo height above 0, not “%1”")
                                        .arg(argumentValue));
                    placement->height = *amount;
                } else if (name == QLatin1String("--opacity")) {
                    if (!amount || *amount < 0 || *amount > 100)
                        return fail(QStringLiteral("--opacity takes a percentage from 0 to 100, not “%1”").arg(argumentValue));
                    placement->opacity = *amount;
                } else {
                    if (!amount)
                        return fail(QStringLiteral("--angle takes degrees, not “%1”").arg(argumentValue));
                    placement->angle = *amount;
                }
            }
            continue;
        }
        if (name == QLatin1String("--profile")) {
            if (argumentValue.isEmpty())
                return fail(QStringLiteral("--profile needs a profile name or package"));
            if (!options.profile.isEmpty())
                return fail(QStringLiteral("--profile can be given once"));
            options.profile = argumentValue;
        } else if (name == QLatin1String("--save-profile")) {
            options.saveProfileName = argumentValue;
            options.isSaveProfile = true;
        } else if (name == QLatin1String("--out")) {
            options.outputFolder = argumentValue;
        } else if (name == QLatin1String("--format")) {
            const std::optional<QString> format = formatNamed(argumentValue);
            if (!format)
                return fail(QStringLiteral("unknown format “%1”; use jpg, png, bmp or tiff").arg(argumentValue));
            options.format = *format;
        } else if (name == QLatin1String("--quality")) {
            const std::optional<int> quality = wholeNumber(argumentValue);
            if (!quality || *quality < 1 || *quality > 100)
                return fail(QStringLiteral("--quality takes a whole number from 1 to 100, not “%1”").arg(argumentValue));
            options.quality = *quality;
        } else if (name == QLatin1String("--resize")) {
            const std::optional<KQResizeRule> rule = parseResize(argumentValue);
            if (!rule)
                return fail(QStringLiteral("--resize takes keep, width:N, height:N, percent:N or fit:WxH, not “%1”")
                                .arg(argumentValue));
            options.resize = *rule;
        } else if (name == QLatin1String("--name")) {
            if (argumentValue.isEmpty())
                return fail(QStringLiteral("--name needs a pattern"));
            options.namePattern = argumentValue;
        } else if (name == QLatin1String("--on-exists")) {
            const QString answer = argumentValue.toLower();
            if (answer == QLatin1String("rename"))
                options.onExists = KQBatchOptions::OnExists::Rename;
            else if (answer == QLatin1String("replace"))
                options.onExists = KQBatchOptions::OnExists::Replace;
            else if (answer == QLatin1String("stop"))
                options.onExists = KQBatchOptions::OnExists::Stop;
            else
                return fail(QStringLiteral("--on-exists takes rename, replace or stop, not “%1”").arg(argumentValue));
        } else if (name == QLatin1String("--jobs")) {
            const std::optional<int> jobs = wholeNumber(argumentValue);
            if (!jobs || *jobs < 1 || *jobs > 1024)
                return fail(QStringLiteral("--jobs takes a whole number from 1 to 1024, not “%1”").arg(argumentValue));
            options.jobs = *jobs;
        }
    }

    if (options.isListProfiles)
        return options;
    if (options.isSaveProfile && options.watermarks.isEmpty() && options.profile.isEmpty())
        return fail(QStringLiteral("--save-profile needs watermarks (--text, --image or --profile) to save"));
    // Saving a profile needs no photos; with photos it is followed by the run.
    if (options.isSaveProfile && options.inputs.isEmpty() && options.outputFolder.isEmpty())
        return options;
    if (options.inputs.isEmpty())
        return fail(QStringLiteral("no photos given"));
    if (options.outputFolder.isEmpty())
        return fail(QStringLiteral("no output folder given (--out DIR)"));
    return options;
}

QString KQBatchCommandLine::helpText()
{
    return QStringLiteral(R"(Usage: ovelin-batch [OPTION]... --out DIR PHOTO|FOLDER...

Put watermarks on photos and write the results into DIR. Photos are picture
files (JPEG, PNG, TIFF, BMP, GIF, HEIC, WebP, ...) and folders of them; every
frame of a GIF or TIFF is a photo, and SVG, PDF, EPS and AI files are drawn at
the output size. The photos themselves are never changed: an output name that
is one of the photos gets a free variant ("a_001.jpg") whatever --on-exists
says.

Input:
  -r, --recursive         take pictures from sub-folders of FOLDER too

Watermarks (repeatable; each is followed by its own options):
      --text TEXT         a text; fields in braces take each photo's values:
                          {NAME} file name, {COUNTER} number in the list,
                          {MODEL} camera, {EXPOSURE}, {FNUMBER}, {ISO},
                          {FOCAL}, {DATE} and {TIME} of shooting, {C_DATE}
                          and {M_DATE} of the file; :0 to :3 pick a date or
                          time format ({DATE:2})
      --image FILE        a picture (a logo), drawn with its transparency
  Placement of the watermark given last:
      --anchor NAME       top-left, top, top-right, left, center, right,
                          bottom-left, bottom, bottom-right (default)
      --offset X,Y        distance from the anchor, inwards, in percent of the
                          photo's width and height (default 3,3); Xpx,Ypx in
                          photo pixels instead
      --height PERCENT    height as a percentage of the photo's height
                          (default 5 for a text, 10 for a picture)
      --opacity PERCENT   0 to 100 (default 80)
      --angle DEGREES     turned clockwise about its centre (default 0)
  Style of the text given last (numbers as in the properties panel):
      --font FAMILY[:STYLE]  font family and face ("Nimbus Sans:Bold"); a
                          family that is not installed is drawn with the one
                          the system puts in its place (Helvetica: Nimbus Sans)
      --color COLOR       #RRGGBB or a colour name (default white)
      --stroke WIDTH[,COLOR]        outline, width 1 to 100, black by default
      --glow WIDTH[,BLUR][,COLOR]   glow, width 0 to 100 (blur 0 to 50,
                          default 11), black by default
      --shadow OFFSET[,BLUR[,ANGLE[,OPACITY]]][,COLOR]
                          drop shadow: offset 0 to 100, blur 0 to 50 (default
                          5), the direction it falls in degrees clockwise from
                          up (default 135, lower right), opacity in percent
                          (default 50), black by default; not with --glow
      --pattern SIZE[,SPACING]      repeat the text over the whole photo:
                          letter height 1 to 100 (in 1/300 of the photo
                          height), spacing 1 to 100 (default 50)
  Later watermarks are drawn over earlier ones, patterns under all others.
  One watermark fits photos of any size and orientation: it keeps its place
  relative to the photo.

Output:
      --out DIR           the output folder; made when it does not exist
      --format FORMAT     jpg (default), png, bmp or tiff
      --quality N         JPEG quality 1 to 100 (default 85)
      --resize RULE       keep (default), width:N, height:N, percent:N, or
                          fit:WxH (scaled up or down to fit the box)
      --name PATTERN      output file name without extension (default {Name});
                          {Name}, {name}, {NAME}: the photo's name as it is, in
                          lower or in upper case; {1}, {01}, {001}, {0001}: its
                          number in the list, zero-padded; {Date Created},
                          {Date Modified}: the file's date; :0 to :3 pick the
                          format: the locale's medium date (default), MM dd,
                          MM-dd-yyyy, MM/dd/yyyy ("/" becomes "-" in names);
                          other text is kept as it is
      --on-exists ANSWER  when an output file exists: rename (add _001, _002,
                          ... from then on), replace, or stop; without it the
                          run stops at the first existing file
      --jobs N            photos worked on at once (default: the number of
                          cores, fewer when memory is short); the files are the
                          same whatever N is
      --dry-run           print where each photo would go; write nothing
      --json              print a JSON line per photo and one summary line
  -v, --verbose           say which font each text is drawn in

Profiles (saved layouts: the built-in ones and those saved in the editor):
      --profile P         the watermarks of profile P: a package folder
                          (NAME.ovlt) or the name of a built-in or saved
                          profile ("Classic Copyright", "Text/Bold Corner");
                          watermarks given with --text and --image are drawn
                          over it
      --list-profiles     print every profile, group and name, and exit
      --save-profile NAME save the watermarks of this command line as the
                          profile NAME of "My Profiles" (with a preview); with
                          no photos and no --out nothing else is done

  -h, --help              show this help and exit
      --version           show the version and exit

The photos being read, then a progress bar, show on a terminal. Ctrl-C stops
after the photos being written; every file written stays and no partial file
is left. With OVELIN_DEBUG set in the environment, the libraries' own
diagnostics (Qt's, libtiff's) are shown too.

Exit status: 0 when every photo was written, 1 when some photo failed or was
skipped (or the run stopped), 2 for a bad command line.

Examples:
  ovelin-batch --profile "Camera Line" --out out photos/
  ovelin-batch --text "© 2025 A. Photographer" --stroke 30 --image logo.png \
      --anchor top-left --out web --resize fit:2048x2048 holiday/
  ovelin-batch --text "{MODEL}  {FOCAL} mm  f/{FNUMBER}  {EXPOSURE} s  ISO {ISO}" \
      --anchor bottom-left --height 3 --shadow 10 --out out photos/
  ovelin-batch -r --image logo.png --anchor top-left --offset 20px,20px \
      --opacity 60 --name "{name}_{001}" --format png --out out photos/
)");
}
