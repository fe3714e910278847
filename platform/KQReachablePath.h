#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A name under which the libraries and child processes that take file names
// as text (poppler, libspectre, Ghostscript) reach the file at path: path
// itself when it keeps no bytes that are not UTF-8 (KQNativePath), else a
// link to the file in a private temporary folder, made with this object and
// removed with it.
class KQReachablePath
{
public:
    explicit KQReachablePath(const QString &path);

    // The name to give them; path itself when no link could be made (the
    // file is then missing to them).
    QString path() const { return m_link.isEmpty() ? m_path : m_link; }
    // Turns the link's name in *error (when given) back into the file's
    // shown name, so a message names the file the caller asked for.
    void nameTheFileIn(QString *error) const;

private:
    QString m_path;
    QString m_link;
    std::unique_ptr<QTemporaryDir> m_folder;
};
