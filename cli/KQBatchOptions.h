#pragma once

#include "batch/KQLayoutBuilder.h"
#include "naming/KQResizeRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What ovelin-batch was asked to do, as read from its command line.
struct KQBatchOptions
{
    enum class OnExists { Ask, Rename, Replace, Stop };

    QStringList inputs;
    bool isRecursive = false;
    // In the order given: later ones are drawn over earlier ones.
    QList<std::variant<KQLayoutImage, KQLayoutText>> watermarks;
    QString outputFolder;
    QString format = QStringLiteral("jpg"); // "jpg", "png", "bmp" or "tiff"
    int quality = 85;                       // 1 … 100
    KQResizeRule resize = {};
    QString namePattern = QStringLiteral("{Name}");
    OnExists onExists = OnExists::Ask;
    int jobs = 0; // 0 = the number of cores
    bool isDryRun = false;
    bool isJson = false;
    // Say which font each text is drawn in.
    bool isVerbose = false;
    // A profile package or name whose watermarks lie under those above.
    QString profile;
    bool isListProfiles = false;
    // Save the watermarks as the user profile saveProfileName.
    bool isSaveProfile = false;
    QString saveProfileName;
    bool isHelp = false;
    bool isVersion = false;
};
