/*
 * Runs the photo importer on real files in a temporary folder and checks the lists it leaves
 * behind, the problems it reports and the calls it makes to the window. Each photo is held twice,
 * as an entry in the data manager and as a photo in the photo manager, and the two must agree
 * index by index, as must the per-photo lists of each watermark. Calls to importFiles hand back a
 * result to inspect, while addItemsFromURLs works in the background and needs waitForDone before
 * anything is read.
 */
#include "import/KQPhotoImporter.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQImportDelegate.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageSource.h"
#include "platform/KQNativePath.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/support/HostileSVGDocuments.h"
#include "tests/support/HostileVectorDocuments.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ImportTestFiles;

namespace {

// Writes down what the engine asks of the window, and where.
class RecordingDelegate : public KQImportDelegate
{
public:
    // One short text per call, in order of arrival. Several tests compare the whole list, so an
    // extra call or a changed order makes them fail.
    QStringList calls;
    bool isEveryCallOnTheMainThread = true;
    // What confirmRemovingAllPhotos returns; set it to false to play a user who declines.
    bool answer = true;
    // Runs inside willAddPhoto, which lets a test act in the middle of a run. It often captures
    // local variables by reference, so the run must be over before those go out of scope.
    std::function<void()> onWillAddPhoto;

    void showProcessingView() override { note("show"); }
    void willAddPhoto(const QString &path) override
    {
        // Noted before the hook runs, so the file stays on record even when the hook cancels the
        // import. The folder is dropped to keep the expected lists short.
        note("add " + QFileInfo(path).fileName());
        if (onWillAddPhoto)
            onWillAddPhoto();
    }
    void hideProcessingView() override { note("hide"); }
    void showDuplicateAlert(const QString &names) override { note("duplicates " + names); }
    void importDidFinish(const KQImportResult &) override { note("finish"); }
    void reloadStrip(qint64 selectIndex) override { note(QStringLiteral("reload %1").arg(selectIndex)); }
    void refreshStartView() override { note("start view"); }
    bool confirmRemovingAllPhotos() override
    {
        note("confirm");
        return answer;
    }
    void photoListDidBecomeEmpty() override { note("empty"); }
    void reselectWatermarks() override { note("reselect"); }

private:
    void note(const QString &call)
    {
        // The application object lives on the main thread. The flag is never set back to true, so
        // a single call from another thread shows at the end of the test.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            isEveryCallOnTheMainThread = false;
        calls << call;
    }
};

// GoogleTest builds a new fixture for each test, so each starts with an empty folder, empty lists
// and a delegate that answers yes.
class PhotoImport : public testing::Test
{
protected:
    // The data manager must know the photo list before the first import, because the tests expect
    // an entry and a photo at the same index.
    PhotoImport() { data.setPhotoManager(&photos); }

    // The photos' paths relative to the folder, checked against the entries.
    QStringList photoPaths() const
    {
        // Relative paths keep the folder's name out of the expected values: the first frame of
        // anim.gif reads anim.gif/anim_frame01.
        QStringList paths;
        const QDir dir(folder.path());
        for (qint64 i = 0; i < photos.photoCount(); ++i) {
            const KQPhotoPtr photo = photos.photoAtIndex(i);
            EXPECT_EQ(photo->path, data.itemAtIndex(i)->path) << "entry and photo " << i << " differ";
            paths << dir.relativeFilePath(photo->path);
        }
        return paths;
    }

    // The slash before the name makes it match a whole last path part, so a.png does not find
    // ba.png. With no match the test is marked as failed and a blank entry is returned, which the
    // caller can still dereference.
    KQImageBrowserItemPtr entryNamed(const QString &name) const
    {
        for (const KQImageBrowserItemPtr &entry : data.items())
            if (entry->path.endsWith("/" + name))
                return entry;
        ADD_FAILURE() << "no entry " << name.toStdString();
        return std::make_shared<KQImageBrowserItem>();
    }

    // Also demands a reason for each skipped file, so any test that lists the names checks that
    // too.
    QStringList skippedNames(const KQImportResult &result) const
    {
        QStringList names;
        for (const KQImportProblem &problem : result.skippedFiles) {
            EXPECT_FALSE(problem.reason.isEmpty()) << problem.path.toStdString();
            names << QDir(folder.path()).relativeFilePath(problem.path);
        }
        return names;
    }

    TemporaryFolder folder;
    KQPhotoManager photos;
    KQDataManager data;
    KQOverlayManager overlays;
    RecordingDelegate delegate;
    // Declared last because it is given the data manager, the overlays and the delegate. Members
    // are destroyed in reverse order, so the importer goes first while those three still exist.
    KQPhotoImporter importer {data, overlays, &delegate};
};

// Watermark entries carry one mark each, written into all six lists, so a
// copied entry shows where it came from.
void markCurrentValues(KQOverlay &overlay, int mark)
{
    // Sets the overlay's current values, not its per-photo lists. Mark 42 becomes x 42, y -42,
    // alignment 42 % 9 = 6 and angle 0.42; the remainder keeps the alignment number between 0 and
    // 8.
    overlay.setRatioOfFrameByAlignment(QRectF(mark, 0, 0.1, 0.1));
    overlay.setOldRatioOfFrameByAlignment(QRectF(mark, 1, 0.1, 0.1));
    overlay.setXPixel(mark);
    overlay.setYPixel(-mark);
    overlay.setWmAlignment(KQAlignment(mark % 9));
    overlay.setAngle(mark / 100.0);
}

// The mark at position i becomes the entry of photo i, in the same encoding as the current values.
// The number of marks should equal the number of photos, since the importer goes on to insert and
// remove entries by photo index.
void markEntries(KQOverlay &overlay, const QList<int> &marks)
{
    QList<QRectF> ratios, oldRatios;
    QList<float> xs, ys, angles;
    QList<KQAlignment> alignments;
    for (const int mark : marks) {
        ratios << QRectF(mark, 0, 0.1, 0.1);
        oldRatios << QRectF(mark, 1, 0.1, 0.1);
        xs << float(mark);
        ys << float(-mark);
        alignments << KQAlignment(mark % 9);
        angles << float(mark / 100.0);
    }
    overlay.setRatioOfFrameByAlignmentArray(ratios);
    overlay.setOldRatioOfFrameByAlignmentArray(oldRatios);
    overlay.setXPixelArray(xs);
    overlay.setYPixelArray(ys);
    overlay.setWmAlignmentArray(alignments);
    overlay.setAngleArray(angles);
}

// The marks of overlay's entries; every list must hold the same ones.
QList<int> marksOf(const KQOverlay &overlay)
{
    // The x list serves as the reference: marks are read from it, and the other five lists are
    // then compared with what each mark should have produced. An importer that forgot one list
    // would fail on its size, and one that inserted at the wrong place would fail on its values.
    QList<int> marks;
    for (const float x : overlay.xPixelArray())
        marks << int(x);
    const qsizetype n = marks.size();
    EXPECT_EQ(overlay.ratioOfFrameByAlignmentArray().size(), n);
    EXPECT_EQ(overlay.oldRatioOfFrameByAlignmentArray().size(), n);
    EXPECT_EQ(overlay.yPixelArray().size(), n);
    EXPECT_EQ(overlay.wmAlignmentArray().size(), n);
    EXPECT_EQ(overlay.angleArray().size(), n);
    for (qsizetype i = 0; i < n && i < overlay.angleArray().size(); ++i) {
        const int mark = marks[i];
        EXPECT_EQ(overlay.ratioOfFrameByAlignmentArray()[i].x(), mark);
        EXPECT_EQ(overlay.oldRatioOfFrameByAlignmentArray()[i].x(), mark);
        EXPECT_EQ(overlay.yPixelArray()[i], -mark);
        EXPECT_EQ(overlay.wmAlignmentArray()[i], KQAlignment(mark % 9));
        EXPECT_FLOAT_EQ(overlay.angleArray()[i], float(mark / 100.0));
    }
    return marks;
}

} // namespace

TEST_F(PhotoImport, splitsMultiFrameFilesIntoOnePhotoPerFrameAtSyntheticPaths)
{
    const QString gif = copyAnimatedGif(folder, "anim.gif");
    const QString tiff = writePicture(folder, "a.tif", {30, 20}, Qt::green);
    const QString pages = copyTwoPageTiff(folder, "scan.pages.tiff");
    const KQImportResult result = importer.importFiles({gif, tiff, pages});

    // Three GIF frames, one TIFF picture and two TIFF pages make six.
    EXPECT_EQ(result.addedPhotos, 6);
    EXPECT_TRUE(result.skippedFiles.isEmpty());
    // A synthetic path is the file's path plus its base name, of which only the last extension is
    // dropped: scan.pages.tiff gives scan.pages. Numbering starts at 01 and appears only when the
    // file has several frames, so the one-picture a.tif becomes a.tif/a.
    EXPECT_EQ(photoPaths(),
        QStringList({"anim.gif/anim_frame01", "anim.gif/anim_frame02", "anim.gif/anim_frame03", "a.tif/a",
            "scan.pages.tiff/scan.pages_frame01", "scan.pages.tiff/scan.pages_frame02"}));
    struct Expected
    {
        // Holds the position of the frame within its file, counted from 0, and not a number of
        // frames: the frame named anim_frame02 has 1 here.
        qint64 frameCount;
        QString file;
        QSize size;
        QColor left, right; // colours of the frame's left and right edge
    };
    // The GIF's second frame is green at its left edge and red at its right. The red comes from
    // the first frame, so this row fails if a frame is decoded alone and not composed over the one
    // before it.
    const QList<Expected> expected = {
        {0, gif, {24, 16}, Qt::red, Qt::red},
        {1, gif, {24, 16}, Qt::green, Qt::red},
        {2, gif, {24, 16}, Qt::blue, Qt::blue},
        {0, tiff, {30, 20}, Qt::green, Qt::green},
        {0, pages, {40, 30}, Qt::red, Qt::red},
        {1, pages, {20, 50}, Qt::blue, Qt::blue},
    };
    for (qint64 i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const KQImageBrowserItemPtr entry = data.itemAtIndex(i);
        const KQPhotoPtr photo = photos.photoAtIndex(i);
        EXPECT_EQ(entry->repType, KQRepresentationType::Bitmap);
        EXPECT_EQ(entry->frameCount, expected[i].frameCount);
        EXPECT_EQ(entry->resourePath, expected[i].file);
        EXPECT_EQ(photo->resourcePath, entry->path) << "a frame's photo keeps the synthetic path";
        EXPECT_FALSE(entry->fileAttributesDic.isEmpty());
        EXPECT_EQ(photo->fileAttributesDic, entry->fileAttributesDic);
        // Each frame's own properties: its colour profile goes into the outputs.
        EXPECT_EQ(
            entry->propertiesDic.value(KQImageProperties::PixelWidth).toInt(), expected[i].size.width());
        const QImage bitmap = data.cacheAtIndex(i);
        // Asserted, because the pixel checks below need a bitmap of the expected size to read
        // from.
        ASSERT_EQ(bitmap.size(), expected[i].size);
        const int y = bitmap.height() / 2;
        EXPECT_TRUE(TestImages::colourNear(bitmap, 0, y, expected[i].left, 8));
        EXPECT_TRUE(TestImages::colourNear(bitmap, bitmap.width() - 1, y, expected[i].right, 8));
    }
    EXPECT_EQ(data.itemAtIndex(0)->title, "anim_frame01");

    // Measuring writes the size into the photo, where the next line reads it. Index 5 is the
    // second page of the TIFF, 20 × 50, which differs from the first page's 40 × 30.
    data.GetPhotoSize(5);
    EXPECT_EQ(photos.photoAtIndex(5)->photoSize(), QSizeF(20, 50)) << "the size of the frame in its file";
}

TEST_F(PhotoImport, keepsFrameBitmapsWithin2000PixelsAndPlainFilesAsPaths)
{
    const QString tiff = writePicture(folder, "wide.tiff", {3000, 1200});
    const QString png = writePicture(folder, "plain.png", {3000, 1200});
    importer.importFiles({tiff, png});

    // The longer side is brought down to 2000: 3000 × 1200 times 2/3 is 2000 × 800. The preview
    // fits 256 in the same way, and 1200 × 256 / 3000 = 102.4 becomes 102.
    EXPECT_EQ(data.cacheAtIndex(0).size(), QSize(2000, 800));
    EXPECT_EQ(data.itemAtIndex(0)->cgimage.size(), QSize(256, 102))
        << "the entry keeps a preview for the strip";
    // Same pixel size as the TIFF, but the file type decides: a PNG is kept as a path, while even
    // a TIFF with a single picture is kept as a bitmap.
    const KQImageBrowserItemPtr plain = data.itemAtIndex(1);
    EXPECT_EQ(plain->repType, KQRepresentationType::Path);
    EXPECT_EQ(plain->path, png);
    EXPECT_EQ(plain->resourePath, png);
    EXPECT_TRUE(plain->cgimage.isNull()) << "plain files are decoded when shown, not at import";
}

TEST_F(PhotoImport, refusesFilesAlreadyInTheListAndCollectsTheirNames)
{
    const QString a = writePicture(folder, "a.jpg", {8, 8});
    const QString b = writePicture(folder, "b.jpg", {8, 8});
    const QString c = writePicture(folder, "c.png", {8, 8});
    const QString gif = copyAnimatedGif(folder, "anim.gif");
    const QString notes = writeBytes(folder, "notes.txt", "not a picture");
    importer.importFiles({a, b, gif});
    // Two JPEG files and the three frames of the GIF.
    ASSERT_EQ(photos.photoCount(), 5);

    // A file imported before, a file met twice in the run, and a multi-frame
    // file refused as a whole; non-pictures are skipped without counting as duplicates.
    const KQImportResult result = importer.importFiles({a, notes, gif, c, b, c});
    // Names come in the order met, joined by commas without spaces. Here a, the GIF and b are
    // known from the first run; c is new at its first place and repeated at its second, so it is
    // both added once and named once.
    EXPECT_EQ(result.repeatedFileNames, "a.jpg,anim.gif,b.jpg,c.png");
    EXPECT_EQ(result.addedPhotos, 1);
    EXPECT_EQ(skippedNames(result), QStringList {"notes.txt"});
    EXPECT_EQ(photos.photoCount(), 6);

    EXPECT_EQ(importer.importFiles({gif}).repeatedFileNames, "anim.gif");
    // The path is compared as written: the same file reached another way is a new photo.
    const KQImportResult another = importer.importFiles({folder.path() + "/./a.jpg"});
    EXPECT_TRUE(another.repeatedFileNames.isEmpty());
    EXPECT_EQ(another.addedPhotos, 1);
}

TEST_F(PhotoImport, keepsEveryWatermarksPerPhotoListsInStep)
{
    QStringList files;
    for (const QString name : {"a", "b", "c", "d", "e", "f"})
        files << writePicture(folder, name + ".png", {8, 8});
    // Two overlays with different marks, so that values copied from one watermark to the other
    // would show as well.
    const auto first = std::make_shared<KQOverlay>();
    const auto second = std::make_shared<KQOverlay>();
    markCurrentValues(*first, 7);
    markCurrentValues(*second, 8);
    overlays.addOverlay(first);
    overlays.addOverlay(second);

    // No photo to copy from yet: the new photos start from the current values.
    importer.importFiles({files[0], files[1]});
    EXPECT_EQ(marksOf(*first), QList<int>({7, 7}));
    EXPECT_EQ(marksOf(*second), QList<int>({8, 8}));

    // Appending copies the shared layout, not the entry of the photo being
    // edited, which has its own adjustment.
    markEntries(*first, {7, 42});
    markEntries(*second, {8, 43});
    photos.setSelectedPhoto(1);
    importer.importFiles({files[2]});
    EXPECT_EQ(marksOf(*first), QList<int>({7, 42, 7}));
    EXPECT_EQ(marksOf(*second), QList<int>({8, 43, 8}));

    // Inserting puts the copies at the insertion index, one file after the
    // other, while the selection follows the photo it was on.
    photos.setSelectedPhoto(0);
    importer.importFiles({files[3], files[4]}, {.insertAtIndex = 1});
    EXPECT_EQ(photoPaths(), QStringList({"a.png", "d.png", "e.png", "b.png", "c.png"}));
    // Photo 0 lies before the insertion index and keeps its number, while the adjusted entry 42
    // moves from index 1 to 3 together with b.png.
    EXPECT_EQ(photos.selectedPhoto(), 0);
    EXPECT_EQ(marksOf(*first), QList<int>({7, 7, 7, 42, 7}));
    EXPECT_EQ(marksOf(*second), QList<int>({8, 8, 8, 43, 8}));

    // Index 3 is b.png. One file inserted at 0 pushes it to 4, and the selection has to move along
    // with it.
    photos.setSelectedPhoto(3);
    importer.importFiles({files[5]}, {.insertAtIndex = 0});
    EXPECT_EQ(photos.selectedPhoto(), 4);
    EXPECT_EQ(marksOf(*first), QList<int>({7, 7, 7, 7, 42, 7}));

    // Removing takes the photo's entries with it.
    EXPECT_TRUE(importer.removePhotoAction(1));
    EXPECT_EQ(photoPaths(), QStringList({"f.png", "d.png", "e.png", "b.png", "c.png"}));
    EXPECT_EQ(marksOf(*first), QList<int>({7, 7, 7, 42, 7}));
    EXPECT_EQ(marksOf(*second), QList<int>({8, 8, 8, 43, 8}));
}

TEST_F(PhotoImport, rasterisesVectorFilesFittedInto2000Pixels)
{
    struct Case
    {
        QString name;
        QSizeF natural;
        QSizeF fitted;
    };
    // The longer side becomes 2000 whether that means shrinking or enlarging: 20 × 10 is scaled by
    // 100 to 2000 × 1000, and 300 × 100 by 20/3 to 2000 × 666.67.
    const QList<Case> cases = {
        {"wide.svg", {300, 100}, {2000, 2000 / 3.0}},
        {"tall.svg", {100, 300}, {2000 / 3.0, 2000}},
        {"small.svg", {20, 10}, {2000, 1000}},
        {"page.pdf", {400, 200}, {2000, 1000}},
        {"drawing.ai", {200, 400}, {1000, 2000}},
        {"figure.eps", {400, 200}, {2000, 1000}},
    };
    QStringList files;
    // The extension picks the writer. The .ai file falls through to the last branch and so holds a
    // PDF.
    for (const Case &c : cases) {
        if (c.name.endsWith(".svg"))
            files << writeSvg(folder, c.name, c.natural);
        else if (c.name.endsWith(".eps"))
            files << writeEps(folder, c.name, c.natural);
        else
            files << writePdf(folder, c.name, c.natural);
    }
    const KQImportResult result = importer.importFiles(files);
    EXPECT_TRUE(result.emptyPhotos.isEmpty());
    ASSERT_EQ(photos.photoCount(), cases.size());

    for (qint64 i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        const KQImageBrowserItemPtr entry = data.itemAtIndex(i);
        EXPECT_EQ(entry->repType, KQRepresentationType::Bitmap);
        EXPECT_EQ(entry->path, files[i]);
        EXPECT_EQ(entry->resourePath, files[i]);
        // Compared with a tolerance because 2000 / 3 has no exact value in floating point.
        EXPECT_NEAR(entry->frameSize.width(), cases[i].fitted.width(), 0.01);
        EXPECT_NEAR(entry->frameSize.height(), cases[i].fitted.height(), 0.01);
        const QImage bitmap = data.cacheAtIndex(i);
        // Whole pixels covering the fitted size.
        ASSERT_EQ(
            bitmap.size(), QSize(std::ceil(cases[i].fitted.width()), std::ceil(cases[i].fitted.height())));
        // Left half red, right half left transparent.
        const int y = bitmap.height() / 2;
        // A quarter and three quarters of the width lie far from the colour edge in the middle,
        // where smoothing could mix red with transparency. For the 2000 wide bitmaps these are
        // columns 500 and 1500.
        EXPECT_TRUE(TestImages::colourNear(bitmap, bitmap.width() / 4, y, Qt::red, 4));
        EXPECT_EQ(qAlpha(bitmap.pixel(bitmap.width() * 3 / 4, y)), 0);
        // The photo's size is the fitted one with its fraction, 2000 × 666.67 for wide.svg, and
        // not the 2000 × 667 of the bitmap that covers it.
        data.GetPhotoSize(i);
        EXPECT_EQ(photos.photoAtIndex(i)->photoSize(), entry->frameSize);
    }
}

TEST_F(PhotoImport, compressedSvgOpensAndPartlyDrawnPicturesAreNamed)
{
    const QString source = QStringLiteral(OVELIN_TEST_DATA_DIR "/svg/real/styled-groups-use.svgz");
    const QString compressed = folder.filePath("icon.svgz");
    ASSERT_TRUE(QFile::copy(source, compressed));
    // A drawing without text, which must not turn up among the partly drawn pictures. It shows
    // that the report concerns the one file and not vector files in general.
    const QString whole = writeSvg(folder, "whole.svg", {20, 10});
    EXPECT_TRUE(KQPhotoImporter::allowedFileSuffixes().contains("svgz"));
    const KQImportResult result = importer.importFiles({compressed, whole});
    // A partly drawn picture still counts as imported: it appears neither among the skipped files
    // nor among the empty photos, only in its own list.
    EXPECT_TRUE(result.skippedFiles.isEmpty());
    EXPECT_TRUE(result.emptyPhotos.isEmpty());
    ASSERT_EQ(photos.photoCount(), 2);
    EXPECT_EQ(data.itemAtIndex(0)->frameSize, QSizeF(2000, 2000));
    ASSERT_EQ(result.partlyDrawnPictures.size(), 1);
    EXPECT_EQ(result.partlyDrawnPictures[0].path, compressed);
    EXPECT_EQ(result.partlyDrawnPictures[0].reason, "drawn without its text");
}

TEST_F(PhotoImport, drawsVectorFilesWhoseNamesAreNotUtf8)
{
    // Covers one file of each vector type, as the name has to reach the drawing code unchanged for
    // all of them.
    QStringList files;
    for (const QString &written : {writeSvg(folder, "plain.svg", {400, 200}),
             writePdf(folder, "plain.pdf", {400, 200}), writeEps(folder, "plain.eps", {400, 200})}) {
        // The name gets a byte 0xFF before its extension.
        const QByteArray plain = QFile::encodeName(written);
        // The byte 0xFF never occurs in valid UTF-8, so this name cannot be had from an ordinary
        // string. The extension stays at the end, so the file keeps its type.
        const QByteArray named
            = plain.left(plain.lastIndexOf('.')) + '\xff' + plain.mid(plain.lastIndexOf('.'));
        // Renamed through the C function because it takes the raw bytes of both names.
        ASSERT_EQ(::rename(plain.constData(), named.constData()), 0);
        files << KQNativePath::fromBytes(named);
    }
    const KQImportResult result = importer.importFiles(files);
    // Comes before the assertions, so that a file that failed to draw tells its reason and not
    // just a wrong bitmap size.
    for (const KQImportProblem &problem : result.emptyPhotos)
        ADD_FAILURE() << problem.reason.toStdString();
    ASSERT_EQ(photos.photoCount(), files.size());
    for (qint64 i = 0; i < files.size(); ++i) {
        const QImage bitmap = data.cacheAtIndex(i);
        // Each drawing of 400 × 200 is scaled by 5. The red half then covers columns 0 to 999, so
        // the point 500, 500 lies in the middle of it.
        ASSERT_EQ(bitmap.size(), QSize(2000, 1000)) << i;
        EXPECT_TRUE(TestImages::colourNear(bitmap, 500, 500, Qt::red, 4)) << i;
    }
}

TEST_F(PhotoImport, vectorFileYieldingNoPictureBecomesAnEmptyPhoto)
{
    // The order matters below. Reasons are looked up by position, and the last two files are the
    // ones whose wording is checked, so new cases belong before them.
    const QStringList files = {
        writeBytes(folder, "broken.svg", "<<< not XML at all"),
        writeBytes(folder, "no-svg-element.svg",
            "<g xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></g>"),
        writeBytes(folder, "external-entity.svg",
            "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><text>&x;</text></svg>"),
        writeBytes(folder, "broken.pdf", "%PDF-1.4\ngarbage garbage\n%%EOF\n"),
        writeBytes(folder, "legacy.ai", "%!PS-Adobe-3.0\n%%Creator: something old\n"),
        writeBytes(folder, "broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\nno bounding box, no drawing\n"),
        writeBytes(folder, "empty.pdf", ""),
        // Nothing to draw would be a blank page of 2000 pixels.
        writeBytes(folder, "cut-before-a-shape.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"5\" height"),
        writeBytes(folder, "only-text.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><text>hi</text></svg>"),
    };
    const KQImportResult result = importer.importFiles(files);
    // The list's length has not been checked yet. For a position past the end, value gives a blank
    // problem, so a short list makes the check fail and does not read outside the list.
    EXPECT_TRUE(result.emptyPhotos.value(files.size() - 2).reason.contains("damaged"));
    EXPECT_TRUE(result.emptyPhotos.value(files.size() - 1)
                    .reason.contains("draws nothing (it is drawn without its text)"));

    // An empty photo counts as added and has an entry like any other photo. It is reported in
    // emptyPhotos, while skippedFiles is for files that got no place in the list.
    EXPECT_EQ(result.addedPhotos, files.size());
    EXPECT_EQ(result.emptyPhotos.size(), files.size());
    EXPECT_TRUE(result.skippedFiles.isEmpty());
    for (qint64 i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const KQImageBrowserItemPtr entry = data.itemAtIndex(i);
        EXPECT_EQ(entry->repType, KQRepresentationType::Bitmap);
        EXPECT_EQ(entry->path, files[i]);
        EXPECT_TRUE(entry->cgimage.isNull());
        EXPECT_EQ(entry->frameSize, QSizeF(0, 0));
        EXPECT_FALSE(result.emptyPhotos[i].reason.isEmpty());
        data.GetPhotoSize(i);
        EXPECT_EQ(photos.photoAtIndex(i)->photoSize(), QSizeF(0, 0));
    }
}

// The frames of one file together hold at most what one picture may: fifty
// frames of a huge GIF screen would be fifty huge photos to draw and write.
TEST_F(PhotoImport, framesOfOneFileShareOnePicturesPixels)
{
    const QString tiff = copyTwoPageTiff(folder, "pages.tif"); // 40 × 30, then 20 × 50
    const qint64 saved = KQImageSource::pixelLimit();
    // The pages hold 1200 and 1000 pixels. A limit of 2199 is one short of both together, so the
    // first page fits and the second does not.
    KQImageSource::setPixelLimit(40 * 30 + 20 * 50 - 1);
    const KQImportResult result = importer.importFiles({tiff});
    // The limit is shared by the whole program, so it is put back before any assertion can leave
    // the test early and pass the small limit on to later tests.
    KQImageSource::setPixelLimit(saved);
    EXPECT_EQ(photoPaths(), QStringList({"pages.tif/pages_frame01"}));
    ASSERT_EQ(result.skippedFiles.size(), 1);
    EXPECT_EQ(result.skippedFiles[0].reason,
        "its frames hold more than 2199 pixels together; the first 1 are taken");

    // A GIF's frames are one pixel each but are composed on its 100 × 100 screen.
    QByteArray gif
        = QByteArray("GIF89a\x64\x00\x64\x00\xf0\x00\x00", 13) + QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    // Adds three frames that differ in the byte i. The lengths are given explicitly because the
    // data contains zero bytes, at which a plain C string would end.
    for (int i = 0; i < 3; ++i)
        gif += QByteArray("\x2c", 1) + char(i) + QByteArray("\x00\x00\x00\x01\x00\x01\x00\x00", 8)
            + QByteArray("\x02\x02\x4c\x01\x00", 5);
    gif += ';';
    const QString screen = writeBytes(folder, "screen.gif", gif);
    // Each frame counts as 100 × 100 = 10,000 pixels. Two make 20,000 and fit; the third would
    // make 30,000. Counted by their own single pixels, all three would pass and nothing would be
    // reported.
    KQImageSource::setPixelLimit(25'000);
    const KQImportResult frames = importer.importFiles({screen});
    KQImageSource::setPixelLimit(saved);
    ASSERT_EQ(frames.skippedFiles.size(), 1);
    EXPECT_EQ(frames.skippedFiles[0].reason,
        "its frames hold more than 25000 pixels together; the first 2 are taken");
}

TEST_F(PhotoImport, cancelStopsTheFileInProgressAndTheRun)
{
    const QString gif = copyAnimatedGif(folder, "anim.gif");
    const QString a = writePicture(folder, "a.png", {8, 8});
    const QString b = writePicture(folder, "b.png", {8, 8});
    // The hook cancels while the GIF's first frame is on its way into the list, at a moment when
    // two more frames and two more files are waiting.
    delegate.onWillAddPhoto = [&] { importer.cancel(); };

    // Cancelled while the first file is being added: the frame in progress
    // comes in, the file's other frames and the next file do not.
    const KQImportResult cancelled = importer.importFiles({gif, a, b});
    EXPECT_TRUE(cancelled.isCanceled);
    EXPECT_EQ(cancelled.addedPhotos, 1);
    EXPECT_EQ(photoPaths(), QStringList({"anim.gif/anim_frame01"}));
    EXPECT_EQ(delegate.calls.last(), "finish") << "the run still ends as usual";

    // Without this the hook would cancel the second run too.
    delegate.onWillAddPhoto = nullptr;
    const KQImportResult next = importer.importFiles({gif, a, b});
    EXPECT_FALSE(next.isCanceled);
    // The new run starts with the earlier cancel forgotten. The GIF is refused as a whole although
    // only one of its three frames was imported, so just a.png and b.png are added.
    EXPECT_EQ(next.addedPhotos, 2);
    EXPECT_EQ(next.repeatedFileNames, "anim.gif");
}

// A batch run keeps no bitmaps: frames and vector files come in with their
// sizes only, at most the cap of frames per file, and a stop of the run ends
// the import between two frames.
TEST_F(PhotoImport, withoutBitmapsFramesAndVectorsKeepOnlyTheirSizesUpToTheFrameCap)
{
    const QString gif = copyAnimatedGif(folder, "anim.gif");
    const QString svg = writeSvg(folder, "logo.svg", {300, 200});
    // The cap takes two of the GIF's three frames. The file is still listed under skippedFiles,
    // which is how the caller learns that a frame was left out. The SVG, a single picture, is not
    // affected by the cap.
    const KQImportResult result
        = importer.importFiles({gif, svg}, {.keepsBitmaps = false, .maxFramesPerFile = 2});
    EXPECT_EQ(photoPaths(), QStringList({"anim.gif/anim_frame01", "anim.gif/anim_frame02", "logo.svg"}));
    ASSERT_EQ(result.skippedFiles.size(), 1);
    EXPECT_EQ(result.skippedFiles[0].reason, "only the first 2 of its 3 frames are taken");
    for (qint64 i = 0; i < data.photoCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(data.itemAtIndex(i)->cgimage.isNull());
        // With no bitmap kept, the size has to come from elsewhere and must still not be empty.
        data.GetPhotoSize(i);
        EXPECT_FALSE(photos.photoAtIndex(i)->photoSize().isEmpty());
    }

    // The callback answers no twice and yes from the third time on. The test expects the third
    // question between the first two frames, so the 2 depends on how often the importer asks and
    // has to change with it.
    int asked = 0;
    const KQImportResult stopped = importer.importFiles({copyAnimatedGif(folder, "other.gif")},
        {.keepsBitmaps = false, .isCancelled = [&] { return ++asked > 2; }});
    EXPECT_TRUE(stopped.isCanceled);
    EXPECT_EQ(stopped.addedPhotos, 1) << "the stop comes between the first and second frame";
}

TEST_F(PhotoImport, hostileAndTruncatedFilesDoNotStopTheOthers)
{
    const QString gif = copyAnimatedGif(folder, "anim.gif");
    const QByteArray gifBytes = readBytes(gif);
    // Filled by a formula and not by a random generator, so each run sees the same bytes, all
    // between 0 and 250, the first being 13.
    QByteArray noise(600, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // A GIF header claiming 65535 × 65535 pixels in one frame.
    const QByteArray hugeGif = QByteArray("GIF89a\xff\xff\xff\xff\x00\x00\x00", 13)
        + QByteArray(",\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02\x44\x01\x00;", 17);
    // A folder with a picture's extension: its name alone would let it through.
    QDir(folder.path()).mkdir("folder.png");
    // Reading a pipe would wait for a writer that never comes.
    ASSERT_EQ(mkfifo(folder.filePath("pipe.jpg").toLocal8Bit().constData(), 0600), 0);

    const QStringList files = {
        writePicture(folder, "first.png", {8, 8}),
        writeBytes(folder, "truncated.gif", gifBytes.left(gifBytes.size() / 2)),
        writeBytes(folder, "noise.gif", noise),
        writeBytes(folder, "huge.gif", hugeGif),
        writeBytes(folder, "noise.tiff", "II*\0" + noise),
        writeBytes(folder, "empty.tif", ""),
        folder.filePath("folder.png"),
        writeBytes(folder, "noise.svg", noise),
        writeBytes(folder, "noise.jpg", noise),
        folder.filePath("missing.png"),
        folder.filePath("pipe.jpg"),
        writePicture(folder, "last.jpg", {8, 8}),
    };
    const KQImportResult result = importer.importFiles(files);

    EXPECT_FALSE(result.isCanceled);
    const QStringList paths = photoPaths();
    ASSERT_FALSE(paths.isEmpty());
    // The good pictures stand at both ends of the list. Finding last.jpg at the end proves that
    // the run got past all the files between them.
    EXPECT_EQ(paths.first(), "first.png");
    EXPECT_EQ(paths.last(), "last.jpg");
    // The cut GIF is not in the list of names below. Its first half may still hold whole frames,
    // so the test accepts it either way.
    const QStringList skipped = skippedNames(result);
    // The frame over the pixel limit is named by its synthetic path.
    for (const QString name :
        {"noise.gif", "huge.gif/huge", "noise.tiff", "empty.tif", "folder.png", "missing.png", "pipe.jpg"})
        EXPECT_TRUE(skipped.contains(name)) << name.toStdString();
    EXPECT_FALSE(paths.contains("huge.gif/huge"));
    EXPECT_TRUE(paths.contains("noise.svg")) << "a vector file without a picture is an empty photo";

    // A file given up halfway must not leave an entry without its photo, or the other way round.
    EXPECT_EQ(photos.photoCount(), data.photoCount());
}

// The hostile SVG documents the reader refuses, and PDF and PostScript files
// that are cut off, claim enormous pages or never finish, among good photos of
// every kind: the good ones all arrive drawn, the others at worst as empty
// photos, and the run ends (an endless PostScript program is stopped by the
// rasteriser's time limit).
TEST_F(PhotoImport, hostileVectorFilesNeitherHangNorKeepOutTheGoodPhotos)
{
    // The document builder receives this path for use in its SVG texts. The contents are compared
    // at the end, which shows that the import did not alter the file.
    const QString secretPath = writeBytes(folder, "secret.xml", "<rect width=\"10\" height=\"10\"/>");
    const QString goodPdf = writePdf(folder, "good.pdf", {400, 200});
    const QString goodEps = writeEps(folder, "good.eps", {400, 200});
    const QByteArray pdfBytes = readBytes(goodPdf);

    QStringList good = {writePicture(folder, "first.jpg", {8, 8}), writeSvg(folder, "good.svg", {300, 100}),
        goodPdf, goodEps, writePicture(folder, "last.png", {8, 8})};
    QStringList hostile;
    // Counts on through both loops, so no two documents get the same number.
    int n = 0;
    for (const HostileSVGDocuments::Document &document : HostileSVGDocuments::documents(secretPath))
        hostile << writeBytes(folder, QStringLiteral("hostile-%1.svg").arg(++n), document.contents);
    // The one stopped by the drawing's deadline would only add its seconds here;
    // the SVG tests give it a shorter one.
    for (const HostileSVGDocuments::Document &document : HostileSVGDocuments::slowToDrawDocuments()) {
        if (!QByteArray(document.name).contains("time"))
            hostile << writeBytes(folder, QStringLiteral("slow-%1.svg").arg(++n), document.contents);
    }
    // The first PDF keeps a fifth of its bytes and the second four fifths, so one ends early in
    // its contents and the other near its close.
    hostile << writeBytes(folder, "cut-early.pdf", pdfBytes.left(pdfBytes.size() / 5))
            << writeBytes(folder, "cut-late.pdf", pdfBytes.left(pdfBytes.size() * 4 / 5))
            << writeBytes(folder, "huge-page.pdf", HostileVectorDocuments::hugePagePdf())
            << writeBytes(folder, "endless.eps", HostileVectorDocuments::endlessEps())
            << writeBytes(folder, "flood.eps", HostileVectorDocuments::memoryFloodEps())
            << writeBytes(folder, "huge-box.eps", HostileVectorDocuments::hugeBoundingBoxEps())
            << writeBytes(folder, "cut.eps", readBytes(goodEps).left(70));
    // Good and hostile files take turns, so that a hostile one cannot stop the rest.
    QStringList files;
    // Takes good[0], hostile[0], good[1], hostile[1] and so on. The five good files are used up
    // first, and the remaining hostile ones follow in a row.
    for (qsizetype i = 0; i < std::max(good.size(), hostile.size()); ++i) {
        if (i < good.size())
            files << good[i];
        if (i < hostile.size())
            files << hostile[i];
    }
    const KQImportResult result = importer.importFiles(files);

    EXPECT_FALSE(result.isCanceled);
    EXPECT_EQ(photos.photoCount(), data.photoCount());
    for (const QString &path : good) {
        SCOPED_TRACE(path.toStdString());
        const KQImageBrowserItemPtr entry = entryNamed(QFileInfo(path).fileName());
        // Only the vector files are held as bitmaps here; the JPEG and PNG are held as paths and
        // have no preview to look at. The point 10, 10 lies in the red left half.
        if (entry->repType == KQRepresentationType::Bitmap) {
            EXPECT_TRUE(TestImages::colourNear(entry->cgimage, 10, 10, Qt::red, 4))
                << "the vector file is drawn";
        }
    }
    for (const KQImageBrowserItemPtr &entry : data.items()) {
        if (!good.contains(entry->path)) {
            // A hostile file may still yield a picture, but then its width has to respect the 2000
            // pixel bound of vector drawings.
            EXPECT_TRUE(entry->cgimage.isNull() || entry->frameSize.width() <= 2000)
                << entry->path.toStdString();
        }
    }
    EXPECT_EQ(ImportTestFiles::readBytes(secretPath), "<rect width=\"10\" height=\"10\"/>");
}

// A window's run over many files: the processing view hears of every file as
// it joins the list, and a cancel pressed meanwhile stops the run within one file.
TEST_F(PhotoImport, backgroundRunReportsEachFileAndStopsWithinOneFileOfACancel)
{
    QList<QUrl> urls;
    // The number is padded to three digits, giving p000.png to p199.png.
    for (int i = 0; i < 200; ++i)
        urls << QUrl::fromLocalFile(
            writePicture(folder, QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')), {8, 8}));
    constexpr int cancelAfter = 40;
    int reported = 0;
    int reportedAtCancel = -1;
    // The cancel is queued and not called here, so it arrives through the event loop as a click
    // would, after the report has returned. That only works if waitForDone handles events on the
    // main thread while it waits. It also keeps the captured variables alive, since it returns
    // once the run is over.
    delegate.onWillAddPhoto = [&] {
        // The cancel button is pressed on the main thread while the run goes on.
        if (++reported == cancelAfter)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    reportedAtCancel = reported;
                    importer.cancel();
                },
                Qt::QueuedConnection);
    };
    importer.addItemsFromURLs(urls, false);
    importer.waitForDone();

    // More reports may arrive before the queued cancel is served, so the number can exceed 40. It
    // stays -1 if the cancel never ran.
    ASSERT_GE(reportedAtCancel, cancelAfter) << "the cancel was never served";
    // One file may already be under way when the cancel is served: after 40 reports there may be
    // 41 photos, but not 42.
    EXPECT_LE(photos.photoCount(), reportedAtCancel + 1) << "more than one file after the cancel";
    EXPECT_LT(photos.photoCount(), urls.size());
    // Where the run stops varies, so the expected calls are built from the number of photos that
    // arrived. Only the start of the record and its last call are compared; what comes between
    // them is left open here.
    QStringList expected = {"show"};
    for (qint64 i = 0; i < photos.photoCount(); ++i)
        expected << "add " + urls[i].fileName();
    expected << "hide";
    ASSERT_GE(delegate.calls.size(), expected.size());
    EXPECT_EQ(delegate.calls.mid(0, expected.size()), expected) << "one report per file, in order";
    EXPECT_EQ(delegate.calls.last(), "finish");
    EXPECT_TRUE(delegate.isEveryCallOnTheMainThread);
    EXPECT_FALSE(importer.isRunning());
}

TEST_F(PhotoImport, backgroundRunTalksToTheWindowOnTheMainThreadOnly)
{
    const QString a = writePicture(folder, "a.png", {8, 8});
    const QString b = writePicture(folder, "b.png", {8, 8});
    const QString c = writePicture(folder, "c.png", {8, 8});

    // The second a.png is reported as a duplicate, while the web address is passed over without an
    // alert.
    importer.addItemsFromURLs(
        {QUrl::fromLocalFile(a), QUrl::fromLocalFile(a), QUrl("https://example.com/x.png")}, false);
    importer.waitForDone();
    // The processing view is hidden before the strip is reloaded, and the alert about duplicates
    // waits until both are done. The call to finish comes last.
    EXPECT_EQ(delegate.calls,
        QStringList({"show", "add a.png", "hide", "reload 0", "start view", "duplicates a.png", "finish"}));

    // Dropped into the strip before photo 0: the last one inserted gets selected.
    delegate.calls.clear();
    importer.addItemsFromURLs({QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)}, true, 0);
    importer.waitForDone();
    // Inserting at 0 puts b.png at 0 and c.png at 1, so the strip is reloaded with 1 selected, and
    // a.png moves to 2.
    EXPECT_EQ(delegate.calls,
        QStringList({"show", "add b.png", "add c.png", "hide", "reload 1", "start view", "finish"}));
    EXPECT_EQ(photoPaths(), QStringList({"b.png", "c.png", "a.png"}));
    EXPECT_TRUE(delegate.isEveryCallOnTheMainThread);
    EXPECT_TRUE(data.isSelectedPhotoChanged());
    EXPECT_FALSE(importer.isRunning());
}

TEST_F(PhotoImport, removingTheLastPhotoAsksAndKeepsTheWatermarksWithoutEntries)
{
    importer.importFiles({writePicture(folder, "a.png", {8, 8}), writePicture(folder, "b.png", {8, 8}),
        writePicture(folder, "c.png", {8, 8})});
    overlays.addOverlay(std::make_shared<KQOverlay>());
    // The overlay was added after the import, so it has no entries of its own yet. This gives it
    // one for each of the three photos.
    overlays.overlayAtIndex(0)->fillPhotoEntries(3);
    delegate.calls.clear();

    // The last photo of several: the one before it gets selected.
    EXPECT_TRUE(importer.removePhotoAction(2));
    // Removing index 2 of three photos leaves 0 and 1, so 1 is selected. No question is asked
    // while other photos remain.
    EXPECT_EQ(delegate.calls, QStringList({"reload 1", "start view", "reselect"}));
    EXPECT_TRUE(importer.removePhotoAction(0));
    EXPECT_EQ(photoPaths(), QStringList {"b.png"});

    delegate.calls.clear();
    delegate.answer = false;
    EXPECT_FALSE(importer.removePhotoAction(0));
    // A declined question ends the action at once: nothing is reloaded and the photo stays.
    EXPECT_EQ(delegate.calls, QStringList {"confirm"});
    EXPECT_EQ(photos.photoCount(), 1);

    delegate.calls.clear();
    delegate.answer = true;
    EXPECT_TRUE(importer.removePhotoAction(0));
    // The window is told that the list is empty before the strip is reloaded, and -1 stands for no
    // selection.
    EXPECT_EQ(delegate.calls, QStringList({"confirm", "empty", "reload -1", "start view", "reselect"}));
    EXPECT_EQ(photos.photoCount(), 0);
    // The watermark itself outlives the photos; only its per-photo entries go.
    ASSERT_EQ(overlays.overlayCount(), 1);
    EXPECT_TRUE(overlays.overlayAtIndex(0)->xPixelArray().isEmpty());
    EXPECT_EQ(photos.selectedPhoto(), -1);
}

TEST_F(PhotoImport, removeAllAlwaysAsksAndKeepsTheSharedLayoutForTheNextPhotos)
{
    // One PNG and three GIF frames, hence the four entries filled in below.
    importer.importFiles({writePicture(folder, "a.png", {8, 8}), copyAnimatedGif(folder, "anim.gif")});
    const auto mark = std::make_shared<KQOverlay>();
    mark->setXPixel(12);
    mark->fillPhotoEntries(4);
    mark->setXPixelArray({30, 12, 12, 12}); // the first photo adjusted on its own
    // Makes the first photo's layout the current one, so x is 30 and no longer 12. This is what
    // gives the later check for 12 its meaning: the removal has to bring back the shared value.
    mark->loadLayoutOfPhoto(0);
    overlays.addOverlay(mark);
    delegate.calls.clear();

    delegate.answer = false;
    // Asks although four photos are left, unlike the removal of a single photo, and changes
    // nothing when the answer is no.
    EXPECT_FALSE(importer.removeAllPhotosAction());
    EXPECT_EQ(photos.photoCount(), 4);

    delegate.answer = true;
    EXPECT_TRUE(importer.removeAllPhotosAction());
    EXPECT_EQ(photos.photoCount(), 0);
    EXPECT_EQ(data.photoCount(), 0);
    ASSERT_EQ(overlays.overlayCount(), 1);
    EXPECT_TRUE(mark->xPixelArray().isEmpty());
    EXPECT_EQ(mark->xPixel(), 12); // the shared place, not the adjusted one shown
    EXPECT_TRUE(data.isRemoveAllPhotos());

    // The next import starts afresh and clears the flag that stops size
    // measuring; the new photo gets the shared layout.
    importer.importFiles({folder.filePath("a.png")});
    EXPECT_FALSE(data.isRemoveAllPhotos());
    EXPECT_EQ(photos.photoCount(), 1);
    EXPECT_EQ(mark->xPixelArray(), QList<float> {12});
}

TEST_F(PhotoImport, readsTheImagePropertiesOfJpegHeicAndTiffPhotos)
{
    const QString jpeg = writePicture(folder, "photo.jpeg", {16, 16});
    // Exif stores the aperture as a fraction, so 28/10 has to come back as 2.8.
    ASSERT_TRUE(
        TestMetadata::set(jpeg, {{"Exif.Photo.FNumber", "28/10"}, {"Exif.Image.Model", "KQ Test Camera"}}));
    // The extension is in capitals here, while the list of allowed suffixes checked below holds it
    // in small letters.
    const QString heic = copyHeicPhoto(folder, "phone.HEIC");
    const QString png = writePicture(folder, "screen.png", {16, 16});
    // IFD0 and the Exif IFD of a TIFF, as a scanner or a raw converter writes them.
    const QString tiff = writePicture(folder, "scan.tif", {16, 16});
    ASSERT_TRUE(TestMetadata::set(tiff,
        {{"Exif.Image.Model", "KQ Scanner"}, {"Exif.Photo.ExposureTime", "1/125"},
            {"Exif.Photo.DateTimeOriginal", "2014:07:09 18:05:33"}}));
    importer.importFiles({jpeg, heic, png, tiff});
    ASSERT_EQ(photos.photoCount(), 4);

    namespace P = KQImageProperties;
    const QVariantMap jpegProperties = photos.photoAtIndex(0)->propertiesDic;
    // A missing group turns into an empty map and a missing value into 0, so lost metadata makes
    // the comparison fail and does not crash the test.
    EXPECT_DOUBLE_EQ(jpegProperties.value(P::ExifDictionary).toMap().value(P::FNumber).toDouble(), 2.8);
    EXPECT_EQ(jpegProperties.value(P::TIFFDictionary).toMap().value(P::Model).toString(), "KQ Test Camera");
    const QVariantMap heicProperties = photos.photoAtIndex(1)->propertiesDic;
    EXPECT_DOUBLE_EQ(heicProperties.value(P::ExifDictionary).toMap().value(P::FNumber).toDouble(), 1.8);
    EXPECT_EQ(data.itemAtIndex(1)->repType, KQRepresentationType::Path);
    // Every type is read at import: a PNG's colour profile goes into the outputs too.
    EXPECT_EQ(photos.photoAtIndex(2)->propertiesDic.value(P::PixelWidth).toInt(), 16);
    EXPECT_TRUE(KQPhotoImporter::allowedFileSuffixes().contains("heic"));

    const QVariantMap tiffProperties = photos.photoAtIndex(3)->propertiesDic;
    // TIFF pictures take the bitmap route, where the decoded image alone would not be enough: the
    // camera data has to be read from the file and stored with the frame.
    EXPECT_EQ(data.itemAtIndex(3)->repType, KQRepresentationType::Bitmap);
    EXPECT_EQ(tiffProperties.value(P::TIFFDictionary).toMap().value(P::Model).toString(), "KQ Scanner");
    const QVariantMap tiffExif = tiffProperties.value(P::ExifDictionary).toMap();
    EXPECT_DOUBLE_EQ(tiffExif.value(P::ExposureTime).toDouble(), 1.0 / 125);
    EXPECT_EQ(tiffExif.value(P::DateTimeOriginal).toString(), "2014:07:09 18:05:33");
    EXPECT_TRUE(tiffProperties.contains(P::SourceMetadata)) << "carried into JPEG and TIFF outputs";
}

TEST_F(PhotoImport, filesWhoseHeaderGivesNoPictureAreLeftOutWithTheDecodersReason)
{
    // Only the bytes of this file are used. It is not in the list given to the importer, so it
    // does not show up among the photos.
    const QByteArray jpeg = readBytes(writePicture(folder, "whole.jpg", {400, 300}));
    QByteArray noise(600, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const struct
    {
        QString name;
        QByteArray bytes;
        // A part of the expected text is enough, since the decoder may add words of its own.
        QString reason; // empty: imported
    } cases[] = {
        {"empty.jpg", {}, "the file is empty"},
        {"noise.jpg", noise, "no decoder knows its content"},
        {"header.jpg", jpeg.left(40), "JPEG"},
        // The header reads: found only when the pixels are decoded.
        {"cut.jpg", jpeg.left(jpeg.size() - 40), {}},
    };
    QStringList files;
    for (const auto &c : cases)
        files << writeBytes(folder, c.name, c.bytes);
    const KQImportResult result = importer.importFiles(files);

    const QStringList paths = photoPaths();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Searched by name, because files that were imported do not appear in skippedFiles and
        // positions therefore do not match the cases.
        const auto skipped = std::find_if(result.skippedFiles.cbegin(), result.skippedFiles.cend(),
            [&](const KQImportProblem &problem) { return QFileInfo(problem.path).fileName() == c.name; });
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(paths.contains(c.name));
            // The message is built only when the check fails, and then the iterator points at a
            // real problem, so the end of the list is never dereferenced.
            EXPECT_EQ(skipped, result.skippedFiles.cend()) << skipped->reason.toStdString();
        } else {
            EXPECT_FALSE(paths.contains(c.name));
            // Asserted, because the next line reads through the iterator.
            ASSERT_NE(skipped, result.skippedFiles.cend());
            EXPECT_TRUE(skipped->reason.contains(c.reason)) << skipped->reason.toStdString();
        }
    }
}
