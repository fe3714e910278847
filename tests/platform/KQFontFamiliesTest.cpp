#include "platform/KQFontFamilies.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The family fontconfig's own matcher draws name with: what the system says,
// whatever fonts it has.
QString systemMatch(const QString &name)
{
    QProcess match;
    match.start("fc-match", {"--format=%{family[0]}", name});
    if (!match.waitForFinished(10000) || match.exitCode() != 0)
        return {};
    return QString::fromUtf8(match.readAllStandardOutput()).trimmed();
}

} // namespace

// Named families: the fonts of scripts/install-deps, the URW base 35 (Nimbus
// Sans, the metric twin of Helvetica and Arial) and DejaVu, stand in for them
// whatever else is installed. Generic names give what the system matches
// them with, which depends on the machine's fonts.
TEST(KQFontFamilies, resolvesNamesThroughTheSystemsSubstitutions)
{
    struct Case
    {
        const char *asked;
        QStringList drawnWith; // any of these; empty: refused
    };
    const Case cases[] = {
        {"Nimbus Sans", {"Nimbus Sans"}},
        {"nimbus sans", {"Nimbus Sans"}},
        {"Helvetica", {"Nimbus Sans"}},
        {"Arial", {"Liberation Sans", "Nimbus Sans"}},
        {"Times New Roman", {"Liberation Serif", "Nimbus Roman"}},
        {"sans-serif", {systemMatch("sans-serif")}},
        {"serif", {systemMatch("serif")}},
        {"monospace", {systemMatch("monospace")}},
        {"No Such Family 42", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_FALSE(c.drawnWith.contains(QString())) << "fc-match gave no family";
        QString error;
        const QString family = KQFontFamilies::resolve(QString::fromUtf8(c.asked), &error);
        if (c.drawnWith.isEmpty()) {
            EXPECT_TRUE(family.isEmpty()) << family.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("no font family “%1” is installed").arg(c.asked)));
        } else {
            EXPECT_TRUE(c.drawnWith.contains(family)) << family.toStdString();
        }
    }
}
