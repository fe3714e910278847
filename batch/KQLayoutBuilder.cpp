/*
 * Turns placement numbers into overlays that carry one entry per photo. addImage and addText each
 * build an overlay whose frame has the right aspect ratio, then hand it to addOverlay, which
 * computes the per-photo ratios, pixel offsets and angles and puts it at the front of the list.
 * Photos for measuring fields must be set before addText is called, since widths are worked out
 * there and not revised later.
 */
#include "batch/KQLayoutBuilder.h"

#include "pictures/KQImage.h"
#include "platform/KQFailure.h"
#include "platform/KQFontFamilies.h"
#include "text/KQInfoStamp.h"
#include "text/KQInfoStampText.h"
#include "text/KQText.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <numbers>

KQLayoutBuilder::KQLayoutBuilder(QList<QSizeF> photoSizes)
    : m_photoSizes(std::move(photoSizes))
{ }

const QStringList &KQLayoutBuilder::anchorNames()
{
    // In KQAlignment order.
    static const QStringList names = {
        "top-left", "top", "top-right", "right", "bottom-right", "bottom", "bottom-left", "left", "center"};
    // The position in this list is cast straight to KQAlignment by anchorNamed, so reordering the
    // names or the enum alone would send watermarks to wrong anchors.
    return names;
}

std::optional<KQAlignment> KQLayoutBuilder::anchorNamed(const QString &name)
{
    QString key = name.trimmed().toLower();
    key.replace('_', '-');
    if (key == QLatin1String("centre") || key == QLatin1String("middle"))
        key = QStringLiteral("center");
    // Both suffixes are seven characters long, so "top-center" becomes "top". A bare "center" has
    // no hyphen before it and stays whole.
    if (key.endsWith(QLatin1String("-center")) || key.endsWith(QLatin1String("-centre")))
        key.chop(7);
    const qsizetype index = anchorNames().indexOf(key);
    if (index < 0)
        return std::nullopt;
    return KQAlignment(index);
}

bool KQLayoutBuilder::addImage(const KQLayoutImage &image, QString *error)
{
    // Loaded here to prove the file readable and to learn its size; the overlay itself is made
    // from the path.
    const QImage picture = KQImage::pictureWithPath(image.path);
    if (picture.isNull()) {
        return KQFail(error, QStringLiteral("cannot read the picture “%1”").arg(image.path), false);
    }
    auto overlay = std::make_shared<KQImage>(image.path);
    overlay->setFromFinder(true);
    overlay->setOldPath(image.path);
    // Only the proportions of this frame matter to addOverlay: a 400 × 200 picture gives an aspect
    // of 2, whatever its final size on a photo.
    overlay->setFrame(QRectF(0, 0, picture.width(), picture.height()));
    addOverlay(overlay, image.placement);
    return true;
}

// Every check that can fail comes before addOverlay, so a false return leaves the list and the
// position unit as they were.
bool KQLayoutBuilder::addText(const KQLayoutText &wanted, QString *error)
{
    const KQTokenPieces pieces = KQInfoStampText::parse(wanted.text, {});
    if (pieces.isEmpty()) {
        return KQFail(error, QStringLiteral("a text watermark needs some text"), false);
    }
    if (wanted.glow && wanted.shadow) {
        return KQFail(error, QStringLiteral("a text has a glow or a shadow, not both"), false);
    }
    QFont font = KQText::defaultFont();
    if (!wanted.fontFamily.isEmpty()) {
        // resolve receives error itself, so an empty result is passed on without a further
        // message.
        const QString family = KQFontFamilies::resolve(wanted.fontFamily, error);
        if (family.isEmpty())
            return false;
        font.setFamily(family);
    }
    if (!wanted.fontStyle.isEmpty()) {
        const QStringList styles = QFontDatabase::styles(font.family());
        if (!styles.contains(wanted.fontStyle, Qt::CaseInsensitive)) {
            return KQFail(error,
                QStringLiteral("the font “%1” has no face “%2”; it has: %3")
                    .arg(font.family(), wanted.fontStyle, styles.join(", ")),
                false);
        }
        // The face of that very name ("Bold" is not "Condensed Bold Oblique"), in the database's spelling.
        const auto exact = std::find_if(styles.begin(), styles.end(),
            [&](const QString &style) { return style.compare(wanted.fontStyle, Qt::CaseInsensitive) == 0; });
        font.setStyleName(exact != styles.end() ? *exact : wanted.fontStyle);
        // A profile saved from this layout keeps the font by its weight and slant.
        if (const int weight = QFontDatabase::weight(font.family(), font.styleName()); weight > 0)
            font.setWeight(QFont::Weight(weight));
        // Only the slant is read from this font; the size 12 is just an argument the call needs.
        font.setStyle(QFontDatabase::font(font.family(), font.styleName(), 12).style());
    }

    auto text = std::make_shared<KQText>();
    KQTextStyle style = text->fontDic();
    style.font = font;
    style.foregroundColor = wanted.color;
    style.strokeColor = wanted.color;
    style.strokeWidth = 0;
    text->setFontDic(style);
    text->setTextAlignment(wanted.alignment == KQLayoutText::Alignment::Center ? KQTextAlignmentCenter
            : wanted.alignment == KQLayoutText::Alignment::Right               ? KQTextAlignmentRight
                                                                               : KQTextAlignmentLeft);
    text->setTextArray(pieces);
    // Laid out with the fields' names until a photo fills them in.
    text->updateText(KQInfoStampString(pieces, nullptr, true));
    text->setOldLineCounts(text->lineCounts());
    // A provisional frame, which updateTextFrame then works on. It has to follow updateText,
    // because the frame depends on the text laid out.
    text->setFrame(QRectF(0, 0, 100, 100));
    if (!text->updateTextFrame()) {
        return KQFail(error, QStringLiteral("the text “%1” shows nothing").arg(wanted.text), false);
    }
    if (wanted.autoDarkColor) {
        text->setAutoColor(true);
        text->setAutoDarkColor(*wanted.autoDarkColor);
    }
    if (wanted.stroke) {
        text->setStrokeEnable(true);
        text->setStrokeWidth(wanted.stroke->width);
        text->setStrokeColor(wanted.stroke->color);
    }
    if (wanted.glow) {
        text->setGlowEnable(true);
        text->setGlowWidth(wanted.glow->width);
        text->setGlowBlur(wanted.glow->blur);
        text->setGlowColor(wanted.glow->color);
    }
    if (wanted.shadow) {
        text->setShadowEnable(true);
        text->setShadow(wanted.shadow->shadow());
    }
    KQLayoutPlacement placement = wanted.placement;
    // The pattern overrides a local copy of the placement; opacity and angle are the two settings
    // that survive from the caller. Setting maxWidth to 0 also skips the per-photo measuring
    // below.
    if (wanted.pattern) {
        text->setTextType(1);
        text->setTileHeight(wanted.pattern->size);
        text->setTileSpace(wanted.pattern->spacing);
        // A pattern covers the whole photo: no anchor, no offset.
        placement.anchor = KQAlignmentTopLeft;
        placement.offset = {0, 0};
        placement.offsetUnit = KQPositionUnitPercentage;
        placement.height = 100;
        placement.isHeightOfShortSide = false;
        placement.maxWidth = 0;
        text->setFrame(QRectF(0, 0, 1, 1));
    }
    // A text with fields is as wide on each photo as its values make it.
    QList<double> aspects;
    const bool hasFields = std::any_of(pieces.begin(), pieces.end(),
        [](const KQTokenPiece &piece) { return std::holds_alternative<KQTokenPtr>(piece); });
    // Aspects are matched to sizes by index, so measuring needs exactly one photo per size.
    // Otherwise the list stays empty and addOverlay uses the frame's aspect.
    if (placement.maxWidth > 0 && hasFields && m_photos.size() == m_photoSizes.size()) {
        // Measuring replaces the laid-out text, so it is done on a clone and the real overlay
        // keeps its field names.
        const KQOverlayPtr measure = text->clone();
        auto *measured = static_cast<KQText *>(measure.get());
        for (const KQPhotoPtr &photo : std::as_const(m_photos)) {
            measured->updateText(KQInfoStampString(pieces, photo.get(), false));
            const QSizeF natural = measured->naturalSize();
            // Zero marks a photo without a usable height, and addOverlay then falls back to the
            // frame's aspect.
            aspects << (natural.height() > 0 ? natural.width() / natural.height() : 0);
        }
    }
    addOverlay(text, placement, aspects);
    if (wanted.pattern) {
        // Behind every single watermark, in front of the patterns before it.
        const qsizetype singles = std::count_if(m_overlays.begin() + 1, m_overlays.end(),
            [](const KQOverlayPtr &o) { return !o->isRepeatedPatternText(); });
        m_overlays.move(0, singles);
    }
    return true;
}

void KQLayoutBuilder::addOverlay(
    const KQOverlayPtr &overlay, const KQLayoutPlacement &placement, const QList<double> &aspects)
{
    // Lists of the subclasses (a text's pattern origins) get their entries too.
    overlay->fillPhotoEntries(m_photoSizes.size());
    // One pixel offset switches the whole layout to pixels, and nothing here switches it back.
    if (placement.offsetUnit == KQPositionUnitPixel)
        m_unit = KQPositionUnitPixel;

    const QRectF frame = overlay->frame();
    const double aspect = frame.height() > 0 ? frame.width() / frame.height() : 1;
    const double angle = placement.angle * std::numbers::pi / 180;

    QList<QRectF> ratios;
    QList<float> xPixels, yPixels, angles;
    QList<KQAlignment> alignments;
    for (qsizetype i = 0; i < m_photoSizes.size(); ++i) {
        const QSizeF &size = m_photoSizes[i];
        // A missing width or height counts as 1, which keeps the divisions below defined and still
        // yields an entry, so the arrays stay as long as the photo list.
        const double w = size.width() > 0 ? size.width() : 1;
        const double h = size.height() > 0 ? size.height() : 1;
        // The same point in both units, so either placement puts it there.
        const QPointF offset
            = KQOffsetFromAnchor(placement.anchor, placement.offset, placement.offsetUnit, {w, h});
        // Fraction of the photo's height. At 5 percent of the short side, a 3000 × 4000 portrait
        // gets 0.05 × 3000 / 4000 = 0.0375, or 150 pixels, the same as a 4000 × 3000 landscape.
        double heightRatio = placement.height / 100;
        if (placement.isHeightOfShortSide)
            heightRatio *= std::min(w, h) / h;
        // value(i) gives 0 past the end of the list, so an empty aspects list and an unmeasurable
        // photo both take the frame's aspect.
        const double widthPerHeight = aspects.value(i) > 0 ? aspects.value(i) : aspect;
        // Caps the height so that the width fits. With maxWidth 50, a 3000 × 4000 photo and an
        // aspect of 20, the cap is 0.5 × 3000 / (4000 × 20) = 0.01875: 75 pixels high and 1500
        // wide, half the photo.
        if (placement.maxWidth > 0)
            heightRatio = std::min(heightRatio, placement.maxWidth / 100 * w / (h * widthPerHeight));
        QRectF ratio = KQRatioOfFrame(offset, QSizeF(heightRatio * h * aspect, heightRatio * h), {w, h});
        // The height as asked: h × it ÷ h may differ from it in the last bit.
        ratio.setHeight(heightRatio);
        ratios << ratio;
        const QPointF pixels = KQPixelsOfOffset(offset, KQLayoutBuilder::canvasUnitsPerPixel);
        xPixels << float(pixels.x());
        yPixels << float(pixels.y());
        alignments << placement.anchor;
        angles << float(angle);
    }
    overlay->setOpacity(placement.opacity / 100);
    overlay->setAngle(angle);
    overlay->setWmAlignment(placement.anchor);
    // Without photos there is no first entry to take, and first() on an empty list is not allowed.
    if (!ratios.isEmpty()) {
        overlay->setRatioOfFrameByAlignment(ratios.first());
        overlay->setOldRatioOfFrameByAlignment(ratios.first());
        overlay->setXPixel(xPixels.first());
        overlay->setYPixel(yPixels.first());
    }
    // A profile saved from this layout holds the first photo's place.
    overlay->setBaseEntry(overlay->currentEntry());
    overlay->setRatioOfFrameByAlignmentArray(ratios);
    overlay->setOldRatioOfFrameByAlignmentArray(ratios);
    overlay->setXPixelArray(xPixels);
    overlay->setYPixelArray(yPixels);
    overlay->setWmAlignmentArray(alignments);
    overlay->setAngleArray(angles);
    // Index 0 is the front, so each new overlay covers the earlier ones; addText moves a pattern
    // back afterwards.
    m_overlays.prepend(overlay);
}
