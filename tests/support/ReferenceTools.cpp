#include "tests/support/ReferenceTools.h"

#include <QProcess>
#include <QStandardPaths>

namespace ReferenceTools {

Output run(const QString &program, const QStringList &arguments)
{
    Output output;
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        output.standardError
            = QStringLiteral("%1 is not installed: scripts/install-deps installs it").arg(program);
        return output;
    }
    QProcess process;
    process.start(executable, arguments);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        output.standardError = QStringLiteral("%1 did not finish").arg(program);
        return output;
    }
    output.isRun = process.exitStatus() == QProcess::NormalExit;
    output.exitCode = process.exitCode();
    output.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    output.standardError = QString::fromUtf8(process.readAllStandardError());
    return output;
}

QList<QStringList> exiftoolTable(const QStringList &files, const QStringList &tags, QString *error)
{
    QStringList arguments {QStringLiteral("-T"), QStringLiteral("-charset"), QStringLiteral("filename=utf8")};
    for (const QString &tag : tags)
        arguments << QStringLiteral("-") + tag;
    arguments << files;
    const Output output = run(QStringLiteral("exiftool"), arguments);
    if (!output.isRun || output.exitCode != 0) {
        *error = output.standardError;
        return {};
    }
    QList<QStringList> rows;
    for (const QString &line : output.standardOutput.split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(u'\t');
    if (rows.size() != files.size())
        *error = QStringLiteral("exiftool printed %1 rows for %2 files").arg(rows.size()).arg(files.size());
    return rows;
}

} // namespace ReferenceTools
