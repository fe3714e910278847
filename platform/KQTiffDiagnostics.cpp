/*
 * Replaces libtiff's process-wide message handlers: warnings are only formatted and printed for
 * debugging, while an error is also kept per thread until takeLastError collects it. A caller that
 * wants the reason for one failure empties the store first, runs libtiff, then takes the error on
 * the same thread.
 */
#include "platform/KQTiffDiagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <tiffio.h>
#include <utility>

namespace {

thread_local QString t_lastError;

QString formatted(const char *module, const char *format, va_list arguments)
{
    // Longer messages are cut to 511 bytes, still null-terminated.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    const QString message = QString::fromLocal8Bit(text);
    // Qt opens every TIFF under the made-up name "foo": naming it says nothing.
    if (!module || !*module || qstrcmp(module, "foo") == 0)
        return message;
    return QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), message);
}

void printForDebugging(const char *kind, const QString &message)
{
    // Read once per process, so setting the variable after the first message changes nothing.
    static const bool isDebugging = !qEnvironmentVariableIsEmpty("OVELIN_DEBUG");
    if (isDebugging)
        std::fprintf(stderr, "libtiff %s: %s\n", kind, message.toLocal8Bit().constData());
}

void onWarning(const char *module, const char *format, va_list arguments)
{
    printForDebugging("warning", formatted(module, format, arguments));
}

void onError(const char *module, const char *format, va_list arguments)
{
    t_lastError = formatted(module, format, arguments);
    printForDebugging("error", t_lastError);
}

} // namespace

namespace KQTiffDiagnostics {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetWarningHandler(onWarning);
        TIFFSetErrorHandler(onError);
    });
}

QString takeLastError()
{
    return std::exchange(t_lastError, QString());
}

} // namespace KQTiffDiagnostics
