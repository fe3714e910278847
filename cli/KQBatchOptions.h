#pragma once

#include "batch/KQBatchRequest.h"
#include "batch/KQBatchShard.h"
#include "naming/KQExportSettings.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// What ovelin-batch was asked to do, as read from its command line.
struct KQBatchOptions
{
    using OnExists = KQOnExists;

    QStringList inputs;
    bool isRecursive = false;
    // In the order given: later ones are drawn over earlier ones.
    QList<KQBuiltWatermark> watermarks;
    QString outputFolder;
    // Format, quality, size, sharpening, metadata, names, existing files, tree.
    KQExportSettings output = {};
    bool isLargeAllowed = false; // oversized photos are written, not left out
    int jobs = 0; // 0 = the number of cores
    bool isDryRun = false;
    bool isJson = false;
    // Say which font each text is drawn in.
    bool isVerbose = false;
    // No closing line on a run that went well.
    bool isQuiet = false;
    // Print the time spent in each stage at the end.
    bool isTimed = false;
    // A profile package or name whose watermarks lie under those above.
    QString profile;
    bool isListProfiles = false;
    // Save the watermarks as the user profile saveProfileName.
    bool isSaveProfile = false;
    QString saveProfileName;
    bool isTiffCompressionGiven = false;
    // Every page of a PDF is a photo.
    bool takesAllPages = false;
    bool isHelp = false;
    bool isVersion = false;

    // Re-runs, trees, sizes and texts.
    bool isNoEnlarge = false; // output.resizeRule.neverEnlarges, whatever order the options come in
    // (old, new) texts replaced in the profile's text watermarks, in order.
    QList<std::pair<QString, QString>> replacements;
    bool isListFonts = false;
    // The lists "-" and "@FILE" among inputs hold paths ended by NUL bytes, not lines.
    bool isNulSeparated = false;
    // The share of the photos this run writes, the names planned for all.
    KQBatchShard shard = {};
};
