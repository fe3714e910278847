#pragma once

#include "core/KQOverlay.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class KQMainWindowController;

// Helpers of the editor's tests: photos on disk, and a clean process-wide state.
namespace EditorTestSupport {

// Writes a JPEG of size (a left-to-right grey ramp) into folder; returns its path.
QString writePhoto(const QString &folder, const QString &name, QSize size);

// Empties the process-wide photo list and watermarks, and resets the zoom to Fit.
void resetSharedState();
// Removes the session file an editor start restores (and one kept aside).
void forgetSession();

// Imports paths into window (as the command line does) and shows the last one.
void importPhotos(KQMainWindowController &window, const QStringList &paths);

// A main window of 1200 × 800 shown on a clean shared state and an empty
// undo history, with one photo of size (written into folder) imported and
// shown; null when the window or the photo did not show up.
std::unique_ptr<KQMainWindowController> openWindowWithPhoto(const QString &folder, QSize size);

// The profile archive of overlays as XML text: equal for equal layouts. (The
// binary form may order equal objects differently from one run to the next.)
QString archiveText(const QList<KQOverlayPtr> &overlays);

// Saves the whole screen as OVELIN_SCREENSHOTS/name.png, when that is set
// (the tests under an X server), once the server has drawn what was asked.
void screenshot(const QString &name);

} // namespace EditorTestSupport
