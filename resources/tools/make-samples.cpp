// ovelin-make-samples: draws the sample photos of `make demo` and the demo logo.
//
//     ovelin-make-samples <resources folder>
//
// writes <folder>/samples/*.jpg (photo-like scenes drawn from gradients,
// fractal ridge lines and noise, with EXIF as a camera would write it: maker,
// model, lens, exposure, aperture, ISO, focal length, shooting date) and
// <folder>/logo.png (a transparent badge). Fixed random seeds: a second run
// gives the same pictures.

#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageWriter.h"

#include <QColorSpace>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// --- EXIF -------------------------------------------------------------------

// What a camera records about one shot.
struct Shot
{
    // The same for all samples unless a shot sets it; model, lens and date start empty and are
    // given by each call in main.
    QString make = QStringLiteral("Ovelin");
    QString model;
    QString lens;
    QString dateTime; // "yyyy:MM:dd HH:mm:ss"
    int exposureDenominator = 250; // 1/N s
    double fNumber = 8;
    int iso = 100;
    double focalLength = 35;
};

// A little-endian TIFF structure with IFD0 and an EXIF IFD: the form the
// metadata layer takes EXIF in.
class ExifBlock
{
public:
    // One directory entry before it is laid out. count is in units of the type, not bytes: one
    // RATIONAL has count 1 but eight bytes of value.
    struct Entry
    {
        quint16 tag;
        quint16 type; // 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 7 UNDEFINED
        quint32 count;
        QByteArray value; // little-endian bytes
    };

    // The closing zero byte belongs to the value and is counted, as TIFF asks: "Ovelin" has count
    // 7.
    static Entry ascii(quint16 tag, const QString &text)
    {
        const QByteArray bytes = text.toUtf8() + '\0';
        return {tag, 2, quint32(bytes.size()), bytes};
    }
    static Entry shortValue(quint16 tag, quint16 value) { return {tag, 3, 1, little(value)}; }
    static Entry longValue(quint16 tag, quint32 value) { return {tag, 4, 1, little(value)}; }
    // Eight bytes never fit into the entry itself, so a rational ends up in the data area behind
    // the table.
    static Entry rational(quint16 tag, quint32 numerator, quint32 denominator)
    {
        return {tag, 5, 1, little(numerator) + little(denominator)};
    }
    // Takes the bytes as given, with no zero added: "0232" is exactly four bytes and stays inside
    // its entry.
    static Entry undefined(quint16 tag, const QByteArray &bytes)
    {
        return {tag, 7, quint32(bytes.size()), bytes};
    }

    // IFD0 entries, then EXIF IFD entries, each sorted by tag.
    static QByteArray build(std::vector<Entry> ifd0, const std::vector<Entry> &exif)
    {
        // The EXIF pointer is filled in once IFD0's size is known.
        ifd0.push_back(longValue(0x8769, 0));
        // The length is passed because the literal contains zero bytes, at which the constructor
        // would otherwise stop. The header says little-endian, the number 42, and IFD0 at offset
        // 8.
        QByteArray block("II*\0\x08\0\0\0", 8);
        // The placeholder has the same size as the final pointer, so the sum holds after it is
        // filled in. For the alpine lake, IFD0 has 7 entries: 2 + 84 + 4 bytes of table and 94 of
        // data make 184, so the EXIF IFD starts at 192.
        const qsizetype exifStart = 8 + ifdSize(ifd0);
        // back() is still the pointer, as nothing is sorted here. It also ends the table, so IFD0
        // entries from the caller need tags below 0x8769.
        ifd0.back().value = little(quint32(exifStart));
        block += ifd(ifd0, 8);
        block += ifd(exif, quint32(exifStart));
        return block;
    }

private:
    // The width comes from the deduced type, two bytes for quint16 and four for quint32. That is
    // why the callers cast: a plain int would change the size of a SHORT.
    template<typename T> static QByteArray little(T value)
    {
        QByteArray bytes(sizeof(T), '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    static qsizetype dataSize(const std::vector<Entry> &entries)
    {
        // Counts only values that do not fit into four bytes, rounded up to an even length, so 7
        // bytes count as 8. This must match the padding in ifd(), or the EXIF pointer would miss
        // its target.
        qsizetype size = 0;
        for (const Entry &entry : entries)
            size += entry.value.size() > 4 ? (entry.value.size() + 1) / 2 * 2 : 0;
        return size;
    }

    // Two bytes for the entry count, twelve for each entry, four for the offset of the next IFD,
    // then the data.
    static qsizetype ifdSize(const std::vector<Entry> &entries)
    {
        return 2 + 12 * qsizetype(entries.size()) + 4 + dataSize(entries);
    }

    // One IFD at offset start: entries, no next IFD, then the values that do
    // not fit into four bytes.
    static QByteArray ifd(const std::vector<Entry> &entries, quint32 start)
    {
        QByteArray table = little(quint16(entries.size()));
        QByteArray data;
        // Offsets in TIFF count from the start of the whole block, so start is included. With 7
        // entries at offset 8 the data begins at 98.
        const quint32 dataStart = start + 2 + 12 * quint32(entries.size()) + 4;
        for (const Entry &entry : entries) {
            table += little(entry.tag) + little(entry.type) + little(entry.count);
            // A short value sits at the front of its four-byte field with zeros behind it: the
            // SHORT 1 becomes 01 00 00 00.
            if (entry.value.size() <= 4) {
                table += entry.value + QByteArray(4 - entry.value.size(), '\0');
            } else {
                // The offset is taken before the value is appended, while data.size() is still
                // where the value will start.
                table += little(quint32(dataStart + data.size()));
                data += entry.value;
                // TIFF wants values to start at even offsets, so an odd one gets a filler byte
                // that count does not include.
                if (data.size() % 2)
                    data += '\0';
            }
        }
        return table + little(quint32(0)) + data;
    }
};

QByteArray exifOf(const Shot &shot, QSize size)
{
    using E = ExifBlock;
    // Both lists are written in ascending tag order, since build() does not sort. Aperture and
    // focal length are stored in tenths, so 6.8 becomes 68/10; lround keeps a product just under a
    // whole number from being cut down. The exposure is 1 over the denominator, and the pixel size
    // comes from the image itself.
    return E::build(
        {E::ascii(0x010F, shot.make), E::ascii(0x0110, shot.model), E::shortValue(0x0112, 1),
            E::ascii(0x0131, QStringLiteral("ovelin-make-samples")), E::ascii(0x0132, shot.dateTime),
            E::ascii(0x8298, QStringLiteral("Ovelin sample photo, free to use"))},
        {E::rational(0x829A, 1, quint32(shot.exposureDenominator)),
            E::rational(0x829D, quint32(std::lround(shot.fNumber * 10)), 10),
            E::shortValue(0x8827, quint16(shot.iso)), E::undefined(0x9000, "0232"),
            E::ascii(0x9003, shot.dateTime), E::ascii(0x9004, shot.dateTime),
            E::rational(0x920A, quint32(std::lround(shot.focalLength * 10)), 10),
            E::longValue(0xA002, quint32(size.width())), E::longValue(0xA003, quint32(size.height())),
            E::ascii(0xA434, shot.lens)});
}

// --- drawing helpers --------------------------------------------------------------

// A ridge line across width by midpoint displacement: heights in pixels from
// the top, around base, roughness shrinking by half each octave.
std::vector<double> ridge(int width, double base, double roughness, quint32 seed)
{
    // The numbers are drawn in a fixed order, so equal arguments give an equal line; alpineLake
    // relies on this for its snow.
    QRandomGenerator random(seed);
    int count = 1;
    // A power of two lets the interval be halved down to single pixels. A width of 3000 uses 4096.
    while (count < width)
        count *= 2;
    std::vector<double> h(size_t(count) + 1, base);
    h.front() = base + (random.generateDouble() - 0.5) * roughness;
    h.back() = base + (random.generateDouble() - 0.5) * roughness;
    double amplitude = roughness;
    // Each pass sets the points midway between those already known. With a count of 4, step 4 sets
    // point 2 from points 0 and 4, then step 2 sets points 1 and 3. The random part shrinks by
    // 0.55 from pass to pass, so large shapes come first and small teeth last.
    for (int step = count; step > 1; step /= 2, amplitude *= 0.55) {
        for (int i = step / 2; i < count; i += step)
            h[size_t(i)] = (h[size_t(i - step / 2)] + h[size_t(i + step / 2)]) / 2
                + (random.generateDouble() - 0.5) * amplitude;
    }
    // Cuts the line to the picture, keeping width + 1 points so that the right edge is covered
    // too.
    h.resize(size_t(width) + 1);
    return h;
}

// Goes from the bottom left corner along the line and back down at its last point. The line must
// not be empty, because its last index is size() - 1; height is where the area ends, often the
// horizon.
QPainterPath areaBelow(const std::vector<double> &line, int height)
{
    QPainterPath path;
    path.moveTo(0, height);
    for (size_t x = 0; x < line.size(); ++x)
        path.lineTo(double(x), line[x]);
    path.lineTo(double(line.size() - 1), height);
    path.closeSubpath();
    return path;
}

// The stops are fractions of the rectangle's height, from 0 at its top to 1 at its bottom.
void fillVertical(QPainter &painter, const QRectF &rect, const QList<std::pair<double, QColor>> &stops)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (const auto &[at, colour] : stops)
        gradient.setColorAt(at, colour);
    painter.fillRect(rect, gradient);
}

// The outer stop is the same colour with alpha 0, so only the strength fades towards the rim. The
// painter is left without a pen and with this gradient as its brush.
void glow(QPainter &painter, QPointF centre, double radius, QColor colour)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, colour);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

void clouds(QPainter &painter, QSize size, int count, double top, double bottom, QColor colour, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(random.bounded(size.width()), top + random.generateDouble() * (bottom - top));
        // Between 8 and 26 percent of the picture's width, 240 to 780 pixels at 3000.
        const double w = size.width() * (0.08 + 0.18 * random.generateDouble());
        // A cloud is seven faint, overlapping glows, denser where they meet. They spread over w
        // sideways but only 0.15 w up and down.
        for (int puff = 0; puff < 7; ++puff) {
            const QPointF at = centre
                + QPointF((random.generateDouble() - 0.5) * w, (random.generateDouble() - 0.5) * w * 0.15);
            // The flattening to 35 percent applies around the puff's own centre because the origin
            // is moved there first. Without save and restore each puff would inherit the shift and
            // scale of the one before.
            painter.save();
            painter.translate(at);
            painter.scale(1, 0.35);
            glow(painter, QPointF(0, 0), w * (0.25 + 0.2 * random.generateDouble()), colour);
            painter.restore();
        }
    }
}

// Fine grain, as a sensor adds it; keeps gradients from banding.
void grain(QImage &image, int strength, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        // Reads pixels as 32-bit QRgb and writes them back opaque, so the image must be in a
        // format such as RGB32. The scenes end their painter before they call this.
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Gives -strength to +strength: for 4, bounded(9) yields 0 to 8, less 4. The same
            // number goes to red, green and blue, so the grain changes brightness and not hue.
            const int n = int(random.bounded(2 * strength + 1)) - strength;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                std::clamp(qBlue(p) + n, 0, 255));
        }
    }
}

// The part of image above horizon mirrored below it, darkened and rippled.
void reflect(QImage &image, int horizon, QColor water)
{
    // A copy, because the rows below are painted into the same image. Qt allows one active painter
    // on an image, so the caller must have ended its own.
    const QImage above = image.copy(0, 0, image.width(), horizon);
    QPainter painter(&image);
    for (int y = horizon; y < image.height(); ++y) {
        // With the horizon at 1240, row 1300 shows row 1180. The first row would mirror to 1240
        // itself, which the copy does not have, so it is held at 1239; the lower bound serves
        // pictures with more water than sky. The horizon must be at least 1.
        const int mirrored = std::clamp(2 * horizon - y, 0, horizon - 1);
        const double depth = double(y - horizon) / (image.height() - horizon);
        // Two waves of different length, so the ripple does not look regular. The first swings by
        // 2 pixels at the horizon and nearly 16 at the bottom, the second by 0 to 5. The shift
        // thus stays far below the width, and one copy on each side is enough.
        const double shift = std::sin(y * 0.21) * (2 + depth * 14) + std::sin(y * 0.057) * 5 * depth;
        // Drawn three times side by side so that the shifted row leaves no gap.
        for (const int wrap : {-image.width(), 0, image.width()})
            painter.drawImage(QPointF(shift + wrap, y), above, QRectF(0, mirrored, image.width(), 1));
    }
    // The tint does the darkening, growing from alpha 70 at the horizon to 110 at the bottom edge.
    QColor tint = water;
    tint.setAlpha(110);
    fillVertical(painter, QRectF(0, horizon, image.width(), image.height() - horizon),
        {{0, QColor(water.red(), water.green(), water.blue(), 70)}, {1, tint}});
}

// --- the scenes -------------------------------------------------------------------

QImage alpineLake(QSize size)
{
    // Painted from back to front. A new QImage has no defined content, and the sky ends at the
    // horizon; the rows below stay undefined until reflect covers them.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width(), h = size.height();
    const int horizon = int(h * 0.62);
    fillVertical(painter, QRectF(0, 0, w, horizon),
        {{0, QColor(38, 92, 168)}, {0.55, QColor(120, 170, 220)}, {1, QColor(236, 222, 200)}});
    // A wide, weak halo, then a small, opaque sun on the same centre.
    glow(painter, QPointF(w * 0.72, h * 0.2), h * 0.45, QColor(255, 244, 214, 120));
    glow(painter, QPointF(w * 0.72, h * 0.2), h * 0.05, QColor(255, 252, 240, 255));
    clouds(painter, size, 9, h * 0.05, h * 0.3, QColor(255, 255, 255, 60), 7);

    // Base and roughness are fractions of the height, ordered from the farthest range to the
    // nearest so that each one covers the foot of the last.
    const struct
    {
        double base, roughness;
        QColor top, bottom;
    } ranges[] = {{0.32, 0.38, QColor(150, 170, 200), QColor(176, 190, 210)},
        {0.43, 0.30, QColor(92, 112, 140), QColor(130, 146, 160)},
        {0.55, 0.12, QColor(46, 70, 60), QColor(70, 96, 70)}};
    // The ranges get seeds 11, 12 and 13; the snow below repeats the first.
    quint32 seed = 11;
    for (const auto &range : ranges) {
        const std::vector<double> line = ridge(w, h * range.base, h * range.roughness, seed++);
        QLinearGradient gradient(0, h * (range.base - range.roughness), 0, horizon);
        gradient.setColorAt(0, range.top);
        gradient.setColorAt(1, range.bottom);
        // Two pixels beyond the horizon, so that the smoothed lower edge falls below the rows that
        // get mirrored. reflect paints over the excess.
        painter.fillPath(areaBelow(line, horizon + 2), gradient);
    }
    // Snow on the far peaks.
    const std::vector<double> far = ridge(w, h * 0.32, h * 0.38, 11);
    // The line is computed again with the base, roughness and seed of the first range, so the snow
    // follows the crest already drawn. A change to one of these numbers is needed in both places.
    QPainterPath snow;
    for (size_t x = 0; x < far.size(); ++x) {
        // Snow lies only above 24 percent of the height, 480 pixels at 2000, and grows with the
        // peak: a crest at 380 gets 35 pixels. The columns are 1.2 wide so that they overlap
        // without seams.
        if (far[x] < h * 0.24)
            snow.addRect(double(x), far[x], 1.2, (h * 0.24 - far[x]) * 0.35);
    }
    painter.fillPath(snow, QColor(245, 248, 252, 200));
    // A forest line at the water's edge.
    QRandomGenerator random(21);
    for (int x = 0; x < w; x += 3 + int(random.bounded(6))) {
        // Between 2 and 5.5 percent of the height, 40 to 110 pixels at 2000. The trees stand 3 to
        // 8 pixels apart, closer than most are wide, and merge into a line.
        const double tree = h * (0.02 + 0.035 * random.generateDouble());
        QPainterPath spruce;
        spruce.moveTo(x, horizon - tree);
        spruce.lineTo(x + tree * 0.18, horizon);
        spruce.lineTo(x - tree * 0.18, horizon);
        painter.fillPath(spruce, QColor(22, 44, 34));
    }
    // Ended here because reflect opens its own painter. The grain comes last, so that the water
    // has fresh grain and not a mirrored copy.
    painter.end();
    reflect(image, horizon, QColor(20, 60, 90));
    grain(image, 4, 5);
    return image;
}

QImage harbourAtDusk(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width(), h = size.height();
    // 1740 at a height of 3000. What is drawn above this row before reflect also appears in the
    // water; what lies below it is painted over.
    const int horizon = int(h * 0.58);
    fillVertical(painter, QRectF(0, 0, w, horizon),
        {{0, QColor(44, 34, 92)}, {0.5, QColor(170, 80, 110)}, {0.85, QColor(246, 150, 80)},
            {1, QColor(252, 200, 120)}});
    // The sun sits just above the horizon, and reflect replaces the part of its glow that falls
    // below.
    glow(painter, QPointF(w * 0.35, horizon - h * 0.02), w * 0.6, QColor(255, 190, 110, 110));
    glow(painter, QPointF(w * 0.35, horizon - h * 0.02), w * 0.07, QColor(255, 236, 190, 255));
    clouds(painter, size, 7, h * 0.12, h * 0.42, QColor(120, 60, 110, 70), 31);

    // Far shore, then the lighthouse on its rock and the pier.
    painter.fillPath(areaBelow(ridge(w, horizon - h * 0.015, h * 0.02, 41), horizon + 2), QColor(60, 40, 70));
    const QColor silhouette(24, 18, 34);
    // The ridge starts at x = 0 and is a third of the picture wide, so it is moved into place
    // afterwards: from 1240 to 1906 at a width of 2000, with the tower at 1560.
    QPainterPath rock = areaBelow(ridge(w / 3, horizon - h * 0.04, h * 0.03, 43), horizon + 4);
    rock.translate(w * 0.62, 0);
    painter.fillPath(rock, silhouette);
    const double towerX = w * 0.78, towerBase = horizon - h * 0.05, towerTop = horizon - h * 0.3;
    QPainterPath tower;
    tower.moveTo(towerX - w * 0.035, towerBase);
    tower.lineTo(towerX - w * 0.022, towerTop);
    tower.lineTo(towerX + w * 0.022, towerTop);
    tower.lineTo(towerX + w * 0.035, towerBase);
    tower.closeSubpath();
    painter.fillPath(tower, silhouette);
    painter.fillRect(QRectF(towerX - w * 0.032, towerTop - h * 0.035, w * 0.064, h * 0.035), silhouette);
    // The lamp comes after the tower, so that its light lies over the dark silhouette.
    glow(painter, QPointF(towerX, towerTop - h * 0.02), w * 0.2, QColor(255, 240, 190, 150));
    glow(painter, QPointF(towerX, towerTop - h * 0.02), w * 0.025, QColor(255, 255, 235, 255));
    painter.fillRect(QRectF(0, horizon - h * 0.012, w * 0.45, h * 0.012), silhouette);
    for (double x = w * 0.02; x < w * 0.45; x += w * 0.05)
        painter.fillRect(QRectF(x, horizon - h * 0.012, w * 0.008, h * 0.03), silhouette);
    painter.end();
    reflect(image, horizon, QColor(40, 30, 70));
    // Beginning again resets the painter, so antialiasing has to be switched on once more. The
    // boats wait until now because they lie below the horizon, where reflect would have erased
    // them; they have no mirror image.
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Two boats with masts.
    for (const double at : {0.18, 0.4}) {
        const double bx = w * at, by = horizon + h * 0.03;
        QPainterPath hull;
        hull.moveTo(bx - w * 0.08, by);
        hull.lineTo(bx + w * 0.08, by);
        hull.lineTo(bx + w * 0.06, by + h * 0.015);
        hull.lineTo(bx - w * 0.06, by + h * 0.015);
        hull.closeSubpath();
        painter.fillPath(hull, silhouette);
        painter.fillRect(QRectF(bx - w * 0.003, by - h * 0.12, w * 0.006, h * 0.12), silhouette);
    }
    painter.end();
    grain(image, 5, 6);
    return image;
}

QImage meadow(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width(), h = size.height();
    // The sky fills the whole picture, since no reflection will cover the lower part.
    fillVertical(painter, QRectF(0, 0, w, h),
        {{0, QColor(60, 130, 210)}, {0.5, QColor(170, 210, 240)}, {1, QColor(200, 230, 240)}});
    clouds(painter, size, 12, h * 0.05, h * 0.4, QColor(255, 255, 255, 110), 51);
    const struct
    {
        double base, roughness;
        QColor near, far;
    } hills[] = {{0.50, 0.10, QColor(110, 150, 90), QColor(140, 170, 120)},
        {0.62, 0.12, QColor(80, 140, 60), QColor(110, 160, 80)},
        {0.76, 0.10, QColor(60, 120, 40), QColor(96, 150, 50)}};
    // Seeds 61 to 63, one for each hill.
    quint32 seed = 61;
    for (const auto &hill : hills) {
        const std::vector<double> line = ridge(w, h * hill.base, h * hill.roughness, seed++);
        // The gradient runs from the hill's base height to the bottom edge; crests above the base
        // keep the first colour.
        QLinearGradient gradient(0, h * hill.base, 0, h);
        gradient.setColorAt(0, hill.far);
        gradient.setColorAt(1, hill.near);
        painter.fillPath(areaBelow(line, h), gradient);
    }
    // Trees: clusters of shaded discs on trunks; flowers in the foreground.
    QRandomGenerator random(71);
    for (int i = 0; i < 14; ++i) {
        const double x = random.bounded(w), base = h * (0.58 + 0.12 * random.generateDouble());
        // The last factor makes trees that stand lower in the picture, and so nearer, larger. At a
        // height of 1600 the radius runs from about 23 to 62 pixels.
        const double r = h * (0.025 + 0.03 * random.generateDouble()) * (base / h);
        painter.fillRect(QRectF(x - r * 0.12, base - r * 1.5, r * 0.24, r * 1.6), QColor(70, 50, 30));
        for (int leaf = 0; leaf < 9; ++leaf) {
            const QPointF at(x + (random.generateDouble() - 0.5) * r * 1.6,
                base - r * 2 + (random.generateDouble() - 0.5) * r);
            // The light centre is moved up and to the left, so each disc looks lit from there.
            QRadialGradient shade(at - QPointF(r * 0.2, r * 0.2), r * 0.8);
            shade.setColorAt(0, QColor(90, 150, 60));
            shade.setColorAt(1, QColor(30, 80, 30));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawEllipse(at, r * 0.7, r * 0.7);
        }
    }
    const QColor petals[]
        = {QColor(250, 240, 120), QColor(255, 255, 255), QColor(220, 90, 140), QColor(240, 150, 60)};
    for (int i = 0; i < 2500; ++i) {
        const double y = h * (0.8 + 0.2 * random.generateDouble());
        // Flowers grow towards the viewer: 1.5 pixels at 80 percent of the height, up to 9.5 at
        // the bottom edge. They have no outline because the pen was already switched off above.
        const double r = 1.5 + (y / h - 0.8) * 40 * random.generateDouble();
        // The bound must equal the number of petal colours.
        painter.setBrush(petals[random.bounded(4)]);
        painter.drawEllipse(QPointF(random.bounded(w), y), r, r * 0.8);
    }
    painter.end();
    grain(image, 4, 7);
    return image;
}

// --- the logo ---------------------------------------------------------------------

QImage logo()
{
    QImage image(1200, 480, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, so it is cleared before the badge is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    // A radius of 228 is half the height of 456, which makes the ends full half circles. The 14
    // pixel outline reaches 7 pixels outwards, so 5 of the 12 pixels of margin stay free.
    badge.addRoundedRect(QRectF(12, 12, 1176, 456), 228, 228);
    painter.fillPath(badge, QColor(255, 255, 255, 230));
    painter.setPen(QPen(QColor(30, 76, 142), 14));
    painter.drawPath(badge);
    // The mark: a lens ring with an aperture notch.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 76, 142));
    // Three discs on one centre, largest first, as each covers the middle of the one before. What
    // remains is a blue ring 68 pixels thick.
    painter.drawEllipse(QPointF(240, 240), 160, 160);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QPointF(240, 240), 92, 92);
    painter.setBrush(QColor(232, 176, 60));
    painter.drawEllipse(QPointF(240, 240), 46, 46);
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setBold(true);
    // In pixels and not points, so the lettering does not depend on the screen's resolution.
    font.setPixelSize(230);
    painter.setFont(font);
    painter.setPen(QColor(30, 76, 142));
    painter.drawText(QRectF(430, 0, 740, 480), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Ovelin"));
    return image;
}

bool writeSample(const QImage &image, const Shot &shot, const QString &path)
{
    // The profile is embedded so that viewers read the colours as sRGB.
    const QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
    const KQImageMetadata metadata = KQImageMetadata::fromParts(exifOf(shot, image.size()), {}, icc);
    QString error;
    // The EXIF and the profile travel to the writer packed as one image property.
    if (!KQWriteImage(image, path, KQImageType::JPEG,
            {.quality = 0.88, .properties = {{KQImageProperties::SourceMetadata, metadata.pack()}}},
            &error)) {
        std::fprintf(stderr, "ovelin-make-samples: %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the application object, which reads it; a platform chosen by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ovelin-make-samples <resources folder>\n");
        return 2;
    }
    // Only the logo needs this font, but the check comes first, so that a missing font stops the
    // run before the slow scenes are drawn.
    if (!QFontDatabase::hasFamily(QStringLiteral("Nimbus Sans"))) {
        std::fprintf(
            stderr, "ovelin-make-samples: font family \"Nimbus Sans\" is missing (fonts-urw-base35)\n");
        return 1;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(resources.filePath(QStringLiteral("samples"))))
        return 1;

    // The && chain draws a scene only after the one before it has been written. On a failure the
    // rest and the logo are skipped, while finished files stay.
    const bool isWritten = writeSample(alpineLake({3000, 2000}),
                               {.model = QStringLiteral("S1 Mark II"),
                                   .lens = QStringLiteral("24-70mm F2.8"),
                                   .dateTime = QStringLiteral("2025:07:14 09:41:27"),
                                   .exposureDenominator = 320,
                                   .fNumber = 8,
                                   .iso = 100,
                                   .focalLength = 35},
                               resources.filePath(QStringLiteral("samples/alpine-lake.jpg")))
        && writeSample(harbourAtDusk({2000, 3000}),
            {.model = QStringLiteral("S1 Mark II"),
                .lens = QStringLiteral("85mm F1.8"),
                .dateTime = QStringLiteral("2025:09:02 20:12:03"),
                .exposureDenominator = 60,
                .fNumber = 2,
                .iso = 800,
                .focalLength = 85},
            resources.filePath(QStringLiteral("samples/harbour-at-dusk.jpg")))
        && writeSample(meadow({2400, 1600}),
            {.model = QStringLiteral("Pocket P3"),
                .lens = QStringLiteral("6.8mm"),
                .dateTime = QStringLiteral("2025:05:23 13:05:50"),
                .exposureDenominator = 1000,
                .fNumber = 4,
                .iso = 64,
                .focalLength = 6.8},
            resources.filePath(QStringLiteral("samples/meadow.jpg")));
    if (!isWritten)
        return 1;
    const QString logoPath = resources.filePath(QStringLiteral("logo.png"));
    // PNG, because JPEG could not keep the transparent surround of the badge.
    if (!KQWriteImage(logo(), logoPath, KQImageType::PNG)) {
        std::fprintf(stderr, "ovelin-make-samples: cannot write %s\n", qPrintable(logoPath));
        return 1;
    }
    std::printf("%s\n", qPrintable(logoPath));
    return 0;
}
