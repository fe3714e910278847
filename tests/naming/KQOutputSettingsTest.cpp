/*
 * Drives the model of the output sheet as its controls would and checks where a choice arrives: in
 * the model's own getters, in the data manager and in the settings store. The fixture points the
 * shared settings at a file in a temporary folder before a model exists, so calling start() again
 * within a test stands for the next launch of the program. Notifications link the model to the
 * rest of the program, and the tests record or post them. The last tests need no model: they check
 * which choices apply together, patterns written as text, and the size below which marks are left
 * off.
 */
#include "naming/KQOutputSettings.h"

#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQRenamePatternText.h"
#include "naming/KQResizeRule.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "tests/support/PostedNotifications.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// An output sheet model over its own data manager and an empty settings file.
class OutputSettings : public testing::Test
{
protected:
    // The settings object is shared by the whole process, so it has to be turned to this test's
    // file before start() lets a model read from it.
    OutputSettings()
    {
        KQSettings::useFile(settingsFile());
        data.setPhotoManager(&photos);
    }
    // The body runs before the members are destroyed, so the shared settings leave settings.ini
    // while the folder still exists.
    ~OutputSettings() override { KQSettings::useFile(folder.filePath("after.ini")); }

    QString settingsFile() const { return folder.filePath("settings.ini"); }

    // Each call makes a new model over the same data manager and settings, which is how a test
    // imitates a restart. The model is built on members of the fixture, so it must not outlive the
    // test.
    std::unique_ptr<KQOutputSettings> start()
    {
        auto model = std::make_unique<KQOutputSettings>(data, settings,
            KQOutputSettings::Options {.locale = QLocale(QLocale::English, QLocale::UnitedStates)});
        // Has to follow construction: the tests look at the stored values in the model and the
        // data manager only after this call.
        model->windowDidLoad();
        return model;
    }

    // Adds the same path to both managers, so that their lists stay in step. The path need not
    // exist on disk.
    void addPhoto(const QString &path)
    {
        auto entry = std::make_shared<KQImageBrowserItem>();
        entry->path = path;
        entry->repType = KQRepresentationType::Path;
        data.addItem(entry);
        auto photo = std::make_shared<KQPhoto>();
        photo->path = path;
        photos.addPhoto(photo);
    }

    // The line of the settings file that holds setting (QSettings objects of
    // one process share unsaved values, so the file itself is read).
    QString onDisk(const KQSetting &setting) const
    {
        // A file that cannot be opened and a setting that is missing both give a null string,
        // which fails a comparison with the expected line.
        QFile file(settingsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
            // The "=" is part of the prefix, so a setting does not match a longer key that begins
            // with the same letters.
            if (line.startsWith(QString(setting.key) + "="))
                return line;
        }
        return {};
    }

    // The order of the members matters. The folder comes first because the settings file lives in
    // it, and photos comes before data because data is given a pointer to it and so must be
    // destroyed first.
    TemporaryFolder folder;
    KQSettings &settings = KQSettings::shared();
    KQPhotoManager photos;
    KQDataManager data;
};

} // namespace

// Reading stops at the first character that is no digit, and the number is then brought into the
// field's range: "12a" gives 12 and "123456" gives 9999. Text without leading digits gives the
// minimum, 1. The upper end is 9999 for sizes, 1000 for the percentage and 100 for quality, and a
// number too long for an int still ends at 9999.
TEST_F(OutputSettings, typedValuesKeepTheirLeadingDigitsWithinTheFieldsRange)
{
    settings.writeStartValues();
    auto model = start();
    struct Case
    {
        KQOutputField field;
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {
        {KQOutputField::ByWidth, "12a", "12"},
        {KQOutputField::ByWidth, "0", "1"},
        {KQOutputField::ByWidth, "123456", "9999"},
        {KQOutputField::ByWidth, "abc", "1"},
        {KQOutputField::ByHeight, "", "1"},
        {KQOutputField::ByHeight, " 640px", "640"},
        {KQOutputField::FitSizeWidth, "-5", "1"},
        {KQOutputField::FitSizeHeight, "99999999999999", "9999"},
        {KQOutputField::ByPercentage, "1500", "1000"},
        {KQOutputField::ByPercentage, "75", "75"},
        {KQOutputField::Quality, "150", "100"},
        {KQOutputField::Quality, "0", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into field " + std::to_string(int(c.field)));
        // The returned text is what the field should show after the keystroke, and the stored
        // number has to agree with it.
        EXPECT_EQ(model->controlTextDidChange(c.field, c.typed), c.shown);
        EXPECT_EQ(model->fieldValue(c.field), QString(c.shown).toInt());
    }
}

// Quality is a whole number from 1 to 100 in the field but a fraction in the data manager: "150"
// is cut to 100 and arrives as 1.0, and "42" arrives as 0.42.
TEST_F(OutputSettings, typedValuesReachTheDataManagerAndTheStore)
{
    settings.writeStartValues();
    auto model = start();
    model->controlTextDidChange(KQOutputField::ByWidth, "12a");
    EXPECT_EQ(data.outputWidth(), 12);
    EXPECT_EQ(settings.intValue(KQSettingKeys::ByWidth), 12);
    model->controlTextDidChange(KQOutputField::FitSizeHeight, "700");
    EXPECT_EQ(data.outputHeight(), 700);
    EXPECT_EQ(settings.intValue(KQSettingKeys::FitSizeHeight), 700);
    model->controlTextDidChange(KQOutputField::ByPercentage, "1500");
    EXPECT_EQ(data.percentage(), 1000);
    model->controlTextDidChange(KQOutputField::Quality, "150");
    EXPECT_EQ(data.quality(), 1.0);
    model->controlTextDidChange(KQOutputField::Quality, "42");
    EXPECT_DOUBLE_EQ(data.quality(), 0.42);

    // The settings object already answers 12 for this key, while the file still holds the start
    // value of 2400.
    EXPECT_EQ(onDisk(KQSettingKeys::ByWidth), "ByWidth=2400") << "typing does not write the store to disk";
    model->sizeChanged(KQOutputField::ByWidth, 1024);
    EXPECT_EQ(data.outputWidth(), 1024);
    EXPECT_EQ(onDisk(KQSettingKeys::ByWidth), "ByWidth=1024") << "a stepper does";
}

// The rows share one model, so their order counts. GIF sets no type or extension of its own: the
// row expects those the AVIF row left behind, with the stored index back at 0. Keep it directly
// after AVIF.
TEST_F(OutputSettings, formatChoiceSetsTypeExtensionQualityAndTheStoredIndex)
{
    auto model = start();
    struct Case
    {
        const char *title;
        unsigned type;
        const char *extension;
        int stored;
        bool isQualityEnabled;
    };
    const Case cases[] = {
        {"PNG", 4, "png", 1, false},
        {"BMP", 1, "bmp", 2, false},
        {"TIFF", 0, "tiff", 3, false},
        {"JPG", 3, "jpg", 0, true},
        {"WEBP", 5, "webp", 4, true},
        {"AVIF", 6, "avif", 5, true},
        {"GIF", 6, "avif", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        model->formatChanged(c.title);
        EXPECT_EQ(data.type(), c.type);
        EXPECT_EQ(data.exportFormat(), c.extension);
        EXPECT_EQ(settings.intValue(KQSettingKeys::ExportFormat), c.stored);
        EXPECT_EQ(model->formatIndex(), c.stored);
        EXPECT_EQ(model->isQualityEnabled(), c.isQualityEnabled);
    }
}

// The inner block destroys the first model before the second one starts. Quality stays at 40
// although PNG has no use for it, so it is there again when a format with quality is chosen.
TEST_F(OutputSettings, theNextStartShowsEverythingChosenBefore)
{
    {
        settings.writeStartValues();
        auto model = start();
        model->formatChanged("PNG");
        model->qualityChanged(40);
        model->controlTextDidChange(KQOutputField::FitSizeWidth, "1000");
        model->controlTextDidChange(KQOutputField::FitSizeHeight, "800");
        model->resizeWayChanged(KQResizeFitSize);
    }
    // Clears what the first model left in the data manager, so that 1000 and 800 can only come
    // from the store.
    data.setOutputWidth(0);
    data.setOutputHeight(0);
    auto model = start();
    EXPECT_EQ(model->formatIndex(), 1);
    EXPECT_EQ(data.exportFormat(), "png");
    EXPECT_FALSE(model->isQualityEnabled());
    EXPECT_EQ(model->fieldValue(KQOutputField::Quality), 40);
    EXPECT_DOUBLE_EQ(data.quality(), 0.4);
    EXPECT_EQ(model->resizeWay(), KQResizeFitSize);
    EXPECT_EQ(data.resizeWay(), KQResizeFitSize);
    EXPECT_EQ(data.outputWidth(), 1000);
    EXPECT_EQ(data.outputHeight(), 800);
}

// The fields keep separate numbers, but width and fit size share the data manager's outputWidth.
// Choosing a way copies its own fields there: 800 for by width, then 2400, the start value, for
// fit size.
TEST_F(OutputSettings, eachResizeWayTakesTheValuesOfItsOwnFields)
{
    settings.writeStartValues();
    settings.setValue(KQSettingKeys::ByWidth, 800);
    settings.setValue(KQSettingKeys::ByHeight, 600);
    settings.setValue(KQSettingKeys::ByPercentage, 25);
    auto model = start();
    EXPECT_EQ(data.resizeWay(), KQResizeKeepOriginalSize);

    model->resizeWayChanged(KQResizeByWidth);
    EXPECT_EQ(data.outputWidth(), 800);
    model->resizeWayChanged(KQResizeByHeight);
    EXPECT_EQ(data.outputHeight(), 600);
    model->resizeWayChanged(KQResizeByPercentage);
    EXPECT_EQ(data.percentage(), 25);
    model->resizeWayChanged(KQResizeFitSize);
    EXPECT_EQ(data.outputWidth(), 2400);
    EXPECT_EQ(data.outputHeight(), 2400);
    EXPECT_EQ(settings.intValue(KQSettingKeys::ResizeStyle), KQResizeFitSize);

    // A number that stands for no known way leaves the earlier choice in place.
    model->resizeWayChanged(7);
    EXPECT_EQ(data.resizeWay(), KQResizeFitSize);
}

// A choice out of range falls back to a default, so format 9 becomes JPG and way 12 becomes the
// original size. A number goes to the nearest end of its range instead: 5000 percent becomes 1000.
// ByWidth is not stored at all here, and its field shows the minimum.
TEST_F(OutputSettings, storedValuesOutsideTheFieldsRangeAreBroughtIntoIt)
{
    settings.setValue(KQSettingKeys::ExportFormat, 9);
    settings.setValue(KQSettingKeys::ResizeStyle, 12);
    settings.setValue(KQSettingKeys::ByPercentage, 5000);
    auto model = start();
    EXPECT_EQ(model->formatIndex(), 0);
    EXPECT_EQ(data.exportFormat(), "jpg");
    EXPECT_EQ(model->resizeWay(), KQResizeKeepOriginalSize);
    EXPECT_EQ(model->fieldValue(KQOutputField::ByWidth), 1);
    EXPECT_EQ(model->fieldValue(KQOutputField::ByPercentage), 1000);
}

TEST_F(OutputSettings, onlyLeavingASizeFieldResizesThePhotoView)
{
    auto model = start();
    // Created after start(), so that nothing posted while the model loads is counted. takeAll()
    // also empties the record, so each check sees what was posted since the last one.
    PostedNotifications posted({KQNotification::ResizingPhotoView, KQNotification::OpenSavePanel});
    model->controlTextDidEndEditing(KQOutputField::Quality);
    EXPECT_TRUE(posted.takeAll().isEmpty());
    model->controlTextDidEndEditing(KQOutputField::ByWidth);
    EXPECT_EQ(posted.takeAll(), QStringList({KQNotification::ResizingPhotoView}));

    // OK sets the flag and asks for the save panel; Cancel clears the flag without posting either
    // of the two notifications.
    model->clickOK();
    EXPECT_TRUE(model->isSavePhotos());
    EXPECT_EQ(posted.takeAll(), QStringList({KQNotification::OpenSavePanel}));
    model->clickCancel();
    EXPECT_FALSE(model->isSavePhotos());
    EXPECT_TRUE(posted.takeAll().isEmpty());
}

// A piece is either a token or a literal string, and std::get throws if it holds the other one.
// The order of the palette matters to the next test, which takes the number token from position 1.
TEST_F(OutputSettings, startsWithOneNameTokenAndFourPaletteTokens)
{
    auto model = start();
    ASSERT_EQ(model->pattern().size(), 1);
    EXPECT_EQ(std::get<KQTokenPtr>(model->pattern()[0])->kind(), KQTokenKind::Name);
    QStringList paletteNames;
    for (const KQTokenPiece &piece : model->palette())
        paletteNames << std::get<KQTokenPtr>(piece)->name();
    EXPECT_EQ(paletteNames, QStringList({"Name", "Number", "Date Created", "Date Modified"}));
}

TEST_F(OutputSettings, namesFollowThePatternWhenTheMainWindowAsks)
{
    addPhoto("/p/a.jpg");
    addPhoto("/p/b.jpg");
    auto model = start();
    auto number = std::get<KQTokenPtr>(model->palette()[1]);
    // The pattern holds the same token object as the palette, not a copy, so the edit below also
    // changes the pattern.
    model->patternChanged({std::get<KQTokenPtr>(model->pattern()[0]), QString("_"), number});

    PostedNotifications posted({KQNotification::OutputSizeOrNameChanged});
    // The edit goes to the token and not to the model, yet the model must notice it, renew the
    // sample text and tell the main window once.
    number->editCellAction(number->tokenMenu().indexOf("000"));
    EXPECT_EQ(model->exampleText(), "Name_001");
    EXPECT_EQ(posted.takeAll(), QStringList({KQNotification::OutputSizeOrNameChanged}));

    // Names are made on request: the model answers this notification by putting the list into the
    // data manager. With the pattern name, "_", "000" the two photos become "a_001" and "b_002".
    KQNotificationCenter::defaultCenter().post(KQNotification::ExportImageNames);
    EXPECT_EQ(data.exportNames(), QStringList({"a_001", "b_002"}));

    // An empty pattern has to clear the names of the request before, or the old ones would be used
    // again.
    model->patternChanged({});
    KQNotificationCenter::defaultCenter().post(KQNotification::ExportImageNames);
    EXPECT_TRUE(data.exportNames().isEmpty());
    EXPECT_EQ(model->exampleText(), "");
}

// With no photos there is no output whose size or name could change, so neither call posts. The
// sample text needs no photo and still follows the pattern.
TEST_F(OutputSettings, withoutPhotosThePatternChangesQuietly)
{
    auto model = start();
    PostedNotifications posted({KQNotification::OutputSizeOrNameChanged});
    model->patternChanged({QString("x")});
    model->formatChanged("PNG");
    EXPECT_TRUE(posted.takeAll().isEmpty());
    model->exportImageNames();
    EXPECT_TRUE(data.exportNames().isEmpty());
    EXPECT_EQ(model->exampleText(), "x");
}

TEST_F(OutputSettings, theBackgroundIsWhiteUntilChosenAndOpaqueAndKept)
{
    {
        auto model = start();
        EXPECT_EQ(model->backgroundColor(), QColor(Qt::white));
        EXPECT_EQ(data.backgroundColor(), QColor(Qt::white));
        // The alpha of 40 is dropped. QColor compares alpha too, so the next check fails unless
        // the colour has become opaque.
        model->backgroundChanged(QColor(10, 20, 30, 40));
        EXPECT_EQ(data.backgroundColor(), QColor(10, 20, 30));
    }
    // Puts white back so that the chosen colour must come from the store. The model made on the
    // next line is gone by the end of that statement, but the data manager keeps what it was
    // given.
    data.setBackgroundColor(Qt::white);
    EXPECT_EQ(start()->backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(data.backgroundColor(), QColor(10, 20, 30));
}

namespace {

// The settings the command line's options give, field by field, so that a
// failure names the field.
void expectSameSettings(const KQExportSettings &actual, const KQExportSettings &expected)
{
    // The comparisons go on after a failure, so one run names each field that differs. A field
    // added to KQExportSettings needs a line here, or a lost value would go unnoticed.
    EXPECT_EQ(actual.exportFormat, expected.exportFormat);
    EXPECT_EQ(actual.quality, expected.quality);
    EXPECT_EQ(actual.background, expected.background);
    EXPECT_EQ(actual.resizeRule.resizeWay, expected.resizeRule.resizeWay);
    EXPECT_EQ(actual.resizeRule.outputWidth, expected.resizeRule.outputWidth);
    EXPECT_EQ(actual.resizeRule.outputHeight, expected.resizeRule.outputHeight);
    EXPECT_EQ(actual.resizeRule.percentage, expected.resizeRule.percentage);
    EXPECT_EQ(actual.resizeRule.edgeLength, expected.resizeRule.edgeLength);
    EXPECT_EQ(actual.resizeRule.neverEnlarges, expected.resizeRule.neverEnlarges);
    EXPECT_EQ(actual.sharpening, expected.sharpening);
    EXPECT_EQ(actual.outputOptions.strip, expected.outputOptions.strip);
    EXPECT_EQ(actual.outputOptions.fields.artist, expected.outputOptions.fields.artist);
    EXPECT_EQ(actual.outputOptions.fields.copyright, expected.outputOptions.fields.copyright);
    EXPECT_EQ(actual.outputOptions.fields.keywords, expected.outputOptions.fields.keywords);
    EXPECT_EQ(actual.outputOptions.keepsPngMetadata, expected.outputOptions.keepsPngMetadata);
    EXPECT_EQ(actual.outputOptions.tiffCompression, expected.outputOptions.tiffCompression);
    EXPECT_EQ(actual.outputOptions.keepsDeepSamples, expected.outputOptions.keepsDeepSamples);
    EXPECT_EQ(actual.outputOptions.minimumMarkedSize, expected.outputOptions.minimumMarkedSize);
    EXPECT_EQ(actual.namePattern, expected.namePattern);
    EXPECT_EQ(actual.onExists, expected.onExists);
    EXPECT_EQ(actual.keepsTree, expected.keepsTree);
}

} // namespace

// The same expected value is checked twice, first on the model that took the choices and then on a
// new one that has just the store to go by.
TEST_F(OutputSettings, everyChoiceIsKeptForTheNextStartAndResetBringsBackTheCommandLinesDefaults)
{
    // Fields not named here hold the struct's defaults, and they are compared as well.
    const KQExportSettings chosen {.exportFormat = "tiff",
        .quality = 70,
        .resizeRule = {.resizeWay = KQResizeByLongEdge, .edgeLength = 1600, .neverEnlarges = true},
        .sharpening = {.amount = 0.8, .radius = 2},
        .outputOptions = {.strip = KQMetadataStrip::Gps,
            .fields = {.artist = "A. Photographer", .copyright = "© 2027", .keywords = {"sea", "sky"}},
            .keepsPngMetadata = true,
            .tiffCompression = KQTiffCompression::Lzw,
            .keepsDeepSamples = true,
            .minimumMarkedSize = QSize(400, 300)},
        .namePattern = "{name}_{001}",
        .onExists = KQOnExists::Skip,
        .keepsTree = true};
    {
        settings.writeStartValues();
        auto model = start();
        model->formatChanged("TIFF");
        model->qualityChanged(70);
        model->controlTextDidChange(KQOutputField::EdgeLength, "1600");
        model->resizeWayChanged(KQResizeByLongEdge);
        model->neverEnlargeChanged(true);
        model->sharpeningChanged(true, 0.8, 2);
        model->stripChanged(KQMetadataStrip::Gps);
        // Spaces around the values are trimmed and the keywords are split at commas, without empty
        // or repeated ones: "sea, sky,, sea" leaves "sea" and "sky".
        model->metadataFieldsChanged(" A. Photographer", "© 2027", "sea, sky,, sea");
        model->pngMetadataChanged(true);
        model->tiffCompressionChanged(KQTiffCompression::Lzw);
        model->sixteenBitChanged(true);
        model->patternChanged(KQRenamePatternText::parse("{name}_{001}", {}));
        model->onExistsChanged(KQOnExists::Skip);
        model->keepTreeChanged(true);
        model->minimumMarkedSizeChanged(QSize(400, 300));
        // The folder is not compared by expectSameSettings, so it has its own checks after the
        // restart and after the reset.
        model->outputFolderChanged("/photos/web");
        expectSameSettings(model->exportSettings(), chosen);
    }
    auto model = start();
    expectSameSettings(model->exportSettings(), chosen);
    EXPECT_EQ(model->outputFolder(), "/photos/web");
    model->updateExampleText();
    // The spelling inside the braces carries the options: {name} asks for lowercase, and the
    // digits of {001} for a width of three.
    EXPECT_EQ(model->exampleText(), "name_001");

    model->resetToDefaults();
    expectSameSettings(model->exportSettings(), KQExportSettings {});
    EXPECT_EQ(data.exportFormat(), "jpg");
    EXPECT_DOUBLE_EQ(data.quality(), 0.85);
    EXPECT_EQ(model->outputFolder(), "/photos/web") << "the folder is the user's, not a default";
    // One more start shows that the reset went into the store and not just into the running model.
    expectSameSettings(start()->exportSettings(), KQExportSettings {});
}

// KQWhyNot returns the reason a choice has no effect, and an empty text means that it has one. The
// answer can hang on more than the format: 16 bits are open to TIFF but not with JPEG compression,
// and sharpening needs a resize way, which the default settings lack.
TEST(KQWhyNot, aChoiceThatDoesNothingWithTheOthersSaysWhy)
{
    struct Case
    {
        KQExportChoice choice;
        KQExportSettings settings;
        bool isAvailable;
    };
    const KQResizeRule byWidth {.resizeWay = KQResizeByWidth, .outputWidth = 100};
    const Case cases[] = {
        {KQExportChoice::Quality, {.exportFormat = "avif"}, true},
        {KQExportChoice::Quality, {.exportFormat = "png"}, false},
        {KQExportChoice::Background, {.exportFormat = "bmp"}, true},
        {KQExportChoice::Background, {.exportFormat = "webp"}, false},
        {KQExportChoice::TiffCompression, {.exportFormat = "png"}, false},
        {KQExportChoice::SixteenBit, {.exportFormat = "png"}, true},
        {KQExportChoice::SixteenBit, {.exportFormat = "jpg"}, false},
        {KQExportChoice::SixteenBit,
            {.exportFormat = "tiff", .outputOptions = {.tiffCompression = KQTiffCompression::Jpeg}}, false},
        {KQExportChoice::PngMetadata, {.exportFormat = "tiff"}, false},
        {KQExportChoice::Metadata, {.exportFormat = "bmp"}, false},
        {KQExportChoice::NeverEnlarge, {}, false},
        {KQExportChoice::NeverEnlarge, {.resizeRule = byWidth}, true},
        {KQExportChoice::Sharpening, {}, false},
        {KQExportChoice::Sharpening, {.resizeRule = byWidth}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.choice));
        SCOPED_TRACE(c.settings.exportFormat.toStdString());
        EXPECT_EQ(KQWhyNot(c.choice, c.settings).isEmpty(), c.isAvailable);
    }
}

// Parsing and writing must undo each other exactly, since the pattern is handed on as text in the
// export settings. "{Time Shot}" and "{Time Shot:0}" therefore stay two different spellings, and
// plain or empty text comes back untouched.
TEST(KQRenamePatternText, aPatternWrittenAsTextReadsBackTheSame)
{
    for (const char *text : {"{Name}", "{NAME}-{0001}", "{Date Created:2}_{Date Shot:yyyy-MM-dd} {Model}",
             "{Date Modified}x", "{Time Shot}", "{Time Shot:0}", "plain", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KQRenamePatternText::text(KQRenamePatternText::parse(text, {})), text);
    }
}

TEST(KQOutputOptions, leavesMarksOffOutputsBelowEitherSideOfTheMinimum)
{
    // The minimum holds for portraits and landscapes alike: long side against
    // the larger number, short side against the smaller.
    const KQOutputOptions options {.minimumMarkedSize = QSize(300, 200)};
    // A side equal to the minimum is large enough. 200 by 300 passes because its long side is 300
    // and its short side 200. 299 by 250 fails on the long side, and 1000 by 199 on the short one,
    // however long the other is.
    struct Case
    {
        QSize output;
        bool isLeftOff;
    } cases[] = {
        {{300, 200}, false},
        {{200, 300}, false},
        {{299, 250}, true},
        {{250, 299}, true},
        {{1000, 199}, true},
        {{199, 1000}, true},
        {{4000, 3000}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.output.width()).arg(c.output.height()).toStdString());
        EXPECT_EQ(options.leavesMarksOff(c.output), c.isLeftOff);
    }
    EXPECT_FALSE(KQOutputOptions {}.leavesMarksOff(QSize(10, 10))) << "off by default";
    // Reading takes the × sign and spaces, while writing uses a plain x. Empty text is a valid
    // answer, an unset size; nullopt marks text that is no size, or a side that is too large.
    EXPECT_EQ(KQExportWords::sizeNamed("640 × 480"), QSize(640, 480));
    EXPECT_EQ(KQExportWords::sizeNamed(""), QSize());
    EXPECT_EQ(KQExportWords::sizeNamed("640x"), std::nullopt);
    EXPECT_EQ(KQExportWords::sizeNamed("200000x10"), std::nullopt);
    EXPECT_EQ(KQExportWords::of(QSize(640, 480)), "640x480");
}
