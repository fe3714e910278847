/*
 * Feeds argument lists to the parser and compares what comes back, with no window or application
 * started. Accepted lists are rows of a table checked for profile and inputs. Refused ones must
 * give an empty result together with an error text.
 */
#include "app/KQEditorCommandLine.h"

#include <gtest/gtest.h>

TEST(KQEditorCommandLine, readsTheProfileAndThePhotosInAnyOrder)
{
    struct Case
    {
        QStringList arguments;
        QString profile;
        QStringList inputs;
    };
    // After "--" each word is an input, even "--profile". In the Qt row, "-qwindowgeometry" and
    // "--platform" take the next word with them, so "1500x950+0+0" and "xcb" do not end up among
    // the inputs.
    const Case cases[] = {
        {{"a.jpg", "--profile", "Text/Bold Corner", "folder"}, "Text/Bold Corner", {"a.jpg", "folder"}},
        {{"--profile=Mine", "b.jpg"}, "Mine", {"b.jpg"}},
        {{"--", "--profile"}, "", {"--profile"}},
        {{}, "", {}},
        // Qt's own options are QApplication's to take.
        {{"-qwindowgeometry", "1500x950+0+0", "a.jpg", "-reverse", "-style=Fusion", "--platform", "xcb"}, "",
            {"a.jpg"}},
        {{"--", "-style", "b.jpg"}, "", {"-style", "b.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString error;
        const std::optional<KQEditorOptions> options = KQEditorCommandLine::parse(c.arguments, &error);
        ASSERT_TRUE(options) << error.toStdString();
        EXPECT_EQ(options->profile, c.profile);
        EXPECT_EQ(options->inputs, c.inputs);
    }
    EXPECT_TRUE(KQEditorCommandLine::parse({"-h"}, nullptr)->isHelp);
    EXPECT_TRUE(KQEditorCommandLine::parse({"--version"}, nullptr)->isVersion);
    EXPECT_TRUE(KQEditorCommandLine::parse({"--list-profiles"}, nullptr)->isListProfiles);
}

TEST(KQEditorCommandLine, refusesWhatIsNotACommandWithAReason)
{
    // In order: an unknown option, a missing value, an empty value, an option given twice, and a
    // value for a flag that takes none.
    const QStringList bad[] = {{"--frobnicate"}, {"--profile"}, {"--profile="},
        {"--profile", "a", "--profile", "b"}, {"--help=yes"}};
    for (const QStringList &arguments : bad) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QString error;
        EXPECT_FALSE(KQEditorCommandLine::parse(arguments, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(KQEditorCommandLine::helpText().contains("--profile NAME|PATH"));
}
