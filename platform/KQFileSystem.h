#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

// Keys of a file attributes dictionary (KQFileSystem::attributes).
namespace KQFileAttributes {
inline constexpr char CreationDate[] = "FileCreationDate";         // QDateTime
inline constexpr char ModificationDate[] = "FileModificationDate"; // QDateTime
inline constexpr char Size[] = "FileSize";                         // qint64
} // namespace KQFileAttributes

// File-system services the core needs beyond plain QFile.
namespace KQFileSystem {

// Creation and modification dates and the size of the file at path; empty
// when nothing is there. Where the file system keeps no creation date, the
// modification date stands in for it.
QVariantMap attributes(const QString &path);

// The user's data folder (the XDG data home, "~/.local/share" by default).
QString userDataFolder();

// Makes the folder at path with any missing folders above it; true when it
// exists afterwards. Otherwise false, with the system's reason ("Read-only
// file system", "Permission denied", "“…” is a file") in *error when given.
bool makeFolder(const QString &path, QString *error = nullptr);

// Writes bytes to path through a temporary file in the same folder that is
// renamed into place, so an existing file is replaced only by a complete one.
// Returns false, with a reason in *error when given.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace KQFileSystem
