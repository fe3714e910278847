// A libvips peer of the batch run, for the benchmark only (libvips is never
// linked into Ovelin). For each photo: load with JPEG shrink-on-load and
// resize to the exact width when resizing, put a text with a black outline at
// the bottom right (4 % of the photo height, 3 % from the edges) and the logo
// at 60 % opacity at the top left (12 % of the height, 3 % from the edges),
// save as JPEG quality 85. A thread pool runs whole photos and vips itself
// runs one thread per photo, so the parallelism is across photos as in
// ovelin-batch. The overlays are blended in place: only the pixels under each
// overlay are composited into the decoded photo.
//
// Why the photo is decoded into memory rather than streamed: blending only
// the overlay areas reads them a second time beside the main stream, which
// vips's sequential JPEG read refuses ("out of order read") for some sizes;
// compositing over the whole photo streams but costs about half a second of
// CPU per 24-megapixel photo more than the decode itself.
//
//   vips-watermark --out DIR --logo LOGO.png --text TEXT [--font-file F]
//                  [--width W] [--jobs N] photos...
//
// Outputs keep the source file names. Exits 1 when any photo failed.
#include "peer-pool.h"

#include <math.h>
#include <vips/vips.h>

typedef struct
{
    const char *folder;
    const char *logo_path;
    const char *text;
    const char *font_file;
    char **photos;
    int target_width; // 0 keeps the size
    VipsImage *logo; // premultiplied RGBA float, shared read-only by the workers
} options;

static const double text_height = 0.04;
static const double logo_height = 0.12;
static const double edge_offset = 0.03;
static const double outline_share = 0.06; // outline width as a share of the font size
static const double logo_opacity = 0.6;

static int fail(const char *path)
{
    fprintf(stderr, "vips-watermark: %s: %s", path, vips_error_buffer());
    vips_error_clear();
    return 1;
}

// Blends `overlay` (RGBA uchar) over `*photo` with its top left corner at
// (x, y), clipped to the photo: only the area under the overlay is
// composited and inserted back, the rest of the photo is not touched.
// Replaces `*photo` by the result; the intermediates belong to `context`.
static int blend_in_place(VipsObject *context, VipsImage **photo, VipsImage *overlay, int x, int y)
{
    VipsImage **t = (VipsImage **)vips_object_local_array(context, 6);
    VipsRect area = {x, y, overlay->Xsize, overlay->Ysize};
    VipsRect bounds = {0, 0, (*photo)->Xsize, (*photo)->Ysize};
    vips_rect_intersectrect(&area, &bounds, &area);
    if (vips_rect_isempty(&area))
        return 0;
    if (vips_crop(*photo, &t[0], area.left, area.top, area.width, area.height, NULL)
        || vips_crop(overlay, &t[1], area.left - x, area.top - y, area.width, area.height, NULL)
        || vips_composite2(t[0], t[1], &t[2], VIPS_BLEND_MODE_OVER, NULL)
        || vips_extract_band(t[2], &t[3], 0, "n", (*photo)->Bands, NULL) || vips_cast_uchar(t[3], &t[4], NULL)
        || vips_insert(*photo, t[4], &t[5], area.left, area.top, NULL))
        return -1;
    *photo = t[5];
    return 0;
}

// A solid colour with `alpha` as its alpha band, tagged sRGB so composite
// takes it as it is.
static int coloured(VipsObject *context, VipsImage *alpha, double value, VipsImage **out)
{
    VipsImage **t = (VipsImage **)vips_object_local_array(context, 3);
    return vips_black(&t[0], alpha->Xsize, alpha->Ysize, "bands", 3, NULL)
        || vips_linear1(t[0], &t[1], 1.0, value, "uchar", TRUE, NULL)
        || vips_bandjoin2(t[1], alpha, &t[2], NULL)
        || vips_copy(t[2], out, "interpretation", VIPS_INTERPRETATION_sRGB, NULL);
}

// The text in white with a black outline, as RGBA uchar in memory; `*inset` is the outline
// width, by which the ink sits inside the returned image.
static int make_text(VipsObject *context, const options *o, int photo_height, VipsImage **out, int *inset)
{
    VipsImage **t = (VipsImage **)vips_object_local_array(context, 6);
    const int size
        = (int)lround(photo_height * text_height) > 4 ? (int)lround(photo_height * text_height) : 4;
    const int radius = (int)lround(size * outline_share) > 1 ? (int)lround(size * outline_share) : 1;
    char font[64];
    snprintf(font, sizeof font, "Nimbus Sans Bold %d", size);

    // A disc for the dilation: 255 must match, 128 does not matter.
    const int side = 2 * radius + 1;
    VipsImage *disc = vips_image_new_matrix(side, side);
    vips_object_local(context, disc);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int dx = i - radius, dy = j - radius;
            *VIPS_MATRIX(disc, i, j) = dx * dx + dy * dy <= radius * radius ? 255.0 : 128.0;
        }

    const int rendered = o->font_file
        ? vips_text(&t[0], o->text, "font", font, "dpi", 72, "fontfile", o->font_file, NULL)
        : vips_text(&t[0], o->text, "font", font, "dpi", 72, NULL);
    if (rendered
        || vips_embed(t[0], &t[1], radius + 1, radius + 1, t[0]->Xsize + 2 * radius + 2,
            t[0]->Ysize + 2 * radius + 2, NULL)
        || vips_morph(t[1], &t[2], disc, VIPS_OPERATION_MORPHOLOGY_DILATE, NULL) ||
        // The dilation is binary; a slight blur gives the outline back a soft edge.
        vips_gaussblur(t[2], &t[3], 0.7, "precision", VIPS_PRECISION_INTEGER, NULL))
        return -1;
    VipsImage *outline = NULL, *fill = NULL;
    if (coloured(context, t[3], 0.0, &outline))
        return -1;
    vips_object_local(context, outline);
    if (coloured(context, t[1], 255.0, &fill))
        return -1;
    vips_object_local(context, fill);
    *inset = radius + 1;
    if (vips_composite2(outline, fill, &t[4], VIPS_BLEND_MODE_OVER, NULL)
        || vips_cast_uchar(t[4], &t[5], NULL))
        return -1;
    // Rendered once into memory: the blending reads it tile by tile.
    return (*out = vips_image_copy_memory(t[5])) ? 0 : -1;
}

// The logo scaled to `height` rows with its opacity applied, as RGBA uchar in memory.
static int make_logo(VipsObject *context, const options *o, int height, VipsImage **out)
{
    VipsImage **t = (VipsImage **)vips_object_local_array(context, 3);
    const double scale = (double)height / o->logo->Ysize;
    const double factors[4] = {1.0, 1.0, 1.0, logo_opacity};
    const double zeros[4] = {0.0, 0.0, 0.0, 0.0};
    return vips_resize(o->logo, &t[0], scale, NULL) || vips_unpremultiply(t[0], &t[1], NULL)
        || vips_linear(t[1], &t[2], factors, zeros, 4, "uchar", TRUE, NULL)
        || !(*out = vips_image_copy_memory(t[2]));
}

// Loads the photo into memory: with JPEG shrink-on-load to the smallest
// factor that keeps it at least `target_width` wide, then resized to exactly
// that width. The caller owns `*out`; the intermediates belong to `context`.
static int load(VipsObject *context, const options *o, const char *path, VipsImage **out)
{
    VipsImage **t = (VipsImage **)vips_object_local_array(context, 4);
    int shrink = 1;
    if (o->target_width > 0) {
        if (!(t[0] = vips_image_new_from_file(path, NULL)))
            return -1;
        while (shrink < 8 && t[0]->Xsize / (2 * shrink) >= o->target_width)
            shrink *= 2;
    }
    if (vips_jpegload(path, &t[1], "shrink", shrink, "access", VIPS_ACCESS_SEQUENTIAL, NULL))
        return -1;
    VipsImage *photo = t[1];
    if (o->target_width > 0 && photo->Xsize != o->target_width) {
        if (vips_resize(photo, &t[2], (double)o->target_width / photo->Xsize, NULL))
            return -1;
        photo = t[2];
    }
    // Decoded (and resized) once into memory, in order: see the top of the file.
    return (*out = vips_image_copy_memory(photo)) ? 0 : -1;
}

static int process(int index, int worker, void *context_)
{
    const options *o = context_;
    const char *path = o->photos[index];
    char *output = peer_output_path(o->folder, path);
    if (peer_is_same_file(path, output)) {
        fprintf(stderr, "vips-watermark: %s would overwrite its source\n", output);
        free(output);
        return 1;
    }
    VipsObject *context = VIPS_OBJECT(vips_image_new());
    VipsImage **t = (VipsImage **)vips_object_local_array(context, 3);
    int failed = load(context, o, path, &t[0]);
    VipsImage *photo = t[0];
    int inset = 0;
    if (!failed) {
        const int w = photo->Xsize, h = photo->Ysize;
        const int dx = (int)lround(w * edge_offset), dy = (int)lround(h * edge_offset);
        const int logo_rows = (int)lround(h * logo_height) > 1 ? (int)lround(h * logo_height) : 1;
        failed = make_text(context, o, h, &t[1], &inset) || make_logo(context, o, logo_rows, &t[2])
            || blend_in_place(context, &photo, t[2], dx, dy)
            || blend_in_place(
                context, &photo, t[1], w - dx - t[1]->Xsize + inset, h - dy - t[1]->Ysize + inset)
            || vips_jpegsave(photo, output, "Q", 85, NULL);
    }
    if (failed)
        fail(path);
    g_object_unref(context);
    free(output);
    return failed;
}

int main(int argc, char **argv)
{
    if (VIPS_INIT(argv[0]))
        vips_error_exit(NULL);
    options o = {0};
    int jobs = 1;
    char **photos = calloc((size_t)argc, sizeof *photos);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const char *value = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--out") == 0 && value)
            o.folder = argv[++i];
        else if (strcmp(argv[i], "--logo") == 0 && value)
            o.logo_path = argv[++i];
        else if (strcmp(argv[i], "--text") == 0 && value)
            o.text = argv[++i];
        else if (strcmp(argv[i], "--font-file") == 0 && value)
            o.font_file = argv[++i];
        else if (strcmp(argv[i], "--width") == 0)
            o.target_width = peer_parse_positive(argv[i], value), ++i;
        else if (strcmp(argv[i], "--jobs") == 0)
            jobs = peer_parse_positive(argv[i], value), ++i;
        else if (strncmp(argv[i], "--", 2) == 0) {
            fprintf(stderr, "vips-watermark: unknown option \"%s\"\n", argv[i]);
            return 2;
        } else
            photos[count++] = argv[i];
    }
    if (!o.folder || !o.logo_path || !o.text || count == 0) {
        fprintf(stderr,
            "usage: vips-watermark --out DIR --logo LOGO.png --text TEXT [--font-file F] "
            "[--width W] [--jobs N] photos...\n");
        return 2;
    }
    o.photos = photos;

    // Parallelism comes from the pool; the operation cache would only keep
    // finished photos alive.
    vips_concurrency_set(1);
    vips_cache_set_max(0);

    // The logo is decoded once, given an alpha band if it has none and
    // premultiplied so that scaling it does not darken its soft edges.
    VipsImage *t[4] = {0};
    if (!(t[0] = vips_image_new_from_file(o.logo_path, NULL))
        || (vips_image_hasalpha(t[0]) ? vips_copy(t[0], &t[1], NULL)
                                      : vips_bandjoin_const1(t[0], &t[1], 255.0, NULL))
        || vips_colourspace(t[1], &t[2], VIPS_INTERPRETATION_sRGB, NULL)
        || vips_premultiply(t[2], &t[3], NULL) || !(o.logo = vips_image_copy_memory(t[3])))
        return fail(o.logo_path) + 1;
    for (int i = 0; i < 4; ++i)
        if (t[i])
            g_object_unref(t[i]);

    const int failures = peer_pool_run(count, jobs, process, &o);
    g_object_unref(o.logo);
    free(photos);
    vips_shutdown();
    if (failures)
        fprintf(stderr, "vips-watermark: %d of %d photos failed\n", failures, count);
    return failures ? 1 : 0;
}
