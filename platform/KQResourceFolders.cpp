/*
 * Builds the ordered list of resource folders without checking that they exist, adding the source
 * tree's last when the program runs from the build tree.
 */
#include "platform/KQResourceFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace {

bool runsFromBuildTree()
{
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QString buildTree = QDir::cleanPath(QStringLiteral(OVELIN_BUILD_TREE));
    // The added slash keeps a sibling folder out: with a build tree of /src/build, a program in
    // /src/build2 does not match, one in /src/build/bin does.
    return program == buildTree || program.startsWith(buildTree + '/');
}

} // namespace

QStringList KQResourceFolderCandidates()
{
    const QString override = qEnvironmentVariable("OVELIN_RESOURCES");
    if (!override.isEmpty())
        return {override};
    const QString program = QCoreApplication::applicationDirPath();
    QStringList candidates {program + "/../share/ovelin", program + "/resources"};
    if (const QString source = KQSourceTreeFile(QStringLiteral("resources")); !source.isEmpty())
        candidates << source;
    return candidates;
}

QString KQSourceTreeFile(const QString &relative)
{
    if (!runsFromBuildTree())
        return {};
    return QStringLiteral(OVELIN_SOURCE_TREE "/") + relative;
}
