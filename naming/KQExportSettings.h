#pragma once

#include "naming/KQOutputDefaults.h"
#include "naming/KQOutputOptions.h"
#include "naming/KQResizeRule.h"
#include "naming/KQSharpening.h"

#include <QColor>
#include <QString>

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
