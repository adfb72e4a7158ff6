/*
 * Decodes pictures from a file, from memory or from the program's BITMAP resources through the
 * Windows Imaging Component into rows of 32-bit premultiplied BGRA. It also resamples them, turns
 * them into top-down 32-bit DIB sections and alpha-blends those into a box. Each decoding entry
 * creates its own imaging factory inside a ComInitialization scope and makes a decoder.
 * FromDecoder then passes the first frame to FromSource, which converts and copies the pixels.
 * DecodeBitmapResource rebuilds a bitmap file around the resource and decodes it as bytes. A
 * failure at any step gives std::nullopt, while Resampled gives back its input instead.
 */
#include "ui/wizard_pictures.h"

#include <wincodec.h>

#include <cstring>

namespace zev::ui {

namespace {

// The result of CoCreateInstance is not checked: on failure the pointer stays empty, and every
// caller here tests it before use.
platform::ComPtr<IWICImagingFactory> Factory() {
    platform::ComPtr<IWICImagingFactory> factory;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     factory.put_void());
    return factory;
}

// Converting to 32bppPBGRA gives every source format the same layout: rows of width × 4 bytes, so
// 120×24 pixels take 11520 bytes. A zero width or height is rejected before anything is allocated.
std::optional<DecodedImage> FromSource(IWICImagingFactory* factory, IWICBitmapSource* source) {
    platform::ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0, WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0)
        return std::nullopt;
    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.pixels.size()),
                                     image.pixels.data())))
        return std::nullopt;
    return image;
}

std::optional<DecodedImage> FromDecoder(IWICImagingFactory* factory, IWICBitmapDecoder* decoder) {
    platform::ComPtr<IWICBitmapFrameDecode> frame;
    // Only frame 0 is read, so an animated GIF gives its first frame.
    if (FAILED(decoder->GetFrame(0, frame.put())))
        return std::nullopt;
    return FromSource(factory, frame.get());
}

} // namespace

std::optional<DecodedImage> DecodePictureFile(const std::wstring& file) {
    // The factory and the decoder are declared after com, so they are destroyed before the COM
    // scope ends.
    const platform::ComInitialization com;
    const auto factory = Factory();
    platform::ComPtr<IWICBitmapDecoder> decoder;
    if (!factory || FAILED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                              WICDecodeMetadataCacheOnDemand, decoder.put())))
        return std::nullopt;
    return FromDecoder(factory.get(), decoder.get());
}

std::optional<DecodedImage> DecodePictureBytes(std::string_view bytes) {
    const platform::ComInitialization com;
    const auto factory = Factory();
    platform::ComPtr<IWICStream> stream;
    platform::ComPtr<IWICBitmapDecoder> decoder;
    if (!factory || FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                            static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.put())))
        return std::nullopt;
    return FromDecoder(factory.get(), decoder.get());
}

std::optional<std::string_view> NamedResourceBytes(const wchar_t* type, const wchar_t* name) {
    // A null module handle names the running program's own file. Resource data stays mapped while
    // that module is loaded, so the returned view stays valid. A missing resource or a failed load
    // or lock gives std::nullopt.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return std::nullopt;
    return std::string_view(static_cast<const char*>(data), SizeofResource(module, found));
}

std::optional<DecodedImage> DecodeBitmapResource(const wchar_t* name) {
    const auto dib = NamedResourceBytes(RT_BITMAP, name);
    if (!dib || dib->size() < sizeof(BITMAPINFOHEADER))
        return std::nullopt;
    // A bitmap resource is the file without its header: put the header back for the decoder.
    BITMAPINFOHEADER info;
    std::memcpy(&info, dib->data(), sizeof info);
    DWORD colours = info.biClrUsed;
    // A zero colour count with 8 or fewer bits per pixel means a full palette of 2^bits entries.
    if (colours == 0 && info.biBitCount <= 8)
        colours = 1u << info.biBitCount;
    // The pixels start after the 14-byte file header, the info header, the palette, and the three
    // DWORD masks that follow a BI_BITFIELDS header. A 40-byte header at 8 bits with a full
    // palette gives 14 + 40 + 1024 = 1078; at 24 bits it gives 54.
    const DWORD offset = sizeof(BITMAPFILEHEADER) + info.biSize + colours * sizeof(RGBQUAD) +
                         (info.biCompression == BI_BITFIELDS ? 12 : 0);
    BITMAPFILEHEADER header{};
    // The type field a BMP file carries at its start.
    header.bfType = 0x4D42;
    header.bfSize = static_cast<DWORD>(sizeof header + dib->size());
    header.bfOffBits = offset;
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file.append(*dib);
    return DecodePictureBytes(file);
}

DecodedImage Resampled(const DecodedImage& image, int width, int height) {
    // A non-positive size or an unchanged size returns a copy without touching COM.
    if (width <= 0 || height <= 0 || (width == image.width && height == image.height))
        return image;
    const platform::ComInitialization com;
    const auto factory = Factory();
    platform::ComPtr<IWICBitmap> bitmap;
    platform::ComPtr<IWICBitmapScaler> scaler;
    // The bitmap is made over the image's own pixels in the same premultiplied format that
    // FromSource produces, so the scaler's output goes back through FromSource unchanged in
    // layout.
    if (!factory ||
        FAILED(factory->CreateBitmapFromMemory(
            static_cast<UINT>(image.width), static_cast<UINT>(image.height), GUID_WICPixelFormat32bppPBGRA,
            static_cast<UINT>(image.width) * 4, static_cast<UINT>(image.pixels.size()),
            const_cast<BYTE*>(image.pixels.data()), bitmap.put())) ||
        FAILED(factory->CreateBitmapScaler(scaler.put())) ||
        FAILED(scaler->Initialize(bitmap.get(), static_cast<UINT>(width), static_cast<UINT>(height),
                                  WICBitmapInterpolationModeLinear)))
        return image;
    auto scaled = FromSource(factory.get(), scaler.get());
    return scaled ? std::move(*scaled) : image;
}

// A negative height makes the section top-down, so the decoded rows copy in their own order. A
// 32-bit BI_RGB section keeps the alpha byte for AlphaBlend. If creation fails, the empty handle
// is returned without copying.
platform::UniqueGdiObject PictureBitmap(const DecodedImage& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    platform::UniqueGdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap && bits)
        std::memcpy(bits, image.pixels.data(), image.pixels.size());
    return bitmap;
}

// The source rectangle is width × height pixels from the bitmap's corner, stretched into box with
// per-pixel alpha, which suits the premultiplied pixels. The stretch mode set on dc is left in
// place. The old object is selected back before DeleteDC, so the bitmap is not left selected in a
// deleted DC.
void DrawPicture(HDC dc, HBITMAP bitmap, int width, int height, const RECT& box) {
    if (!bitmap)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    SetStretchBltMode(dc, COLORONCOLOR);
    AlphaBlend(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, memory, 0, 0, width, height,
               blend);
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace zev::ui
