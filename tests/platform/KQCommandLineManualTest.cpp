/*
 * Builds an option table and a manual out of characters that roff treats specially, writes the
 * resulting page to a temporary file and has groff render it as UTF-8 text. The test then looks
 * for each original text in what groff printed, so it judges the escaping by its effect and not by
 * the markup used.
 */
#include "platform/KQCommandLineManual.h"

#include "tests/support/ReferenceTools.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

// Texts that roff would take for requests, escapes or hyphens come out of
// the page as they stand.
TEST(KQCommandLineManual, thePageShowsEveryTextAsItStands)
{
    const KQCommandLineOptions table({
        {.heading = "Odd texts:\n.a line that starts with a dot"},
        {.name = "--path",
            .shortName = "-p",
            .valueForm = "C:\\DIR",
            .help = "a back\\slash, 'quotes' and\n.a dot at a line's start"},
        {.name = "--level", .valueForm = "N", .help = "-1 to 1", .isValueOptional = true},
    });
    const KQCommandLineManual manual {.program = "odd-tool",
        .summary = "does odd things",
        .synopsis = "[OPTION]... FILE",
        .description = "First paragraph.\n\n'Second' one.",
        .sections = {{.title = "Examples", .text = "  odd-tool \\\n    -p x", .isVerbatim = true}}};
    TemporaryFolder folder;
    QFile page(folder.filePath("odd-tool.1"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(manual.manPage(table, "1.2").toUtf8());
    page.close();

    // The flags after -P reach grotty and turn off colour and overstriking: bold or underlined
    // words then print as plain characters that contains() can find.
    const ReferenceTools::Output shown
        = ReferenceTools::run("groff", {"-man", "-Tutf8", "-P-cbou", "-ww", page.fileName()});
    ASSERT_TRUE(shown.isRun);
    // -ww enables all of groff's warnings, so a misread request or escape would leave a line here.
    EXPECT_EQ(shown.standardError, "");
    for (const char *text : {"odd-tool - does odd things", "Odd texts", ".a line that starts with a dot",
             "-p, --path C:\\DIR", "a back\\slash, 'quotes' and", ".a dot at a line's start", "--level[=N]",
             "-1 to 1", "'Second' one.", "EXAMPLES", "odd-tool \\\n", "    -p x"})
        EXPECT_TRUE(shown.standardOutput.contains(QString::fromUtf8(text)))
            << text << "\n"
            << shown.standardOutput.toStdString();
}
