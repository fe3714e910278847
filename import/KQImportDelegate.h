#pragma once

#include <QString>

struct KQImportResult;

// What photo import and removal ask of the window. The engine has no widgets:
// the editor implements this with its processing view, alerts and photo strip;
// a run without a window passes no delegate at all.
//
// Every call arrives on the main thread (the thread of the application
// object), synchronously: a run on a background thread waits until the call
// returns. The defaults do nothing and confirm every question.
class KQImportDelegate
{
public:
    virtual ~KQImportDelegate() = default;

    // --- import run -----------------------------------------------------------
    // Shows the processing view with the title "Loading..." and a cancel button
    // that calls KQPhotoImporter::cancel(). After a cancel the run stops before
    // its next file and ends as usual: it hides the view and shows the
    // duplicate alert (once) itself.
    virtual void showProcessingView() { }
    // A photo is about to join the list: the processing view's text becomes
    // "%@:%@" of the localised "LoadingPhoto" and path (the photo's path, the
    // synthetic one for a frame); Remove and Remove All are enabled.
    virtual void willAddPhoto(const QString &path) { }
    virtual void hideProcessingView() { }
    // The duplicate alert: message key "can'tAddRepeatedly", informative key
    // "imagesFiltered", default button only. repeatedFileNames is not shown;
    // it is passed for logs and for windows that want to list the names.
    virtual void showDuplicateAlert(const QString &repeatedFileNames) { }
    // The run has ended, alerts included.
    virtual void importDidFinish(const KQImportResult &result) { }

    // --- after import and removal -----------------------------------------------
    // Reloads the photo strip, then scrolls to and selects photo selectIndex
    // (−1 after the last photo went: nothing to select).
    virtual void reloadStrip(qint64 selectIndex) { }
    // Shows the start view or the canvas, whichever the photo count calls for.
    virtual void refreshStartView() { }

    // --- removal -----------------------------------------------------------------
    // Asks before the list is emptied: message key "RemoveAllPhotosTitle",
    // informative key "RemoveAllPhotos", buttons "OK" and "Cancel". True for OK.
    virtual bool confirmRemovingAllPhotos() { return true; }
    // The list is empty (the watermarks stay): disable Remove and Remove
    // All, hide the layer list, clear the canvas selection and editing state,
    // refresh the layer list.
    virtual void photoListDidBecomeEmpty() { }
    // After a photo was removed: select the canvas's watermarks again in the layer list.
    virtual void reselectWatermarks() { }
};
