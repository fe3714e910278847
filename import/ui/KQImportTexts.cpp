#include "import/ui/KQImportTexts.h"

#include <QCoreApplication>

#include <cstring>

namespace {

struct KeyText
{
    const char *key;
    const char *text;
};

// QT_TRANSLATE_NOOP marks the texts for lupdate.
constexpr KeyText texts[] = {
    {"ChoosePhoto", QT_TRANSLATE_NOOP("KQImportTexts", "Choose Photos")},
    {"AddFolder", QT_TRANSLATE_NOOP("KQImportTexts", "Choose a Folder of Photos")},
    {"Loading...", QT_TRANSLATE_NOOP("KQImportTexts", "Loading…")},
    {"LoadingPhoto", QT_TRANSLATE_NOOP("KQImportTexts", "Loading photo")},
    {"can'tAddRepeatedly", QT_TRANSLATE_NOOP("KQImportTexts", "Some photos are already in the batch.")},
    {"imagesFiltered", QT_TRANSLATE_NOOP("KQImportTexts", "Photos already in the batch were left out.")},
    {"RemoveAllPhotosTitle", QT_TRANSLATE_NOOP("KQImportTexts", "Remove all photos?")},
    {"RemoveAllPhotos",
        QT_TRANSLATE_NOOP(
            "KQImportTexts", "The batch will be empty and every watermark will be removed too.")},
    {"Source don't exist", QT_TRANSLATE_NOOP("KQImportTexts", "Some photo files no longer exist.")},
    {"delete no source file image",
        QT_TRANSLATE_NOOP(
            "KQImportTexts", "Photos whose files were moved or deleted have been removed from the batch.")},
    {"OK", QT_TRANSLATE_NOOP("KQImportTexts", "OK")},
    {"Cancel", QT_TRANSLATE_NOOP("KQImportTexts", "Cancel")},
    {"ImportableFiles", QT_TRANSLATE_NOOP("KQImportTexts", "Pictures")},
};

} // namespace

QString KQImportText(const char *key)
{
    for (const KeyText &entry : texts) {
        if (std::strcmp(entry.key, key) == 0)
            return QCoreApplication::translate("KQImportTexts", entry.text);
    }
    return QString::fromUtf8(key);
}
