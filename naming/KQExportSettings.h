#pragma once

#include "naming/KQOutputDefaults.h"
#include "naming/KQOutputOptions.h"
#include "naming/KQResizeRule.h"
#include "naming/KQSharpening.h"

#include <QColor>
#include <QString>

#include <optional>

// What a run does about an output file that was there before it.
enum class KQOnExists {
    Ask, // the run asks once and keeps the answer (rename, replace or stop)
    Rename, // a free variant (_001, _002, …) from then on
    Replace,
    Stop,
    Skip, // the file is left alone and the photo skipped, unasked and undrawn
    Update, // as Skip, but a photo changed since its output was written is drawn again into it
};

// The output settings of a batch run, whoever chooses them: ovelin-batch
// fills them from its options, the editor's output sheet edits them, and
// both runs are made from them, so that the same settings write the same
// files. The defaults are KQOutputDefaults.
struct KQExportSettings
{
    QString exportFormat = QString::fromLatin1(
        KQOutputDefaults::exportFormat); // "jpg", "png", "bmp", "tiff", "webp" or "avif"
    int quality = KQOutputDefaults::quality; // JPEG, WebP and AVIF, 1 … 100
    QColor background
        = QColor::fromRgb(KQOutputDefaults::background); // under transparent photos in JPEG and BMP
    KQResizeRule resizeRule = {}; // with never enlarge
    KQSharpening sharpening = {}; // for photos made smaller; off by default
    KQOutputOptions outputOptions = {}; // metadata, TIFF compression, sample depth
    QString namePattern
        = QString::fromLatin1(KQOutputDefaults::namePattern); // rename tokens (KQRenamePatternText)
    KQOnExists onExists = KQOnExists::Ask;
    // Each photo found in a sub-folder of an input folder goes into the same
    // sub-folder below the output folder.
    bool keepsTree = false;

    bool skipsExisting() const { return onExists == KQOnExists::Skip || onExists == KQOnExists::Update; }
};

// The command line's words for the settings' choices, which the sheet
// stores too: "ask", "rename", "replace", "stop", "skip", "update"; "none", "gps",
// "all"; "none", "lzw", "deflate" (also "zip"), "jpeg" (also "jpg"). A
// word is read in any case; none for a word that is no choice's.
namespace KQExportWords {
QString of(KQOnExists onExists);
QString of(KQMetadataStrip strip);
QString of(KQTiffCompression compression);
std::optional<KQOnExists> onExistsNamed(const QString &word);
std::optional<KQMetadataStrip> stripNamed(const QString &word);
std::optional<KQTiffCompression> compressionNamed(const QString &word);
// A size as "WxH" ("640x480", also with "×" or "X"); "" for an empty one.
QString of(const QSize &size);
// The size word names: each side a whole number from 1 to 100000. An empty
// word is the empty size; none for anything else.
std::optional<QSize> sizeNamed(const QString &word);
} // namespace KQExportWords

// A choice of the output sheet that fits some settings only.
enum class KQExportChoice {
    Quality, // JPEG, WebP and AVIF
    Background, // JPEG and BMP, which hold no transparency
    TiffCompression, // TIFF
    SixteenBit, // PNG and TIFF, not with JPEG compression
    PngMetadata, // PNG
    Metadata, // not BMP: strip and the fields written
    NeverEnlarge, // a resize rule that may enlarge
    Sharpening, // a resize rule that makes photos smaller
};

// Why choice does nothing with settings, worded for a tooltip; empty when
// it does something.
QString KQWhyNot(KQExportChoice choice, const KQExportSettings &settings);
