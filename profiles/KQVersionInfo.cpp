/*
 * Builds the record of this program's identity from the running application's settings, with
 * values fixed at build time as fallback.
 */
#include "profiles/KQVersionInfo.h"

#include <QCoreApplication>

#ifndef OVELIN_VERSION
// A definition passed by the build wins; this one applies only without it.
#define OVELIN_VERSION "0.0.0"
#endif
#ifndef OVELIN_PROJECT_VERSION
#define OVELIN_PROJECT_VERSION 1
#endif

KQVersionInfo KQVersionInfo::current()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    return {
        .productName = name.isEmpty() ? QStringLiteral("Ovelin") : name,
        .company = QStringLiteral("Talvenor Technology"),
        .version = version.isEmpty() ? QStringLiteral(OVELIN_VERSION) : version,
        .projectVersion = OVELIN_PROJECT_VERSION,
    };
}
