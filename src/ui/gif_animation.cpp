/*
 * Decodes an animated GIF through WIC and plays it in a hidden child window that a timer drives.
 * Load draws each frame onto one shared canvas with source-over blending and copies the result
 * into its own 32-bit premultiplied bitmap, so playback only shows finished pictures. It then
 * applies the frame's disposal to get the canvas ready for the next frame. Create passes the State
 * to the window, which stores it in GWLP_USERDATA for the procedure to use. Play starts the timer,
 * each WM_TIMER advances and re-arms it, and Stop kills the timer and hides the window.
 */
#include "ui/gif_animation.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/handles.h"
#include "ui/window_support.h"

namespace zev::ui {

namespace {

constexpr wchar_t kClassName[] = L"ZEVAnimation";
// The only timer this window uses; setting it again with the same id replaces the pending one.
constexpr UINT_PTR kFrameTimer = 1;
// A delay of 0 or 1 hundredths plays at the speed browsers give it.
constexpr UINT kShortestDelayMs = 20;
// Used when a frame has no delay metadata (passed as 10 hundredths, times 10 gives 100) and in
// place of any delay under kShortestDelayMs.
constexpr UINT kDefaultDelayMs = 100;

// One picture as it is shown: the whole canvas after this frame was drawn on it.
struct Frame {
    platform::UniqueGdiObject bitmap; // 32-bit, alpha premultiplied, the whole picture
    UINT delayMs = kDefaultDelayMs;
};

// A number from the frame's or the file's metadata; `fallback` when the reader has none.
unsigned MetadataNumber(IWICMetadataQueryReader* reader, const wchar_t* name, unsigned fallback) {
    if (!reader)
        return fallback;
    PROPVARIANT value;
    PropVariantInit(&value);
    unsigned result = fallback;
    // Only unsigned integer variants are read; a missing name or a value of another type keeps
    // `fallback`.
    if (SUCCEEDED(reader->GetMetadataByName(name, &value))) {
        if (value.vt == VT_UI1)
            result = value.bVal;
        else if (value.vt == VT_UI2)
            result = value.uiVal;
        else if (value.vt == VT_UI4)
            result = value.ulVal;
    }
    // Runs on every path; the variant was initialised empty, so clearing it after a failed read is
    // harmless.
    PropVariantClear(&value);
    return result;
}

platform::UniqueGdiObject CanvasBitmap(const std::vector<std::uint32_t>& canvas, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so canvas row 0 (index cy * width + cx) is the top
    // row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    platform::UniqueGdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // When creation fails the null bitmap is returned and Load stops at that frame.
    if (bitmap && bits)
        std::memcpy(bits, canvas.data(), canvas.size() * sizeof(std::uint32_t));
    return bitmap;
}

// Source over destination, both premultiplied.
std::uint32_t Over(std::uint32_t source, std::uint32_t destination) {
    // A fully opaque source replaces the destination and a fully transparent one leaves it,
    // skipping the arithmetic.
    const std::uint32_t alpha = source >> 24;
    if (alpha == 255)
        return source;
    if (alpha == 0)
        return destination;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = (source >> shift) & 0xFF;
        const std::uint32_t d = (destination >> shift) & 0xFF;
        // Each channel, alpha included, is s + d * (255 - a) / 255, rounded. Example: a = 128, s =
        // 128, d = 200 gives (25400 + 127) / 255 = 100, so the result is 228.
        out |= ((s + (d * (255 - alpha) + 127) / 255) & 0xFF) << shift;
    }
    return out;
}

} // namespace

struct GifAnimation::State {
    std::vector<Frame> frames;
    int width = 0;
    int height = 0;
    // Paint indexes frames with this unchecked; Advance's modulo and the resets to 0 keep it in
    // range.
    std::size_t current = 0;
    COLORREF background = RGB(255, 255, 255);
    HWND window = nullptr;
    // Destroys the window with the State; released in WM_NCDESTROY so a window already being
    // destroyed is not destroyed again.
    platform::UniqueWindow owned;
    bool playing = false;

    void Paint(HDC dc) const {
        RECT client;
        GetClientRect(window, &client);
        // Painting the background here is needed because WM_ERASEBKGND is swallowed.
        platform::UniqueGdiObject brush(CreateSolidBrush(background));
        FillRect(dc, &client, static_cast<HBRUSH>(brush.get()));
        if (frames.empty() || width <= 0 || height <= 0)
            return;
        // The picture at its own size, made smaller when the place is smaller, centred.
        int w = width;
        int h = height;
        // The picture is only ever shrunk, never enlarged. Example: 200x100 in a 100x100 client
        // gives scale 0.5, so it is drawn at 100x50 with left 0 and top 25.
        if (w > client.right || h > client.bottom) {
            const double scale =
                std::min(static_cast<double>(client.right) / w, static_cast<double>(client.bottom) / h);
            w = std::max(1, static_cast<int>(w * scale));
            h = std::max(1, static_cast<int>(h * scale));
        }
        const int left = (client.right - w) / 2;
        const int top = (client.bottom - h) / 2;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, frames[current].bitmap.get());
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        SetStretchBltMode(dc, HALFTONE);
        // AC_SRC_ALPHA expects premultiplied pixels, which is how every frame bitmap is stored.
        AlphaBlend(dc, left, top, w, h, memory, 0, 0, width, height, blend);
        SelectObject(memory, old);
        DeleteDC(memory);
    }

    void Advance() {
        if (frames.size() < 2)
            return;
        // Wraps back to frame 0, so the animation loops until Stop.
        current = (current + 1) % frames.size();
        InvalidateRect(window, nullptr, FALSE);
        // Each frame's own delay is used by re-arming the timer here rather than setting a fixed
        // period.
        SetTimer(window, kFrameTimer, frames[current].delayMs, nullptr);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return Guarded(window, message, wParam, lParam, [&]() -> LRESULT {
            // lpCreateParams is the State passed by Create; messages that come before WM_NCCREATE
            // find no State and go to DefWindowProcW.
            if (message == WM_NCCREATE) {
                auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
                SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            }
            auto* self = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (!self)
                return DefWindowProcW(window, message, wParam, lParam);
            switch (message) {
            // Reporting the background as erased avoids flicker, since Paint fills the whole
            // client itself.
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                self->Paint(dc);
                EndPaint(window, &paint);
                return 0;
            }
            case WM_TIMER:
                // Timer messages already queued when Stop runs are ignored through `playing`.
                if (wParam == kFrameTimer && self->playing)
                    self->Advance();
                return 0;
            case WM_NCDESTROY:
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                self->window = nullptr;
                self->owned.release();
                return DefWindowProcW(window, message, wParam, lParam);
            default:
                return DefWindowProcW(window, message, wParam, lParam);
            }
        });
    }
};

GifAnimation::GifAnimation() : state_(std::make_unique<State>()) {}

// The timer is killed and the State detached before `owned` destroys the window, so messages sent
// during destruction reach only DefWindowProcW.
GifAnimation::~GifAnimation() {
    if (state_->window) {
        KillTimer(state_->window, kFrameTimer);
        SetWindowLongPtrW(state_->window, GWLP_USERDATA, 0);
    }
}

bool GifAnimation::Load(const std::wstring& file) {
    State& s = *state_;
    s.frames.clear();
    const platform::ComInitialization com;
    platform::ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.put_void())))
        return false;
    platform::ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.put())))
        return false;
    UINT count = 0;
    // A file with no frames is a failure.
    if (FAILED(decoder->GetFrameCount(&count)) || count == 0)
        return false;
    platform::ComPtr<IWICMetadataQueryReader> fileReader;
    decoder->GetMetadataQueryReader(fileReader.put());
    // The GIF's logical screen size; frames may be smaller than it and offset within it.
    s.width = static_cast<int>(MetadataNumber(fileReader.get(), L"/logscrdesc/Width", 0));
    s.height = static_cast<int>(MetadataNumber(fileReader.get(), L"/logscrdesc/Height", 0));

    std::vector<std::uint32_t> canvas;
    for (UINT index = 0; index < count; ++index) {
        platform::ComPtr<IWICBitmapFrameDecode> frame;
        if (FAILED(decoder->GetFrame(index, frame.put())))
            break;
        UINT w = 0;
        UINT h = 0;
        if (FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0)
            break;
        platform::ComPtr<IWICMetadataQueryReader> reader;
        frame->GetMetadataQueryReader(reader.put());
        if (s.width <= 0 || s.height <= 0) {
            // A picture without the GIF's screen description: its first frame gives the size.
            s.width = static_cast<int>(w);
            s.height = static_cast<int>(h);
        }
        // Allocated once, at the first frame, as fully transparent; it then carries over from
        // frame to frame.
        if (canvas.empty())
            canvas.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height), 0);
        const int left = static_cast<int>(MetadataNumber(reader.get(), L"/imgdesc/Left", 0));
        const int top = static_cast<int>(MetadataNumber(reader.get(), L"/imgdesc/Top", 0));
        const unsigned delay = MetadataNumber(reader.get(), L"/grctlext/Delay", kDefaultDelayMs / 10) * 10;
        // Disposal 2 clears the frame's rectangle to transparent and 3 restores the canvas from
        // before the frame; any other value leaves the frame on the canvas.
        const unsigned disposal = MetadataNumber(reader.get(), L"/grctlext/Disposal", 0);

        platform::ComPtr<IWICFormatConverter> converter;
        if (FAILED(factory->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                         nullptr, 0, WICBitmapPaletteTypeCustom)))
            break;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        if (FAILED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(pixels.size() * 4),
                                         reinterpret_cast<BYTE*>(pixels.data()))))
            break;

        // A copy taken before drawing, needed only when disposal 3 restores it.
        const std::vector<std::uint32_t> before = canvas;
        for (UINT y = 0; y < h; ++y) {
            const int cy = top + static_cast<int>(y);
            // Rows and columns outside the logical screen are clipped.
            if (cy < 0 || cy >= s.height)
                continue;
            for (UINT x = 0; x < w; ++x) {
                const int cx = left + static_cast<int>(x);
                if (cx < 0 || cx >= s.width)
                    continue;
                std::uint32_t& target = canvas[static_cast<std::size_t>(cy) * s.width + cx];
                target = Over(pixels[static_cast<std::size_t>(y) * w + x], target);
            }
        }
        Frame shown;
        shown.bitmap = CanvasBitmap(canvas, s.width, s.height);
        shown.delayMs = delay < kShortestDelayMs ? kDefaultDelayMs : delay;
        if (!shown.bitmap)
            break;
        s.frames.push_back(std::move(shown));
        // What the frame leaves for the next one.
        if (disposal == 2) {
            for (UINT y = 0; y < h; ++y) {
                const int cy = top + static_cast<int>(y);
                // Rows outside the screen are skipped by the loop condition.
                for (UINT x = 0; x < w && cy >= 0 && cy < s.height; ++x) {
                    const int cx = left + static_cast<int>(x);
                    if (cx >= 0 && cx < s.width)
                        canvas[static_cast<std::size_t>(cy) * s.width + cx] = 0;
                }
            }
        } else if (disposal == 3) {
            canvas = before;
        }
    }
    // Playback of a newly loaded file starts at its first frame.
    s.current = 0;
    return !s.frames.empty();
}

bool GifAnimation::Create(HWND parent, int id, const RECT& place, COLORREF background) {
    State& s = *state_;
    s.background = background;
    RegisterWindowClass(kClassName, State::Procedure);
    // WS_VISIBLE is not set, so the window stays hidden until Play shows it.
    HWND window =
        CreateWindowExW(0, kClassName, L"", WS_CHILD, place.left, place.top, place.right - place.left,
                        place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), &s);
    if (!window)
        return false;
    s.window = window;
    s.owned.reset(window);
    return true;
}

void GifAnimation::Move(const RECT& place) {
    if (state_->window)
        MoveWindow(state_->window, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   TRUE);
}

void GifAnimation::Play() {
    State& s = *state_;
    // Needs a successful Create and Load; otherwise Play does nothing.
    if (!s.window || s.frames.empty())
        return;
    s.playing = true;
    s.current = 0;
    ShowWindow(s.window, SW_SHOW);
    InvalidateRect(s.window, nullptr, FALSE);
    // A single frame is shown once with no timer, since Advance could not move it anyway.
    if (s.frames.size() > 1)
        SetTimer(s.window, kFrameTimer, s.frames[0].delayMs, nullptr);
}

void GifAnimation::Stop() {
    State& s = *state_;
    s.playing = false;
    if (!s.window)
        return;
    KillTimer(s.window, kFrameTimer);
    ShowWindow(s.window, SW_HIDE);
}

bool GifAnimation::Loaded() const {
    return !state_->frames.empty();
}

HWND GifAnimation::Handle() const {
    return state_->window;
}

} // namespace zev::ui
