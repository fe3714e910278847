#pragma once

#include <QString>

// libtiff's warnings and errors ("TIFFReadDirectory: Warning, unknown field
// …"), which it prints on the standard error by default, also from inside
// Qt's TIFF plugin. They mean nothing to the user: the reader reports its own
// failure. Shown only when the environment variable OVELIN_DEBUG is set.
namespace KQTiffDiagnostics {

// Routes libtiff's messages through this handler for the whole process.
// Idempotent and thread-safe; the TIFF readers and writers call it.
void install();

// The last error libtiff reported on the calling thread, and forgets it;
// empty when there was none.
QString takeLastError();

} // namespace KQTiffDiagnostics
