// Makes photo-like JPEGs for the batch benchmark: a sky and a ground with
// fractal texture, soft-edged shapes, vignetting and sensor noise, so that the
// files compress like camera photos (about 10 MB at 24 megapixels, quality 92).
// The same arguments always give the same files.
//
//   make-photos --out DIR [--count 8] [--width 6000] [--height 4000]
//               [--quality 92] [--jobs N]
//
// Writes DIR/photo-01.jpg, DIR/photo-02.jpg, ...
#include "peer-pool.h"

#include <math.h>
#include <stdint.h>
#include <turbojpeg.h>
#include <unistd.h>

typedef struct
{
    const char *folder;
    int width;
    int height;
    int quality;
} options;

// Centre and radii are in pixels; the colour is on the 0 to 255 scale before shading.
typedef struct
{
    float cx, cy, rx, ry;
    float r, g, b;
} shape;

enum { shape_count = 28, octave_count = 4 };

// Each step can be inverted, so different inputs never give the same output. Zero maps to zero.
static uint32_t mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Drops the low 8 bits because a float holds 24 significant bits exactly; the result lies in [0,
// 1) and never rounds up to 1.
static float unit(uint32_t h)
{
    return (float)(h >> 8) * (1.0f / 16777216.0f);
}

// Random values at the corners of square cells, stored row by row. paint() frees `values`.
typedef struct
{
    int cell;
    int columns;
    float *values;
} lattice;

// The two extra columns and rows give sample() a right and lower neighbour at the far edges. With
// width 6000 and cell 512, x = 5999 falls in column 11 and reads column 12, the last of 13.
static lattice make_lattice(int width, int height, int cell, uint32_t seed)
{
    lattice l = {.cell = cell, .columns = width / cell + 2};
    int rows = height / cell + 2;
    l.values = malloc(sizeof(float) * (size_t)l.columns * (size_t)rows);
    // The cell size enters the hash so that octaves built from one seed do not repeat the same
    // values.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < l.columns; ++x)
            l.values[y * l.columns + x]
                = unit(mix(seed ^ mix((uint32_t)(y * 7919 + x) + (uint32_t)cell * 104729U)));
    return l;
}

// The slope is zero at 0 and 1, which hides creases where cells meet.
static float smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Blends the four corners around a pixel, which must lie inside the size given to make_lattice().
// With cell 8, x = 10 is in column 1 at fraction 0.25, which smooth() turns into about 0.16.
static float sample(const lattice *l, int x, int y)
{
    int cx = x / l->cell, cy = y / l->cell;
    float fx = smooth((float)(x % l->cell) / (float)l->cell);
    float fy = smooth((float)(y % l->cell) / (float)l->cell);
    const float *row0 = l->values + cy * l->columns + cx;
    const float *row1 = row0 + l->columns;
    float top = row0[0] + (row0[1] - row0[0]) * fx;
    float bottom = row1[0] + (row1[1] - row1[0]) * fx;
    return top + (bottom - top) * fy;
}

// The limits are tested before the cast, since converting an out-of-range float is undefined;
// adding 0.5 rounds to nearest.
static unsigned char clamp_byte(float v)
{
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : (unsigned char)(v + 0.5f);
}

static void paint(unsigned char *pixels, const options *o, uint32_t seed)
{
    const int w = o->width, h = o->height;
    static const int cells[octave_count] = {512, 128, 32, 8};
    // The weights sum to 1: the two large octaves contribute up to 0.75, the two small ones up to
    // 0.25.
    static const float weights[octave_count] = {0.5f, 0.25f, 0.15f, 0.1f};
    lattice octaves[octave_count];
    for (int i = 0; i < octave_count; ++i)
        octaves[i] = make_lattice(w, h, cells[i], seed);

    shape shapes[shape_count];
    for (int i = 0; i < shape_count; ++i) {
        uint32_t s = mix(seed + 0x9e3779b9U * (uint32_t)(i + 1));
        // Between 3 % and 15 % of the height, so 120 to 600 pixels at height 4000, before each
        // radius is scaled by 0.6 to 1.4.
        float size = (0.03f + 0.12f * unit(mix(s + 1))) * (float)h;
        shapes[i] = (shape) {
            .cx = unit(mix(s + 2)) * (float)w,
            .cy = (0.35f + 0.6f * unit(mix(s + 3))) * (float)h,
            .rx = size * (0.6f + 0.8f * unit(mix(s + 4))),
            .ry = size * (0.6f + 0.8f * unit(mix(s + 5))),
            .r = 40.0f + 200.0f * unit(mix(s + 6)),
            .g = 40.0f + 200.0f * unit(mix(s + 7)),
            .b = 40.0f + 200.0f * unit(mix(s + 8)),
        };
    }

    const float phase = unit(mix(seed + 11)) * 6.2831853f;
    for (int y = 0; y < h; ++y) {
        // Widened to size_t before multiplying, so the offset is not computed in int.
        unsigned char *row = pixels + (size_t)y * (size_t)w * 3;
        const float v = (float)y / (float)h;
        for (int x = 0; x < w; ++x) {
            const float u = (float)x / (float)w;
            float coarse = 0.0f, fine = 0.0f;
            for (int i = 0; i < 2; ++i)
                coarse += weights[i] * sample(&octaves[i], x, y);
            for (int i = 2; i < octave_count; ++i)
                fine += weights[i] * sample(&octaves[i], x, y);
            // Stays between 0.41 and 0.59 of the height, so the division by it below never meets
            // zero.
            const float horizon
                = 0.5f + 0.06f * sinf(u * 8.17f + phase) + 0.03f * sinf(u * 29.5f + 2.0f * phase);
            float r, g, b;
            if (v < horizon) {
                const float t = v / horizon;
                // Cloud appears only where the weighted noise exceeds 0.5; below that the sky
                // stays a plain gradient.
                const float cloud = fmaxf(0.0f, (coarse + 0.8f * fine) * 1.9f - 0.95f);
                r = 40.0f + 160.0f * t + 150.0f * cloud;
                g = 90.0f + 125.0f * t + 130.0f * cloud;
                b = 170.0f + 60.0f * t + 70.0f * cloud;
            } else {
                const float t = coarse * 1.6f;
                const float texture = 0.6f + 1.6f * fine;
                r = (60.0f + 80.0f * t) * texture;
                g = (90.0f + 40.0f * t) * texture;
                b = (40.0f + 40.0f * t) * texture;
            }
            // Later shapes cover earlier ones, as each blends over the colour so far.
            for (int i = 0; i < shape_count; ++i) {
                const shape *s = &shapes[i];
                const float dx = ((float)x - s->cx) / s->rx, dy = ((float)y - s->cy) / s->ry;
                // Skips distant shapes before the square root; this runs for each shape at each
                // pixel.
                if (fabsf(dx) > 1.01f || fabsf(dy) > 1.01f)
                    continue;
                const float d = sqrtf(dx * dx + dy * dy);
                // A soft edge a few pixels wide, like an out-of-focus boundary.
                const float edge = 3.0f / fminf(s->rx, s->ry);
                // Opaque inside, then falling linearly to zero at the rim. With a smaller radius
                // of 300 the edge is 0.01, so d = 0.995 gives 0.5.
                const float a = d < 1.0f - edge ? 1.0f : d > 1.0f ? 0.0f : (1.0f - d) / edge;
                if (a <= 0.0f)
                    continue;
                // The first factor falls from 1.1 at the top of the shape to 0.6 at the bottom, as
                // if lit from above.
                const float shade = (1.1f - 0.5f * (dy + 1.0f) * 0.5f) * (0.8f + 0.5f * fine);
                r += (s->r * shade - r) * a;
                g += (s->g * shade - g) * a;
                b += (s->b * shade - b) * a;
            }
            const float ru = u - 0.5f, rv = v - 0.5f;
            // 1 at the centre, 0.7 in the corners.
            const float vignette = 1.0f - 0.6f * (ru * ru + rv * rv);
            // Hashing the position makes the noise independent of drawing order; separate bytes
            // feed luma and chroma.
            const uint32_t n = mix(seed ^ (uint32_t)(y * w + x));
            // Triangular luma noise plus a little chroma noise, as a sensor gives.
            const float luma = ((float)(n & 0xff) + (float)((n >> 8) & 0xff) - 255.0f) * 0.07f;
            const float chroma = ((float)((n >> 16) & 0xff) - 127.5f) * 0.02f;
            row[3 * x + 0] = clamp_byte(r * vignette + luma + chroma);
            row[3 * x + 1] = clamp_byte(g * vignette + luma);
            row[3 * x + 2] = clamp_byte(b * vignette + luma - chroma);
        }
    }
    for (int i = 0; i < octave_count; ++i)
        free(octaves[i].values);
}

// A pool callback: nonzero counts as one failed photo. `context` is shared by the threads and only
// read.
static int make_photo(int index, int worker, void *context)
{
    const options *o = context;
    unsigned char *pixels = malloc((size_t)o->width * (size_t)o->height * 3);
    if (!pixels) {
        fprintf(stderr, "make-photos: out of memory\n");
        return 1;
    }
    // The seed depends on the index alone, so neither the thread count nor --count changes a given
    // photo.
    paint(pixels, o, mix(0x51ed2701U + (uint32_t)index));

    tjhandle encoder = tjInitCompress();
    // A null buffer lets TurboJPEG allocate the output, which is why tjFree() releases it.
    unsigned char *jpeg = NULL;
    unsigned long size = 0;
    int failed = tjCompress2(
        encoder, pixels, o->width, 0, o->height, TJPF_RGB, &jpeg, &size, TJSAMP_422, o->quality, 0);
    // Released before the file is written; at the default size it holds 72 MB per running job.
    free(pixels);
    if (failed) {
        // The message is read before the handle it belongs to is destroyed.
        fprintf(stderr, "make-photos: %s\n", tjGetErrorStr2(encoder));
        tjDestroy(encoder);
        return 1;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/photo-%02d.jpg", o->folder, index + 1);
    FILE *file = fopen(path, "wb");
    // fclose() is checked too, because buffered data may only reach the disk there.
    if (!file || fwrite(jpeg, 1, size, file) != size || fclose(file) != 0) {
        fprintf(stderr, "make-photos: cannot write %s\n", path);
        failed = 1;
    }
    tjFree(jpeg);
    tjDestroy(encoder);
    return failed;
}

int main(int argc, char **argv)
{
    options o = {.width = 6000, .height = 4000, .quality = 92};
    int count = 8;
    // Should this return -1, peer_pool_run() raises it to one thread.
    int jobs = (int)sysconf(_SC_NPROCESSORS_ONLN);
    for (int i = 1; i < argc; ++i) {
        // NULL after the last argument; peer_parse_positive() then exits with status 2.
        const char *value = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--out") == 0 && value)
            o.folder = argv[++i];
        else if (strcmp(argv[i], "--count") == 0)
            count = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--width") == 0)
            o.width = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--height") == 0)
            o.height = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--quality") == 0)
            o.quality = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--jobs") == 0)
            jobs = peer_parse_positive(argv[i], value), ++i;
        else {
            fprintf(stderr, "make-photos: unknown argument \"%s\"\n", argv[i]);
            return 2;
        }
    }
    if (!o.folder) {
        fprintf(stderr,
            "usage: make-photos --out DIR [--count 8] [--width 6000] [--height 4000] "
            "[--quality 92] [--jobs N]\n");
        return 2;
    }
    // The parser accepts values up to 1000000, so the upper limit is checked here.
    if (o.quality > 100) {
        fprintf(stderr, "make-photos: --quality must be 1 to 100\n");
        return 2;
    }
    // `o` can live on this stack because the pool joins its threads before returning.
    return peer_pool_run(count, jobs, make_photo, &o) == 0 ? 0 : 1;
}
