#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The desktop's list of recently used files (the freedesktop XBEL file,
// $XDG_DATA_HOME/recently-used.xbel), which file choosers and other
// applications share. Entries of other applications, and whatever they
// keep in the file, are copied through untouched.
class KQRecentFiles
{
public:
    struct Entry
    {
        QString path;
        QDateTime used; // when this application last used it
    };

    // The list at path (the desktop's own when empty).
    explicit KQRecentFiles(QString path = {});
    static QString desktopListPath();
    // Puts the desktop's list elsewhere (tests give each process its own).
    static void useDesktopListPath(const QString &path);

    // Local files and folders that application used, newest first, at most
    // count; those that no longer exist are left out.
    QList<Entry> entriesOf(const QString &application, int count) const;

    // Records that application (started by exec) used each path now. A list
    // that cannot be read is left as it is: false, with the reason in *error.
    bool add(
        const QStringList &paths, const QString &application, const QString &exec, QString *error = nullptr);

private:
    QString m_path;
};
