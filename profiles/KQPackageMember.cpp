/*
 * Judges a path first by its text and then by where links really lead it. An empty answer means no
 * objection was found.
 */
#include "profiles/KQPackageMember.h"

#include <QDir>
#include <QFileInfo>

namespace KQPackageMember {

QString escapeFrom(const QString &packageFolder, const QString &memberPath)
{
    const QString package = QDir::cleanPath(packageFolder);
    const QString shown = QDir(package).relativeFilePath(memberPath);
    // The slash keeps a sibling such as "/a/pack2/x" from counting as inside "/a/pack".
    if (!memberPath.startsWith(package + QLatin1Char('/')))
        return QStringLiteral("the profile's file “%1” is not inside its package").arg(memberPath);
    for (const QStringView component :
        QStringView(memberPath).sliced(package.size() + 1).split(QLatin1Char('/'))) {
        if (component == QLatin1String(".."))
            return QStringLiteral("the profile's file “%1” leads out of its package").arg(shown);
    }
    const QFileInfo member(memberPath);
    if (!member.exists())
        return {};
    // Both sides are resolved, so a package that is itself reached through a link still matches
    // the real paths of its members.
    const QString resolvedPackage = QFileInfo(package).canonicalFilePath();
    const QString resolved = member.canonicalFilePath();
    if (resolvedPackage.isEmpty() || !resolved.startsWith(resolvedPackage + QLatin1Char('/')))
        return QStringLiteral("the profile's file “%1” is a link to “%2”, outside its package")
            .arg(shown, resolved);
    return {};
}

} // namespace KQPackageMember
