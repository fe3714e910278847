// Makes photo-rotated-with-exif.heic: a 64 × 48 picture of four coloured
// quadrants (red, green, blue, white clockwise from the top left) stored a
// quarter turn anticlockwise, with the turn back in the container (irot) and,
// as phones write it, again in the EXIF orientation tag, plus camera EXIF.
// Built and run once by hand; the output is committed:
//   g++ -std=c++20 make-heic-fixture.cpp $(pkg-config --cflags --libs libheif exiv2) -o /tmp/make-heic
//   /tmp/make-heic photo-rotated-with-exif.heic
#include <cstdio>
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

static void check(heif_error error)
{
    if (error.code != heif_error_Ok) {
        std::fprintf(stderr, "%s\n", error.message);
        std::exit(1);
    }
}

int main(int argc, char **argv)
{
    const int uprightWidth = 64, uprightHeight = 48;
    const int width = uprightHeight, height = uprightWidth; // stored turned
    heif_image *image = nullptr;
    check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image));
    check(heif_image_add_plane(image, heif_channel_interleaved, width, height, 8));
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Stored pixel (x, y) shows upright pixel (W - 1 - y, x).
            const int ux = uprightWidth - 1 - y, uy = x;
            const bool right = ux >= uprightWidth / 2, bottom = uy >= uprightHeight / 2;
            uint8_t rgb[3] = {255, 0, 0}; // red, top left
            if (right && !bottom) {
                rgb[0] = 0;
                rgb[1] = 255;
            } // green, top right
            if (right && bottom) {
                rgb[0] = 0;
                rgb[2] = 255;
            } // blue, bottom right
            if (!right && bottom) {
                rgb[1] = 255;
                rgb[2] = 255;
            } // white, bottom left
            std::memcpy(plane + y * stride + x * 3, rgb, 3);
        }
    }

    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder));
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_encoder_set_parameter_string(encoder, "chroma", "444");
    heif_encoding_options *options = heif_encoding_options_alloc();
    options->image_orientation = heif_orientation_rotate_90_cw;
    heif_image_handle *handle = nullptr;
    check(heif_context_encode_image(context, image, encoder, options, &handle));

    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Ovelin Test";
    exif["Exif.Image.Model"] = "KQ-H Phone";
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 120);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(18, 10);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(64);
    exif["Exif.Photo.FocalLength"] = Exiv2::URational(26, 1);
    exif["Exif.Photo.DateTimeOriginal"] = "2022:03:04 05:06:07";
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exif);
    check(heif_context_add_exif_metadata(context, handle, blob.data(), int(blob.size())));

    check(heif_context_write_to_file(context, argc > 1 ? argv[1] : "photo-rotated-with-exif.heic"));
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    return 0;
}
