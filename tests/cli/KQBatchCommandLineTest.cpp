/*
 * Checks how the arguments of the batch tool become a KQBatchOptions, or an error that names the
 * option at fault. One table of valid uses is walked in step with the parser's own option table,
 * so the two must list the same names. Another table pairs malformed command lines with the start
 * of their message. The remaining tests cover what depends on position or context: which watermark
 * a style option reaches, repeated colours, and an optional value that could also be a file. They
 * share parse() and the two accessors for the last watermark.
 */
#include "cli/KQBatchCommandLine.h"

#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Fits only options whose last watermark is a text: std::get throws std::bad_variant_access for an
// image, and last() needs a list that is not empty. The reference points into the options, so it
// lives no longer than they do.
const KQLayoutText &lastText(const KQBatchOptions &options)
{
    return std::get<KQLayoutText>(options.watermarks.last());
}

// Works for a text and an image alike, since the visitor needs no more than a placement member.
// The return type is spelled out in the lambda because a deduced one would copy the placement and
// leave the caller a reference to a dead temporary.
const KQLayoutPlacement &lastPlacement(const KQBatchOptions &options)
{
    return std::visit([](const auto &watermark) -> const KQLayoutPlacement & { return watermark.placement; },
        options.watermarks.last());
}

// A valid use of an option and what it must leave in the options.
struct Use
{
    QStringList before; // what the option needs in front of it
    QString value; // empty for a switch
    // Tells whether the parsed options hold the value. It compares with the parsed form, not with
    // the text given, so a row also fixes how case, units and separators are read.
    std::function<bool(const KQBatchOptions &)> isTaken;
};

// Every option of the table needs a row here.
const std::map<QString, Use> &validUses()
{
    // Built once and returned by reference, so the iterators that find() and end() give in
    // separate calls belong to the same map and can be compared.
    static const std::map<QString, Use> uses = {
        {"--recursive", {{}, {}, [](auto &o) { return o.isRecursive; }}},
        {"--text", {{}, "© {MODEL}", [](auto &o) { return lastText(o).text == "© {MODEL}"; }}},
        {"--image",
            {{}, "logo.png",
                [](auto &o) {
                    // The row gives a file and no --height, so the 10 is the height an image gets
                    // by default.
                    const auto &image = std::get<KQLayoutImage>(o.watermarks.last());
                    return image.path == "logo.png" && image.placement.height == 10;
                }}},
        {"--anchor",
            {{"--image", "a.png"}, "Top_Left",
                [](auto &o) { return lastPlacement(o).anchor == KQAlignmentTopLeft; }}},
        {"--offset",
            {{"--image", "a.png"}, "20px,10PX",
                [](auto &o) {
                    // The two units are written in different case on purpose: "20px,10PX" must
                    // read as 20 and 10 pixels. A unit on one of the two numbers alone is refused,
                    // as the "3px,4" case of the refusals shows.
                    return lastPlacement(o).offset == QPointF(20, 10)
                        && lastPlacement(o).offsetUnit == KQPositionUnitPixel;
                }}},
        {"--height", {{"--text", "a"}, "7.5%", [](auto &o) { return lastPlacement(o).height == 7.5; }}},
        {"--opacity", {{"--text", "a"}, "60", [](auto &o) { return lastPlacement(o).opacity == 60; }}},
        {"--angle", {{"--text", "a"}, "-30", [](auto &o) { return lastPlacement(o).angle == -30; }}},
        {"--font",
            {{"--text", "a"}, "Nimbus Sans:Bold",
                [](auto &o) {
                    // The colon parts family from style and the space stays in the family: "Nimbus
                    // Sans:Bold" gives "Nimbus Sans" and "Bold".
                    return lastText(o).fontFamily == "Nimbus Sans" && lastText(o).fontStyle == "Bold";
                }}},
        {"--color",
            {{"--text", "a"}, "#ff0000", [](auto &o) { return lastText(o).color == QColor(Qt::red); }}},
        {"--stroke",
            {{"--text", "a"}, "30,blue",
                [](auto &o) {
                    const auto &stroke = lastText(o).stroke;
                    return stroke && stroke->width == 30 && stroke->color == QColor(Qt::blue);
                }}},
        {"--glow",
            {{"--text", "a"}, "20,4",
                [](auto &o) {
                    return lastText(o).glow && lastText(o).glow->width == 20 && lastText(o).glow->blur == 4;
                }}},
        {"--shadow",
            {{"--text", "a"}, "10,5,-90,40,white",
                [](auto &o) {
                    // The angle is stored as its equivalent in a full turn, so -90 is read back as
                    // 270. The --angle of a placement is kept as given: -30 stays -30.
                    const auto &shadow = lastText(o).shadow;
                    return shadow && shadow->offset == 10 && shadow->blur == 5 && shadow->angle == 270
                        && shadow->opacity == 40 && shadow->color == QColor(Qt::white);
                }}},
        {"--pattern",
            {{"--text", "a"}, "20,30",
                [](auto &o) {
                    return lastText(o).pattern && lastText(o).pattern->size == 20
                        && lastText(o).pattern->spacing == 30;
                }}},
        {"--out", {{}, "there", [](auto &o) { return o.outputFolder == "there"; }}},
        {"--format", {{}, "TIF", [](auto &o) { return o.output.exportFormat == "tiff"; }}},
        {"--quality", {{}, "90", [](auto &o) { return o.output.quality == 90; }}},
        {"--resize",
            {{}, "fit:1200x800",
                [](auto &o) {
                    return o.output.resizeRule.resizeWay == KQResizeFitSize
                        && o.output.resizeRule.outputWidth == 1200 && o.output.resizeRule.outputHeight == 800;
                }}},
        {"--name", {{}, "{name}_{001}", [](auto &o) { return o.output.namePattern == "{name}_{001}"; }}},
        {"--on-exists",
            {{}, "Replace", [](auto &o) { return o.output.onExists == KQBatchOptions::OnExists::Replace; }}},
        {"--background",
            {{}, "#102030", [](auto &o) { return o.output.background == QColor(0x10, 0x20, 0x30); }}},
        {"--allow-large", {{}, {}, [](auto &o) { return o.isLargeAllowed; }}},
        {"--jobs", {{}, "3", [](auto &o) { return o.jobs == 3; }}},
        {"--dry-run", {{}, {}, [](auto &o) { return o.isDryRun; }}},
        {"--json", {{}, {}, [](auto &o) { return o.isJson; }}},
        {"--verbose", {{}, {}, [](auto &o) { return o.isVerbose; }}},
        {"--quiet", {{}, {}, [](auto &o) { return o.isQuiet; }}},
        {"--timings", {{}, {}, [](auto &o) { return o.isTimed; }}},
        {"--profile", {{}, "Text/Bold Corner", [](auto &o) { return o.profile == "Text/Bold Corner"; }}},
        {"--list-profiles", {{}, {}, [](auto &o) { return o.isListProfiles; }}},
        {"--save-profile",
            {{"--text", "a"}, "Mine",
                [](auto &o) { return o.isSaveProfile && o.saveProfileName == "Mine"; }}},
        // Metadata and formats.
        {"--strip",
            {{}, "GPS", [](auto &o) { return o.output.outputOptions.strip == KQMetadataStrip::Gps; }}},
        {"--min-size",
            {{}, "320×240",
                [](auto &o) { return o.output.outputOptions.minimumMarkedSize == QSize(320, 240); }}},
        {"--set",
            {{"--set", "Artist=A"}, "keywords=sea, sky,sea",
                [](auto &o) {
                    // Two things are checked at once. The second --set leaves the artist of the
                    // first in place, and "sea, sky,sea" is split at the commas, trimmed and freed
                    // of its duplicate, leaving sea and sky.
                    return o.output.outputOptions.fields.artist == "A"
                        && o.output.outputOptions.fields.keywords == QStringList {"sea", "sky"};
                }}},
        {"--keep-metadata",
            {{"--format", "png"}, {}, [](auto &o) { return o.output.outputOptions.keepsPngMetadata; }}},
        {"--tiff-compression",
            {{"--format", "tiff"}, "Deflate",
                [](auto &o) {
                    return o.output.outputOptions.tiffCompression == KQTiffCompression::Deflate;
                }}},
        {"--depth",
            {{"--format", "png"}, "16", [](auto &o) { return o.output.outputOptions.keepsDeepSamples; }}},
        {"--all-pages", {{}, {}, [](auto &o) { return o.takesAllPages; }}},
        {"--null", {{}, {}, [](auto &o) { return o.isNulSeparated; }}},
        {"--shard", {{}, "3/4", [](auto &o) { return o.shard.number == 3 && o.shard.count == 4; }}},
        {"--help", {{}, {}, [](auto &o) { return o.isHelp; }}},
        {"--version", {{}, {}, [](auto &o) { return o.isVersion; }}},

        {"--keep-tree", {{"-r"}, {}, [](auto &o) { return o.output.keepsTree; }}},
        {"--no-enlarge",
            {{"--resize", "long:100"}, {}, [](auto &o) { return o.output.resizeRule.neverEnlarges; }}},
        {"--sharpen",
            {{}, "0.8,2",
                [](auto &o) {
                    return o.output.sharpening.amount == 0.8 && o.output.sharpening.radius == 2;
                }}},
        {"--align",
            {{"--text", "a\\nb"}, "Right",
                [](auto &o) {
                    // The C++ literal "a\\nb" holds a backslash and an n, as a shell would pass
                    // them, and the parser turns the two into a line break.
                    return lastText(o).alignment == KQLayoutText::Alignment::Right
                        && lastText(o).text == "a\nb";
                }}},
        {"--max-width", {{"--text", "a"}, "80%", [](auto &o) { return lastPlacement(o).maxWidth == 80; }}},
        {"--replace",
            {{"--profile", "P"}, "Your Name=A. B=C",
                [](auto &o) {
                    // The split is at the first equals sign, so the replacement may hold more of
                    // them: "Your Name=A. B=C" becomes "Your Name" and "A. B=C".
                    return o.replacements == QList<std::pair<QString, QString>> {{"Your Name", "A. B=C"}};
                }}},
        {"--list-fonts", {{}, {}, [](auto &o) { return o.isListFonts; }}},
    };
    return uses;
}

// On failure the result is empty and the reason is in error, which the tests print when a parse
// they expect to succeed does not.
std::optional<KQBatchOptions> parse(const QStringList &arguments, QString *error)
{
    return KQBatchCommandLine::parse(arguments, error);
}

} // namespace

// Takes each named row of the parser's table through its valid use, in the spellings the row
// allows. A new option therefore fails here until validUses() has a row for it, and a removed one
// fails at the count in the end.
TEST(KQBatchCommandLine, everyOptionOfTheTableTakesAValidValueAndShowsInTheHelp)
{
    // Only there to build the table from. The values checked below come from the separate options
    // that parse() returns.
    KQBatchOptions unused;
    const KQCommandLineOptions table = KQBatchCommandLine::optionTable(unused);
    const QString help = KQBatchCommandLine::helpText();
    QStringList names;
    for (const KQCommandLineOption &row : table.rows()) {
        // A row without a name has no option to try, and it is left out of the count as well.
        if (row.name.isEmpty())
            continue;
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_FALSE(names.contains(row.name)) << "two rows named alike";
        names << row.name;
        const auto use = validUses().find(row.name);
        // Has to end the test, not just record a failure, because the iterator is dereferenced
        // right after it.
        ASSERT_NE(use, validUses().end()) << "no valid use of this option in validUses()";
        // A switch has neither a value here nor a value form in the table. If one had it and the
        // other not, the arguments built below would not suit the option.
        EXPECT_EQ(use->second.value.isEmpty(), row.valueForm.isEmpty());
        // An optional value is shown in the help as [=FORM], a required one after a space. For a
        // switch the form is empty, and trimmed() removes the space that would be left at the end.
        EXPECT_TRUE(help.contains(row.isValueOptional
                ? QStringLiteral(" %1[=%2]").arg(row.name, row.valueForm)
                : QStringLiteral(" %1 %2").arg(row.name, row.valueForm).trimmed()));

        // By its name, by its short name, and with the value attached.
        QStringList spellings = {row.name};
        // A short name is tried only with its value as a separate argument; the attached form
        // belongs to the long name, and "-r=1" is an unknown option.
        if (!row.shortName.isEmpty())
            spellings << row.shortName;
        for (const QString &spelling : spellings) {
            for (const bool isAttached : {false, true}) {
                // Nothing can be attached to a switch, and a short name takes no equals sign, so
                // these combinations are no valid spellings.
                if (isAttached && (row.valueForm.isEmpty() || spelling == row.shortName))
                    continue;
                // An optional value comes attached only.
                if (!isAttached && row.isValueOptional)
                    continue;
                // The photo and --out make the command line complete before the option under test
                // is added. The row of --out itself relies on the later of two winning: after
                // "--out x --out there" the folder is "there". What the option needs in front of
                // it comes next, as "--text a" does for --height.
                QStringList arguments = QStringList {"p.jpg", "--out", "x"} + use->second.before;
                // Gives one argument, such as "--quality=90", where the other branch gives two.
                // For a switch that branch appends an empty list, which adds no argument, whereas
                // an empty string would be passed on as one.
                if (isAttached)
                    arguments << spelling + u'=' + use->second.value;
                else
                    arguments << spelling
                              << (row.valueForm.isEmpty() ? QStringList() : QStringList {use->second.value});
                // Traces the whole command line, so that a failure tells which spelling was at
                // fault and not just which option.
                SCOPED_TRACE(arguments.join(' ').toStdString());
                QString error;
                const std::optional<KQBatchOptions> options = parse(arguments, &error);
                ASSERT_TRUE(options) << error.toStdString();
                EXPECT_TRUE(use->second.isTaken(*options));
            }
        }
    }
    // Each name was found in the map and none came twice, so equal sizes mean that both hold the
    // same names.
    EXPECT_EQ(names.size(), qsizetype(validUses().size())) << "validUses() names an option the table lacks";
}

// The --color comes after the text and before the image, the --anchor after the image with --out
// in between. Options that are no watermarks do not change which one is the last.
TEST(KQBatchCommandLine, placementAndStyleGoToTheWatermarkGivenLast)
{
    QString error;
    const std::optional<KQBatchOptions> options = parse(
        {"--text", "a", "--color", "red", "--image", "b.png", "--out", "x", "--anchor", "top", "p.jpg"},
        &error);
    ASSERT_TRUE(options) << error.toStdString();
    ASSERT_EQ(options->watermarks.size(), 2);
    const auto &text = std::get<KQLayoutText>(options->watermarks[0]);
    EXPECT_EQ(text.color, QColor(Qt::red));
    // The text keeps the default corner, bottom right, because the --anchor came when the image
    // was already the last watermark.
    EXPECT_EQ(text.placement.anchor, KQAlignmentBottomRight);
    EXPECT_EQ(std::get<KQLayoutImage>(options->watermarks[1]).placement.anchor, KQAlignmentTopCenter);
    EXPECT_EQ(options->inputs, QStringList {"p.jpg"});
}

TEST(KQBatchCommandLine, anAutomaticColourTakesAPairThatAPlainColourClears)
{
    struct Case
    {
        QStringList colours;
        QColor light;
        // Set for an automatic colour alone. Empty is the sign of a plain colour, so "auto"
        // followed by "red" must end as red with no dark partner.
        std::optional<QColor> dark;
    };
    // A bare auto stands for white and black. With a pair the light colour comes first and either
    // may be a name or a hex value; the word auto is read in either case.
    const Case cases[] = {
        {{"auto"}, Qt::white, QColor(Qt::black)},
        {{"AUTO:yellow,#000080"}, Qt::yellow, QColor(0, 0, 0x80)},
        {{"auto", "red"}, Qt::red, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colours.join(' ').toStdString());
        QStringList arguments {"--text", "a"};
        // Repeats the option for each colour of the case, all of them styling the same text, so
        // the last one decides.
        for (const QString &colour : c.colours)
            arguments << "--color" << colour;
        QString error;
        const std::optional<KQBatchOptions> options = parse(arguments << "--out"
                                                                      << "x"
                                                                      << "p.jpg",
            &error);
        ASSERT_TRUE(options) << error.toStdString();
        const auto &text = std::get<KQLayoutText>(options->watermarks[0]);
        EXPECT_EQ(text.color, c.light);
        EXPECT_EQ(text.autoDarkColor, c.dark);
    }
}

// Each case adds one mistake to a command line that has an output folder and a photo. The mistakes
// range from spelling and values out of range to options that lack the one they depend on, or that
// the chosen output format cannot honour.
TEST(KQBatchCommandLine, refusesAMalformedOrMisplacedOptionNamingIt)
{
    struct Case
    {
        QStringList arguments;
        // The beginning of the message and not all of it, so a row can stop before a long list of
        // allowed values.
        const char *message;
    };
    // Rows that look alike test different limits. For --shard, "5/4" is past the count, "0/4" is
    // below 1 and "2" has no count. For --depth 16, one row names webp and another no format, and
    // both are refused.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-q", "5"}, "unknown option -q"},
        {{"--dry-run=yes"}, "--dry-run takes no value"},
        {{"-r=1"}, "unknown option -r=1"},
        {{"--quality"}, "--quality needs a value"},
        {{"--anchor", "top"}, "--anchor must follow the --text or --image it places"},
        {{"--image", "a.png", "--stroke", "3"}, "--stroke must follow the --text it styles"},
        {{"--image", "a.png", "--anchor", "upside"}, "--anchor takes one of top-left"},
        {{"--image", "a.png", "--offset", "3px,4"}, "--offset takes X,Y"},
        {{"--text", "a", "--height", "0"}, "--height takes a percentage"},
        {{"--text", "a", "--opacity", "101%"}, "--opacity takes a percentage from 0 to 100, not “101%”"},
        {{"--text", "a", "--angle", "up"}, "--angle takes degrees"},
        {{"--text", "a", "--font", ":Bold"}, "--font takes FAMILY"},
        {{"--text", "a", "--color", "#zz0000"}, "--color takes #RRGGBB"},
        {{"--text", "a", "--color", "auto:red"}, "--color takes auto:LIGHT,DARK"},
        {{"--text", "a", "--color", "auto:red,nocolour"}, "--color takes auto:LIGHT,DARK"},
        {{"--text", "a", "--stroke", "0"}, "--stroke takes WIDTH"},
        {{"--text", "a", "--glow", "20,60"}, "--glow takes WIDTH"},
        {{"--text", "a", "--shadow", "red"}, "--shadow takes OFFSET"},
        {{"--text", "a", "--pattern", "20,30,40"}, "--pattern takes SIZE"},
        {{"--text="}, "--text needs some text"},
        {{"--image", ""}, "--image needs a file"},
        {{"--format", "gif"}, "--format takes jpg, png, bmp, tiff, webp or avif, not “gif”"},
        {{"--quality", "0"}, "--quality takes a whole number from 1 to 100"},
        {{"--resize", "fit:100"}, "--resize takes keep"},
        {{"--name", ""}, "--name needs a pattern"},
        {{"--on-exists", "ask"}, "--on-exists takes rename, replace, skip, update or stop"},
        {{"--resize", "long:0"}, "--resize takes keep"},
        {{"--text", "a", "--height", "5x%"}, "--height takes a percentage"},
        {{"--text", "a", "--max-width", "120"}, "--max-width takes a percentage"},
        {{"--image", "a.png", "--align", "center"}, "--align must follow the --text it styles"},
        {{"--text", "a", "--align", "justified"}, "--align takes left, center or right"},
        {{"--sharpen=9"}, "--sharpen takes AMOUNT[,RADIUS]"},
        {{"--sharpen=0.5,1,2"}, "--sharpen takes AMOUNT[,RADIUS]"},
        {{"--profile", "P", "--replace", "=x"}, "--replace takes OLD=NEW"},
        {{"--replace", "a=b"}, "--replace needs --profile"},
        {{"--keep-tree"}, "--keep-tree needs -r"},
        {{"--name", "{Dat Shot}"}, "--name has no field “{Dat Shot}”; did you mean “{Date Shot}”?"},
        {{"--name", "{model}-{1}"}, "--name has no field “{model}”; did you mean “{Model}”?"},
        {{"--name", "{Date}"}, "--name has no field “{Date}”; did you mean “{Date Shot}”?"},
        {{"--text", "{date}"}, "--text has no field “{date}”; did you mean “{DATE}”?"},
        {{"--name", "{Date Shot:9}"}, "--name has no format “9” for “{Date Shot}”"},
        {{"--name", "{Frobnicate}"}, "--name has no field “{Frobnicate}”; the fields are {Name} {name}"},
        {{"--text", "{MODLE} f/{FNUMBER}"}, "--text has no field “{MODLE}”; did you mean “{MODEL}”?"},
        {{"--text", "{TIME:yyyy-MM-dd}"}, "--text has no format “yyyy-MM-dd” for “{TIME}”"},
        {{"--jobs", "2.5"}, "--jobs takes a whole number"},
        {{"--background", "transparentish"}, "--background takes #RRGGBB or a colour name"},
        {{"--profile", "A", "--profile", "B"}, "--profile can be given once"},
        {{"--save-profile", "Mine"}, "--save-profile needs watermarks"},
        // Metadata and formats, and what the format cannot honour.
        {{"--strip", "exif"}, "--strip takes none, gps or all"},
        {{"--min-size", "320"}, "--min-size takes WxH"},
        {{"--min-size", "0x240"}, "--min-size takes WxH"},
        {{"--min-size", ""}, "--min-size takes WxH"},
        {{"--set", "Title=x"}, "--set takes Artist=NAME"},
        {{"--set", "Artist="}, "--set takes Artist=NAME"},
        {{"--tiff-compression", "zstd"}, "--tiff-compression takes none, lzw"},
        {{"--depth", "12"}, "--depth takes 8 or 16"},
        {{"--depth", "16"}, "--depth 16 is for PNG and TIFF"},
        {{"--depth", "16", "--format", "webp"}, "--depth 16 is for PNG and TIFF"},
        {{"--tiff-compression", "lzw", "--format", "png"}, "--tiff-compression needs --format tiff"},
        {{"--tiff-compression", "jpeg", "--depth", "16", "--format", "tiff"},
            "--tiff-compression jpeg holds 8 bits"},
        {{"--keep-metadata"}, "--keep-metadata is for PNG"},
        {{"--set", "Artist=A", "--format", "bmp"}, "--set: BMP files hold no metadata"},
        {{"--shard", "5/4"}, "--shard takes K/N with 1 ≤ K ≤ N"},
        {{"--shard", "0/4"}, "--shard takes K/N"},
        {{"--shard", "2"}, "--shard takes K/N"},
    };
    for (const Case &c : cases) {
        // The case comes last, so that an option without its value, such as --quality, really ends
        // the line and cannot take the next argument for it.
        const QStringList arguments = QStringList {"--out", "x", "p.jpg"} + c.arguments;
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QString error;
        EXPECT_FALSE(parse(arguments, &error));
        // The messages hold curly quotes and signs such as ≤, so the bytes of the literal are read
        // as UTF-8 before the comparison.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

// The rules of the output may come in any order, unlike the styles of a watermark: --no-enlarge
// stands before the --resize it limits and still holds.
TEST(KQBatchCommandLine, readsTheRunTreeAndSizeRules)
{
    QString error;
    std::optional<KQBatchOptions> options
        = parse({"--no-enlarge", "--resize", "short:1080", "--sharpen", "--on-exists", "skip", "--text",
                    "{DATE:yyyy-MM-dd}", "--height", "4s%", "--name", "{Date Shot:yyyy-MM-dd}_{Model}",
                    "--out", "x", "p.jpg"},
            &error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->output.resizeRule.resizeWay, KQResizeByShortEdge);
    EXPECT_EQ(options->output.resizeRule.edgeLength, 1080);
    EXPECT_TRUE(options->output.resizeRule.neverEnlarges);
    // A bare --sharpen takes the defaults and leaves the next argument alone.
    EXPECT_EQ(options->output.sharpening.amount, 0.5);
    EXPECT_EQ(options->output.sharpening.radius, 1);
    EXPECT_EQ(options->output.onExists, KQBatchOptions::OnExists::Skip);
    // In "4s%" the s makes the percentage one of the photo's short side. The number and the flag
    // are stored apart, so both have to be checked.
    EXPECT_EQ(lastPlacement(*options).height, 4);
    EXPECT_TRUE(lastPlacement(*options).isHeightOfShortSide);
    EXPECT_EQ(options->inputs, QStringList {"p.jpg"});

    // A value after a space is taken, unless it names a file (a photo called "1").
    TemporaryFolder folder;
    // The working folder belongs to the whole process, so the old one is kept to return to at the
    // end. It has to change because the argument "1" is a relative path, looked up from there.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // An empty file is enough: what counts is that a file has this name, not what it holds.
    QFile one("1");
    ASSERT_TRUE(one.open(QIODevice::WriteOnly));
    one.close();
    struct Case
    {
        QStringList arguments;
        double amount;
        QStringList inputs;
    };
    // "0.8" names no file here and is taken as the amount. "p.jpg" is no amount, so it stays an
    // input and the amount remains 0.5. "1" could be either, and the file wins: the amount is
    // again 0.5, not 1, and "1" is the input.
    const Case cases[] = {
        {{"--sharpen", "0.8", "p.jpg"}, 0.8, {"p.jpg"}},
        {{"--sharpen", "0.8,2", "p.jpg"}, 0.8, {"p.jpg"}},
        {{"--sharpen", "p.jpg"}, 0.5, {"p.jpg"}},
        {{"--sharpen", "1"}, 0.5, {"1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const std::optional<KQBatchOptions> taken = parse(QStringList {"--out", "x"} + c.arguments, &error);
        ASSERT_TRUE(taken) << error.toStdString();
        EXPECT_EQ(taken->output.sharpening.amount, c.amount);
        // Shows that the argument after --sharpen went to one place only: a value taken must not
        // turn up among the inputs, and a photo must not vanish from them.
        EXPECT_EQ(taken->inputs, c.inputs);
    }
    QDir::setCurrent(before);
}
