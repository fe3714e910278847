// The floor of the batch benchmark: what a JPEG-to-JPEG batch costs with no
// watermark at all. Each photo is decoded to RGB with TurboJPEG (with DCT
// scaling to the smallest scale at least as wide as the target when
// resizing), resampled to the exact target width with a separable triangle
// filter, and encoded at quality 85, 4:2:0. A thread pool runs whole photos.
//
// With --decode-for W, the floor of ovelin-batch resizing to W: the photo is
// decoded at the DCT scale ovelin-batch takes for that output (the smallest
// 1/n scale whose largest side is at least twice the output's largest side)
// and encoded as decoded, with no resampling.
//
//   jpeg-floor --out DIR [--width W | --decode-for W] [--jobs N] [--quality 85] photos...
//
// Outputs keep the source file names. Exits 1 when any photo failed.
#include "peer-pool.h"

#include <math.h>
#include <stdint.h>
#include <turbojpeg.h>
#include <unistd.h>

typedef struct
{
    const char *folder;
    char **photos;
    int target_width; // 0 keeps the size
    int decode_width; // --decode-for: the output width whose DCT scale is taken; 0 for none
    int quality;
    // Indexed by worker number, not photo number; a TurboJPEG handle must not be used by two
    // threads at once.
    tjhandle *decoders;
    tjhandle *encoders;
} options;

// The source samples that make up one output sample, as a run of neighbours starting at first. The
// row owns taps, which free_filter releases.
typedef struct
{
    int first; // first source sample
    int count; // number of taps
    int32_t *taps; // weights in 1/16384, summing to 16384
} filter_row;

enum { weight_bits = 14 };

// Triangle filter weights from `in` samples to `out` samples; the support
// widens with the shrink factor so downscaling averages rather than aliases.
static filter_row *make_filter(int in, int out)
{
    const double scale = (double)in / (double)out;
    const double support = scale > 1.0 ? scale : 1.0;
    filter_row *rows = calloc((size_t)out, sizeof *rows);
    for (int i = 0; i < out; ++i) {
        // Sample centres lie at half positions, so both grids cover the same extent. Shrinking 6
        // samples to 3 gives scale 2 and centres at 0.5, 2.5 and 4.5.
        const double centre = (i + 0.5) * scale - 0.5;
        // Samples exactly at the support distance would weigh zero, so adding 1 here and
        // subtracting 1 below leaves them out. For 6 to 3, the centre 2.5 takes samples 1 to 4,
        // with weights 0.25, 0.75, 0.75 and 0.25.
        int first = (int)floor(centre - support) + 1;
        int last = (int)ceil(centre + support) - 1;
        // At the borders the window is cut to existing samples, and dividing by sum later makes up
        // for the lost weight. For 6 to 3, the centre 0.5 would start at -1 and keeps samples 0 to
        // 2.
        if (first < 0)
            first = 0;
        if (last > in - 1)
            last = in - 1;
        // Keeps at least one tap in the row, which the correction of the largest tap relies on.
        if (last < first)
            last = first;
        const int count = last - first + 1;
        double *w = malloc(sizeof(double) * (size_t)count);
        double sum = 0.0;
        for (int k = 0; k < count; ++k) {
            const double d = fabs((first + k - centre) / support);
            w[k] = d < 1.0 ? 1.0 - d : 0.0;
            sum += w[k];
        }
        rows[i].first = first;
        rows[i].count = count;
        rows[i].taps = malloc(sizeof(int32_t) * (size_t)count);
        int32_t total = 0;
        for (int k = 0; k < count; ++k) {
            rows[i].taps[k] = sum > 0.0 ? (int32_t)lround(w[k] / sum * (1 << weight_bits)) : 0;
            total += rows[i].taps[k];
        }
        // Rounding error goes to the largest tap so flat areas stay flat.
        int largest = 0;
        for (int k = 1; k < count; ++k)
            if (rows[i].taps[k] > rows[i].taps[largest])
                largest = k;
        // In the 6 to 3 case the first row rounds to 7022, 7022 and 2341, which is 16385, so the
        // first tap drops to 7021. If all taps were zero, the first would get the full weight.
        rows[i].taps[largest] += (1 << weight_bits) - total;
        free(w);
    }
    return rows;
}

static void free_filter(filter_row *rows, int count)
{
    for (int i = 0; i < count; ++i)
        free(rows[i].taps);
    free(rows);
}

// Turns a weighted sum back into a byte, adding half a unit (8192) first so that the shift rounds
// to nearest. A flat area of 255 sums to 4177920, well within int32_t, and comes back as exactly
// 255.
static unsigned char clamp_fixed(int32_t v)
{
    v = (v + (1 << (weight_bits - 1))) >> weight_bits;
    return v < 0 ? 0 : v > 255 ? 255 : (unsigned char)v;
}

// Resamples RGB `in` (iw × ih) to a new buffer of ow × oh; NULL when out of memory.
static unsigned char *resample(const unsigned char *in, int iw, int ih, int ow, int oh)
{
    // The first pass changes only the width, so the intermediate image has the new width and the
    // old height.
    unsigned char *mid = malloc((size_t)ow * (size_t)ih * 3);
    unsigned char *out = malloc((size_t)ow * (size_t)oh * 3);
    if (!mid || !out) {
        free(mid);
        free(out);
        return NULL;
    }
    filter_row *across = make_filter(iw, ow);
    for (int y = 0; y < ih; ++y) {
        const unsigned char *src = in + (size_t)y * (size_t)iw * 3;
        unsigned char *dst = mid + (size_t)y * (size_t)ow * 3;
        for (int x = 0; x < ow; ++x) {
            const filter_row *f = &across[x];
            int32_t r = 0, g = 0, b = 0;
            const unsigned char *p = src + (size_t)f->first * 3;
            for (int k = 0; k < f->count; ++k, p += 3) {
                r += f->taps[k] * p[0];
                g += f->taps[k] * p[1];
                b += f->taps[k] * p[2];
            }
            dst[3 * x + 0] = clamp_fixed(r);
            dst[3 * x + 1] = clamp_fixed(g);
            dst[3 * x + 2] = clamp_fixed(b);
        }
    }
    free_filter(across, ow);

    filter_row *down = make_filter(ih, oh);
    const size_t stride = (size_t)ow * 3;
    // One running total per byte of an output row. Adding whole source rows reads memory in order
    // instead of jumping down columns, and treats the three channels alike. It must be cleared for
    // each output row.
    int32_t *sum = malloc(sizeof(int32_t) * stride);
    for (int y = 0; y < oh; ++y) {
        const filter_row *f = &down[y];
        memset(sum, 0, sizeof(int32_t) * stride);
        for (int k = 0; k < f->count; ++k) {
            const unsigned char *src = mid + (size_t)(f->first + k) * stride;
            const int32_t t = f->taps[k];
            for (size_t i = 0; i < stride; ++i)
                sum[i] += t * src[i];
        }
        unsigned char *dst = out + (size_t)y * stride;
        for (size_t i = 0; i < stride; ++i)
            dst[i] = clamp_fixed(sum[i]);
    }
    free(sum);
    free_filter(down, oh);
    free(mid);
    return out;
}

// Returns the whole file in a buffer the caller frees, or NULL when it cannot be read or is empty.
// The size means something only when the result is not NULL.
static unsigned char *read_file(const char *path, unsigned long *size)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return NULL;
    unsigned char *data = NULL;
    if (fseek(file, 0, SEEK_END) == 0) {
        long length = ftell(file);
        if (length > 0 && fseek(file, 0, SEEK_SET) == 0) {
            data = malloc((size_t)length);
            if (data && fread(data, 1, (size_t)length, file) != (size_t)length) {
                free(data);
                data = NULL;
            }
            *size = (unsigned long)length;
        }
    }
    fclose(file);
    return data;
}

// The smallest DCT scale whose width is still at least `target`; 1/1 when
// none is (the photo is not wider than the target).
static tjscalingfactor pick_scale(int width, int target)
{
    tjscalingfactor best = {1, 1};
    int count = 0;
    tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        // Factors above 1/1 would enlarge during decoding; any enlarging is left to resample.
        if (f.num > f.denom)
            continue;
        const int scaled = TJSCALED(width, f);
        // Starting from 1/1, only a strictly narrower fit replaces the best so far. For a 6000
        // pixel photo and a target of 1500, a factor of 1/4 fits exactly and no resampling
        // follows.
        if (scaled >= target && scaled < TJSCALED(width, best))
            best = f;
    }
    return best;
}

// ovelin-batch's DCT scale for an output `target` wide: the smallest 1/n
// scale whose largest side still reaches twice the output's largest side.
static tjscalingfactor pick_reduction(int width, int height, int target)
{
    tjscalingfactor best = {1, 1};
    const int largest = width > height ? width : height;
    const int out_height = (int)lround((double)height * target / width);
    const int wanted = 2 * (target > out_height ? target : out_height);
    if (target >= width || largest <= wanted)
        return best;
    int count = 0;
    tjscalingfactor *factors = tjGetScalingFactors(&count);
    int best_side = largest;
    for (int i = 0; i < count; ++i) {
        const int side = TJSCALED(largest, factors[i]);
        if (factors[i].num == 1 && side >= wanted && side < best_side) {
            best = factors[i];
            best_side = side;
        }
    }
    return best;
}

static int process(int index, int worker, void *context)
{
    const options *o = context;
    const char *path = o->photos[index];
    char *output = peer_output_path(o->folder, path);
    unsigned char *jpeg = NULL, *pixels = NULL, *resized = NULL, *encoded = NULL;
    int failed = 1;
    unsigned long size = 0, encoded_size = 0;

    if (peer_is_same_file(path, output)) {
        fprintf(stderr, "jpeg-floor: %s would overwrite its source\n", output);
        goto done;
    }
    jpeg = read_file(path, &size);
    if (!jpeg) {
        fprintf(stderr, "jpeg-floor: cannot read %s\n", path);
        goto done;
    }
    tjhandle decoder = o->decoders[worker];
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decoder, jpeg, size, &width, &height, &subsampling, &colourspace) != 0) {
        fprintf(stderr, "jpeg-floor: %s: %s\n", path, tjGetErrorStr2(decoder));
        goto done;
    }
    const tjscalingfactor scale = o->decode_width > 0 ? pick_reduction(width, height, o->decode_width)
        : o->target_width > 0                         ? pick_scale(width, o->target_width)
                                                      : (tjscalingfactor) {1, 1};
    const int dw = TJSCALED(width, scale), dh = TJSCALED(height, scale);
    const int target = o->target_width > 0 ? o->target_width : dw;
    pixels = malloc((size_t)dw * (size_t)dh * 3);
    if (!pixels || tjDecompress2(decoder, jpeg, size, pixels, dw, 0, dh, TJPF_RGB, 0) != 0) {
        fprintf(stderr, "jpeg-floor: %s: %s\n", path, pixels ? tjGetErrorStr2(decoder) : "out of memory");
        goto done;
    }
    free(jpeg);
    jpeg = NULL;

    int ow = dw, oh = dh;
    const unsigned char *image = pixels;
    if (target != dw) {
        ow = target;
        oh = (int)lround((double)height * target / width);
        if (oh < 1)
            oh = 1;
        resized = resample(pixels, dw, dh, ow, oh);
        if (!resized) {
            fprintf(stderr, "jpeg-floor: %s: out of memory\n", path);
            goto done;
        }
        free(pixels);
        pixels = NULL;
        image = resized;
    }
    tjhandle encoder = o->encoders[worker];
    if (tjCompress2(encoder, image, ow, 0, oh, TJPF_RGB, &encoded, &encoded_size, TJSAMP_420, o->quality, 0)
        != 0) {
        fprintf(stderr, "jpeg-floor: %s: %s\n", path, tjGetErrorStr2(encoder));
        goto done;
    }
    FILE *file = fopen(output, "wb");
    if (!file || fwrite(encoded, 1, encoded_size, file) != encoded_size || fclose(file) != 0) {
        fprintf(stderr, "jpeg-floor: cannot write %s\n", output);
        goto done;
    }
    failed = 0;
done:
    free(jpeg);
    free(pixels);
    free(resized);
    tjFree(encoded);
    free(output);
    return failed;
}

int main(int argc, char **argv)
{
    options o = {.quality = 85};
    int jobs = 1;
    char **photos = calloc((size_t)argc, sizeof *photos);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const char *value = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--out") == 0 && value)
            o.folder = argv[++i];
        else if (strcmp(argv[i], "--width") == 0)
            o.target_width = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--decode-for") == 0)
            o.decode_width = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--jobs") == 0)
            jobs = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--quality") == 0)
            o.quality = peer_parse_positive(argv[i], value), ++i;
        else if (strncmp(argv[i], "--", 2) == 0) {
            fprintf(stderr, "jpeg-floor: unknown option \"%s\"\n", argv[i]);
            return 2;
        } else
            photos[count++] = argv[i];
    }
    if (!o.folder || count == 0 || o.quality > 100 || (o.decode_width > 0 && o.target_width > 0)) {
        fprintf(stderr,
            "usage: jpeg-floor --out DIR [--width W | --decode-for W] [--jobs N] [--quality 1-100] "
            "photos...\n");
        return 2;
    }
    o.photos = photos;
    if (jobs > count)
        jobs = count;
    o.decoders = calloc((size_t)jobs, sizeof(tjhandle));
    o.encoders = calloc((size_t)jobs, sizeof(tjhandle));
    for (int i = 0; i < jobs; ++i) {
        o.decoders[i] = tjInitDecompress();
        o.encoders[i] = tjInitCompress();
    }
    const int failures = peer_pool_run(count, jobs, process, &o);
    for (int i = 0; i < jobs; ++i) {
        tjDestroy(o.decoders[i]);
        tjDestroy(o.encoders[i]);
    }
    free(o.decoders);
    free(o.encoders);
    free(photos);
    if (failures)
        fprintf(stderr, "jpeg-floor: %d of %d photos failed\n", failures, count);
    return failures ? 1 : 0;
}
