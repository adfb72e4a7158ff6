/*
 * Decodes PNG bytes into BGRA with libpng's simplified API, then multiplies each colour by its
 * alpha for AlphaBlend.
 */
#include "ui/png_image.h"

#include <png.h>

namespace zev::ui {

std::optional<DecodedImage> DecodePng(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    image.format = PNG_FORMAT_BGRA;
    DecodedImage decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 lets libpng use the packed row width; on failure png_image_free releases its
    // read state.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Rounded premultiply: colour 200 with alpha 128 gives (25600 + 127) / 255 = 100.
    for (std::size_t i = 0; i + 3 < decoded.pixels.size(); i += 4) {
        const unsigned alpha = decoded.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            decoded.pixels[i + c] = static_cast<std::uint8_t>((decoded.pixels[i + c] * alpha + 127) / 255);
    }
    return decoded;
}

} // namespace zev::ui
