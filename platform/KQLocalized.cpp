/*
 * Turns the short keys used in the program into the texts a user reads, in the language of the
 * installed translators. One constant table pairs each key with its English text, and the macro
 * that writes a row also marks that text for lupdate, so the lookup at run time and the
 * translation files are fed from the same place. Both public functions search the table through
 * find; text then hands the row to Qt, while hasKey stops at the search. Nothing is cached or
 * changed between calls, so a text fetched before a translator is installed stays as it was and
 * has to be fetched again.
 */
#include "platform/KQLocalized.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// One row of the table. Its shape follows the macros: KQ_TEXT gives the key and then
// QT_TRANSLATE_NOOP3, which expands to a braced pair of source text and disambiguation and fills
// the inner struct. The order of the members therefore matters, and as all three are plain
// character pointers, the compiler would not notice two of them swapped. They point to string
// literals, which live as long as the program, so nothing here owns or frees memory.
struct Entry
{
    // What callers pass in, compared byte for byte: case, spaces and punctuation count. "Resize"
    // and "Resize:" are two keys, one for the undoable operation and one for the label in the
    // output sheet, and so are "Profiles" and "Profiles...".
    const char *key;
    // The English source text, and the key again as its disambiguation.
    struct
    {
        // Shown as it stands when no translator has the text, so it must be fit to read and not
        // just a note to translators. Qt takes it as UTF-8, which lets it hold characters such as
        // “ and …. It is also part of what a translation is found by: after a change of wording
        // here, the translation files need updating, or users of other languages see the new
        // English text.
        const char *english;
        // Keeps apart rows whose English is the same, so that each can have its own translation:
        // "Stop" and "OnExistsStop" both read "Stop", "Rename" and "OnExistsRename" both read
        // "Rename", yet another language may need a different word for each. Renaming a key
        // changes this value too, so translations made under the old key have to be carried over
        // in the translation files.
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
    KQ_TEXT("SampleText", "Your text here"),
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
    KQ_TEXT("PartlyDrawnTitle", "Some pictures are drawn in part."),
    KQ_TEXT("PartlyDrawn", "These files are in the batch, but not all of each is drawn:\n%1"),
    KQ_TEXT("NotOpenedTitle", "Some files could not be opened."),
    KQ_TEXT("NotOpened", "These files are not in the batch:\n%1"),
    KQ_TEXT("EmptyPictures", "These files are in the batch but give no picture to draw:\n%1"),
    KQ_TEXT("MoreFiles", "and %1 more"),
    KQ_TEXT("RemoveAllPhotosTitle", "Remove all photos?"),
    KQ_TEXT("RemoveAllPhotos", "The batch will be empty; the watermarks stay for the next photos."),
    KQ_TEXT("Source don't exist", "Some photo files no longer exist."),
    KQ_TEXT("delete no source file image",
        "Photos whose files were moved or deleted have been removed from the batch."),
    KQ_TEXT("No Picture Title", "A photo file is gone"),
    KQ_TEXT("No Picture",
        "“%1” was moved or deleted and is left out. Other missing files of this run are left out "
        "without asking."),
    // Export
    KQ_TEXT("PhotoBiggerTitle", "Very large output"),
    KQ_TEXT("PhotoBigger", "Some outputs will be larger than %1 × %2 pixels. Go on?"),
    KQ_TEXT("Continue", "Continue"),
    KQ_TEXT("NameRepetitionTitle", "A file of that name exists"),
    KQ_TEXT("NameRepetition",
        "“%1” is in the output folder already. Rename the new files, stop, or replace the files "
        "there? The answer holds for the rest of this run."),
    KQ_TEXT("Stop", "Stop"),
    KQ_TEXT("FileNameHasExistedTitle", "A file of that name exists"),
    KQ_TEXT("FileNameHasExisted", "Replace it, or keep both?"),
    KQ_TEXT("FileExisted", "%1 exists already."),
    KQ_TEXT("FileExistedTip", "Apply the answer to every file of this run"),
    KQ_TEXT("FileEmpty", "The name is empty."),
    KQ_TEXT("FileEmptyTip", "Type a name first."),
    KQ_TEXT("FailedShowFile", "The folder could not be shown: "),
    KQ_TEXT("ExportStop", "Skip All"),
    KQ_TEXT("ConfirmCancel", "Stop the batch run?"),
    KQ_TEXT("WarningCancel", "The photos written so far stay."),
    KQ_TEXT("ChooseOutputFolder", "Choose the Output Folder"),
    KQ_TEXT("SaveInfoTitle", "Photos saved"),
    KQ_TEXT("SaveInfo", "The photos were saved in %1."),
    KQ_TEXT("ShowInFolder", "Show in Folder"),
    KQ_TEXT("Close", "Close"),
    KQ_TEXT("DonotShowSaveInfoAgain", "Do not show this again"),
    KQ_TEXT("SummaryCompleted", "The batch run is done"),
    KQ_TEXT("SummaryCancelled", "The batch run was cancelled"),
    KQ_TEXT("SummaryStopped", "The batch run was stopped at a file that exists"),
    KQ_TEXT("SummaryDeclined", "Nothing was written"),
    KQ_TEXT("SummaryNothingToDo", "There was nothing to write"),
    KQ_TEXT("SummaryNothingToDoTip", "The rename pattern is empty: give it a token or some text."),
    KQ_TEXT("SummaryUnwritable", "The photos could not be written"),
    KQ_TEXT("SummaryCounts", "Written: %1 · skipped: %2 · failed: %3 · not reached: %4"),
    KQ_TEXT(
        "SummaryUnmarked", "%1 photos were written without watermarks, being smaller than the minimum size."),
    KQ_TEXT("EmptyFieldsTip", "Empty on this photo: %1"),
    KQ_TEXT("MinimumMarkedSize", "Leave watermarks off photos smaller than:"),
    KQ_TEXT("SummarySkippedMissing", "skipped, the file is gone"),
    KQ_TEXT("SummarySkippedOversized", "skipped, too large (%1)"),
    KQ_TEXT("SummarySkippedExisting", "skipped, its output was there before"),
    KQ_TEXT("SummaryFailed", "failed: %1"),
    // The output sheet
    KQ_TEXT("OutputSettings", "Output Settings"),
    KQ_TEXT("Export", "Export…"),
    KQ_TEXT("Format:", "Format:"),
    KQ_TEXT("Quality:", "Quality:"),
    KQ_TEXT("Background:", "Background:"),
    KQ_TEXT("Resize:", "Resize:"),
    KQ_TEXT("Width:", "Width:"),
    KQ_TEXT("Height:", "Height:"),
    KQ_TEXT("Percentage:", "Percentage:"),
    KQ_TEXT("pixels", "pixels"),
    KQ_TEXT("%", "%"),
    KQ_TEXT("Rename:", "Rename:"),
    KQ_TEXT("Tokens:", "Tokens:"),
    KQ_TEXT("Example:", "Example:"),
    KQ_TEXT("DragTokenTip", "Drag into the rename pattern"),
    KQ_TEXT("JPG", "JPG"),
    KQ_TEXT("PNG", "PNG"),
    KQ_TEXT("BMP", "BMP"),
    KQ_TEXT("TIFF", "TIFF"),
    KQ_TEXT("WEBP", "WebP"),
    KQ_TEXT("AVIF", "AVIF"),
    KQ_TEXT("Keep Original Size", "Keep Original Size"),
    KQ_TEXT("By Width", "By Width"),
    KQ_TEXT("By Height", "By Height"),
    KQ_TEXT("By Percentage", "By Percentage"),
    KQ_TEXT("Fit Size", "Fit Size"),
    KQ_TEXT("Long Edge", "Long Edge"),
    KQ_TEXT("Short Edge", "Short Edge"),
    KQ_TEXT("SizeGroup", "Size"),
    KQ_TEXT("FormatGroup", "Format"),
    KQ_TEXT("MetadataGroup", "Metadata"),
    KQ_TEXT("FilesGroup", "Files"),
    KQ_TEXT("Edge:", "Edge:"),
    KQ_TEXT("NeverEnlarge", "Never enlarge"),
    KQ_TEXT("Sharpen", "Sharpen"),
    KQ_TEXT("Amount:", "Amount:"),
    KQ_TEXT("Radius:", "Radius:"),
    KQ_TEXT("TiffCompression:", "TIFF compression:"),
    KQ_TEXT("SixteenBit", "16 bits a sample where the photo has them"),
    KQ_TEXT("Metadata:", "Metadata:"),
    KQ_TEXT("KeepAllMetadata", "Keep all"),
    KQ_TEXT("StripGps", "Strip GPS"),
    KQ_TEXT("StripAllMetadata", "Strip all"),
    KQ_TEXT("Artist:", "Artist:"),
    KQ_TEXT("Copyright:", "Copyright:"),
    KQ_TEXT("Keywords:", "Keywords:"),
    KQ_TEXT("KeywordsTip", "Separated by commas"),
    KQ_TEXT("KeepPngMetadata", "Keep metadata in PNG"),
    KQ_TEXT("OutputFolder:", "Output folder:"),
    KQ_TEXT("ChooseFolder", "Choose…"),
    KQ_TEXT("OnExists:", "When files exist:"),
    KQ_TEXT("OnExistsAsk", "Ask"),
    KQ_TEXT("OnExistsRename", "Rename"),
    KQ_TEXT("OnExistsReplace", "Replace"),
    KQ_TEXT("OnExistsSkip", "Skip"),
    KQ_TEXT("OnExistsStop", "Stop"),
    KQ_TEXT("OnExistsUpdate", "Update"),
    KQ_TEXT("KeepTree", "Keep the folder tree of photos imported from folders"),
    KQ_TEXT("KeepTreeNoFolder", "No photo was imported from a folder: there is no tree to keep"),
    KQ_TEXT("ResetToDefaults", "Reset to Defaults"),
    KQ_TEXT("PreviewFirst", "%1 · %2 × %3"),
    KQ_TEXT("PreviewExisting", "%1 of the %2 output files exist in the output folder: %3"),
    KQ_TEXT("PreviewThenAsk", "you will be asked once what to do"),
    KQ_TEXT("PreviewThenRename", "the new ones get _001, _002, …"),
    KQ_TEXT("PreviewThenReplace", "they will be replaced"),
    KQ_TEXT("PreviewThenSkip", "their photos are skipped"),
    KQ_TEXT("PreviewThenUpdate", "photos changed since are drawn again, the others skipped"),
    KQ_TEXT("PreviewThenStop", "the run stops at the first"),
    KQ_TEXT("PreviewEnlarged", "%1 photos will be enlarged"),
    KQ_TEXT("PreviewEnlargedOne", "1 photo will be enlarged"),
    KQ_TEXT("PreviewNoFolder", "The output folder is chosen after Export"),
    // Preferences
    KQ_TEXT("Preferences", "Preferences"),
    KQ_TEXT("PreferencesShowSaveInfo", "Show where the photos were saved after a batch run"),
    KQ_TEXT("PreferencesNoRemoveProfileTip", "Remove profiles without asking"),
    KQ_TEXT("PreferencesNoApplyProfileTip", "Apply profiles without asking"),
    KQ_TEXT("PreferencesReopenPhotos", "Reopen the last session's photos at start"),
    KQ_TEXT("SessionDamaged", "The last session could not be restored."),
    KQ_TEXT("SessionDamagedTip", "The editor starts with no watermarks: %1. The file was kept as “%2”."),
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
    // Undoable operations: the Edit menu shows "Undo " and "Redo " before them
    KQ_TEXT("Move", "Move"),
    KQ_TEXT("Resize", "Resize"),
    KQ_TEXT("Rotate", "Rotate"),
    KQ_TEXT("Offset", "Offset"),
    KQ_TEXT("Align", "Align"),
    KQ_TEXT("Opacity", "Opacity"),
    KQ_TEXT("Offset Unit", "Offset Unit"),
    KQ_TEXT("Add %1", "Add %1"),
    KQ_TEXT("Delete %1", "Delete %1"),
    KQ_TEXT("Cut %1", "Cut %1"),
    KQ_TEXT("Paste %1", "Paste %1"),
    KQ_TEXT("Duplicate %1", "Duplicate %1"),
    KQ_TEXT("Bring Forward", "Bring Forward"),
    KQ_TEXT("Send Backward", "Send Backward"),
    KQ_TEXT("Group", "Group"),
    KQ_TEXT("Ungroup", "Ungroup"),
    KQ_TEXT("Apply Profile", "Apply Profile"),
    KQ_TEXT("Remove Photo", "Remove Photo"),
    KQ_TEXT("Remove Photos", "Remove Photos"),
    KQ_TEXT("Move Photo", "Move Photo"),
    // The "+" field list: the fields' names as a user reads them
    KQ_TEXT("FILE_NAME", "File Name"),
    KQ_TEXT("CREATED_DATE", "Date Created"),
    KQ_TEXT("MODIFIED_DATE", "Date Modified"),
    KQ_TEXT("COUNTER", "Counter"),
    KQ_TEXT("EXIF_MODEL", "Camera Model"),
    KQ_TEXT("EXIF_EXPOSURE_TIME", "Exposure Time"),
    KQ_TEXT("EXIF_F_NUMBER", "F-Number"),
    KQ_TEXT("EXIF_ISO", "ISO Speed"),
    KQ_TEXT("EXIF_DATE_ORIGINAL", "Date Taken"),
    KQ_TEXT("EXIF_TIME_ORIGINAL", "Time Taken"),
    KQ_TEXT("EXIF_FOCAL_LENGTH", "Focal Length"),
    KQ_TEXT("EXIF_LENS_MODEL", "Lens Model"),
    KQ_TEXT("EXIF_FOCAL_LENGTH_35MM", "Focal Length (35 mm)"),
    KQ_TEXT("GPS_LATITUDE", "Latitude"),
    KQ_TEXT("GPS_LONGITUDE", "Longitude"),
    KQ_TEXT("GPS_LATITUDE_DECIMAL", "Latitude (Decimal)"),
    KQ_TEXT("GPS_LONGITUDE_DECIMAL", "Longitude (Decimal)"),
    KQ_TEXT("GPS_ALTITUDE", "Altitude"),
    KQ_TEXT("GPS_ALTITUDE_DECIMAL", "Altitude (Decimal)"),
    KQ_TEXT("ARTIST", "Artist"),
    KQ_TEXT("COPYRIGHT", "Copyright"),
    KQ_TEXT("TITLE", "Title"),
    KQ_TEXT("DESCRIPTION", "Description"),
    // The photo strip's badges
    KQ_TEXT("Adjusted Photo", "watermarks placed for this photo only (This Photo)"),
    KQ_TEXT("Undo %1", "Undo %1"),
    KQ_TEXT("Redo %1", "Redo %1"),
    // The layer list
    KQ_TEXT("Up", "Up"),
    KQ_TEXT("Down", "Down"),
    KQ_TEXT("Delete", "Delete"),
    KQ_TEXT("Angle", "Angle"),
    // The inspector's position, angle and opacity
    KQ_TEXT("Percentage", "Percentage"),
    KQ_TEXT("Pixel", "Pixel"),
    KQ_TEXT("OffsetX", "X:"),
    KQ_TEXT("OffsetY", "Y:"),
    KQ_TEXT("SelectWatermarkHint",
        "Select a watermark on the photo, or add a text or a sticker, to edit it here."),
    // The sticker popover
    KQ_TEXT("FromFile", "From file…"),
    // What an operation acts on
    KQ_TEXT("Text", "Text"),
    KQ_TEXT("Picture", "Picture"),
    KQ_TEXT("GroupName", "Group"),
    KQ_TEXT("Sticker", "Sticker"),
    KQ_TEXT("Watermark", "Watermark"),
    KQ_TEXT("Watermarks", "Watermarks"),
    KQ_TEXT("SampleText", "Your text"),
    KQ_TEXT("All", "All"),
    // The properties panel: text and effects
    KQ_TEXT("TextBoxTip", "The text; fields in it show each photo's own values."),
    KQ_TEXT("InsertFieldTip", "Insert a field: file name, counter, dates, camera values"),
    KQ_TEXT("Edit Text", "Edit Text"),
    KQ_TEXT("Change Field Format", "Change Field Format"),
    KQ_TEXT("Text Type", "Text Type"),
    KQ_TEXT("Type", "Type"),
    KQ_TEXT("Font", "Font"),
    KQ_TEXT("Change Font", "Change Font"),
    KQ_TEXT("Color", "Color"),
    KQ_TEXT("Change Color", "Change Color"),
    KQ_TEXT("Bold", "Bold"),
    KQ_TEXT("Italic", "Italic"),
    KQ_TEXT("Underline", "Underline"),
    KQ_TEXT("Strikethrough", "Strikethrough"),
    KQ_TEXT("Outline", "Outline"),
    KQ_TEXT("Alignment", "Alignment"),
    KQ_TEXT("Align Left", "Align Left"),
    KQ_TEXT("Align Center", "Align Center"),
    KQ_TEXT("Align Right", "Align Right"),
    KQ_TEXT("Change Alignment", "Change Alignment"),
    KQ_TEXT("Pattern Size", "Size"),
    KQ_TEXT("Pattern Spacing", "Spacing"),
    KQ_TEXT("Change Pattern Size", "Change Pattern Size"),
    KQ_TEXT("Change Pattern Spacing", "Change Pattern Spacing"),
    KQ_TEXT("Stroke", "Stroke"),
    KQ_TEXT("Stroke Color", "Stroke Color"),
    KQ_TEXT("Change Stroke Width", "Change Stroke Width"),
    KQ_TEXT("Change Stroke Color", "Change Stroke Color"),
    KQ_TEXT("Effects", "Effects…"),
    KQ_TEXT("Glow or Shadow", "Glow or shadow"),
    KQ_TEXT("Glow", "Glow"),
    KQ_TEXT("Shadow", "Shadow"),
    KQ_TEXT("No Effect", "No effect"),
    KQ_TEXT("Change Glow", "Change Glow"),
    KQ_TEXT("Change Shadow", "Change Shadow"),
    KQ_TEXT("Blur", "Blur"),
    KQ_TEXT("Width", "Width"),
};

#undef KQ_TEXT

// Searches the rows from the top and returns the first whose key matches, so if a key stands on
// two rows, the upper one answers and the order of the rows matters. The cost grows with the
// table, as each call may walk all of it. The key must be a terminated string and not null,
// because strcmp reads it without a check. The result points into the constant table: it stays
// valid for the whole run and must not be freed.
const Entry *find(const char *key)
{
    // The reference matters: the address of entry is returned below, and with a copy it would
    // point to a loop variable that is gone after the return.
    for (const Entry &entry : table) {
        // Compares the characters and not the pointers, since equal literals in two source files
        // need not share one address, and a key may also be built at run time.
        if (std::strcmp(entry.key, key) == 0)
            return &entry;
    }
    // Null is an ordinary answer, not an error: text falls back to the key, and hasKey reports
    // false.
    return nullptr;
}

} // namespace

// Looks the key up and lets Qt translate the row found. With no translation installed, "WEBP"
// finds its row, is asked for as the source "WebP" with the disambiguation "WEBP", and comes back
// as "WebP". Place markers are left in: "SaveInfo" gives "The photos were saved in %1.", and the
// caller puts the folder in with QString::arg. As the markers are numbered, a translation may put
// %2 before %1, so callers must fill them by number and not by their place in the English
// sentence.
QString KQLocalized::text(const char *key)
{
    // One search serves both as the test for the key and as the source of the texts.
    const Entry *entry = find(key);
    // The context, the English text and the disambiguation must be the same three that KQ_TEXT
    // gave to lupdate. If the context here differed from the one in the macro, the lookups would
    // miss the translations and the English would show, with no error. A key without a row is
    // returned as it is, read as UTF-8, so a mistyped key shows up on screen as itself and not as
    // an empty label.
    return entry ? QCoreApplication::translate("KQLocalized", entry->source.english, entry->source.key)
                 : QString::fromUtf8(key);
}

// Tells a listed key from the fallback of text, which the returned string cannot do: "OK" has the
// English text "OK", so text gives the same result whether or not the row exists.
bool KQLocalized::hasKey(const char *key)
{
    // Only the table counts here. A row without a translation in the current language is still
    // present, and the answer for a key stays the same whichever translators are installed.
    return find(key) != nullptr;
}
