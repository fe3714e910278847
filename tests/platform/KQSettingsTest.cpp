/*
 * Checks that KQSettings fills in start values on a first start, keeps what the user stored on
 * later ones, and carries the settings file over when the application gets its name. The store is
 * shared by the whole process, so the fixture points it at a file in a fresh temporary folder
 * before each test body runs. The last test does without the fixture: it changes process-wide
 * names, paths and environment, which it saves first and puts back at its end.
 */
#include "platform/KQSettings.h"

#include "platform/KQSettingKeys.h"
#include "tests/support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Each test starts from an empty store of its own.
class Settings : public testing::Test
{
protected:
    Settings() { KQSettings::useFile(folder.filePath("settings.ini")); }
    // The body runs before the folder member is destroyed, so the shared store has let go of
    // settings.ini while the folder still exists.
    ~Settings() override { KQSettings::useFile(folder.filePath("after.ini")); }

    TemporaryFolder folder;
    KQSettings &settings = KQSettings::shared();
};

} // namespace

TEST_F(Settings, neverWrittenKeysReadAsZeroFalseAndEmpty)
{
    EXPECT_EQ(settings.intValue(KQSettingKeys::ExportFormat), 0);
    EXPECT_FALSE(settings.boolValue(KQSettingKeys::ShowSaveInfo));
    EXPECT_EQ(settings.doubleValue(KQSettingKeys::TemplateZoom), 0);
    EXPECT_FALSE(settings.value("1.0_RateKey").isValid());
}

TEST_F(Settings, firstStartWritesEveryStartValue)
{
    settings.writeStartValues();
    for (const KQSetting *setting : KQSettingKeys::startSettings) {
        SCOPED_TRACE(setting->key);
        QVariant stored = settings.value(setting->key);
        // An INI file holds text, so a value read back may be a string. It is converted in place
        // to the declared type, as the comparison would otherwise depend on how the value was
        // stored.
        ASSERT_TRUE(stored.convert(QMetaType(setting->type)));
        EXPECT_EQ(stored, setting->startValue);
    }
    // A key without a start value must stay absent; reading it would give 0 either way, so only
    // contains() can tell.
    EXPECT_FALSE(settings.contains(KQSettingKeys::ExportFormat.key));
}

TEST_F(Settings, laterStartsKeepUserValuesButResetTheEveryStartKeys)
{
    settings.writeStartValues();
    settings.setValue(KQSettingKeys::ByWidth, 800);
    settings.setValue(KQSettingKeys::WatermarkAutoSnapToObjects, true);
    settings.setValue(KQSettingKeys::BatchControlOverlay, false);
    // The stored width of 800 marks this as a later start, so only the overlay key goes back to
    // its start value.
    settings.writeStartValues();
    EXPECT_EQ(settings.intValue(KQSettingKeys::ByWidth), 800);
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::WatermarkAutoSnapToObjects));
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::BatchControlOverlay));
}

TEST_F(Settings, aStoredZeroWidthBringsBackAllFirstStartValues)
{
    settings.writeStartValues();
    // A width of 0 reads the same as one never written, so the next call takes the store for a new
    // one and overwrites the two false values too.
    settings.setValue(KQSettingKeys::ByWidth, 0);
    settings.setValue(KQSettingKeys::ShowRemoveProfileTip, false);
    settings.setValue(KQSettingKeys::WatermarkAutoSnapToPhoto, false);
    settings.writeStartValues();
    EXPECT_EQ(settings.intValue(KQSettingKeys::ByWidth), 2400);
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::ShowRemoveProfileTip));
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::WatermarkAutoSnapToPhoto));
}

TEST(KQSettingsNames, theSettingsMoveOnceFromTheUnnamedOrganisationsFolder)
{
    TemporaryFolder home;
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const bool testMode = QStandardPaths::isTestModeEnabled();
    // In test mode QStandardPaths ignores XDG_CONFIG_HOME, and the files would be looked for
    // outside the temporary home.
    QStandardPaths::setTestModeEnabled(false);
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication::setOrganizationName({});

    const QString old = home.filePath("Unknown Organization/ovelin-move-test.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(old).absolutePath()));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nByWidth=1234\n");
    file.close();

    KQSettings::nameApplication("ovelin-move-test");
    const QString moved = home.filePath("Ovelin/ovelin-move-test.conf");
    EXPECT_EQ(QSettings().fileName(), moved);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(QSettings().value("ByWidth").toInt(), 1234);

    // Once there, a file left in the old place stays where it is.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nByWidth=1\n");
    file.close();
    // Clearing the name again lets the second call start from the same state as the first, except
    // that the new file now exists.
    QCoreApplication::setOrganizationName({});
    KQSettings::nameApplication("ovelin-move-test");
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(QSettings().value("ByWidth").toInt(), 1234);

    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
    QStandardPaths::setTestModeEnabled(testMode);
    qputenv("XDG_CONFIG_HOME", configHome);
}
