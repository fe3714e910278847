#pragma once

#include "platform/KQSettings.h"

// Every persistent setting, declared once.
namespace KQSettingKeys {

using S = KQSetting::Start;

inline const KQSetting ByWidth {"ByWidth", QMetaType::LongLong, 2400};
inline const KQSetting ByHeight {"ByHeight", QMetaType::LongLong, 2400};
inline const KQSetting ByPercentage {"ByPercentage", QMetaType::LongLong, 50};
inline const KQSetting FitSizeWidth {"FitSizeWidth", QMetaType::LongLong, 2400};
inline const KQSetting FitSizeHeight {"FitSizeHeight", QMetaType::LongLong, 2400};
inline const KQSetting ShowSaveInfo {"kShowSaveInfo", QMetaType::Bool, true};
inline const KQSetting ShowRemoveProfileTip {"ShowRemoveProfileTip", QMetaType::Bool, true};
inline const KQSetting ShowApplyProfileTip {"ShowApplyProfileTip", QMetaType::Bool, true};
inline const KQSetting WatermarkAutoSnap {"WatermarkAutoSnap", QMetaType::Bool, true};
inline const KQSetting WatermarkAutoSnapToObjects {"WatermarkAutoSnapToObjects", QMetaType::Bool, false};
inline const KQSetting WatermarkAutoSnapToPhoto {"WatermarkAutoSnapToPhoto", QMetaType::Bool, true};
inline const KQSetting WatermarkAuxiliaryLine {"WatermarkAuxiliaryLine", QMetaType::Bool, true};

inline const KQSetting BatchControlOverlay {"BatchControlOverlay", QMetaType::Bool, true, S::EveryStart};
inline const KQSetting TemplateZoom {"TemplateZoom", QMetaType::Double, 0.7, S::EveryStart};
inline const KQSetting InitialToolTipDelay {"NSInitialToolTipDelay", QMetaType::LongLong, 50, S::EveryStart};

inline const KQSetting ExportFormat {"ExportFormat", QMetaType::LongLong, 0, S::Never};
inline const KQSetting ResizeStyle {"ResizeStyle", QMetaType::LongLong, 0, S::Never};
// "#rrggbb": what transparent photos are laid on in a format without alpha (JPEG, BMP).
inline const KQSetting OutputBackground {
    "OutputBackground", QMetaType::QString, QStringLiteral("#ffffff"), S::Never};

// The editor does not reopen the last session's photos at start (its layout comes back either way).
inline const KQSetting ForgetSessionPhotos {"ForgetSessionPhotos", QMetaType::Bool, false, S::Never};

// Decoders refuse pictures above this many pixels before allocating them.
inline const KQSetting DecodePixelLimit {"DecodePixelLimit", QMetaType::LongLong, 1000000000LL, S::Never};
// An import takes at most this many frames of one multi-frame file (GIF, TIFF).
inline const KQSetting MaxFramesPerFile {"MaxFramesPerFile", QMetaType::LongLong, 1000LL, S::Never};

// The output sheet's other settings, kept between runs and restarts. An
// absent key means the command line's default (KQOutputDefaults).
inline const KQSetting OutputQuality {"OutputQuality", QMetaType::LongLong, 0, S::Never};
inline const KQSetting RenamePattern {
    "RenamePattern", QMetaType::QString, QString(), S::Never}; // as --name takes it
inline const KQSetting EdgeLength {"EdgeLength", QMetaType::LongLong, 0, S::Never}; // long and short edge
inline const KQSetting NeverEnlarge {"NeverEnlarge", QMetaType::Bool, false, S::Never};
inline const KQSetting Sharpen {"Sharpen", QMetaType::Bool, false, S::Never};
inline const KQSetting SharpenAmount {"SharpenAmount", QMetaType::Double, 0.0, S::Never};
inline const KQSetting SharpenRadius {"SharpenRadius", QMetaType::Double, 0.0, S::Never};
inline const KQSetting TiffCompression {
    "TiffCompression", QMetaType::QString, QString(), S::Never}; // --tiff-compression's word
inline const KQSetting SixteenBit {"SixteenBit", QMetaType::Bool, false, S::Never};
inline const KQSetting MetadataStrip {
    "MetadataStrip", QMetaType::QString, QString(), S::Never}; // --strip's word
inline const KQSetting MetadataArtist {"MetadataArtist", QMetaType::QString, QString(), S::Never};
inline const KQSetting MetadataCopyright {"MetadataCopyright", QMetaType::QString, QString(), S::Never};
inline const KQSetting MetadataKeywords {
    "MetadataKeywords", QMetaType::QString, QString(), S::Never}; // "a,b,c"
inline const KQSetting KeepPngMetadata {"KeepPngMetadata", QMetaType::Bool, false, S::Never};
inline const KQSetting OutputFolder {"OutputFolder", QMetaType::QString, QString(), S::Never};
inline const KQSetting OnExists {
    "OnExists", QMetaType::QString, QString(), S::Never}; // --on-exists's word, "ask"
inline const KQSetting KeepTree {"KeepTree", QMetaType::Bool, false, S::Never};
inline const KQSetting MinimumMarkedSize {
    "MinimumMarkedSize", QMetaType::QString, QString(), S::Never}; // --min-size's "WxH"; "" off
inline const KQSetting *const outputSheetSettings[]
    = {&OutputQuality, &RenamePattern, &EdgeLength, &NeverEnlarge, &Sharpen, &SharpenAmount, &SharpenRadius,
        &TiffCompression, &SixteenBit, &MetadataStrip, &MetadataArtist, &MetadataCopyright, &MetadataKeywords,
        &KeepPngMetadata, &OutputFolder, &OnExists, &KeepTree, &MinimumMarkedSize};

// All settings written at start, in the order of the start-up table.
inline const KQSetting *const startSettings[] = {
    &ByWidth,
    &ByHeight,
    &ByPercentage,
    &FitSizeWidth,
    &FitSizeHeight,
    &ShowSaveInfo,
    &ShowRemoveProfileTip,
    &ShowApplyProfileTip,
    &WatermarkAutoSnap,
    &WatermarkAutoSnapToObjects,
    &WatermarkAutoSnapToPhoto,
    &WatermarkAuxiliaryLine,
    &BatchControlOverlay,
    &TemplateZoom,
    &InitialToolTipDelay,
};

// The rate prompt's keys carry the application version.
inline QString rateKey(const QString &version)
{
    return version + "_RateKey";
}
inline QString rateCountKey(const QString &version)
{
    return version + "_RateCount";
}

} // namespace KQSettingKeys
