// Writes the manual page and the bash and zsh completions of ovelin-batch
// from its option table, at build time, so that they cannot fall behind it:
//   ovelin-make-shell-files VERSION FOLDER
// writes FOLDER/ovelin-batch.1, FOLDER/bash/ovelin-batch and
// FOLDER/zsh/_ovelin-batch.

#include "cli/KQBatchCommandLine.h"
#include "platform/KQCommandLineCompletion.h"
#include "platform/KQFileSystem.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: ovelin-make-shell-files VERSION FOLDER\n", stderr);
        return 2;
    }
    const QString version = arguments[1];
    const QString folder = arguments[2];
    KQBatchOptions unused;
    const KQCommandLineOptions table = KQBatchCommandLine::optionTable(unused);
    const KQCommandLineManual manual = KQBatchCommandLine::manual();
    const QList<std::pair<QString, QString>> files = {
        {folder + "/ovelin-batch.1", manual.manPage(table, version)},
        {folder + "/bash/ovelin-batch", KQCommandLineCompletion::bash(table, manual.program)},
        {folder + "/zsh/_ovelin-batch",
            KQCommandLineCompletion::zsh(table, manual.program, "photo or folder")},
    };
    for (const auto &[path, text] : files) {
        QString error;
        if (!KQFileSystem::makeFolders(QFileInfo(path).path(), &error)
            || !KQFileSystem::writeFileAtomically(path, text.toUtf8(), &error)) {
            std::fprintf(stderr, "ovelin-make-shell-files: %s: %s\n", path.toLocal8Bit().constData(),
                error.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
