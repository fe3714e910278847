// ovelin-make-profiles: writes the built-in profiles.
//
//     ovelin-make-profiles <resources folder>
//
// builds each layout in code and writes it with the profile writer into
// <folder>/Profile/<group>/<name>.ovlt/ (info.xml, <name>.jpg, Stickers/).
// Built-in stickers are referenced from <folder>/Stickers by file name, never
// copied. Sizes are percentages of the photo, so a layout fits any photo.
// The same files come out of every run (no dates, no random numbers).

#include "batch/KQLayoutBuilder.h"
#include "core/KQLayout.h"
#include "core/KQLayoutContext.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "profiles/KQProfilePackage.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

namespace {

// The families shared by the designs. main checks that they are installed before it writes
// anything, so a family added here also belongs in its list.
constexpr const char *sans = "Nimbus Sans";
constexpr const char *serif = "P052";
constexpr const char *gothic = "URW Gothic";
constexpr const char *script = "Z003";

// The layouts are built for the photo a layout without photos is laid out on.
const QSizeF designSize(KQOutputDefaults::photoSizeWithoutPhotos);

// One photo that fills the whole canvas at ratio 1. grouped() and the save request in main both
// use this context, so a group is formed in the same geometry it is saved with.
KQLayoutContext designContext()
{
    KQLayoutContext context;
    context.canvasFrame = QRectF(QPointF(0, 0), designSize);
    context.photoRatioOfSize = 1;
    context.photoCount = 1;
    context.selectedPhoto = 0;
    return context;
}

// A soft shadow that lets white text read on light skies as on dark ones.
KQLayoutText::Shadow softShadow(double offset = 6, double blur = 6, double opacity = 55)
{
    return {.offset = offset, .blur = blur, .angle = 135, .opacity = opacity, .color = Qt::black};
}

// Sets only what the designs have in common; stroke, shadow, glow, pattern and colour keep the
// defaults of KQLayoutText until the caller changes them. The face may be empty, as in "Centered
// Signature".
KQLayoutText text(
    const QString &content, const char *family, const QString &face, KQLayoutPlacement placement)
{
    KQLayoutText result;
    result.text = content;
    result.fontFamily = QString::fromLatin1(family);
    result.fontStyle = face;
    result.placement = placement;
    return result;
}

// Collects the watermarks of one profile; the first error stops the program.
class Layout
{
public:
    // The builder gets designSize, which is also the canvas of designContext; the two must stay
    // equal for a group to match the overlays it was built from.
    explicit Layout(QString stickerFolder)
        : m_stickers(std::move(stickerFolder))
        , m_layout({designSize})
    { }

    void add(const KQLayoutText &wanted)
    {
        // A text the builder refuses ends the program through fail, so the designs need no checks
        // of their own.
        QString error;
        if (!m_layout.addText(wanted, &error))
            fail(error);
    }

    // A built-in sticker by its file name in resources/Stickers.
    void addSticker(const QString &file, const KQLayoutPlacement &placement)
    {
        QString error;
        if (!m_layout.addImage(
                {.path = m_stickers + QLatin1Char('/') + file, .placement = placement}, &error))
            fail(error);
        // The designs add their sticker before any text, so the list holds one overlay here and
        // first() is the sticker just added. The cast is unchecked: a design that adds a text
        // first would make this line depend on the builder's order.
        auto *image = static_cast<KQImage *>(m_layout.overlays().first().get());
        // forgetStickerFolders shortens the path only of images with this flag off, so it has to
        // be cleared here for the sticker to be referenced by file name.
        image->setFromFinder(false);
        // forgetStickerFolders rewrites imagePath alone, so the old path is emptied here.
        image->setOldPath({});
    }

    QList<KQOverlayPtr> overlays() const { return m_layout.overlays(); }

    // Static, so that main can report its own errors the same way. std::exit does not unwind the
    // stack: locals are not destroyed, and packages written before the error stay on disk.
    static void fail(const QString &error)
    {
        std::fprintf(stderr, "ovelin-make-profiles: %s\n", error.toLocal8Bit().constData());
        std::exit(1);
    }

private:
    QString m_stickers;
    KQLayoutBuilder m_layout;
};

// The watermarks of layout made one group, placed as they stand.
QList<KQOverlayPtr> grouped(const QList<KQOverlayPtr> &overlays, double opacity)
{
    // The overlays are laid out on the one photo first, because the group is formed from them as
    // placed. The KQLayout is not read again; its effect is on the overlays it shares with the
    // list.
    const KQLayoutContext context = designContext();
    KQLayout placed(overlays, context);
    placed.layOutPhoto(0, nullptr, true);
    const KQGroupPtr group = KQGroup::groupOverlayWithOverlays(overlays, context);
    // Given as a fraction, 0.9 in the designs, unlike the placements, whose opacity is in percent.
    group->updateOverlayOpacity(opacity);
    // One entry, to match photoCount in designContext.
    group->fillPhotoEntries(1);
    return {group};
}

// A recipe for one package. build gets an empty Layout, fills it and returns the overlays to save.
// Group and name together form the package path, so a pair may occur only once: main clears the
// folder first, and a second design with the same pair would replace the first.
struct Design
{
    QString group;
    QString name;
    std::function<QList<KQOverlayPtr>(Layout &)> build;
};

// The designs in the order in which main writes and prints them. Nothing is built here; the
// lambdas run later, one Layout each.
QList<Design> designs()
{
    QList<Design> list;
    // Turns a function that only adds overlays into a build function that returns them ungrouped.
    // fill is captured by value because the returned lambda outlives this call. Designs that want
    // a group skip this helper and return grouped() themselves.
    const auto plain = [](std::function<void(Layout &)> fill) {
        return [fill](Layout &layout) {
            fill(layout);
            return layout.overlays();
        };
    };

    // --- Text -----------------------------------------------------------
    list << Design {
        "Text", "Classic Copyright", plain([](Layout &l) {
            KQLayoutText t = text("© Your Name", serif, "Roman",
                {.anchor = KQAlignmentBottomRight, .offset = {2.5, 3}, .height = 4.4, .opacity = 90});
            // The alpha of 150 out of 255 keeps the black outline at about 59 percent, before the
            // opacity of the text itself.
            t.stroke = KQLayoutText::Stroke {.width = 6, .color = QColor(0, 0, 0, 150)};
            t.shadow = softShadow(5, 6, 45);
            l.add(t);
        })};
    list << Design {
        "Text", "Centered Signature", plain([](Layout &l) {
            // The horizontal offset is 0 because the anchor already centres the text; only the
            // distance from the bottom edge is needed.
            KQLayoutText t = text("Your Name", script, {},
                {.anchor = KQAlignmentBottomCenter, .offset = {0, 4}, .height = 8, .opacity = 88});
            t.shadow = softShadow(4, 8, 50);
            l.add(t);
        })};
    list << Design {"Text", "Bold Corner", plain([](Layout &l) {
                        KQLayoutText t = text("YOUR STUDIO", sans, "Bold",
                            {.anchor = KQAlignmentTopLeft, .offset = {3, 3.5}, .height = 4.5, .opacity = 92});
                        t.shadow = softShadow(8, 8, 60);
                        l.add(t);
                    })};
    list << Design {
        "Text", "Minimal Caption", plain([](Layout &l) {
            KQLayoutText t = text("Photo · Your Name", sans, "Regular",
                {.anchor = KQAlignmentBottomLeft, .offset = {2.5, 2.5}, .height = 3, .opacity = 85});
            t.shadow = softShadow(6, 4, 75);
            l.add(t);
        })};

    // --- Script (patterns over the whole photo) -------------------------
    list << Design {"Script", "Diagonal Preview", plain([](Layout &l) {
                        // The placement gives just opacity and angle, with no anchor, offset or
                        // height: the pattern repeats the text over the photo and brings its own
                        // size and spacing.
                        KQLayoutText t = text("© PREVIEW", sans, "Bold", {.opacity = 28, .angle = -30});
                        t.pattern = KQLayoutText::Pattern {.size = 14, .spacing = 45};
                        t.stroke = KQLayoutText::Stroke {.width = 4, .color = QColor(0, 0, 0, 120)};
                        l.add(t);
                    })};
    list << Design {"Script", "Light Proof", plain([](Layout &l) {
                        KQLayoutText t = text("PROOF", gothic, "Book", {.opacity = 22, .angle = -30});
                        t.pattern = KQLayoutText::Pattern {.size = 18, .spacing = 40};
                        l.add(t);
                    })};
    list << Design {"Script", "Bold Sample", plain([](Layout &l) {
                        KQLayoutText t = text("SAMPLE", sans, "Bold", {.opacity = 30, .angle = -35});
                        // Spacing is raised along with size, 34 with 85 here against 14 with 45 in
                        // "Diagonal Preview", so that larger words do not crowd each other.
                        t.pattern = KQLayoutText::Pattern {.size = 34, .spacing = 85};
                        t.stroke = KQLayoutText::Stroke {.width = 5, .color = QColor(0, 0, 0, 140)};
                        l.add(t);
                    })};
    list << Design {"Script", "Confidential", plain([](Layout &l) {
                        KQLayoutText t = text("CONFIDENTIAL", sans, "Regular", {.opacity = 26, .angle = -30});
                        t.pattern = KQLayoutText::Pattern {.size = 8, .spacing = 22};
                        t.stroke = KQLayoutText::Stroke {.width = 3, .color = QColor(0, 0, 0, 110)};
                        l.add(t);
                    })};

    // --- Text & Image ---------------------------------------------------
    list << Design {
        "Text & Image", "Copyright Seal", [](Layout &l) {
            // Seal and name share the right bottom anchor, and the larger offset of 12.5 moves the
            // name to the left of the seal. Counted from the bottom, the seal spans 3 to 14 and
            // the name 6.2 to 10.4, so their middles, 8.5 and 8.3, nearly line up. Changing one
            // height means moving the other.
            l.addSticker("copyright-seal-white.png",
                {.anchor = KQAlignmentBottomRight, .offset = {2.5, 3}, .height = 11, .opacity = 85});
            KQLayoutText t = text("Your Name", serif, "Roman",
                {.anchor = KQAlignmentBottomRight, .offset = {12.5, 6.2}, .height = 4.2, .opacity = 90});
            t.shadow = softShadow(5, 6, 50);
            l.add(t);
            return grouped(l.overlays(), 0.9);
        }};
    list << Design {
        "Text & Image", "Camera Studio", [](Layout &l) {
            // The same arrangement from the left: the mark spans 3 to 9 and the text 4.2 to 7.6,
            // with middles at 6 and 5.9.
            l.addSticker("mark-camera-white.png",
                {.anchor = KQAlignmentBottomLeft, .offset = {2.5, 3}, .height = 6, .opacity = 85});
            KQLayoutText t = text("YOUR STUDIO", gothic, "Demi",
                {.anchor = KQAlignmentBottomLeft, .offset = {10.5, 4.2}, .height = 3.4, .opacity = 90});
            t.shadow = softShadow(6, 6, 55);
            l.add(t);
            return grouped(l.overlays(), 0.9);
        }};
    list << Design {
        "Text & Image", "Signature and Year", plain([](Layout &l) {
            // Stacked instead of side by side: the year reaches from 3 to 6 above the edge, and
            // the signature starts at 6.5.
            l.addSticker("signature-photography-white.png",
                {.anchor = KQAlignmentBottomRight, .offset = {2.5, 6.5}, .height = 9, .opacity = 88});
            KQLayoutText t = text("© 2025", sans, "Regular",
                {.anchor = KQAlignmentBottomRight, .offset = {2.5, 3}, .height = 3, .opacity = 85});
            t.shadow = softShadow(6, 4, 75);
            l.add(t);
        })};
    list << Design {
        "Text & Image", "Sample Ribbon", plain([](Layout &l) {
            // No margin, so that the ribbon touches the corner.
            l.addSticker("ribbon-sample-red.png",
                {.anchor = KQAlignmentTopRight, .offset = {0, 0}, .height = 26, .opacity = 95});
            KQLayoutText t = text("yourstudio.com", sans, "Regular",
                {.anchor = KQAlignmentBottomLeft, .offset = {2.5, 2.5}, .height = 2.6, .opacity = 85});
            t.shadow = softShadow(6, 4, 75);
            l.add(t);
        })};

    // --- Info Stamp -----------------------------------------------------
    list << Design {
        "Info Stamp", "Camera Line", plain([](Layout &l) {
            // The names in braces are handed to the builder as they stand; this program puts no
            // values in them.
            KQLayoutText t = text("{MODEL}  ·  {FOCAL} mm  ·  f/{FNUMBER}  ·  {EXPOSURE} s  ·  ISO {ISO}",
                sans, "Regular",
                {.anchor = KQAlignmentBottomLeft, .offset = {2.5, 2.5}, .height = 3, .opacity = 88});
            t.shadow = softShadow(6, 4, 80);
            l.add(t);
        })};
    list << Design {
        "Info Stamp", "Date and Time", plain([](Layout &l) {
            // This family has no constant above; the same literal stands in main's font check, and
            // the two must change together.
            KQLayoutText t = text("{DATE}   {TIME}", "DejaVu Sans Mono", "Book",
                {.anchor = KQAlignmentBottomRight, .offset = {2.5, 2.5}, .height = 2.6, .opacity = 90});
            t.color = QColor(255, 176, 64);
            // A dark glow surrounds the amber letters evenly, where the other stamps use a shadow
            // or a stroke.
            t.glow = KQLayoutText::Glow {.width = 20, .blur = 8, .color = QColor(0, 0, 0, 170)};
            l.add(t);
        })};
    list << Design {"Info Stamp", "File Name and Counter", plain([](Layout &l) {
                        KQLayoutText t = text("{NAME}  ·  #{COUNTER}", sans, "Regular",
                            {.anchor = KQAlignmentTopLeft, .offset = {2.5, 2.5}, .height = 3, .opacity = 85});
                        t.stroke = KQLayoutText::Stroke {.width = 8, .color = QColor(0, 0, 0, 160)};
                        l.add(t);
                    })};
    list << Design {
        "Info Stamp", "Full EXIF Block", [](Layout &l) {
            // Two texts on one anchor: the lower line spans 3 to 5.8 and the model starts at 6.4,
            // which leaves a gap of 0.6. Grouping keeps the two lines together.
            KQLayoutText top = text("{MODEL}", sans, "Bold",
                {.anchor = KQAlignmentBottomRight, .offset = {2.5, 6.4}, .height = 3.4, .opacity = 100});
            top.shadow = softShadow(6, 4, 80);
            l.add(top);
            KQLayoutText bottom
                = text("{FOCAL} mm   f/{FNUMBER}   {EXPOSURE} s   ISO {ISO}   {DATE}", sans, "Regular",
                    {.anchor = KQAlignmentBottomRight, .offset = {2.5, 3}, .height = 2.8, .opacity = 100});
            bottom.shadow = softShadow(6, 4, 80);
            l.add(bottom);
            return grouped(l.overlays(), 0.9);
        }};
    return list;
}

// Built-in stickers are found again by file name: keep no folder of this
// machine in the archive.
void forgetStickerFolders(const QList<KQOverlayPtr> &overlays)
{
    // Changes the overlays in place: "/r/Stickers/mark-camera-white.png" becomes
    // "Stickers/mark-camera-white.png". Groups are entered recursively, since grouped() returns a
    // list whose only item is the group. Texts, and images marked as coming from the Finder, stay
    // as they are.
    for (const KQOverlayPtr &overlay : overlays) {
        if (auto *image = dynamic_cast<KQImage *>(overlay.get()); image && !image->isFromFinder())
            image->setImagePath(QStringLiteral("Stickers/") + QFileInfo(image->imagePath()).fileName());
        else if (auto *group = dynamic_cast<KQGroup *>(overlay.get()))
            forgetStickerFolders(group->overlaysOfGroup());
    }
}

} // namespace

// Returns 2 for a wrong call and 1 for a missing font or a failed write, and stops at the first
// failure.
int main(int argc, char **argv)
{
    // Set before the application object exists, because Qt picks its platform plugin while
    // constructing it. Offscreen lets the tool run without a display; a value already set by the
    // caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ovelin-make-profiles <resources folder>\n");
        return 2;
    }
    // Qt silently substitutes another font for a missing family, which would change the previews
    // and the text sizes. The check needs the application object and comes before any old package
    // is removed.
    for (const char *family : {sans, serif, gothic, script, "DejaVu Sans Mono"}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            std::fprintf(stderr, "ovelin-make-profiles: font family \"%s\" is missing\n", family);
            return 1;
        }
    }
    const QString resources = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    for (const Design &design : designs()) {
        // A new Layout for each design, so that no overlay carries over into the next package.
        Layout layout(resources + QStringLiteral("/Stickers"));
        const QList<KQOverlayPtr> overlays = design.build(layout);
        const QString package
            = QStringLiteral("%1/Profile/%2/%3.ovlt").arg(resources, design.group, design.name);
        // Removes the old package with all its contents, so that files of an earlier run cannot
        // stay behind in the new one.
        QDir(package).removeRecursively();
        // Creates the package and its parent folders along the way.
        if (!QDir().mkpath(package + QStringLiteral("/Stickers")))
            Layout::fail(QStringLiteral("cannot create %1").arg(package));
        QString error;
        const KQProfileSaveRequest request {.name = design.name,
            .overlays = overlays,
            .context = designContext(),
            .photoIndex = 0,
            .photo = nullptr};
        // The order matters: the preview is drawn while the stickers still have their full paths,
        // then the paths are shortened, and only then is the archive written. Writing the archive
        // earlier would store the folders of this machine in it.
        if (!KQProfilePackage::saveProfileImageToPath(package, request, resources, &error))
            Layout::fail(error);
        forgetStickerFolders(overlays);
        if (!KQProfilePackage::saveProfileDataToPath(package, overlays, KQVersionInfo::current(), &error))
            Layout::fail(error);
        // Printed relative to the resources folder, such as "Profile/Text/Bold Corner.ovlt".
        std::printf("%s\n", QDir(resources).relativeFilePath(package).toLocal8Bit().constData());
    }
    return 0;
}
