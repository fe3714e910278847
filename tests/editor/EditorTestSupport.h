#pragma once

#include "core/KQOverlay.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>
#include <memory>

class KQMainWindowController;
class QComboBox;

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

// Focuses popup and moves its current item to text with the arrow keys, as
// a user would; fails, saying where it stopped, when text is not listed or
// as many steps as the list has items did not reach it.
::testing::AssertionResult chooseWithArrowKeys(QComboBox *popup, const QString &text);
// Opens popup's list with Alt+Down, types text there and takes the item it
// leads to with Return, as a user would in a long list of fonts: nothing is
// chosen on the way, whatever else the list holds. Fails, saying what was
// chosen, when that is not text.
::testing::AssertionResult chooseByTyping(QComboBox *popup, const QString &text);

} // namespace EditorTestSupport
