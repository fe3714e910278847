/*
 * Feeds argument lists to KQCommandLineOptions tables and checks what reaches the take functions,
 * which arguments end up as operands and what error text comes back. Sample is the fixture of the
 * reading tests: its table writes into its own fields, so each case needs a fresh one. The last
 * two tests build tables of their own, one for the layout of the help and one for file names that
 * are not UTF-8.
 */
#include "platform/KQCommandLineOptions.h"

#include "platform/KQNativePath.h"

#include <gtest/gtest.h>

namespace {

// A switch, an option with a value that refuses "bad", and one that ends reading.
struct Sample
{
    bool isSwitched = false;
    QStringList values;
    QStringList operands;
    // The take functions capture this, so a Sample has to stay where it was built: a copied table
    // would still write into the first one.
    KQCommandLineOptions table {{
        {.heading = "Things:"},
        {.name = "--switch",
            .shortName = "-s",
            .help = "a switch",
            .take =
                [this](const QString &) {
                    isSwitched = true;
                    return QString();
                }},
        {.name = "--value",
            .valueForm = "V",
            .help = "a value",
            .take =
                [this](const QString &value) {
                    // An empty string accepts the value; other text is the error, which read()
                    // puts behind the option's name, as in "--value refuses “bad”".
                    if (value == QLatin1String("bad"))
                        return QStringLiteral("refuses “%1”").arg(value);
                    values << value;
                    return QString();
                }},
        {.name = "--help", .help = "the help", .endsReading = true},
    }};

    bool read(const QStringList &arguments, QString *error)
    {
        return table.read(
            arguments, [this](const QString &operand) { operands << operand; }, error);
    }
};

} // namespace

TEST(KQCommandLineOptions, readsOptionsAndOperandsInTheOrderGiven)
{
    Sample sample;
    QString error;
    // Traced: a.jpg is an operand, --value=1 gives 1, -s sets the switch, the second --value takes
    // the dash after it, the next lone dash is an operand, and -- itself is dropped.
    ASSERT_TRUE(sample.read({"a.jpg", "--value=1", "-s", "--value", "-", "-", "--", "--value", "-s"}, &error))
        << error.toStdString();
    EXPECT_TRUE(sample.isSwitched);
    // A value may start with a dash; after "--" every argument is an operand.
    EXPECT_EQ(sample.values, QStringList({"1", "-"}));
    EXPECT_EQ(sample.operands, QStringList({"a.jpg", "-", "--value", "-s"}));
}

TEST(KQCommandLineOptions, stopsReadingAfterARowThatEndsIt)
{
    Sample sample;
    QString error;
    // Both later arguments would be errors, an unknown name and a value left out, so success shows
    // they were not looked at.
    EXPECT_TRUE(sample.read({"--help", "--unknown", "--value"}, &error));
    EXPECT_TRUE(sample.values.isEmpty());
}

TEST(KQCommandLineOptions, refusesWhatItCannotReadNamingTheOption)
{
    struct Case
    {
        QStringList arguments;
        QString error;
    };
    // An equals sign splits off a value after a long name only: --unknown=1 is reported without
    // its value, -s=yes as one whole unknown name.
    const Case cases[] = {
        {{"--unknown"}, "unknown option --unknown"},
        {{"-x", "--switch"}, "unknown option -x"},
        {{"--unknown=1"}, "unknown option --unknown"},
        {{"--switch=yes"}, "--switch takes no value"},
        {{"-s=yes"}, "unknown option -s=yes"},
        {{"--value"}, "--value needs a value (--value V)"},
        {{"--value", "bad"}, "--value refuses “bad”"},
        {{"--value=bad"}, "--value refuses “bad”"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        Sample sample;
        QString error;
        EXPECT_FALSE(sample.read(c.arguments, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(KQCommandLineOptions, helpShowsEveryRowInItsColumnsWrappedToTheLineWidth)
{
    const KQCommandLineOptions table({
        {.heading = "Heading:"},
        {.name = "--out", .shortName = "-o", .valueForm = "DIR", .help = "where"},
        {.name = "--a-rather-long-name", .valueForm = "VALUE", .help = "on a line of its own\nand broken"},
        {.name = "--wrap",
            .help = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen"},
    });
    // Help starts at column 26. The long name with its value ends at column 32, so its help moves
    // to the next line. In the wrapped row the first line is 74 columns wide; "eleven" would make
    // it 81.
    EXPECT_EQ(table.helpText().toStdString(),
        "Heading:\n"
        "  -o, --out DIR           where\n"
        "      --a-rather-long-name VALUE\n"
        "                          on a line of its own\n"
        "                          and broken\n"
        "      --wrap              one two three four five six seven eight nine ten\n"
        "                          eleven twelve thirteen fourteen\n");
}

TEST(KQCommandLineOptions, onlyPathsAndOperandsKeepTheBytesOfNamesThatAreNotUtf8)
{
    QString text;
    QString path;
    QStringList operands;
    const KQCommandLineOptions table {{
        {.name = "--text",
            .valueForm = "TEXT",
            .take =
                [&text](const QString &value) {
                    text = value;
                    return QString();
                }},
        {.name = "--out",
            .valueForm = "DIR",
            .take =
                [&path](const QString &value) {
                    path = value;
                    return QString();
                },
            .bytes = KQCommandLineOption::Bytes::Kept},
    }};
    // The byte e9 on its own is not valid UTF-8, so an ordinary conversion would lose it.
    const QString kept = KQNativePath::fromBytes("caf\xe9");
    QString error;
    ASSERT_TRUE(table.read(
        {"--text", kept, "--out=" + kept, kept}, [&](const QString &o) { operands << o; }, &error))
        << error.toStdString();
    // This row doesn't ask for Bytes::Kept, so its value arrives with the replacement character.
    EXPECT_EQ(text, QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(path, kept);
    EXPECT_EQ(operands, QStringList {kept});
}
