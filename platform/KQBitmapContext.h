#pragma once

#include <QImage>

#include <memory>

class QPainter;

// An off-screen drawing surface: a premultiplied ARGB image that owns its
// pixels, and a painter that stays active on it for the surface's lifetime.
// Destroying the surface ends the painter and releases the pixels.
class KQBitmapContext
{
public:
    // Starts painting on image with smooth image scaling and antialiasing of
    // shapes and text switched on. image must not be null; its pixels are not
    // cleared here, and its device pixel ratio is honoured (so a double-density
    // bitmap is drawn in logical units).
    explicit KQBitmapContext(QImage image);
    ~KQBitmapContext();

    KQBitmapContext(const KQBitmapContext &) = delete;
    KQBitmapContext &operator=(const KQBitmapContext &) = delete;

    // Size of the image in pixels.
    int width() const;
    int height() const;

    // The image being painted on. Reading or writing its pixels directly is
    // fine between painter calls; do not copy it and keep painting, since
    // painting does not detach a shared copy (use makeImage()).
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    // The painter on image(); inactive once takeImage() has been called.
    QPainter &painter() { return *m_painter; }

    // A deep copy of the pixels as they are now; it outlives the surface, and
    // the surface stays usable.
    QImage makeImage() const;

    // Ends painting and hands out the image without copying it. The surface
    // is spent afterwards: image() is null and painter() is inactive.
    QImage takeImage();

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

// A cleared, transparent drawing surface covering (0, 0, width, height): each
// side is the smallest whole number of pixels containing it (100.4 × 50.6 →
// 101 × 51), taken in single precision and truncated.
// Returns null without a word when a side is 0 or less. Returns null after
// writing the line "Context not created!\n" to the standard error stream when
// the pixels cannot be allocated (sides too large for an image, not finite,
// or out of memory). The caller owns the surface.
std::unique_ptr<KQBitmapContext> KQCreateBitmapContext(float width, float height);

// As above; the sides are rounded to single precision first.
std::unique_ptr<KQBitmapContext> KQCreateBitmapContext(double width, double height);

// As above, for whole-number sides (spares callers an ambiguous overload).
std::unique_ptr<KQBitmapContext> KQCreateBitmapContext(int width, int height);

// A transparent premultiplied ARGB bitmap of trunc(2 × width) × trunc(2 ×
// height) pixels (doubling in single precision), tagged sRGB, with a device
// pixel ratio of 2: its logical size is (width, height), so painting on it in
// logical units lands at double density (100 × 50.5 → 200 × 101 pixels).
// Null image, and nothing written anywhere, when it cannot be made (a side
// of 0 or less after doubling, too large, not finite, out of memory).
QImage KQCreateDoubleDensityBitmap(float width, float height);
