/*
 * Gives the editor tests their starting point and their hands. One group writes photos, empties
 * the shared managers and opens a window with a photo in it; the other drives combo boxes by key
 * presses, turns a layout into comparable text and saves screenshots. The managers are
 * process-wide, so a reset has to come before a window is built on them.
 */
#include "EditorTestSupport.h"

#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQPreview.h"
#include "editor/operations/KQEditHistory.h"
#include "import/KQPhotoImporter.h"
#include "import/ui/KQImportController.h"
#include "platform/KQPropertyList.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "profiles/KQProfileCoding.h"
#include "profiles/KQVersionInfo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace EditorTestSupport {

QString writePhoto(const QString &folder, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, size.width(), 0);
    ramp.setColorAt(0, QColor(40, 40, 40));
    ramp.setColorAt(1, QColor(200, 200, 200));
    painter.fillRect(image.rect(), ramp);
    // Ends painting before the image is saved, so that the file gets the finished ramp.
    painter.end();
    const QString path = QDir(folder).filePath(name);
    image.save(path, "JPEG", 90);
    return path;
}

void resetSharedState()
{
    KQDataManager &data = KQDataManager::dataManager();
    data.removeAllPhotos();
    data.setSizeMode(2);
    data.setResizeWay(0);
    data.setPhotoRatioOfSize(0);
    KQOverlayManager::overlayManager().removeAllOverlay();
    KQPhotoManager::photoManager().setSelectedPhoto(-1);
    // Each test's output sheet starts from the command line's defaults.
    for (const KQSetting *setting : KQSettingKeys::outputSheetSettings)
        KQSettings::shared().remove(QString::fromLatin1(setting->key));
}

void forgetSession()
{
    QFile::remove(KQAppDelegate::sessionPath());
    QFile::remove(KQAppDelegate::sessionPath() + ".bad");
}

void importPhotos(KQMainWindowController &window, const QStringList &paths)
{
    window.importController()->importer().importFiles(paths);
    window.updateStartView();
    // Indices start at 0: with three photos in the list, frame 2 is shown.
    window.preview()->showFrameAtIndex(KQDataManager::dataManager().photoCount() - 1);
}

std::unique_ptr<KQMainWindowController> openWindowWithPhoto(const QString &folder, QSize size)
{
    // The reset leaves the undo history alone, hence the separate clear. Both come before the
    // window is made, so that it starts on empty state.
    resetSharedState();
    KQEditHistory::editHistory().clear();
    auto window = std::make_unique<KQMainWindowController>();
    window->resize(1200, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    importPhotos(*window, {writePhoto(folder, "a.jpg", size)});
    // The photo may turn up only after events have run, so this keeps the event loop going until
    // it does or the wait times out. On the null return the window is destroyed with its
    // unique_ptr.
    if (!QTest::qWaitFor([&window] { return window->preview()->photo() != nullptr; }))
        return nullptr;
    return window;
}

QString archiveText(const QList<KQOverlayPtr> &overlays)
{
    // The archive is encoded, parsed back into a property list and written again as XML. Each step
    // runs only if the one before gave a value; a failure anywhere ends in the text "unwritable".
    const std::optional<QByteArray> archive
        = KQProfileCoding::encodeLayout(overlays, KQVersionInfo::current());
    const std::optional<QVariant> root = archive ? KQPropertyList::read(*archive) : std::nullopt;
    const std::optional<QByteArray> xml = root ? KQPropertyList::writeXml(*root) : std::nullopt;
    return xml ? QString::fromUtf8(*xml) : QStringLiteral("unwritable");
}

void screenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("OVELIN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(150); // the X server has drawn what was asked
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + ".png"));
}

::testing::AssertionResult chooseWithArrowKeys(QComboBox *popup, const QString &text)
{
    if (popup->findText(text) < 0)
        return ::testing::AssertionFailure() << "“" << text.toStdString() << "” is not in the pop-up";
    // Each pass of the loop presses one key towards text: from index 1 to an item at index 4 it
    // presses Down three times. The item count bounds the passes, so a key that moves nothing
    // cannot loop forever.
    popup->setFocus();
    // The index is looked up anew at each step: choosing an item may change the list.
    for (int step = 0; step < popup->count() && popup->currentText() != text; ++step)
        QTest::keyClick(popup, popup->currentIndex() < popup->findText(text) ? Qt::Key_Down : Qt::Key_Up);
    if (popup->currentText() != text)
        return ::testing::AssertionFailure()
            << "the arrow keys stopped at “" << popup->currentText().toStdString() << "” on the way to “"
            << text.toStdString() << "”";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult chooseByTyping(QComboBox *popup, const QString &text)
{
    if (popup->findText(text) < 0)
        return ::testing::AssertionFailure() << "“" << text.toStdString() << "” is not in the pop-up";
    popup->setFocus();
    QTest::keyClick(popup, Qt::Key_Down, Qt::AltModifier);
    if (!QTest::qWaitFor([&] { return popup->view()->isVisible(); }, 2000))
        return ::testing::AssertionFailure() << "Alt+Down did not open the pop-up's list";
    // The keys go to the open list, not to the combo box: there typing only moves the list's
    // current item, and Return then makes the choice.
    QTest::keyClicks(popup->view(), text);
    QTest::keyClick(popup->view(), Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return !popup->view()->isVisible(); }, 2000))
        return ::testing::AssertionFailure() << "Return did not close the pop-up's list";
    // The list searches by how items begin, so typing a short name can land on a longer one that
    // starts the same; hence the comparison with the whole text.
    if (popup->currentText() != text)
        return ::testing::AssertionFailure()
            << "typing “" << text.toStdString() << "” chose “" << popup->currentText().toStdString() << "”";
    return ::testing::AssertionSuccess();
}

} // namespace EditorTestSupport
