#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// An output file written without a name in the output folder; it appears
// under its name only once it is complete. Until then nothing is visible: a
// failed write, a cancel or a killed process leaves neither a half-written
// picture nor a temporary file behind. (Where the file system cannot hold
// nameless files, a hidden ".ovelin-….part" file stands in and is removed on
// every path but a killed process.) Not synced to disk: surviving a power cut
// is left to the file system.
class KQBatchOutputFile
{
public:
    // Opens a new file in folder. Null, with the reason in *error, when the
    // folder cannot take one.
    static std::unique_ptr<KQBatchOutputFile> create(const QString &folder, QString *error);
    // Discards the file unless it was given a name.
    ~KQBatchOutputFile();

    KQBatchOutputFile(const KQBatchOutputFile &) = delete;
    KQBatchOutputFile &operator=(const KQBatchOutputFile &) = delete;

    // Appends bytes. False, with the reason (a full disk, …), on failure.
    bool write(const QByteArray &bytes, QString *error);

    enum class Naming { Named, Taken, Failed };
    // Gives the complete file the name path, only when nothing is there yet:
    // Taken (and the file kept for another try) when something is.
    Naming nameAs(const QString &path, QString *error);
    // Gives the complete file the name path, putting it in place of whatever
    // file is there in one step (never a folder).
    bool replace(const QString &path, QString *error);

private:
    KQBatchOutputFile(int fd, QString folder, QString temporaryPath);

    int m_fd = -1;
    QString m_folder;
    QString m_temporaryPath; // the stand-in file's path; empty for a nameless file
    bool m_isNamed = false;
};
