// ovelin-make-stickers: draws the built-in sticker library and the backdrop of
// profile previews.
//
//     ovelin-make-stickers <resources folder>
//
// writes <folder>/Stickers/<name>.png (transparent, 1200–1500 px on the long
// side), <folder>/StickerList/<name>.png (160 × 160 thumbnails, same name) and
// <folder>/profileBackground.jpg (800 × 600). Everything is drawn here from
// vector shapes and the URW base-35 fonts, with fixed random seeds, so a second
// run gives the same pictures.
//
// The stickers lie directly in "Stickers", without subfolders: a profile keeps
// only a built-in sticker's file name and finds it again as
// Stickers/<file name>. The name's first word (copyright-, frame-, mark-, …)
// keeps each kind together in the sorted grid.

#include "platform/KQBoxBlur.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

const QColor paperWhite(255, 255, 255);
const QColor softBlack(28, 28, 30);
const QColor stampRed(178, 34, 40);
const QColor stampBlue(30, 76, 142);
const QColor ribbonGold(176, 140, 78);

// main() checks these families before it draws. A family added here has to be added to that check
// as well.
const char *const sans = "Nimbus Sans";
const char *const sansNarrow = "Nimbus Sans Narrow";
const char *const gothic = "URW Gothic";
const char *const script = "Z003";

// Which thumbnail tile a sticker is shown on: white artwork on a dark tile,
// dark and coloured artwork on a light one.
enum class Tone { Light, Dark };

// One filled shape of a sticker. DestinationOut layers cut what is below them
// away, which leaves knocked-out letters see-through.
struct Layer
{
    // Layers are painted in the order of the list. A cut affects only what was added before it,
    // and a later fill may cover the hole again.
    QPainterPath path;
    QBrush brush;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
};
using Art = std::vector<Layer>;

void fill(Art &art, const QPainterPath &path, const QColor &colour)
{
    // Uses the default SourceOver mode, and only such layers count in boundsOf().
    art.push_back({.path = path, .brush = colour});
}

void cut(Art &art, const QPainterPath &path)
{
    // DestinationOut looks only at the alpha of the source, so opaque black removes everything
    // under the path. The colour itself never shows.
    art.push_back(
        {.path = path, .brush = QColor(Qt::black), .mode = QPainter::CompositionMode_DestinationOut});
}

// ---------------------------------------------------------------------------
// Shapes

QFont face(const char *family, int pixelSize, int weight = QFont::Normal)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    // The text is used as outlines that are scaled and rotated later, so fitting the glyphs to the
    // pixel grid at this size would only distort them.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// Outline of text with its baseline on y = 0 from x = 0. tracking is the extra
// space after every letter but the last; with none the font's kerning applies.
QPainterPath textPath(const QString &text, const QFont &font, qreal tracking = 0)
{
    QPainterPath path;
    // With winding fill, glyphs that overlap stay solid where the default odd-even rule would
    // leave holes.
    path.setFillRule(Qt::WindingFill);
    // Exactly zero takes the whole string at once, with kerning. Any other value, however small,
    // switches to the letter-by-letter layout below, which trackingForWidth() makes use of.
    if (tracking == 0) {
        path.addText(0, 0, font, text);
        return path;
    }
    const QFontMetricsF metrics(font);
    qreal x = 0;
    for (const QChar letter : text) {
        path.addText(x, 0, font, QString(letter));
        x += metrics.horizontalAdvance(letter) + tracking;
    }
    return path;
}

// path scaled by scale about its own box centre, then moved so that centre is at centre.
QPainterPath centred(const QPainterPath &path, QPointF centre, qreal scale = 1)
{
    // The box is that of the outline and not of the font metrics, so the visible shape ends up
    // centred. The transform steps act on the path in reverse order: centre to the origin, scale,
    // then move to the target.
    const QPointF middle = path.boundingRect().center();
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.translate(-middle.x(), -middle.y());
    return transform.map(path);
}

QPainterPath scaledToHeight(const QPainterPath &path, qreal height)
{
    // The path must have some height, or this divides by zero. Scaling is about the origin, so the
    // position changes along with the size.
    const qreal scale = height / path.boundingRect().height();
    return QTransform::fromScale(scale, scale).map(path);
}

QPainterPath stroked(const QPainterPath &path, qreal width, Qt::PenJoinStyle join = Qt::MiterJoin,
    Qt::PenCapStyle cap = Qt::FlatCap, const QList<qreal> &dashes = {})
{
    // Turns a line into the closed outline of its stroke. That way lines become ordinary filled
    // layers, which can be cut, rotated and scaled like other shapes.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(join);
    stroker.setCapStyle(cap);
    stroker.setMiterLimit(8);
    if (!dashes.isEmpty())
        stroker.setDashPattern(dashes);
    return stroker.createStroke(path);
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath ring(QPointF centre, qreal radius, qreal width)
{
    // radius is the middle of the line: radius 578 with width 24 covers 566 to 590. A caller that
    // knows the outer edge subtracts half the width.
    return stroked(circle(centre, radius), width);
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPainterPath star(QPointF centre, qreal radius)
{
    QPainterPath path;
    // Ten corners, 36 degrees apart, alternate between the tips and the notches at 42 percent of
    // the radius. Since y grows downwards, starting at -pi / 2 puts the first tip on top.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? radius : radius * 0.42;
        const qreal angle = -pi / 2 + i * pi / 5;
        const QPointF point = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A brush-like stroke along curve: nothing at both ends, widest in the middle
// (a little after it when lean > 0), as a pen lifts off the paper.
QPainterPath taperedStroke(const QPainterPath &curve, qreal maxWidth, qreal lean = 0.15)
{
    // Samples the curve at 241 points, steps off to both sides along the normal and joins the two
    // rows of points into one closed outline.
    constexpr int steps = 240;
    std::vector<QPointF> left, right;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        // Shifts the widest point along the curve, and lean must stay below 1. With 0.15, t to the
        // power of 0.85 reaches one half at t = 0.44.
        const qreal shaped = std::pow(t, 1 - lean);
        // The constant 0.6 keeps the outline about 1.2 units wide at both ends, where the sine is
        // zero and the two sides would otherwise meet.
        const qreal half = maxWidth / 2 * std::pow(std::sin(pi * shaped), 0.75) + 0.6;
        const QPointF point = curve.pointAtPercent(t);
        // Qt gives path angles counter-clockwise although y grows downwards. The sign is turned so
        // that sine and cosine fit the coordinates.
        const qreal angle = -curve.angleAtPercent(t) * pi / 180;
        const QPointF normal(-std::sin(angle), std::cos(angle));
        left.push_back(point + normal * half);
        right.push_back(point - normal * half);
    }
    QPainterPath path(left.front());
    for (const QPointF &point : left)
        path.lineTo(point);
    // The right side is walked backwards, so the outline goes once round the stroke and does not
    // cross from end to end.
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        path.lineTo(*it);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

// The copyright sign drawn as a ring around a bold C, so its weight can match
// the artwork around it (the font's own sign has a hairline ring).
QPainterPath copyrightSign(QPointF centre, qreal radius, qreal weight)
{
    // radius is the outer edge of the sign, hence half the weight is taken off for the middle of
    // the ring.
    QPainterPath sign = ring(centre, radius - weight / 2, weight);
    const QPainterPath letter = textPath(QStringLiteral("C"), face(sans, 400, QFont::Bold));
    // The letter is sized by the free radius inside the ring: for radius 300 and weight 40 it is
    // 260 * 1.08, about 281 units high in an opening 520 wide.
    const qreal height = (radius - weight) * 1.08;
    QPainterPath c = centred(scaledToHeight(letter, height), centre);
    // The C looks centred a touch to the right of its box centre.
    c.translate(-height * 0.03, 0);
    sign.addPath(c);
    sign.setFillRule(Qt::WindingFill);
    return sign;
}

enum class ArcSide { Top, Bottom };

// text set on a circle, centred at the top or the bottom and upright on both:
// on top the baseline lies on the circle and letters stand outside it, below
// they hang inside it. Returns the angle the text spans through spanOut.
QPainterPath arcText(const QString &text, const QFont &font, qreal tracking, QPointF centre, qreal radius,
    ArcSide side, qreal *spanOut = nullptr)
{
    const QFontMetricsF metrics(font);
    // Starts at minus one tracking to cancel the one the loop adds after the last letter.
    qreal total = -tracking;
    for (const QChar letter : text)
        total += metrics.horizontalAdvance(letter) + tracking;
    // Arc length divided by radius gives the angle in radians. Lengths are measured on the
    // baseline circle, so letters standing outside it spread a little at their tops.
    const qreal span = total / radius;
    if (spanOut)
        *spanOut = span;

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    qreal along = 0;
    for (const QChar letter : text) {
        const qreal advance = metrics.horizontalAdvance(letter);
        // Each letter is placed by the middle of its advance, so that it stands square to the
        // circle at its own centre.
        const qreal middle = (along + advance / 2) / radius;
        // Angles grow clockwise on the screen. The top text therefore starts on the left and
        // counts up, while the bottom text counts down so that it also reads from left to right.
        const qreal angle = side == ArcSide::Top ? -pi / 2 - span / 2 + middle : pi / 2 + span / 2 - middle;
        QTransform transform;
        transform.translate(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        // At the middle of either arc the rotation is zero: the angle there is -pi / 2 on top and
        // pi / 2 at the bottom. That is why both texts are upright.
        transform.rotateRadians(side == ArcSide::Top ? angle + pi / 2 : angle - pi / 2);
        QPainterPath glyph;
        // Shifted by half the advance so that the rotation turns the glyph about its middle, and
        // with the baseline on the circle.
        glyph.addText(-advance / 2, 0, font, QString(letter));
        path.addPath(transform.map(glyph));
        along += advance + tracking;
    }
    return path;
}

// The letter spacing that makes text as wide as width.
qreal trackingForWidth(const QString &text, const QFont &font, qreal width)
{
    // The tiny tracking forces the letter-by-letter layout without kerning, the same one the
    // result will be used with. Measured with kerning, the final width would be off.
    const qreal natural = textPath(text, font, 0.0001).boundingRect().width();
    // The missing width is shared among the gaps, one fewer than the letters: ALL RIGHTS RESERVED
    // has 19 characters and 18 gaps. Text that is already too wide gets a negative value, and a
    // single letter has no gap to stretch.
    return text.size() > 1 ? (width - natural) / (text.size() - 1) : 0;
}

// ---------------------------------------------------------------------------
// Rendering

QRectF boundsOf(const Art &art, qreal angle)
{
    // Each path is rotated before its box is taken, which fits closer than rotating an upright
    // box. Cuts are left out because they add nothing visible, however far they reach.
    QTransform rotation;
    rotation.rotate(angle);
    QRectF bounds;
    for (const Layer &layer : art)
        if (layer.mode == QPainter::CompositionMode_SourceOver)
            bounds |= rotation.map(layer.path).boundingRect();
    return bounds;
}

// art rotated by angle degrees about the origin, with area (in the rotated
// art's units) spread over an image of size pixels.
QImage paint(const Art &art, const QRectF &area, QSize size, qreal angle = 0)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The fill is needed because a new QImage holds undefined pixels. A transparent start also
    // lets cuts show through to nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painter transforms act on the shapes in reverse order: rotate about the origin, move the
    // corner of area to the pixel origin, then scale to pixels.
    painter.scale(size.width() / area.width(), size.height() / area.height());
    painter.translate(-area.topLeft());
    painter.rotate(angle);
    painter.setPen(Qt::NoPen);
    for (const Layer &layer : art) {
        painter.setCompositionMode(layer.mode);
        painter.fillPath(layer.path, layer.brush);
    }
    return image;
}

// art rotated by angle, with a transparent margin (a fraction of the long side)
// all round, scaled so the image's long side is longSide pixels.
QImage render(const Art &art, int longSide, qreal angle = 0, qreal margin = 0.02)
{
    QRectF area = boundsOf(art, angle);
    // The margin is taken from the long side and used on all four sides: 2 percent of an artwork
    // 1000 units long is 20 units each.
    const qreal pad = std::max(area.width(), area.height()) * margin;
    area.adjust(-pad, -pad, pad, pad);
    // Computed after padding, so the margin is part of longSide and the artwork itself comes out
    // slightly smaller.
    const qreal scale = longSide / std::max(area.width(), area.height());
    const QSize size(qRound(area.width() * scale), qRound(area.height() * scale));
    // Keep the scale the same on both axes after rounding the pixel size.
    area.setSize(QSizeF(size) / scale);
    return paint(art, area, size, angle);
}

// Smooth random values on a grid of cell pixels, for the wear of stamps.
class ValueNoise
{
public:
    // The grid needs a point beyond the last pixel on both axes, because at() reads the next
    // column and row as well. The extra three cover the rounded-down division with one to spare.
    ValueNoise(QSize size, int cell, quint32 seed)
        : m_cell(cell)
        , m_columns(size.width() / cell + 3)
        , m_rows(size.height() / cell + 3)
    {
        // The grid is filled row by row from the seed, so equal size, cell and seed give the same
        // pattern.
        QRandomGenerator random(seed);
        m_values.resize(size_t(m_columns) * m_rows);
        for (float &value : m_values)
            value = float(random.generateDouble());
    }

    // Blends the four grid values around the pixel. x and y must lie within the size given to the
    // constructor, as nothing is checked here. Results stay between 0 and 1.
    float at(int x, int y) const
    {
        const float fx = float(x) / m_cell, fy = float(y) / m_cell;
        const int cx = int(fx), cy = int(fy);
        const float tx = smooth(fx - cx), ty = smooth(fy - cy);
        const float top = lerp(value(cx, cy), value(cx + 1, cy), tx);
        const float bottom = lerp(value(cx, cy + 1), value(cx + 1, cy + 1), tx);
        return lerp(top, bottom, ty);
    }

private:
    // Flat at 0 and 1, so neighbouring cells join without a visible crease along the grid lines.
    static float smooth(float t) { return t * t * (3 - 2 * t); }
    static float lerp(float a, float b, float t) { return a + (b - a) * t; }
    // Row-major, in step with the size set in the constructor. The cast comes first so that the
    // product is computed in size_t.
    float value(int x, int y) const { return m_values[size_t(y) * m_columns + x]; }

    // Edge length of a grid cell in pixels: the larger it is, the broader the patches.
    int m_cell;
    int m_columns;
    int m_rows;
    std::vector<float> m_values;
};

float smoothStep(float edge0, float edge1, float x)
{
    // 0 below edge0, 1 above edge1 and a soft transition between them. The two edges must differ,
    // or this divides by zero.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Rubber-stamp wear: broad patches where the ink took less and fine specks
// where it did not take at all, so the stamp does not look printed.
void wearLikeInk(QImage &image, quint32 seed)
{
    // The cell sizes are in pixels of the finished image, so the wear is as coarse on a small
    // stamp as on a large one. Each field gets a seed of its own, which keeps their patterns
    // independent.
    const ValueNoise patches(image.size(), 150, seed);
    const ValueNoise grain(image.size(), 9, seed + 1);
    const ValueNoise specks(image.size(), 4, seed + 2);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            // Thin patches keep at least 80 percent of the ink, so this alone never opens a hole.
            const float density = 0.80f + 0.20f * smoothStep(0.2f, 0.8f, patches.at(x, y));
            // The mix lies between 0 and 1. Up to 0.70 the ink is untouched, from 0.80 on it is
            // gone, and the narrow range between gives the specks soft edges.
            const float holes = smoothStep(0.70f, 0.80f, 0.6f * grain.at(x, y) + 0.4f * specks.at(x, y));
            const float keep = density * (1 - holes);
            const QRgb pixel = row[x];
            // The pixels are premultiplied, so the colour channels must shrink by the same factor
            // as alpha. Scaling alpha alone would leave colour values above it, which is not a
            // valid premultiplied pixel. Adding 0.5 rounds to the nearest value.
            row[x] = qRgba(int(qRed(pixel) * keep + 0.5f), int(qGreen(pixel) * keep + 0.5f),
                int(qBlue(pixel) * keep + 0.5f), int(qAlpha(pixel) * keep + 0.5f));
        }
    }
}

// ---------------------------------------------------------------------------
// Copyright

// A round seal: © in the middle, "ALL RIGHTS RESERVED" over it and
// "PHOTOGRAPHY" under it between two pairs of rings.
QImage copyrightSeal(const QColor &ink)
{
    const QPointF centre(0, 0);
    Art art;
    fill(art, ring(centre, 578, 24), ink);
    // The thin ring covers 543 to 549, and its inner edge is the bandOuter used below. The thick
    // ring starts at 566, which leaves 17 units between the two.
    fill(art, ring(centre, 546, 6), ink);

    const QFont font = face(sans, 84, QFont::Bold);
    const qreal capHeight = QFontMetricsF(font).capHeight();
    const qreal bandOuter = 543, padding = capHeight * 0.5;
    // The band is exactly one capital high plus the padding on both sides, so it follows the font
    // size by itself.
    const qreal bandInner = bandOuter - capHeight - 2 * padding;
    // Radius minus 3 at width 6 puts the ring's outer edge exactly on bandInner, and so outside
    // the text band.
    fill(art, ring(centre, bandInner - 3, 6), ink);

    qreal topSpan = 0, bottomSpan = 0;
    const qreal tracking = font.pixelSize() * 0.12;
    // The baseline lies one padding above the inner edge and the capitals grow outwards, ending
    // one padding below bandOuter.
    fill(art,
        arcText(QStringLiteral("ALL RIGHTS RESERVED"), font, tracking, centre, bandInner + padding,
            ArcSide::Top, &topSpan),
        ink);
    // At the bottom the letters point towards the centre, so the baseline goes to the outer side
    // of the band. The text then fills the same strip as the one on top. Wider tracking stretches
    // the shorter word.
    fill(art,
        arcText(QStringLiteral("PHOTOGRAPHY"), font, tracking * 1.6, centre, bandOuter - padding,
            ArcSide::Bottom, &bottomSpan),
        ink);
    // A star in the middle of each gap between the two texts.
    const qreal gapMiddle = (topSpan - bottomSpan) / 4;
    // The top text ends at -pi / 2 + topSpan / 2 and the bottom one at pi / 2 - bottomSpan / 2,
    // and their mean is the quarter difference above. Spans of 2.8 and 2.0 put the star at 0.2
    // radians, slightly below the horizontal.
    const qreal starRadius = (bandInner + bandOuter) / 2;
    // The second angle is the mirror image on the left half of the seal.
    for (const qreal angle : {gapMiddle, pi - gapMiddle}) {
        const QPointF where(starRadius * std::cos(angle), starRadius * std::sin(angle));
        fill(art, star(where, capHeight * 0.5), ink);
    }

    fill(art, copyrightSign(centre, 300, 40), ink);
    return render(art, 1200, 0, 0.01);
}

struct BadgeLockup
{
    // The parts are kept as bare paths without colour, so that one badge can fill them with ink
    // and the other can cut them out of a plate.
    QPainterPath sign;
    QPainterPath divider;
    QPainterPath words;
    QRectF box;
};

// © | COPYRIGHT over ALL RIGHTS RESERVED, with the box that frames it.
BadgeLockup badgeLockup()
{
    const QFont titleFont = face(sans, 170, QFont::Bold);
    QPainterPath title = textPath(QStringLiteral("COPYRIGHT"), titleFont, 170 * 0.14);
    // Taken from the outlines and not from font metrics, so the alignment below goes by what is
    // visible.
    const QRectF titleBox = title.boundingRect();
    const qreal capHeight = titleBox.height();

    const QFont subFont = face(sans, 52);
    const QString subText = QStringLiteral("ALL RIGHTS RESERVED");
    // The second line is spaced out until it is as wide as the title, which makes both lines flush
    // on the left and the right.
    QPainterPath sub = textPath(subText, subFont, trackingForWidth(subText, subFont, titleBox.width()));
    const qreal subHeight = sub.boundingRect().height();
    const qreal gap = capHeight * 0.34;
    const qreal blockHeight = capHeight + gap + subHeight;

    BadgeLockup lockup;
    // The sign's diameter is 1.12 times the height of the two lines, so it stands out slightly
    // above and below them.
    const qreal signRadius = blockHeight * 0.56;
    const qreal middleY = 0;
    // Centring it one radius from the origin puts its left edge on x = 0, where the content box
    // starts.
    lockup.sign = copyrightSign(QPointF(signRadius, middleY), signRadius, signRadius * 0.15);
    const qreal dividerX = 2 * signRadius + capHeight * 0.55;
    lockup.divider = stroked(line(QPointF(dividerX, middleY - blockHeight * 0.62),
                                 QPointF(dividerX, middleY + blockHeight * 0.62)),
        6);
    const qreal textLeft = dividerX + capHeight * 0.55;
    // Subtracting the box's own left and top removes the side bearing and the baseline offset. The
    // title's visible top then meets the top of the block, and the line below is set to its bottom
    // in the same way.
    title.translate(textLeft - titleBox.left(), middleY - blockHeight / 2 - titleBox.top());
    sub.translate(
        textLeft - sub.boundingRect().left(), middleY + blockHeight / 2 - sub.boundingRect().bottom());
    lockup.words = title;
    lockup.words.addPath(sub);

    // The height of 1.24 blocks matches the divider, which reaches 0.62 to either side of the
    // middle.
    const QRectF content(0, middleY - blockHeight * 0.62, textLeft + titleBox.width(), blockHeight * 1.24);
    const qreal padX = capHeight * 0.95, padY = capHeight * 0.62;
    lockup.box = content.adjusted(-padX, -padY, padX, padY);
    return lockup;
}

// An outlined rounded badge with a fine inner line.
QImage copyrightBadge(const QColor &ink)
{
    const BadgeLockup lockup = badgeLockup();
    Art art;
    const qreal outer = 16, inner = 5, gap = 18;
    fill(art, stroked(roundedRect(lockup.box, 54), outer), ink);
    // The distance between the middles of the two lines: 8 + 18 + 2.5 = 28.5. Taking the same
    // amount off the corner radius keeps the rounded corners parallel.
    const qreal inset = outer / 2 + gap + inner / 2;
    fill(
        art, stroked(roundedRect(lockup.box.adjusted(inset, inset, -inset, -inset), 54 - inset), inner), ink);
    fill(art, lockup.sign, ink);
    fill(art, lockup.divider, ink);
    fill(art, lockup.words, ink);
    return render(art, 1400);
}

// A solid rounded badge with the lettering knocked out of it.
QImage copyrightBadgeSolid(const QColor &ink)
{
    const BadgeLockup lockup = badgeLockup();
    Art art;
    // The outline of the other badge is 16 wide and reaches 8 beyond the box, so growing the plate
    // by 8 gives both the same outer size.
    const QRectF box = lockup.box.adjusted(-8, -8, 8, 8);
    fill(art, roundedRect(box, 58), ink);
    const qreal inset = 22;
    // The cuts have to come after the plate, since they remove only what is already painted.
    cut(art, stroked(roundedRect(box.adjusted(inset, inset, -inset, -inset), 58 - inset), 5));
    cut(art, lockup.sign);
    cut(art, lockup.divider);
    cut(art, lockup.words);
    return render(art, 1400);
}

// "© All rights reserved" on a translucent pill.
QImage copyrightPlate(const QColor &plate, const QColor &ink)
{
    const QFont font = face(gothic, 150);
    QPainterPath words = textPath(QStringLiteral("All rights reserved"), font);
    const qreal capHeight = QFontMetricsF(font).capHeight();
    const QRectF wordsBox = words.boundingRect();
    // The sign is 1.12 capitals high and centred on the middle of the capitals, so it overshoots
    // them evenly at the top and the bottom.
    const qreal signRadius = capHeight * 0.56;
    const qreal signGap = capHeight * 0.42;
    // The sign sits on the cap height band, like a capital.
    const QPointF signCentre(wordsBox.left() - signGap - signRadius, -capHeight / 2);
    const QPainterPath sign = copyrightSign(signCentre, signRadius, signRadius * 0.13);

    // All the spacing is derived from the capital height, so a different font size changes the
    // whole plate in proportion.
    const qreal height = capHeight * 2.5;
    const qreal left = signCentre.x() - signRadius - height * 0.5;
    const qreal right = wordsBox.right() + height * 0.5;
    const QRectF pill(left, -capHeight / 2 - height / 2, right - left, height);

    Art art;
    // A radius of half the height gives semicircular ends. The plate may be translucent, so it is
    // drawn once and the ink goes over it.
    fill(art, roundedRect(pill, height / 2), plate);
    fill(art, sign, ink);
    fill(art, words, ink);
    return render(art, 1400);
}

QImage copyrightSymbol(const QColor &ink)
{
    Art art;
    fill(art, copyrightSign(QPointF(0, 0), 500, 62), ink);
    return render(art, 1200, 0, 0.01);
}

// ---------------------------------------------------------------------------
// Stamps

// A rubber stamp: the word in heavy condensed capitals inside a thick and a
// thin border, set at a slant, with worn ink.
QImage stamp(const QString &word, const QColor &ink, qreal angle, quint32 seed)
{
    const QFont font = face(sansNarrow, 300, QFont::Bold);
    const QPainterPath text = textPath(word, font, 300 * 0.07);
    const QRectF textBox = text.boundingRect();
    // Height of the word's outline, from which all lines, gaps and corners of the stamp are
    // derived.
    const qreal capHeight = textBox.height();

    const qreal thin = capHeight * 0.045, thick = capHeight * 0.12, gap = capHeight * 0.055;
    const QRectF innerLine
        = textBox.adjusted(-capHeight * 0.42, -capHeight * 0.36, capHeight * 0.42, capHeight * 0.36);
    // From the middle of the thin line to the middle of the thick one, so that gap is what remains
    // visible between them. For a height of 200 that is 4.5 + 11 + 12 = 27.5.
    const qreal reach = thin / 2 + gap + thick / 2;
    const QRectF outerLine = innerLine.adjusted(-reach, -reach, reach, reach);
    const qreal radius = capHeight * 0.08;

    Art art;
    const QPointF shift = -outerLine.center();
    // Borders and word are joined into one path with winding fill, so they form a single layer of
    // ink.
    QPainterPath shape = stroked(roundedRect(outerLine, radius + reach), thick, Qt::RoundJoin);
    shape.addPath(stroked(roundedRect(innerLine, radius), thin, Qt::RoundJoin));
    shape.addPath(text);
    shape.setFillRule(Qt::WindingFill);
    fill(art, shape.translated(shift), ink);

    // The wear is applied to the finished pixels after the rotation, so its patches and specks are
    // not slanted along with the word.
    QImage image = render(art, 1400, angle, 0.025);
    wearLikeInk(image, seed);
    return image;
}

// ---------------------------------------------------------------------------
// Signatures

// A word in a calligraphic hand over a tapered swash, optionally with a line
// of spaced capitals under it.
QImage signature(const QString &word, const QString &caption, const QColor &ink)
{
    const int size = 420;
    const QPainterPath text = textPath(word, face(script, size));
    const QRectF box = text.boundingRect();
    const qreal w = box.width();

    // The swash runs just under the baseline and through the tails of
    // descenders, as a pen finishing a signature would.
    const qreal y = std::min(box.bottom(), size * 0.16) + size * 0.06;
    // Starts a tenth of the word's width in from the left, dips, and ends beyond the right edge
    // and higher than it began.
    QPainterPath swash(QPointF(box.left() + w * 0.10, y + size * 0.02));
    swash.cubicTo(QPointF(box.left() + w * 0.45, y + size * 0.14),
        QPointF(box.left() + w * 0.85, y + size * 0.07), QPointF(box.right() + w * 0.08, y - size * 0.10));

    Art art;
    fill(art, text, ink);
    fill(art, taperedStroke(swash, size * 0.065), ink);
    if (!caption.isEmpty()) {
        const QPainterPath line = textPath(caption, face(sans, 100), 100 * 0.42);
        // The smaller factor wins: the caption gets at most half the width of the word and at most
        // 12 percent of the font size in height. A long caption therefore becomes smaller instead
        // of wider.
        const qreal scale
            = std::min(w * 0.5 / line.boundingRect().width(), size * 0.12 / line.boundingRect().height());
        fill(art, centred(line, QPointF(box.center().x() + w * 0.03, y + size * 0.32), scale), ink);
    }
    return render(art, 1400, 0, 0.03);
}

// ---------------------------------------------------------------------------
// Frames: rings with a transparent centre over a 3 : 2 photo.

enum class FrameStyle { Thin, Double, Rounded, Corners, Classic };

// Frames are painted on this whole area rather than cropped to their lines, so the distance from
// the line to the image border is kept.
const QRectF frameCanvas(0, 0, 1500, 1000);

// Concave corners: each corner is a quarter circle of radius curving inwards.
QPainterPath notchedRect(const QRectF &r, qreal radius)
{
    // Each arc belongs to a circle centred on a corner of the rectangle. Qt counts the angles
    // counter-clockwise from three o'clock, and each arc starts where the line before it ends, so
    // no extra segment appears. radius must not exceed half the shorter side.
    QPainterPath path(QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - radius, r.top() - radius, 2 * radius, 2 * radius), 180, 90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - radius, r.bottom() - radius, 2 * radius, 2 * radius), 90, 90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left() - radius, r.bottom() - radius, 2 * radius, 2 * radius), 0, 90);
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left() - radius, r.top() - radius, 2 * radius, 2 * radius), 270, 90);
    path.closeSubpath();
    return path;
}

// lineScale thickens the lines, for thumbnails where hairlines would vanish.
QImage frame(FrameStyle style, const QColor &ink, qreal lineScale)
{
    // Distance from the canvas border to the middle of the outermost line. It has to exceed half
    // the thickest line, and with lineScale 3.2 the Double frame still needs only 16.
    const qreal edge = 22;
    const QRectF outer = frameCanvas.adjusted(edge, edge, -edge, -edge);
    Art art;
    switch (style) {
    case FrameStyle::Thin:
        fill(art, stroked(roundedRect(outer, 0), 6 * lineScale), ink);
        break;
    case FrameStyle::Double: {
        const qreal thick = 10 * lineScale, thin = 3.5 * lineScale;
        fill(art, stroked(roundedRect(outer, 0), thick), ink);
        // Half of each line plus a gap that grows with lineScale, so the two lines do not merge in
        // thumbnails. This gives 5 + 14 + 1.75 = 20.75 at scale 1 and 66.4 at 3.2.
        const qreal inset = thick / 2 + 14 * lineScale + thin / 2;
        fill(art, stroked(roundedRect(outer.adjusted(inset, inset, -inset, -inset), 0), thin), ink);
        break;
    }
    case FrameStyle::Rounded:
        fill(art, stroked(roundedRect(outer, 60), 7 * lineScale), ink);
        break;
    case FrameStyle::Corners: {
        const QRectF r = outer.adjusted(14, 14, -14, -14);
        const qreal arm = 150;
        // Four separate open lines, each started by its own moveTo(). Leaving one out would
        // connect two corners across the picture.
        QPainterPath marks;
        marks.moveTo(r.left(), r.top() + arm);
        marks.lineTo(r.topLeft());
        marks.lineTo(r.left() + arm, r.top());
        marks.moveTo(r.right() - arm, r.top());
        marks.lineTo(r.topRight());
        marks.lineTo(r.right(), r.top() + arm);
        marks.moveTo(r.right(), r.bottom() - arm);
        marks.lineTo(r.bottomRight());
        marks.lineTo(r.right() - arm, r.bottom());
        marks.moveTo(r.left() + arm, r.bottom());
        marks.lineTo(r.bottomLeft());
        marks.lineTo(r.left(), r.bottom() - arm);
        // Square caps lengthen each arm by half the line width, and the mitre join keeps the
        // corner itself sharp.
        fill(art, stroked(marks, 12 * lineScale, Qt::MiterJoin, Qt::SquareCap), ink);
        break;
    }
    case FrameStyle::Classic: {
        fill(art, stroked(roundedRect(outer, 0), 3 * lineScale), ink);
        const qreal inset = 26;
        fill(art, stroked(notchedRect(outer.adjusted(inset, inset, -inset, -inset), 44), 6 * lineScale), ink);
        // The same rectangle as the notched one, so the dots sit at the centres of the notches.
        // Even at lineScale 3.2 a dot has a radius of 28.8 and stays clear of the curve at 44,
        // whose line reaches in to 34.4.
        const QRectF dots = outer.adjusted(inset, inset, -inset, -inset);
        for (const QPointF corner : {dots.topLeft(), dots.topRight(), dots.bottomLeft(), dots.bottomRight()})
            fill(art, circle(corner, 9 * lineScale), ink);
        break;
    }
    }
    // One unit is one pixel here, and the image is always 1500 x 1000 whatever the style.
    return paint(art, frameCanvas, frameCanvas.size().toSize());
}

// ---------------------------------------------------------------------------
// Ribbons: a band across the top right corner, to be placed flush with it.

QImage ribbon(const QString &label, const QColor &band, const QColor &ink, bool knockOut)
{
    const qreal side = 1200;
    // Where the band's edges meet the top and the right edge, measured from the corner.
    const qreal near = 0.50 * side, far = 0.93 * side;
    // How far the band runs past the image, so that its slanted ends are clipped by the border and
    // do not show.
    const qreal over = 60;
    // A 45 degree line that crosses the top and the right border at the distance from, measured
    // from the corner. For 600 it runs from (540, -60) to (1260, 660), and so through (600, 0) and
    // (1200, 600).
    auto bandEdge = [&](qreal from) {
        return std::pair {QPointF(side - from - over, -over), QPointF(side + over, from + over)};
    };
    const auto [n1, n2] = bandEdge(near);
    const auto [f1, f2] = bandEdge(far);
    QPainterPath bandPath(n1);
    bandPath.lineTo(n2);
    bandPath.lineTo(f2);
    bandPath.lineTo(f1);
    bandPath.closeSubpath();

    Art art;
    fill(art, bandPath, band);
    // Sends stitching and label to the same treatment: painted in ink, or cut out of the band so
    // the photo shows through. In the second case ink has no effect.
    const auto mark = [&](const QPainterPath &path) { knockOut ? cut(art, path) : fill(art, path, ink); };

    // Stitching along both edges.
    const qreal stitchInset = 0.035 * side;
    // The inset is measured along the image border like near and far, so the distance across the
    // band is smaller by the square root of two.
    for (const qreal from : {near + stitchInset, far - stitchInset}) {
        const auto [a, b] = bandEdge(from);
        mark(stroked(line(a, b), 5, Qt::MiterJoin, Qt::FlatCap, {5, 3}));
    }

    // near and far are measured along the border, and dividing by the square root of two gives the
    // width straight across the band: 516 becomes about 365.
    const qreal bandWidth = (far - near) / std::sqrt(2.0);
    const qreal middle = (near + far) / 2;
    QPainterPath text = textPath(label, face(sans, 200, QFont::Bold), 200 * 0.12);
    const QRectF box = text.boundingRect();
    // Length of the inner stitch line between the two borders, the shorter of the two, with a
    // fifth kept free: 642 * 1.414 * 0.80 is about 726.
    const qreal usable = (near + stitchInset) * std::sqrt(2.0) * 0.80;
    // The label takes a third of the band's width unless it would become too long, in which case
    // its length sets the size.
    const qreal scale = std::min(bandWidth * 0.34 / box.height(), usable / box.width());
    QTransform transform;
    // The midpoint of the band's centre line. With middle at 858 that line runs from (342, 0) to
    // (1200, 858), so the label is centred on (771, 429).
    transform.translate(side - middle / 2, middle / 2);
    // Positive angles turn clockwise on the screen, so the label runs downwards to the right along
    // the band.
    transform.rotate(45);
    transform.scale(scale, scale);
    transform.translate(-box.center().x(), -box.center().y());
    mark(transform.map(text));

    // Painted on the exact square without a margin, because the band has to reach the image border
    // to sit flush in the corner of a photo.
    return paint(art, QRectF(0, 0, side, side), QSize(int(side), int(side)));
}

// ---------------------------------------------------------------------------
// Marks

QImage camera(const QColor &ink)
{
    const QRectF body(0, 190, 1200, 700);
    QPainterPath shape = roundedRect(body, 120);
    // The prism housing on top.
    QPainterPath prism;
    prism.moveTo(380, 230);
    prism.lineTo(470, 60);
    prism.quadTo(480, 40, 505, 40);
    prism.lineTo(695, 40);
    prism.quadTo(720, 40, 730, 60);
    prism.lineTo(820, 230);
    prism.closeSubpath();
    QPainterPath button = roundedRect(QRectF(130, 130, 170, 90), 24);

    const QPointF lens(600, 560);
    Art art;
    // Body, prism and button are filled first and overlap into one silhouette. The lens is then
    // worked into it from the outside in.
    fill(art, shape, ink);
    fill(art, prism, ink);
    fill(art, button, ink);
    // Alternating cuts and fills leave a clear ring from 300 to 248, a solid ring from 248 to 168
    // and an open centre. The order matters, as each step works on the result of the one before.
    cut(art, circle(lens, 300));
    fill(art, circle(lens, 248), ink);
    cut(art, circle(lens, 168));
    // A glint on the glass.
    QPainterPath glint;
    // A short arc at the upper left, 118 from the lens centre and so inside the clear opening of
    // 168. It is filled after the cut, or it would be removed with it.
    glint.arcMoveTo(QRectF(lens.x() - 118, lens.y() - 118, 236, 236), 110);
    glint.arcTo(QRectF(lens.x() - 118, lens.y() - 118, 236, 236), 110, 50);
    fill(art, stroked(glint, 26, Qt::RoundJoin, Qt::RoundCap), ink);
    cut(art, roundedRect(QRectF(950, 290, 130, 64), 20));
    return render(art, 1200, 0, 0.02);
}

// An iris of six solid blades inside a rim: the blades are a disc with the
// seams between them and the opening in the middle cut away.
QImage aperture(const QColor &ink)
{
    const qreal radius = 560, rim = 46, gap = 30;
    const QPointF centre(0, 0);
    Art art;
    // The rim is 46 wide with its outer edge at 560. The disc below ends at 484, which leaves a
    // clear gap of 30.
    fill(art, ring(centre, radius - rim / 2, rim), ink);
    fill(art, circle(centre, radius - rim - gap), ink);

    // Distance from the centre to the corners of the hexagonal opening, 168 units.
    const qreal opening = radius * 0.30;
    QPainterPath hexagon;
    for (int i = 0; i < 6; ++i) {
        // Corners lie 60 degrees apart, and starting at 15 degrees gives the opening a slight
        // turn.
        const qreal a = pi / 12 + i * pi / 3, b = a + pi / 3;
        const QPointF from(opening * std::cos(a), opening * std::sin(a));
        const QPointF through(opening * std::cos(b), opening * std::sin(b));
        // The unit vector along this side of the hexagon. Each seam continues a side past the next
        // corner, which gives the blades their swirl.
        const QPointF direction
            = (through - from) / std::hypot(through.x() - from.x(), through.y() - from.y());
        // Twice the radius, 1120 units, takes the seam well beyond the rim from any corner.
        cut(art, stroked(line(from, from + direction * radius * 2), gap));
        // The hexagon is collected in the same loop and cut afterwards, so the seams and the
        // opening share their corners.
        i == 0 ? hexagon.moveTo(from) : hexagon.lineTo(from);
    }
    hexagon.closeSubpath();
    cut(art, hexagon);
    // The seams run on past the blades; put back the rim they crossed.
    fill(art, ring(centre, radius - rim / 2, rim), ink);
    return render(art, 1200, 0, 0.01);
}

QPainterPath arrowHead(QPointF tip, qreal angleDegrees, qreal arm, qreal spread)
{
    // angleDegrees is the direction the arrow points in, counter-clockwise as Qt gives it. The
    // barbs start from the opposite direction, spread degrees to either side, and the sines are
    // negated because y grows downwards.
    const qreal back = (angleDegrees + 180) * pi / 180;
    const qreal s = spread * pi / 180;
    QPainterPath head(tip + arm * QPointF(std::cos(back + s), -std::sin(back + s)));
    // One open line from barb to tip to barb, so that the stroke forms a proper join at the tip.
    head.lineTo(tip);
    head.lineTo(tip + arm * QPointF(std::cos(back - s), -std::sin(back - s)));
    return head;
}

QImage curvedArrow(const QColor &ink)
{
    QPainterPath curve(QPointF(0, 620));
    curve.cubicTo(QPointF(80, 260), QPointF(520, 60), QPointF(1000, 170));
    const qreal weight = 50;
    Art art;
    fill(art, stroked(curve, weight, Qt::RoundJoin, Qt::RoundCap), ink);
    // The tip repeats the end point of the curve, and the two must change together.
    // angleAtPercent(1) gives the curve's final direction, so the head follows a change of the
    // curve by itself.
    fill(art,
        stroked(arrowHead(QPointF(1000, 170), curve.angleAtPercent(1), 230, 38), weight, Qt::RoundJoin,
            Qt::RoundCap),
        ink);
    return render(art, 1200, 0, 0.03);
}

QImage straightArrow(const QColor &ink)
{
    const qreal weight = 46;
    Art art;
    fill(art, stroked(line(QPointF(0, 0), QPointF(1100, 0)), weight, Qt::RoundJoin, Qt::RoundCap), ink);
    fill(art, stroked(arrowHead(QPointF(1100, 0), 0, 250, 36), weight, Qt::RoundJoin, Qt::RoundCap), ink);
    return render(art, 1200, 0, 0.03);
}

// ---------------------------------------------------------------------------
// The library

struct StickerDefinition
{
    // Becomes the file name of both the picture and its thumbnail, so it has to be unique in the
    // library.
    QString name;
    Tone tone;
    // Called when the sticker is written and not when the library is built. Only the frames use
    // the line scale.
    std::function<QImage(qreal lineScale)> draw;
    // At 1 the thumbnail is made from the full picture. Any other value has the sticker drawn a
    // second time with that scale.
    qreal thumbnailLineScale = 1;
};

std::vector<StickerDefinition> library()
{
    std::vector<StickerDefinition> stickers;
    // Wraps a drawing without parameters so that it fits the common signature and ignores the line
    // scale.
    auto add = [&](const char *name, Tone tone, std::function<QImage()> draw) {
        stickers.push_back({QString::fromLatin1(name), tone, [draw](qreal) { return draw(); }});
    };
    // A frame 1500 wide shrinks to 128 pixels in the thumbnail, where a line of 6 would be half a
    // pixel thin. The scale of 3.2 makes it about 1.6 pixels.
    auto addFrame = [&](const char *name, Tone tone, FrameStyle style, QColor ink) {
        stickers.push_back({QString::fromLatin1(name), tone,
            [style, ink](qreal lineScale) { return frame(style, ink, lineScale); }, 3.2});
    };
    // The alpha values make both plates translucent, with the dark one letting more of the photo
    // through.
    const QColor darkPlate(20, 20, 22, 150), lightPlate(255, 255, 255, 205);

    add("copyright-seal-white", Tone::Light, [] { return copyrightSeal(paperWhite); });
    add("copyright-seal-dark", Tone::Dark, [] { return copyrightSeal(softBlack); });
    add("copyright-badge-white", Tone::Light, [] { return copyrightBadge(paperWhite); });
    add("copyright-badge-dark", Tone::Dark, [] { return copyrightBadge(softBlack); });
    add("copyright-badge-solid-white", Tone::Light, [] { return copyrightBadgeSolid(paperWhite); });
    add("copyright-badge-solid-dark", Tone::Dark, [] { return copyrightBadgeSolid(softBlack); });
    // The plates capture by value because the two colours are local to this function and the
    // lambdas outlive it.
    add("copyright-plate-dark", Tone::Dark, [=] { return copyrightPlate(darkPlate, paperWhite); });
    add("copyright-plate-light", Tone::Light, [=] { return copyrightPlate(lightPlate, softBlack); });
    add("copyright-symbol-white", Tone::Light, [] { return copyrightSymbol(paperWhite); });
    add("copyright-symbol-dark", Tone::Dark, [] { return copyrightSymbol(softBlack); });

    // Each stamp has a seed of its own, so the wear of the white and the coloured version of a
    // word differs.
    add("stamp-sample-red", Tone::Dark, [] { return stamp(QStringLiteral("SAMPLE"), stampRed, -7, 11); });
    add("stamp-sample-white", Tone::Light,
        [] { return stamp(QStringLiteral("SAMPLE"), paperWhite, -7, 12); });
    add("stamp-proof-red", Tone::Dark, [] { return stamp(QStringLiteral("PROOF"), stampRed, -6, 13); });
    add("stamp-proof-white", Tone::Light, [] { return stamp(QStringLiteral("PROOF"), paperWhite, -6, 14); });
    add("stamp-draft-blue", Tone::Dark, [] { return stamp(QStringLiteral("DRAFT"), stampBlue, -5, 15); });
    add("stamp-draft-white", Tone::Light, [] { return stamp(QStringLiteral("DRAFT"), paperWhite, -5, 16); });
    add("stamp-confidential-red", Tone::Dark,
        [] { return stamp(QStringLiteral("CONFIDENTIAL"), stampRed, -4, 17); });
    add("stamp-confidential-white", Tone::Light,
        [] { return stamp(QStringLiteral("CONFIDENTIAL"), paperWhite, -4, 18); });

    add("signature-photography-white", Tone::Light,
        [] { return signature(QStringLiteral("Photography"), QString(), paperWhite); });
    add("signature-photography-dark", Tone::Dark,
        [] { return signature(QStringLiteral("Photography"), QString(), softBlack); });
    add("signature-fine-art-white", Tone::Light,
        [] { return signature(QStringLiteral("Fine Art"), QStringLiteral("PHOTOGRAPHY"), paperWhite); });
    add("signature-fine-art-dark", Tone::Dark,
        [] { return signature(QStringLiteral("Fine Art"), QStringLiteral("PHOTOGRAPHY"), softBlack); });
    add("signature-limited-edition-white", Tone::Light, [] {
        return signature(QStringLiteral("Limited Edition"), QStringLiteral("ORIGINAL PRINT"), paperWhite);
    });
    add("signature-limited-edition-dark", Tone::Dark, [] {
        return signature(QStringLiteral("Limited Edition"), QStringLiteral("ORIGINAL PRINT"), softBlack);
    });

    addFrame("frame-thin-white", Tone::Light, FrameStyle::Thin, paperWhite);
    addFrame("frame-thin-dark", Tone::Dark, FrameStyle::Thin, softBlack);
    addFrame("frame-double-white", Tone::Light, FrameStyle::Double, paperWhite);
    addFrame("frame-double-dark", Tone::Dark, FrameStyle::Double, softBlack);
    addFrame("frame-rounded-white", Tone::Light, FrameStyle::Rounded, paperWhite);
    addFrame("frame-corners-white", Tone::Light, FrameStyle::Corners, paperWhite);
    addFrame("frame-corners-dark", Tone::Dark, FrameStyle::Corners, softBlack);
    addFrame("frame-classic-white", Tone::Light, FrameStyle::Classic, paperWhite);

    add("ribbon-sample-red", Tone::Dark,
        [] { return ribbon(QStringLiteral("SAMPLE"), stampRed, paperWhite, false); });
    add("ribbon-proof-dark", Tone::Dark,
        [] { return ribbon(QStringLiteral("PROOF"), softBlack, paperWhite, false); });
    add("ribbon-preview-gold", Tone::Dark,
        [] { return ribbon(QStringLiteral("PREVIEW"), ribbonGold, paperWhite, false); });
    // The label is cut out of the white band, so the dark ink passed here is not painted.
    add("ribbon-copyright-white", Tone::Light,
        [] { return ribbon(QStringLiteral("© COPYRIGHT"), paperWhite, softBlack, true); });

    add("mark-camera-white", Tone::Light, [] { return camera(paperWhite); });
    add("mark-camera-dark", Tone::Dark, [] { return camera(softBlack); });
    add("mark-aperture-white", Tone::Light, [] { return aperture(paperWhite); });
    add("mark-aperture-dark", Tone::Dark, [] { return aperture(softBlack); });
    add("mark-arrow-curved-white", Tone::Light, [] { return curvedArrow(paperWhite); });
    add("mark-arrow-curved-dark", Tone::Dark, [] { return curvedArrow(softBlack); });
    add("mark-arrow-white", Tone::Light, [] { return straightArrow(paperWhite); });
    add("mark-arrow-dark", Tone::Dark, [] { return straightArrow(softBlack); });
    return stickers;
}

// The sticker on a rounded tile that shows it against the library's light grey.
QImage thumbnail(const QImage &sticker, Tone tone)
{
    constexpr int side = 160, inset = 16;
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // One pixel stays free around the tile. The further half pixel taken off when drawing lets the
    // one-pixel outline fall on whole pixels.
    const QRectF plate(1, 1, side - 2, side - 2);
    if (tone == Tone::Light) {
        QLinearGradient shade(0, 0, 0, side);
        shade.setColorAt(0, QColor(92, 98, 106));
        shade.setColorAt(1, QColor(58, 62, 68));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
    } else {
        painter.setPen(QPen(QColor(0, 0, 0, 30), 1));
        painter.setBrush(QColor(253, 253, 253));
    }
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    // The sticker has to fit into 128 x 128 with its proportions kept: 1500 x 1000 becomes 128 x
    // 85.
    const QSize fitted = sticker.size().scaled(side - 2 * inset, side - 2 * inset, Qt::KeepAspectRatio);
    // Halving steps first keep fine lines from breaking up in one large step.
    QImage small = sticker;
    // A width of 1500 goes through 750 and 375 to about 188, which is less than twice 128, and the
    // last step does the rest. A sticker that is already small skips the loop.
    while (small.width() > 2 * fitted.width())
        small = small.scaled(small.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    small = small.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Dividing by 2.0 keeps the half pixel when the free space is odd, so the sticker is truly
    // centred.
    painter.drawImage(QPointF((side - fitted.width()) / 2.0, (side - fitted.height()) / 2.0), small);
    return tile;
}

// ---------------------------------------------------------------------------
// Profile preview backdrop: a soft-focus landscape at dusk, muted so that
// both white and dark watermarks read on it.

QPainterPath hills(qreal width, qreal height, qreal baseline, qreal amplitude, qreal phase)
{
    // An area from the wavy ridge down to the bottom edge, with a point every four pixels. phase
    // shifts each of the three waves by a different amount, so other phases give other shapes and
    // not just a moved copy.
    QPainterPath path(QPointF(0, height));
    for (int x = 0; x <= int(width); x += 4) {
        const qreal t = x / width;
        // The three weights add up to 1, so the ridge stays within amplitude of the baseline.
        const qreal y = baseline
            - amplitude
                * (0.55 * std::sin(2 * pi * (t * 1.3 + phase))
                    + 0.30 * std::sin(2 * pi * (t * 2.9 + phase * 1.7))
                    + 0.15 * std::sin(2 * pi * (t * 6.1 + phase * 2.3)));
        path.lineTo(x, y);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

QImage profileBackground()
{
    const QSize size(800, 600);
    // Border around the final picture that is cropped off after the blur, which keeps what happens
    // at the canvas edge out of the result. The canvas is 960 x 760.
    const int pad = 80;
    const QSizeF full(size.width() + 2 * pad, size.height() + 2 * pad);
    QImage canvas(full.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends this painter before canvas is used as the source of the blur.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal w = full.width(), h = full.height();
        // In canvas coordinates, border included: 80 + 600 * 0.58 = 428.
        const qreal horizon = pad + size.height() * 0.58;

        QLinearGradient sky(0, 0, 0, horizon);
        sky.setColorAt(0.0, QColor(104, 122, 144));
        sky.setColorAt(0.55, QColor(160, 168, 176));
        sky.setColorAt(1.0, QColor(222, 210, 190));
        // Covers the whole canvas, which also replaces the undefined pixels of the new image.
        painter.fillRect(QRectF(0, 0, w, h), sky);

        // Laid over the sky before any hills are drawn, so the hills hide its lower part.
        QRadialGradient glow(QPointF(pad + size.width() * 0.70, horizon - 30), size.width() * 0.55);
        glow.setColorAt(0.0, QColor(255, 236, 204, 170));
        glow.setColorAt(0.35, QColor(250, 222, 186, 70));
        glow.setColorAt(1.0, QColor(250, 222, 186, 0));
        painter.fillRect(QRectF(0, 0, w, h), glow);

        painter.setBrush(QColor(150, 158, 170));
        // The three layers go from back to front. Each has a lower baseline and covers the foot of
        // the one before.
        painter.drawPath(hills(w, h, horizon + 6, 26, 0.10));
        painter.setBrush(QColor(118, 126, 134));
        painter.drawPath(hills(w, h, horizon + 46, 34, 0.47));

        QLinearGradient meadow(0, horizon + 70, 0, h);
        meadow.setColorAt(0.0, QColor(98, 102, 92));
        meadow.setColorAt(1.0, QColor(56, 58, 54));
        painter.setBrush(meadow);
        painter.drawPath(hills(w, h, horizon + 112, 20, 0.81));
    }

    QImage soft = canvas;
    // Tracks where the old origin lies in the blurred image. If a pass reports a left edge of -k,
    // the content has moved by k, and three such passes add up to 3k.
    int offset = 0;
    for (int pass = 0; pass < 3; ++pass) {
        const KQBlurredImage blurred = KQBoxBlur(soft, 19);
        soft = blurred.image;
        offset -= blurred.extent.left();
    }
    // Cuts out the middle without the border. The one offset serves both axes, which needs the
    // blur to extend the image by the same amount on the left and at the top. RGB32 gives the
    // opaque pixels that the JPEG and the grain below expect.
    QImage result = soft.copy(pad + offset, pad + offset, size.width(), size.height())
                        .convertToFormat(QImage::Format_RGB32);

    QPainter painter(&result);
    // The centre stays untouched up to 55 percent of the radius of 520, which is 286 pixels. The
    // corners are 500 pixels out and get close to the full darkening.
    QRadialGradient vignette(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() * 0.65);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 70));
    painter.fillRect(result.rect(), vignette);
    // The painter must be finished before the pixels are changed directly through scanLine().
    painter.end();

    // Fine grain keeps the gradients from banding in the JPEG.
    QRandomGenerator random(3);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // From -3 to 3, the same for all three channels, so only the brightness varies.
            const int n = int(random.bounded(7)) - 3;
            row[x] = qRgb(std::clamp(qRed(row[x]) + n, 0, 255), std::clamp(qGreen(row[x]) + n, 0, 255),
                std::clamp(qBlue(row[x]) + n, 0, 255));
        }
    }
    return result;
}

// ---------------------------------------------------------------------------

// Straight (not premultiplied) alpha in the file, at the strongest compression.
bool savePng(const QImage &image, const QString &path)
{
    return image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 0);
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which reads the variable when it loads its platform
    // plugin. With offscreen no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Qt has taken its own options out of argc by now, so only the folder should be left.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ovelin-make-stickers <resources folder>\n");
        return 2;
    }
    // All fonts are checked before the first file is written. Qt would otherwise replace a missing
    // family without notice and the pictures would change.
    for (const char *family : {sans, sansNarrow, gothic, script}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            std::fprintf(
                stderr, "ovelin-make-stickers: font family \"%s\" is missing (fonts-urw-base35)\n", family);
            return 1;
        }
    }

    const QDir resources(QString::fromLocal8Bit(argv[1]));
    const QString stickerFolder = resources.filePath(QStringLiteral("Stickers"));
    const QString thumbnailFolder = resources.filePath(QStringLiteral("StickerList"));
    // mkpath() also succeeds when the folder already exists, so the tool can be run again over
    // earlier results.
    if (!QDir().mkpath(stickerFolder) || !QDir().mkpath(thumbnailFolder)) {
        std::fprintf(stderr, "ovelin-make-stickers: cannot create the folders in %s\n", argv[1]);
        return 1;
    }

    qint64 total = 0;
    // File names of this run. They serve for the count at the end and for finding files that do
    // not belong to the library.
    QSet<QString> written;
    for (const StickerDefinition &sticker : library()) {
        const QString file = sticker.name + QStringLiteral(".png");
        const QString stickerPath = stickerFolder + QLatin1Char('/') + file;
        const QString thumbnailPath = thumbnailFolder + QLatin1Char('/') + file;
        const QImage image = sticker.draw(1);
        // Frames are drawn again with thicker lines, the others reuse the picture at hand.
        const QImage thumbnailSource
            = sticker.thumbnailLineScale == 1 ? image : sticker.draw(sticker.thumbnailLineScale);
        // The thumbnail is drawn and saved only after the sticker itself was written. The first
        // failure ends the run and leaves the earlier files in place.
        if (!savePng(image, stickerPath)
            || !savePng(thumbnail(thumbnailSource, sticker.tone), thumbnailPath)) {
            std::fprintf(stderr, "ovelin-make-stickers: cannot write %s\n", qPrintable(stickerPath));
            return 1;
        }
        written.insert(file);
        // Read back from the disk, so it must follow both saves. The total covers the thumbnails,
        // while the line printed next shows the sticker alone.
        total += fileSize(stickerPath) + fileSize(thumbnailPath);
        std::printf("%-36s %5d x %-5d %7lld bytes\n", qPrintable(file), image.width(), image.height(),
            fileSize(stickerPath));
    }

    const QString backgroundPath = resources.filePath(QStringLiteral("profileBackground.jpg"));
    if (!profileBackground().save(backgroundPath, "JPEG", 90)) {
        std::fprintf(stderr, "ovelin-make-stickers: cannot write %s\n", qPrintable(backgroundPath));
        return 1;
    }
    total += fileSize(backgroundPath);
    std::printf("%zu stickers and the profile backdrop, %lld bytes in all\n", size_t(written.size()), total);

    // Files left from an earlier set would break the pairing of pictures and
    // thumbnails by position; they are reported, not deleted.
    for (const QString &folder : {stickerFolder, thumbnailFolder})
        for (const QString &file : QDir(folder).entryList(QDir::Files))
            if (!written.contains(file))
                std::fprintf(stderr, "ovelin-make-stickers: %s/%s is not part of the library\n",
                    qPrintable(folder), qPrintable(file));
    // Leftover files are only a warning, so the tool still reports success.
    return 0;
}
