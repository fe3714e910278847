#include "platform/KQSettings.h"

#include "platform/KQSettingKeys.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from an empty store of its own.
class Settings : public testing::Test
{
protected:
    Settings() { KQSettings::useFile(folder.filePath("settings.ini")); }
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
        ASSERT_TRUE(stored.convert(QMetaType(setting->type)));
        EXPECT_EQ(stored, setting->startValue);
    }
    EXPECT_FALSE(settings.contains(KQSettingKeys::ExportFormat.key));
}

TEST_F(Settings, laterStartsKeepUserValuesButResetTheEveryStartKeys)
{
    settings.writeStartValues();
    settings.setValue(KQSettingKeys::ByWidth, 800);
    settings.setValue(KQSettingKeys::WatermarkAutoSnapToObjects, true);
    settings.setValue(KQSettingKeys::BatchControlOverlay, false);
    settings.writeStartValues();
    EXPECT_EQ(settings.intValue(KQSettingKeys::ByWidth), 800);
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::WatermarkAutoSnapToObjects));
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::BatchControlOverlay));
}

TEST_F(Settings, aStoredZeroWidthBringsBackAllFirstStartValues)
{
    settings.writeStartValues();
    settings.setValue(KQSettingKeys::ByWidth, 0);
    settings.setValue(KQSettingKeys::ShowRemoveProfileTip, false);
    settings.setValue(KQSettingKeys::WatermarkAutoSnapToPhoto, false);
    settings.writeStartValues();
    EXPECT_EQ(settings.intValue(KQSettingKeys::ByWidth), 2400);
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::ShowRemoveProfileTip));
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::WatermarkAutoSnapToPhoto));
}
