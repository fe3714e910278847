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

// Writes bytes to path through a KQPendingFile in the same folder, synced to
// disk and then put in place of what is there (a link itself, not the file
// it leads to), so path shows either the old file or the complete new one.
// Returns false, with a reason in *error when given.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Whether anything at all, a dangling link too, is at path.
bool isOccupied(const QString &path);

enum class Move { Moved, Taken, Failed };
// Gives what is at from (a file or a folder) the path to, only when nothing,
// not even a dangling link, is at to: Taken when something is, Failed with
// the system's reason in *error otherwise. One step where the file system
// can; elsewhere a file is linked and unlinked, and a folder is moved after a
// look (a folder made at to in between would be replaced when empty).
Move moveWithoutReplacing(const QString &from, const QString &to, QString *error = nullptr);

// Swaps what is at a and what is at b in one step. False, with the system's
// reason in *error, when the file system cannot or either is missing.
bool exchange(const QString &a, const QString &b, QString *error = nullptr);

// The system's text for the error number code (an errno value).
QString errorText(int code);

} // namespace KQFileSystem
