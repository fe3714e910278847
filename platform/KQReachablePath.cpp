/*
 * Gives a file whose name cannot be passed on as text a second name, a symbolic link in a
 * temporary folder; a step that fails leaves m_link empty, and path() then returns the original
 * name.
 */
#include "platform/KQReachablePath.h"

#include "platform/KQNativePath.h"

#include <QFileInfo>

#include <climits>
#include <cstdlib>
#include <unistd.h>

KQReachablePath::KQReachablePath(const QString &path)
    : m_path(path)
{
    if (!KQNativePath::hasKeptBytes(path))
        return;
    char resolved[PATH_MAX];
    // The target must be absolute, because a relative one would be looked up from the link's own
    // folder.
    if (!::realpath(KQNativePath::toBytes(path).constData(), resolved))
        return;
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return;
    // The link keeps the extension, by which the kind of file is told.
    const QString suffix = QFileInfo(path).suffix();
    const QString link = folder->filePath(KQNativePath::hasKeptBytes(suffix) || suffix.isEmpty()
            ? QStringLiteral("file")
            : QStringLiteral("file.") + suffix);
    if (::symlink(resolved, KQNativePath::toBytes(link).constData()) != 0)
        return;
    m_link = link;
    m_folder = std::move(folder);
}

void KQReachablePath::nameTheFileIn(QString *error) const
{
    if (error && !m_link.isEmpty())
        error->replace(m_link, KQNativePath::shown(m_path));
}
