#include "text/KQTextLayout.h"

#include "text/KQPaintedArea.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A paint device of 72 dots per inch, so that a font's point size is its
// size in layout units whatever the screen's resolution.
const QPaintDevice *pointDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = int(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Outlines are drawn unhinted, so the layout must not be hinted either:
// positions then scale exactly with the painter.
QFont layoutFont(const QFont &font)
{
    QFont f(font, pointDevice());
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor orDefault(const QColor &color, const QColor &fallback)
{
    return color.isValid() ? color : fallback;
}

struct Span
{
    int from = 0;
    int length = 0;
    KQTextStyle attributes;
};

struct Bar
{
    QRectF rect;
    QColor color;
};

struct Glyph
{
    QPainterPath outline;
    QRectF bounds;
};

// What one attribute span of one line draws: glyphs holds every outline of
// glyphList in one path.
struct Piece
{
    QPainterPath glyphs;
    QList<Glyph> glyphList;
    KQTextStyle attributes;
    double pointSize = 0;
    QList<Bar> underlines;
    QList<Bar> strikethroughs;
};

// The bars of one decoration style: single, thick (twice the thickness) or
// double (two single bars with a gap of one thickness).
void addBars(
    QList<Bar> &bars, int style, double left, double right, double y, double thickness, const QColor &color)
{
    if (style == 0 || right <= left)
        return;
    if ((style & 0xF) == 9) {
        bars << Bar {QRectF(left, y - thickness, right - left, thickness), color}
             << Bar {QRectF(left, y + thickness, right - left, thickness), color};
    } else {
        const double t = (style & 0xF) == 2 ? thickness * 2 : thickness;
        bars << Bar {QRectF(left, y - t / 2, right - left, t), color};
    }
}

// A line of at most maximumLineLength characters: a longer one keeps its
// start and ends in "…", which takes the attributes of the character it
// stands in for.
QString cappedLine(QStringView line)
{
    if (line.size() <= KQTextLayout::maximumLineLength)
        return line.toString();
    qsizetype cut = KQTextLayout::maximumLineLength - 1;
    if (line.at(cut).isLowSurrogate())
        --cut;
    return line.first(cut).toString() + QChar(0x2026);
}

} // namespace

struct KQTextLayout::Data
{
    QSizeF usedSize;
    QRectF inkBounds;
    double largestPointSize = 0;
    QList<Piece> pieces;
};

KQTextLayout::KQTextLayout(const KQTextStorage &text)
    : d(std::make_unique<Data>())
{
    // The string laid out and its attribute spans; a token shows its name.
    QString string;
    QList<Span> spans;
    for (const KQTextStorageRun &run : text.runs()) {
        const QString shown = run.isToken() ? QStringLiteral("{%1}").arg(run.token->name()) : run.text;
        if (shown.isEmpty())
            continue;
        spans.append({int(string.size()), int(shown.size()), run.attributes});
        string += shown;
        d->largestPointSize = std::max(d->largestPointSize, run.attributes.font.pointSizeF());
    }
    if (spans.isEmpty())
        return;

    struct LaidOutLine
    {
        std::unique_ptr<QTextLayout> layout;
        int start = 0;
        double width = 0;
    };
    std::vector<LaidOutLine> lines;
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);

    double y = 0;
    int start = 0;
    while (true) {
        const int end = int(string.indexOf(QChar(0x000A), start));
        const int stop = end < 0 ? int(string.size()) : end;
        // The font of the line: that of its first character, or of the one
        // before an empty line.
        const int fontIndex = std::clamp(stop > start ? start : start - 1, 0, int(string.size()) - 1);
        const auto owner = std::find_if(spans.cbegin(), spans.cend(),
            [&](const Span &s) { return fontIndex >= s.from && fontIndex < s.from + s.length; });
        auto layout
            = std::make_unique<QTextLayout>(cappedLine(QStringView(string).sliced(start, stop - start)),
                layoutFont(owner->attributes.font), pointDevice());
        layout->setTextOption(option);
        QList<QTextLayout::FormatRange> formats;
        for (const Span &s : spans) {
            const int from = std::max(s.from, start), to = std::min(s.from + s.length, stop);
            if (from >= to)
                continue;
            QTextCharFormat format;
            format.setFont(layoutFont(s.attributes.font), QTextCharFormat::FontPropertiesAll);
            formats.append({from - start, to - from, format});
        }
        layout->setFormats(formats);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(1e7);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        const double width = line.isValid() ? line.naturalTextWidth() : 0;
        lines.push_back({std::move(layout), start, width});
        if (end < 0)
            break;
        start = end + 1;
    }

    double widest = 0;
    for (const LaidOutLine &l : lines)
        widest = std::max(widest, l.width);
    d->usedSize = QSizeF(widest, y);

    for (LaidOutLine &l : lines) {
        const double shift = text.alignment() == KQTextAlignmentRight ? widest - l.width
            : text.alignment() == KQTextAlignmentCenter               ? (widest - l.width) / 2
                                                                      : 0;
        QTextLine line = l.layout->lineAt(0);
        if (!line.isValid())
            continue;
        line.setPosition(QPointF(shift, line.y()));
        const int length = l.layout->text().size();
        for (const Span &s : spans) {
            const int from = std::max(s.from, l.start), to = std::min(s.from + s.length, l.start + length);
            if (from >= to)
                continue;
            Piece piece;
            piece.attributes = s.attributes;
            piece.pointSize = s.attributes.font.pointSizeF();
            for (const QGlyphRun &run : line.glyphRuns(from - l.start, to - from)) {
                const QRawFont font = run.rawFont();
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                    const QPainterPath outline = font.pathForGlyph(indexes.at(i)).translated(positions.at(i));
                    piece.glyphs.addPath(outline);
                    piece.glyphList.append({outline, outline.boundingRect()});
                }
            }
            const QFontMetricsF metrics(layoutFont(s.attributes.font), pointDevice());
            const double left = line.cursorToX(from - l.start), right = line.cursorToX(to - l.start);
            const double baseline = line.y() + line.ascent();
            const double thickness = metrics.lineWidth() > 0 ? metrics.lineWidth() : piece.pointSize / 20;
            const QColor foreground = orDefault(s.attributes.foregroundColor, Qt::black);
            addBars(piece.underlines, s.attributes.underlineStyle, std::min(left, right),
                std::max(left, right), baseline + metrics.underlinePos(), thickness,
                orDefault(s.attributes.underlineColor, foreground));
            addBars(piece.strikethroughs, s.attributes.strikethroughStyle, std::min(left, right),
                std::max(left, right), baseline - metrics.strikeOutPos(), thickness,
                orDefault(s.attributes.strikethroughColor, foreground));
            d->inkBounds |= piece.glyphs.boundingRect();
            for (const Bar &bar : piece.underlines + piece.strikethroughs)
                d->inkBounds |= bar.rect;
            d->pieces.append(std::move(piece));
        }
    }
}

KQTextLayout::~KQTextLayout() = default;

QSizeF KQTextLayout::usedSize() const
{
    return d->usedSize;
}

QRectF KQTextLayout::inkBounds() const
{
    return d->inkBounds;
}

double KQTextLayout::largestPointSize() const
{
    return d->largestPointSize;
}

namespace {

QPen outlinePen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The outlines of piece in device coordinates, for a pass that reaches
// margin beyond them: all of them, or, when they reach beyond what the
// painter can change (a long line mostly off the surface), only the glyphs
// that reach into it. A glyph wholly outside changes no pixel inside, and the
// rasteriser's work then follows the surface, not the line.
QPainterPath outlinesInDevice(const QPainter &painter, const Piece &piece, double margin)
{
    const QTransform toDevice = painter.combinedTransform();
    const KQPaintedArea painted = KQPaintedAreaOf(painter);
    const QRectF reach = toDevice.mapRect(painted.area) & painted.onDevice;
    const auto grown = [&](const QRectF &bounds) {
        return toDevice.mapRect(bounds).adjusted(-margin, -margin, margin, margin);
    };
    if (reach.contains(grown(piece.glyphs.boundingRect())))
        return toDevice.map(piece.glyphs);
    QPainterPath seen;
    for (const Glyph &glyph : piece.glyphList) {
        if (grown(glyph.bounds).intersects(reach))
            seen.addPath(glyph.outline);
    }
    return toDevice.map(seen);
}

// The raster engine fills and strokes curves several times faster when they
// come in device coordinates than when it has to scale them itself, so the
// outlines are mapped first and drawn untransformed.
void fillInDevice(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    const QTransform toDevice = painter.combinedTransform();
    painter.save();
    painter.resetTransform();
    painter.fillPath(toDevice.map(path), color);
    painter.restore();
}

void fillInDevice(QPainter &painter, const Piece &piece, const QColor &color)
{
    const QPainterPath outlines = outlinesInDevice(painter, piece, 2);
    painter.save();
    painter.resetTransform();
    painter.fillPath(outlines, color);
    painter.restore();
}

void strokeInDevice(QPainter &painter, const QPainterPath &path, QPen pen)
{
    const QTransform toDevice = painter.combinedTransform();
    pen.setWidthF(pen.widthF() * std::sqrt(std::fabs(toDevice.determinant())));
    if (!(pen.widthF() > 0))
        return;
    painter.save();
    painter.resetTransform();
    painter.strokePath(toDevice.map(path), pen);
    painter.restore();
}

void strokeInDevice(QPainter &painter, const Piece &piece, QPen pen)
{
    pen.setWidthF(pen.widthF() * std::sqrt(std::fabs(painter.combinedTransform().determinant())));
    if (!(pen.widthF() > 0))
        return;
    const QPainterPath outlines = outlinesInDevice(painter, piece, pen.widthF() + 2);
    painter.save();
    painter.resetTransform();
    painter.strokePath(outlines, pen);
    painter.restore();
}

} // namespace

void KQTextLayout::drawText(QPainter &painter) const
{
    for (const Piece &piece : d->pieces) {
        const KQTextStyle &a = piece.attributes;
        const QColor foreground = orDefault(a.foregroundColor, Qt::black);
        if (a.strokeWidth <= 0)
            fillInDevice(painter, piece, foreground);
        if (a.strokeWidth != 0)
            strokeInDevice(painter, piece,
                outlinePen(
                    orDefault(a.strokeColor, foreground), std::fabs(a.strokeWidth) / 100 * piece.pointSize));
        for (const Bar &bar : piece.underlines + piece.strikethroughs)
            painter.fillRect(bar.rect, bar.color);
    }
}

void KQTextLayout::drawStroke(QPainter &painter, double widthPercent, const QColor &color) const
{
    for (const Piece &piece : d->pieces) {
        const QPen pen = outlinePen(color, widthPercent / 100 * piece.pointSize);
        if (pen.widthF() > 0)
            strokeInDevice(painter, piece, pen);
        for (const Bar &bar : piece.underlines + piece.strikethroughs) {
            QPainterPath path;
            path.addRect(bar.rect);
            fillInDevice(painter, path, color);
            if (pen.widthF() > 0)
                strokeInDevice(painter, path, pen);
        }
    }
}
