#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/handles.h"
#include "ui/png_image.h"

namespace zev::ui {

// Pictures read with the Windows Imaging Component (BMP, JPEG, GIF, PNG and what else it reads), as
// rows of premultiplied blue, green, red, alpha.
std::optional<DecodedImage> DecodePictureFile(const std::wstring& file);
std::optional<DecodedImage> DecodePictureBytes(std::string_view bytes);
// A BITMAP resource of the program by name.
std::optional<DecodedImage> DecodeBitmapResource(const wchar_t* name);
// The bytes of a resource of the program by type and name.
std::optional<std::string_view> NamedResourceBytes(const wchar_t* type, const wchar_t* name);

// The picture resampled bilinearly to another size; the picture itself when that fails.
DecodedImage Resampled(const DecodedImage& image, int width, int height);

// A 32-bit bitmap of the picture for drawing with alpha blending.
platform::UniqueGdiObject PictureBitmap(const DecodedImage& image);

// Draws the bitmap (of `width` × `height` pixels) stretched into `box`.
void DrawPicture(HDC dc, HBITMAP bitmap, int width, int height, const RECT& box);

} // namespace zev::ui
