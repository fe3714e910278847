#include "cli/KQBatchCommandLine.h"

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
bool parseOffset(const QString &text, KQQuickPlacement &placement)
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
    KQQuickPlacement *placement = nullptr; // of the watermark given last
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

        static const QStringList valued = {"--image", "--anchor", "--offset", "--height", "--opacity", "--angle",
                                           "--out",   "--format", "--quality", "--resize", "--name",  "--on-exists",
                                           "--jobs"};
        if (!valued.contains(name))
            return fail(QStringLiteral("unknown option %1").arg(name));
        const std::optional<QString> text = value();
        if (!text)
            return fail(QStringLiteral("%1 needs a value").arg(name));

        if (name == QLatin1String("--image")) {
            if (text->isEmpty())
                return fail(QStringLiteral("--image needs a file"));
            options.images << KQQuickImage{.path = *text, .placement = {.height = 10}};
            placement = &options.images.last().placement;
            continue;
        }
        if (name == QLatin1String("--anchor") || name == QLatin1String("--offset") || name == QLatin1String("--height")
            || name == QLatin1String("--opacity") || name == QLatin1String("--angle")) {
            if (!placement)
                return fail(QStringLiteral("%1 must follow the --image it places").arg(name));
            if (name == QLatin1String("--anchor")) {
                const std::optional<KQAlignment> anchor = KQQuickLayout::anchorNamed(*text);
                if (!anchor)
                    return fail(QStringLiteral("unknown anchor “%1”; use one of: %2")
                                    .arg(*text, KQQuickLayout::anchorNames().join(", ")));
                placement->anchor = *anchor;
            } else if (name == QLatin1String("--offset")) {
                if (!parseOffset(*text, *placement))
                    return fail(QStringLiteral("--offset takes X,Y in percent or Xpx,Ypx in photo pixels, not “%1”")
                                    .arg(*text));
            } else {
                QString digits = *text;
                if (digits.endsWith(u'%') && name != QLatin1String("--angle"))
                    digits.chop(1);
                const std::optional<double> amount = number(digits);
                if (name == QLatin1String("--height")) {
                    if (!amount || *amount <= 0 || *amount > 1000)
                        return fail(QStringLiteral("--height takes a percentage of the photo height above 0, not “%1”")
                                        .arg(*text));
                    placement->height = *amount;
                } else if (name == QLatin1String("--opacity")) {
                    if (!amount || *amount < 0 || *amount > 100)
                        return fail(QStringLiteral("--opacity takes a percentage from 0 to 100, not “%1”").arg(*text));
                    placement->opacity = *amount;
                } else {
                    if (!amount)
                        return fail(QStringLiteral("--angle takes degrees, not “%1”").arg(*text));
                    placement->angle = *amount;
                }
            }
            continue;
        }
        if (name == QLatin1String("--out")) {
            options.outputFolder = *text;
        } else if (name == QLatin1String("--format")) {
            const std::optional<QString> format = formatNamed(*text);
            if (!format)
                return fail(QStringLiteral("unknown format “%1”; use jpg, png, bmp or tiff").arg(*text));
            options.format = *format;
        } else if (name == QLatin1String("--quality")) {
            const std::optional<int> quality = wholeNumber(*text);
            if (!quality || *quality < 1 || *quality > 100)
                return fail(QStringLiteral("--quality takes a whole number from 1 to 100, not “%1”").arg(*text));
            options.quality = *quality;
        } else if (name == QLatin1String("--resize")) {
            const std::optional<KQResizeRule> rule = parseResize(*text);
            if (!rule)
                return fail(QStringLiteral("--resize takes keep, width:N, height:N, percent:N or fit:WxH, not “%1”")
                                .arg(*text));
            options.resize = *rule;
        } else if (name == QLatin1String("--name")) {
            if (text->isEmpty())
                return fail(QStringLiteral("--name needs a pattern"));
            options.namePattern = *text;
        } else if (name == QLatin1String("--on-exists")) {
            const QString answer = text->toLower();
            if (answer == QLatin1String("rename"))
                options.onExists = KQBatchOptions::OnExists::Rename;
            else if (answer == QLatin1String("replace"))
                options.onExists = KQBatchOptions::OnExists::Replace;
            else if (answer == QLatin1String("stop"))
                options.onExists = KQBatchOptions::OnExists::Stop;
            else
                return fail(QStringLiteral("--on-exists takes rename, replace or stop, not “%1”").arg(*text));
        } else if (name == QLatin1String("--jobs")) {
            const std::optional<int> jobs = wholeNumber(*text);
            if (!jobs || *jobs < 1 || *jobs > 1024)
                return fail(QStringLiteral("--jobs takes a whole number from 1 to 1024, not “%1”").arg(*text));
            options.jobs = *jobs;
        }
    }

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
files (JPEG, PNG, TIFF, BMP, GIF, HEIC, WebP, ...) and folders of them. The
photos themselves are never changed: an output name that is one of the photos
gets a free variant ("a_001.jpg") whatever --on-exists says.

Input:
  -r, --recursive         take pictures from sub-folders of FOLDER too

Watermarks (repeatable; each is followed by its own placement options):
      --image FILE        a picture (a logo), drawn with its transparency
  Placement of the watermark given last:
      --anchor NAME       top-left, top, top-right, left, center, right,
                          bottom-left, bottom, bottom-right (default)
      --offset X,Y        distance from the anchor, inwards, in percent of the
                          photo's width and height (default 3,3); Xpx,Ypx in
                          photo pixels instead
      --height PERCENT    height as a percentage of the photo's height
                          (default 10)
      --opacity PERCENT   0 to 100 (default 80)
      --angle DEGREES     turned clockwise about its centre (default 0)
  Later watermarks are drawn over earlier ones. One watermark fits photos of
  any size and orientation: it keeps its place relative to the photo.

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

  -h, --help              show this help and exit
      --version           show the version and exit

A progress bar shows on a terminal. Ctrl-C stops after the photos being
written; every file written stays and no partial file is left.

Exit status: 0 when every photo was written, 1 when some photo failed or was
skipped (or the run stopped), 2 for a bad command line.

Examples:
  ovelin-batch --image logo.png --out web --resize fit:2048x2048 holiday/
  ovelin-batch -r --image logo.png --anchor top-left --offset 20px,20px \
      --opacity 60 --name "{name}_{001}" --format png --out out photos/
)");
}
