#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class QFile;

// Keys of a file attributes dictionary (KQFileSystem::attributes).
namespace KQFileAttributes {
inline constexpr char CreationDate[] = "FileCreationDate"; // QDateTime
inline constexpr char ModificationDate[] = "FileModificationDate"; // QDateTime
inline constexpr char Size[] = "FileSize"; // qint64
} // namespace KQFileAttributes

// What a listing of a folder takes in (KQFileSystem::folderEntries).
struct KQFolderListing
{
    enum class Depth { TopLevel, Subfolders };
    enum class Hidden { Leave, Include };
    // Subfolders: the entries of subfolders too, at any depth (never through
    // a link to a folder).
    Depth depth = Depth::TopLevel;
    // Leave: names starting with a dot are left out, and not gone into.
    Hidden hidden = Hidden::Leave;
};

// File-system services the core needs beyond plain QFile. Every path they
// take may keep bytes that are not UTF-8 (KQNativePath).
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

enum class Kind { Missing, File, Folder, Other };
struct Status
{
    Kind kind = Kind::Missing;
    qint64 byteSize = 0; // of a file; 0 for anything else
};
// What is at path, following links, with one look: Missing when nothing (or
// a dangling link) is there, Other for a device, a pipe or a socket.
Status statusOf(const QString &path);
// statusOf(path).kind.
Kind kindOf(const QString &path);

// Opens file for reading the file at path. False, with the system's reason
// in *error, when it cannot.
bool openForReading(QFile &file, const QString &path, QString *error = nullptr);

// The path of everything in folder (as folder/name; in the order the folder
// gives, each subfolder's entries right after it), whatever bytes the names
// are made of. Empty when folder cannot be read; an unreadable subfolder is
// passed by.
QStringList folderEntries(const QString &folder, KQFolderListing listing = {});

// path made absolute against the working folder and cleaned ("." and ".."
// taken away by name, links not followed), its kept bytes kept.
QString absolutePath(const QString &path);

// Makes the folder path and any missing folder above it. True when it is
// there afterwards; false, with the system's reason in *error, otherwise.
bool makeFolders(const QString &path, QString *error = nullptr);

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

// Whether stream is a terminal (and so someone may be watching it).
bool isTerminal(FILE *stream);

// The system's text for the error number code (an errno value).
QString errorText(int code);

} // namespace KQFileSystem
