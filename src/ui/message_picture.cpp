/*
 * Picks the info or question PNG resource by the system's major version and decodes it to
 * premultiplied BGRA. The pixels are copied into a 32-bit top-down DIB section, and Draw
 * alpha-blends that bitmap, scaled, into a box. If any step fails, the bitmap stays empty and Draw
 * does nothing.
 */
#include "ui/message_picture.h"

#include <cstring>

#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "ui/png_image.h"

namespace zev::ui {

namespace {

int ResourceNumber(MessagePicture::Kind kind, int osMajor) {
    // Major version 6 and up takes the Windows 7 pictures; 5 takes the XP ones.
    const bool modern = osMajor >= 6;
    if (kind == MessagePicture::Kind::Info)
        return modern ? ZEV_PNG_WIN7INFO : ZEV_PNG_XPINFO;
    return modern ? ZEV_PNG_WIN7QUESTION : ZEV_PNG_XPQUESTION;
}

} // namespace

MessagePicture::MessagePicture(Kind kind, int osMajor) {
    const auto bytes = platform::ResourceBytes(L"PNG", ResourceNumber(kind, osMajor));
    if (!bytes)
        return;
    const auto image = DecodePng(*bytes);
    if (!image)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image->width;
    info.bmiHeader.biHeight = -image->height; // top down, as decoded
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_ || !bits)
        return;
    // The decoded rows are top down with 4 bytes a pixel, matching the DIB's negative height and
    // 32 bits, so one flat copy fills it.
    std::memcpy(bits, image->pixels.data(), image->pixels.size());
    width_ = image->width;
    height_ = image->height;
}

void MessagePicture::Draw(HDC dc, const RECT& box) const {
    if (!bitmap_)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap_.get());
    // AC_SRC_ALPHA expects premultiplied colours, which DecodePng supplies, and constant alpha 255
    // leaves per-pixel alpha to decide.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    SetStretchBltMode(dc, HALFTONE);
    AlphaBlend(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, memory, 0, 0, width_,
               height_, blend);
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace zev::ui
