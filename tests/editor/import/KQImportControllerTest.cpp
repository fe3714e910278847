/*
 * Runs the import controller against a batch, a photo strip and a window made for each test, and
 * follows it through its signals. An import goes on in the event loop: the controller adds photos
 * one by one, the strip shows them, and importFinished ends the run. What could not be added or
 * was drawn in part is gathered into a single alert, which the batch records together with the
 * answer it gives to questions. Removing photos is tested through the same set-up, and the
 * processing sheet on its own.
 */
#include "import/ui/KQImportController.h"

#include "editor/strip/KQPhotoStrip.h"
#include "import/KQImportTexts.h"
#include "import/KQPhotoImporter.h"
#include "import/ui/KQProcessingSheet.h"
#include "platform/ui/KQThumbnailGrid.h"
#include "tests/editor/PhotoBatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with a strip and the controller over a batch of its own.
struct ImportWindow
{
    // Members are built in the order they are declared below, not in the order of this list, so
    // batch and window exist before the strip and the controller that refer to them.
    explicit ImportWindow(int count = 0)
        : batch(count)
        , strip(new KQPhotoStrip(batch.data, batch.overlays, &window))
        , controller(&window, batch.data, batch.overlays)
    {
        controller.setPhotoStrip(strip);
        window.resize(1100, 200);
        strip->resize(1100, strip->height());
        window.show();
        // Shows photo 0 as the chosen one, which gives later drops and removals a defined starting
        // point.
        if (count > 0)
            strip->reload(0);
    }

    // Runs an import to its end.
    void import(const QStringList &paths, int insertAt = -1)
    {
        // wait() counts the signals that arrive after it is called, so importFinished has to come
        // from the event loop and not from inside importPaths.
        QSignalSpy finished(&controller, &KQImportController::importFinished);
        if (insertAt < 0)
            controller.importPaths(paths);
        else
            controller.insertPaths(paths, insertAt);
        ASSERT_TRUE(finished.wait(10000));
    }

    QStringList writePhotos(const QString &stem, int count)
    {
        QStringList paths;
        for (int k = 0; k < count; ++k)
            paths << batch.writePhoto(
                QStringLiteral("%1%2.png").arg(stem).arg(k), QColor::fromHsv(k * 30, 150, 220));
        return paths;
    }

    // Destroyed in reverse order: the controller goes first, then the window with its child strip,
    // and last the batch whose data both refer to. Moving batch further down would break that.
    PhotoBatch batch;
    QWidget window;
    KQPhotoStrip *strip;
    KQImportController controller;
};

TEST(KQImportController, showsTheFirstPhotoAtOnceAndChoosesTheLastAtTheEnd)
{
    ImportWindow w;
    const QStringList paths = w.writePhotos("n", 6);
    QList<int> chosen;
    QObject::connect(w.strip, &KQPhotoStrip::selectedPhotoChanged, [&](int index) { chosen << index; });
    QSignalSpy first(&w.controller, &KQImportController::firstPhotoAdded);
    QSignalSpy added(&w.controller, &KQImportController::photoAdded);
    w.import(paths);

    EXPECT_EQ(w.batch.data.photoCount(), 6);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0][0].toInt(), 0);
    EXPECT_EQ(added.size(), 6);
    // Selecting at the start and again at the end are two separate changes, and the strip may
    // report others in between.
    ASSERT_GE(chosen.size(), 2);
    EXPECT_EQ(chosen.first(), 0); // before the run ended
    EXPECT_EQ(chosen.last(), 5);
    EXPECT_EQ(w.strip->selectedIndex(), 5);
    EXPECT_EQ(w.strip->grid()->model()->rowCount(), 6);
    EXPECT_TRUE(w.batch.alerts.isEmpty());
}

TEST(KQImportController, insertsDropsIntoTheStripAtTheDropPosition)
{
    ImportWindow w(3);
    const QStringList paths = w.writePhotos("d", 2);
    // Emits what the strip sends for a drop. The controller hears it through setPhotoStrip, and 1
    // is the place between p0 and p1.
    emit w.strip->filesDropped(paths, 1);
    QSignalSpy finished(&w.controller, &KQImportController::importFinished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(w.batch.names(), (QStringList {"p0", "d0", "d1", "p1", "p2"}));
    // Every new photo starts with the chosen photo's layout (photo 0's here).
    EXPECT_EQ(w.batch.xOffsets(), (QList<float> {0, 0, 0, 1, 2}));
    EXPECT_EQ(w.strip->selectedIndex(), 2); // the last one inserted
}

TEST(KQImportController, refusesPhotosAlreadyInTheBatchWithOneAlert)
{
    ImportWindow w(2);
    // Nothing can be added here, yet the run must still end with importFinished, which the helper
    // waits for.
    w.import({w.batch.data.itemAtIndex(0)->resourePath, w.batch.data.itemAtIndex(1)->resourePath});
    EXPECT_EQ(w.batch.data.photoCount(), 2);
    ASSERT_EQ(w.batch.alerts.size(), 1);
    EXPECT_EQ(w.batch.alerts[0].message, KQImportText("can'tAddRepeatedly"));
    EXPECT_EQ(w.batch.alerts[0].informativeText, KQImportText("imagesFiltered"));
}

// Pictures drawn without part of what they hold are named in the run's one
// alert, with the photos already in the batch when there were some.
TEST(KQImportController, namesThePicturesDrawnInPartInTheRunsOneAlert)
{
    struct Case
    {
        const char *name;
        int partlyDrawn;
        bool isRepeated;
        const char *message;
        // Left empty for the long list, where the end of the text is checked instead of the whole.
        QStringList informative;
    };
    const Case cases[] = {
        {"one", 1, false, "PartlyDrawnTitle",
            {KQImportText("PartlyDrawn").arg("t0.svg: drawn without its text")}},
        {"with photos already there", 1, true, "can'tAddRepeatedly",
            {KQImportText("imagesFiltered"),
                KQImportText("PartlyDrawn").arg("t0.svg: drawn without its text")}},
        {"a long list", 10, false, "PartlyDrawnTitle", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportWindow w(1);
        QStringList paths = w.writePhotos("whole", 1);
        for (int k = 0; k < c.partlyDrawn; ++k) {
            // The file is closed when it goes out of scope at the end of each round, so its
            // content is on disk before the import reads it.
            QFile svg(w.batch.folder.filePath(QStringLiteral("t%1.svg").arg(k)));
            ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
            // A rectangle that can be drawn and a text that is left out: the photo is added, but
            // has to be named in the alert.
            svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                      R"(<rect width="20" height="10" fill="#ff0000"/><text>A</text></svg>)");
            paths << svg.fileName();
        }
        if (c.isRepeated)
            paths << w.batch.data.itemAtIndex(0)->resourePath;
        w.import(paths);
        // The photo of the batch and the whole one make 2. A repeated path adds nothing to the
        // count.
        EXPECT_EQ(w.batch.data.photoCount(), 2 + c.partlyDrawn);
        ASSERT_EQ(w.batch.alerts.size(), 1);
        EXPECT_EQ(w.batch.alerts[0].message, KQImportText(c.message));
        const QString informative = w.batch.alerts[0].informativeText;
        if (!c.informative.isEmpty())
            EXPECT_EQ(informative, c.informative.join("\n\n"));
        else
            EXPECT_TRUE(
                informative.endsWith("t7.svg: drawn without its text\n" + KQImportText("MoreFiles").arg(2)))
                << informative.toStdString();
    }
}

// A file that cannot be opened is named in the same alert, before the
// pictures drawn in part, with what went wrong.
TEST(KQImportController, namesTheFilesItCouldNotOpenInTheRunsOneAlert)
{
    ImportWindow w(1);
    QStringList paths = w.writePhotos("whole", 1);
    QFile broken(w.batch.folder.filePath("notes.txt"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    // The file object lives on during the import, so it is closed by hand to get the buffered text
    // onto the disk.
    broken.close();
    QFile svg(w.batch.folder.filePath("t0.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
              R"(<rect width="20" height="10" fill="#ff0000"/><text>A</text></svg>)");
    svg.close();
    w.import(paths << broken.fileName() << svg.fileName());
    // The photo already there, the whole one and the svg; the text file adds none.
    EXPECT_EQ(w.batch.data.photoCount(), 3);
    ASSERT_EQ(w.batch.alerts.size(), 1);
    EXPECT_EQ(w.batch.alerts[0].message, KQImportText("NotOpenedTitle"));
    // Each kind of problem has its own paragraph, set apart by an empty line, and the files not
    // opened come first.
    const QStringList paragraphs = w.batch.alerts[0].informativeText.split("\n\n");
    ASSERT_EQ(paragraphs.size(), 2) << w.batch.alerts[0].informativeText.toStdString();
    EXPECT_TRUE(paragraphs[0].startsWith(KQImportText("NotOpened").arg("notes.txt: ")))
        << paragraphs[0].toStdString();
    EXPECT_GT(paragraphs[0].size(), KQImportText("NotOpened").arg("notes.txt: ").size()) << "with a reason";
    EXPECT_EQ(paragraphs[1], KQImportText("PartlyDrawn").arg("t0.svg: drawn without its text"));
}

TEST(KQImportController, importsAFoldersPicturesInNameOrder)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("sub");
    // Plain text order would put img10 before img2, so these names show that numbers are compared
    // by value. The picture in the subfolder comes after those of the folder itself, although its
    // number is the lowest.
    for (const QString name : {"img10.png", "img2.png", "sub/img1.png"}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(root.filePath(name));
    }
    // Lies in the folder without being a picture and is missing from the list below, while
    // loose.txt, which is named directly, is passed through although it was not even created.
    QFile(root.filePath("readme.txt")).open(QIODevice::WriteOnly);
    const QString loose = root.filePath("loose.txt");
    ImportWindow w;
    QTemporaryDir empty;
    w.import({empty.path()}); // ends, with nothing added
    EXPECT_EQ(w.batch.data.photoCount(), 0);
    EXPECT_EQ(KQImportController::filesToImport({root.path(), loose}),
        (QStringList {
            root.filePath("img2.png"), root.filePath("img10.png"), root.filePath("sub/img1.png"), loose}));
}

TEST(KQImportController, asksBeforeTheLastPhotoGoesAndKeepsTheWatermarks)
{
    ImportWindow w(1);
    QSignalSpy emptied(&w.controller, &KQImportController::photoListBecameEmpty);
    // The number is the place of the button that the batch presses for every question until it is
    // changed.
    w.batch.answer = 1; // Cancel
    w.controller.removeSelected();
    EXPECT_EQ(w.batch.data.photoCount(), 1);
    ASSERT_EQ(w.batch.alerts.size(), 1);
    EXPECT_EQ(w.batch.alerts[0].message, KQImportText("RemoveAllPhotosTitle"));

    w.batch.answer = 0; // OK
    w.controller.removeSelected();
    EXPECT_EQ(w.batch.data.photoCount(), 0);
    // The watermark belongs to the batch and not to a photo, so it stays when the last photo has
    // gone.
    EXPECT_EQ(w.batch.overlays.overlayCount(), 1);
    EXPECT_EQ(emptied.size(), 1);
    EXPECT_EQ(w.strip->selectedIndex(), -1);
}

TEST(KQImportController, removesTheChosenPhotoWithItsEntriesAndChoosesTheNext)
{
    ImportWindow w(3);
    w.strip->selectPhoto(1);
    QTest::keyClick(w.strip->grid(), Qt::Key_Delete);
    EXPECT_EQ(w.batch.names(), (QStringList {"p0", "p2"}));
    // Offsets 0 and 2 show that the entry of the removed photo itself was taken out; dropping the
    // last entry instead would have left 0 and 1.
    EXPECT_EQ(w.batch.xOffsets(), (QList<float> {0, 2}));
    // The index stays at 1, which is now p2, the photo that followed the removed one.
    EXPECT_EQ(w.strip->selectedIndex(), 1);
    EXPECT_TRUE(w.batch.alerts.isEmpty());
}

TEST(KQImportController, emptiesTheBatchWithoutAskingWhenEveryFileVanished)
{
    ImportWindow w(2);
    // Takes the files from disk while the batch still lists them; the loss is noticed when a photo
    // is chosen below.
    for (const KQImageBrowserItemPtr &entry : w.batch.data.items())
        QFile::remove(entry->resourePath);
    w.strip->selectPhoto(1);
    EXPECT_EQ(w.batch.data.photoCount(), 0);
    EXPECT_EQ(w.batch.overlays.overlayCount(), 1); // kept for the next photos
    ASSERT_EQ(w.batch.alerts.size(), 1); // the missing-file alert, no question
    EXPECT_EQ(w.batch.alerts[0].message, KQImportText("Source don't exist"));
}

TEST(KQImportController, cancelKeepsThePhotosAddedSoFar)
{
    ImportWindow w;
    const QStringList paths = w.writePhotos("c", 40);
    // Asks for the cancel as soon as the first photo is in, while most of the 40 are still to
    // come.
    QObject::connect(&w.controller, &KQImportController::firstPhotoAdded, &w.controller,
        &KQImportController::cancelImport);
    w.import(paths);
    const qint64 kept = w.batch.data.photoCount();
    // Further photos may be finished before the run stops, so the count is checked as a range. The
    // layouts and the strip's rows must then agree with whatever was kept.
    EXPECT_GE(kept, 1);
    EXPECT_LT(kept, 40);
    EXPECT_EQ(w.batch.xOffsets().size(), kept);
    EXPECT_EQ(w.strip->grid()->model()->rowCount(), kept);
}

TEST(KQImportController, escapeOnTheProcessingSheetCancelsTheImport)
{
    QWidget window;
    window.show();
    KQProcessingSheet sheet(&window);
    sheet.begin(KQImportText("Loading..."), 3);
    sheet.show();
    QSignalSpy cancel(&sheet, &KQProcessingSheet::cancelRequested);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    // Escape sends the request once and does not close the dialog, as it would by default in Qt.
    EXPECT_EQ(cancel.size(), 1);
    EXPECT_TRUE(sheet.isVisible()) << "the sheet stays until the run has stopped";
}

} // namespace
