/*
 * Reads the two switches from the shared settings at each call and keeps nothing between calls.
 */
#include "editor/KQSnapOptions.h"

#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

KQSnapOptions KQSnapOptions::fromSettings()
{
    const KQSettings &settings = KQSettings::shared();
    return {.toPhoto = settings.boolValue(KQSettingKeys::WatermarkAutoSnapToPhoto),
        .toObjects = settings.boolValue(KQSettingKeys::WatermarkAutoSnapToObjects)};
}
