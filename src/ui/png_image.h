#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zev::ui {

// A decoded picture: rows top down, four bytes a pixel in the order blue, green, red, alpha, with the
// colours multiplied by alpha (the form the system's alpha blending takes).
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes PNG bytes; empty when they are not a PNG image libpng can read.
std::optional<DecodedImage> DecodePng(std::string_view bytes);

} // namespace zev::ui
