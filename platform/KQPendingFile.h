#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// How a KQPendingFile is kept until it is named.
struct KQPendingFileOptions
{
    enum class Backing {
        // A nameless file where the file system has them, else a hidden one.
        Nameless,
        // Always the hidden stand-in file.
        Hidden,
    };
    Backing backing = Backing::Nameless;
};

// A file written into a folder that appears under its name only once it is
// complete. Until then nothing is visible: a failed write, a cancel or a
// killed process leaves neither a half-written file nor a temporary one
// behind. (Where the file system cannot hold nameless files, a hidden
// ".ovelin-….part" file stands in and is removed on every path but a killed
// process.) Not synced to disk unless asked with syncToDisk().
class KQPendingFile
{
public:
    // Opens a new, empty file in folder. Null, with the reason in *error,
    // when the folder cannot take one.
    static std::unique_ptr<KQPendingFile> create(
        const QString &folder, QString *error, KQPendingFileOptions options = {});
    // Discards the file unless it was given a name.
    ~KQPendingFile();

    KQPendingFile(const KQPendingFile &) = delete;
    KQPendingFile &operator=(const KQPendingFile &) = delete;

    // Appends bytes. False, with the reason (a full disk, a file-size limit,
    // …), on failure; the file is then to be discarded.
    bool write(const QByteArray &bytes, QString *error);
    // Waits until the bytes written are on the disk. False, with the reason.
    bool syncToDisk(QString *error);

    enum class Naming { Named, Taken, Failed };
    // Gives the complete file the name path, only when nothing (not even a
    // dangling link) is there yet: Taken, and the file kept for another try,
    // when something is.
    Naming nameAs(const QString &path, QString *error);
    // Gives the complete file the name path, putting it in place of whatever
    // file is there in one step (never a folder). False, with the reason;
    // what was at path is then left as it was, and the file kept for another
    // try (under a hidden name from then on).
    bool replace(const QString &path, QString *error);

    // Whether the file stands in under a hidden name until it is named.
    bool isHidden() const { return !m_hiddenPath.isEmpty(); }

private:
    KQPendingFile(int fd, QString folder, QString hiddenPath);

    int m_fd = -1;
    QString m_folder;
    QString m_hiddenPath; // the stand-in file's path; empty for a nameless file
    bool m_isNamed = false;
};
