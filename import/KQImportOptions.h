#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// How one import run adds its photos.
struct KQImportOptions
{
    // None: the photos are appended to the list. A position: they are inserted
    // there one after the other (the strip's drop index), in file order.
    // Clamped to the list; a negative position appends.
    std::optional<qint64> insertAtIndex = {};
    // Whether frames and vector files keep a decoded bitmap (cgimage) for the
    // canvas. Without (a batch run) each is decoded from its file when drawn,
    // so a file of many frames costs no memory until then.
    bool keepsBitmaps = true;
    // At most this many frames of one file; 0: the setting "MaxFramesPerFile".
    int maxFramesPerFile = 0;
    // Every page of a PDF is a photo (at most maxFramesPerFile), as frames
    // are; without it, the first page is.
    bool takesAllPages = false;
    // A file whose header does not read or gives no frame size is left out
    // with the decoder's reason (the editor's imports); without it, it is
    // a photo that fails when drawn (a batch run lists it in its summary).
    bool leavesOutFilesWithoutPicture = true;
    // Polled before every file and frame, and while a picture is rasterised:
    // true stops the run as cancel() does. Any thread.
    std::function<bool()> isCancelled = {};
};

// A file an import run left out or could not draw, and why.
struct KQImportProblem
{
    QString path;
    QString reason;
};

// What one import run did.
struct KQImportResult
{
    // Photos added (one per frame of a multi-frame file).
    qint64 addedPhotos = 0;
    // Last path components of the files already in the list, joined by ","
    // without a space, in the order met; empty when there were none.
    QString repeatedFileNames;
    // Files that are not importable pictures or cannot be opened, and frames
    // that cannot be read (under their synthetic paths), in the order met.
    // Duplicates are not listed here.
    QList<KQImportProblem> skippedFiles;
    // Vector files that yielded no picture and became photos of zero size.
    QList<KQImportProblem> emptyPhotos;
    // Vector files drawn without part of what they hold (the reason says
    // what: "drawn without its text and filters").
    QList<KQImportProblem> partlyDrawnPictures;
    // Whether the run was cancelled before its last file.
    bool isCanceled = false;
};
