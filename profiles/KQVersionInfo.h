#pragma once

#include <QString>

// Who wrote a profile archive. Written into every archive, never interpreted
// when one is read. Plain data.
struct KQVersionInfo
{
    QString productName;
    QString company;
    QString version;
    qint64 projectVersion = 0;

    // This program: the application name (or "Ovelin" while none is set),
    // "Talvenor Technology", the application version (or the build's version
    // while none is set) and the build's project version number.
    static KQVersionInfo current();
};
