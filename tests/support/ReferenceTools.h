#pragma once

#include <QString>
#include <QStringList>

// Runs the programs photographers check files with (exiftool, tiffinfo), so
// tests can compare what the program writes and prints with what they read.
namespace ReferenceTools {

struct Output
{
    bool isRun = false; // the program was found, started and ended by itself
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// program (looked up on PATH) with arguments, waited for up to 60 s.
// isRun is false when it is not installed (scripts/install-deps installs it).
Output run(const QString &program, const QStringList &arguments);

// exiftool's printed values (as "exiftool -T" shows them, "-" for none) of
// tags for each file, one row per file in the order given.
QList<QStringList> exiftoolTable(const QStringList &files, const QStringList &tags, QString *error);

} // namespace ReferenceTools
