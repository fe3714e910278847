#pragma once

// Which targets a dragged watermark snaps to: the "WatermarkAutoSnapToPhoto"
// and "WatermarkAutoSnapToObjects" settings.
struct KQSnapOptions
{
    bool toPhoto = true;
    bool toObjects = false;

    // With neither, nothing snaps and no guide lines are collected.
    bool isEnabled() const { return toPhoto || toObjects; }
    static KQSnapOptions fromSettings();
};
