/*
 * Looks up interface texts by key in a constant table and passes the English text found there
 * through Qt's translation system. The key travels along as the disambiguation, so the lookup at
 * run time names the same context, source text and disambiguation that the table marks for
 * lupdate. A key that is not in the table comes back as its own text.
 */
#include "platform/ui/KQLocalized.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// One row of the table. KQ_TEXT fills both key fields from the same argument, so the key searched
// for and the key given to the translator cannot drift apart.
struct Entry
{
    const char *key;
    // The English source text, and the key again as its disambiguation.
    struct
    {
        // QT_TRANSLATE_NOOP3 expands to a braced pair of source text and disambiguation, which
        // initializes this struct by position. The two members must therefore keep this order.
        const char *english;
        // Keeps entries with equal English apart for translators: "Profiles" and
        // "ProfileLibraryTitle" both read "Profiles", yet each can get a translation of its own.
        const char *key;
    } source;
};

// QT_TRANSLATE_NOOP3 marks the texts for lupdate: (context, source text, disambiguation).
// clang-format off
#define KQ_TEXT(key, english) {key, QT_TRANSLATE_NOOP3("KQLocalized", english, key)}
// clang-format on

constexpr Entry table[] = {
    // Buttons
    KQ_TEXT("OK", "OK"),
    KQ_TEXT("Cancel", "Cancel"),
    // Links and the rate prompt
    KQ_TEXT("FailedOpenURL", "The link could not be opened."),
    KQ_TEXT("Rate", "Do you enjoy %1?"),
    KQ_TEXT("RateTip", "If %1 helps you, a rating helps others find it."),
    KQ_TEXT("RateNow", "Rate Now"),
    KQ_TEXT("NoRate", "No, Thanks"),
    KQ_TEXT("RateLater", "Remind Me Later"),
    // Menus
    KQ_TEXT("Show Auxiliary Line", "Show Auxiliary Line"),
    KQ_TEXT("Hide Auxiliary Line", "Hide Auxiliary Line"),
    KQ_TEXT("Show Layer", "Show Layer"),
    KQ_TEXT("Hide Layer", "Hide Layer"),
    // The preview
    KQ_TEXT("Fit", "Fit"),
    KQ_TEXT("OutputName", "Output Name : %1"),
    KQ_TEXT("OutputSize", "\uFF5C  Output Size : %1 x %2 pixel"),
    KQ_TEXT("StartViewTitle", "Drop photos here"),
    KQ_TEXT("StartViewText", "or choose Open Photos… (Ctrl+O) or Add Folder… in the File menu."),
    KQ_TEXT("RunningExportQuitTitle", "A batch run is going."),
    KQ_TEXT("RunningExportQuit", "Quitting stops it; the photos written so far stay."),
    KQ_TEXT("Quit", "Quit"),
    // Import, removal and the photo strip
    KQ_TEXT("ChoosePhoto", "Choose Photos"),
    KQ_TEXT("AddFolder", "Choose a Folder of Photos"),
    KQ_TEXT("ImportableFiles", "Pictures"),
    KQ_TEXT("Loading...", "Loading…"),
    KQ_TEXT("LoadingPhoto", "Loading photo"),
    KQ_TEXT("Converting...", "Converting…"),
    KQ_TEXT("can'tAddRepeatedly", "Some photos are already in the batch."),
    KQ_TEXT("imagesFiltered", "Photos already in the batch were left out."),
    KQ_TEXT("RemoveAllPhotosTitle", "Remove all photos?"),
    KQ_TEXT("RemoveAllPhotos", "The batch will be empty and every watermark will be removed too."),
    KQ_TEXT("Source don't exist", "Some photo files no longer exist."),
    KQ_TEXT("delete no source file image",
        "Photos whose files were moved or deleted have been removed from the batch."),
    KQ_TEXT("No Picture Title", "No photo"),
    KQ_TEXT("No Picture", "Add photos before you start a batch run."),
    // Export
    KQ_TEXT("PhotoBiggerTitle", "Very large output"),
    KQ_TEXT("PhotoBigger", "Some outputs will be very large. Go on?"),
    KQ_TEXT("NameRepetitionTitle", "Names repeat"),
    KQ_TEXT("NameRepetition", "The naming pattern gives several photos the same name."),
    KQ_TEXT("FileNameHasExistedTitle", "A file of that name exists"),
    KQ_TEXT("FileNameHasExisted", "Replace it, or keep both?"),
    KQ_TEXT("FileExisted", "%1 exists already."),
    KQ_TEXT("FileExistedTip", "Apply the answer to every file of this run"),
    KQ_TEXT("FileEmpty", "The name is empty."),
    KQ_TEXT("FileEmptyTip", "Type a name first."),
    KQ_TEXT("FailedShowFile", "The folder could not be shown."),
    KQ_TEXT("ExportStop", "The batch run was stopped."),
    KQ_TEXT("ConfirmCancel", "Stop the batch run?"),
    KQ_TEXT("WarningCancel", "The photos written so far stay."),
    // Profiles
    KQ_TEXT("FailedApplyProfile", "The profile %1 could not be read."),
    KQ_TEXT("FailedSaveProfile", "The profile %1 could not be saved."),
    KQ_TEXT("DeleteProfileTipTitle", "Remove this profile?"),
    KQ_TEXT("DeleteProfileTipMessage", "The profile is removed from disk for good."),
    KQ_TEXT("DonotShowDeleteProfileTipAgain", "Do not ask again"),
    KQ_TEXT("DonotShowApplyProfileTipAgain", "Do not show again"),
    KQ_TEXT("Do you want to cover watermarks title", "Replace the watermarks?"),
    KQ_TEXT(
        "Do you want to cover watermarks", "The profile's watermarks take the place of the current ones."),
    KQ_TEXT("FailedDeleteProfile", "The profile %1 could not be removed."),
    KQ_TEXT("FailedRenameProfile", "The profile %1 could not be renamed."),
    KQ_TEXT("ProfileNameInvalid", "This name cannot be used for a profile."),
    KQ_TEXT("ProfileExistedTip", "Replace it with the current watermarks?"),
    KQ_TEXT("ProfileNameHasExisted", "A profile of that name exists already. Choose another name."),
    KQ_TEXT("Replace", "Replace"),
    KQ_TEXT("Profiles", "Profiles"),
    KQ_TEXT("Profiles...", "Profiles…"),
    KQ_TEXT("ProfileLibraryTitle", "Profiles"),
    KQ_TEXT("SaveProfileTitle", "Save Profile"),
    KQ_TEXT("SaveProfileLabel", "Save the watermarks as a profile named:"),
    KQ_TEXT("RenameProfileTitle", "Rename Profile"),
    KQ_TEXT("RenameProfileLabel", "New name of the profile:"),
    KQ_TEXT("Choose", "Apply"),
    KQ_TEXT("Save", "Save"),
    KQ_TEXT("Rename", "Rename"),
    KQ_TEXT("Delete", "Delete"),
    KQ_TEXT("Text", "Text"),
    KQ_TEXT("Script", "Script"),
    KQ_TEXT("Text & Image", "Text & Image"),
    KQ_TEXT("Info Stamp", "Info Stamp"),
    KQ_TEXT("My Profiles", "My Profiles"),
    // Watermarks
    KQ_TEXT("Watermark", "Watermark"),
    KQ_TEXT("Watermarks", "Watermarks"),
    KQ_TEXT("SampleText", "Your text"),
    KQ_TEXT("All", "All"),
};

#undef KQ_TEXT

// Walks the table from the top and returns the first match, so a key entered twice would only ever
// give its first row. The pointer refers to static data and stays valid for the whole run. key
// must not be null, since it goes straight to strcmp.
const Entry *find(const char *key)
{
    for (const Entry &entry : table) {
        // The comparison is exact, with case, spaces and punctuation: "Profiles" and "Profiles..."
        // are two different entries.
        if (std::strcmp(entry.key, key) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

// The translation is asked for at each call, so the result follows the translators installed at
// that moment; with none that knows the text, Qt hands back the English. Placeholders stay in the
// result for the caller to fill: "FileExisted" gives "%1 exists already." when untranslated.
QString KQLocalized::text(const char *key)
{
    const Entry *entry = find(key);
    // The context has to be the same "KQLocalized" that KQ_TEXT uses, or no translation would be
    // found. An unknown key is read as UTF-8 and returned as it is, without asking the
    // translators.
    return entry ? QCoreApplication::translate("KQLocalized", entry->source.english, entry->source.key)
                 : QString::fromUtf8(key);
}

// Tells a missing key from a known one, which the result of text() cannot: "Cancel" would read the
// same in English whether or not the table had it.
bool KQLocalized::hasKey(const char *key)
{
    return find(key) != nullptr;
}
