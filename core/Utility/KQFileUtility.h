#pragma once

#include "platform/KQFileType.h"

#include <QImage>
#include <QString>
#include <QStringList>

// Picture-file helpers shared by import, the batch run and the libraries.

bool KQFileExists(const QString &path);

// The code of path's extension; 3 (JPEG) for any other extension or none.
int KQFileTypeCode(const QString &path);

// Codes 8…11: files that import rasterises.
bool KQIsVectorFileType(int code);

// Whether path is a regular file the program imports as a photo: a vector
// file by its extension, or a type the picture decoders read (by extension, or
// by content when the name has none). KQFileProbe tells why not.
bool KQIsImportablePicture(const QString &path);
bool KQContainsImportablePicture(const QStringList &paths);

// Image 0 of the file at full size, upright; null when it cannot be decoded.
QImage KQCreateImageFromFile(const QString &path, QString *error = nullptr);

// The encoder type identifier for path's extension ("jpg", "png", "bmp",
// "tiff", "webp", "avif"); null for any other.
const char *KQOutputTypeIdentifier(const QString &path);

// folder/name.ext when nothing is there, else the first free folder/name_001.ext,
// name_002.ext, … (at least three digits).
QString KQFreeOutputPath(const QString &folder, const QString &name, const QString &extension);

// Every importable picture below folder, at any depth.
QStringList KQPicturesInFolder(const QString &folder);

// Files and folders below folder (not hidden) whose extension is extension
// (compared lower-cased), or all of them for "*".
QStringList KQFilesInFolder(const QString &folder, const QString &extension, bool includeSubfolders);
