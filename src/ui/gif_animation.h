#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace zev::ui {

// An animated picture: the frames of a GIF file and their delays, read with the Windows Imaging
// Component, shown one after another centred in a child window on the parent's background colour. The
// frames move on a timer, so they move while the thread lets its windows run.
class GifAnimation {
public:
    GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;
    ~GifAnimation();

    // Reads the picture; false when it cannot be read, and nothing is shown then.
    bool Load(const std::wstring& file);
    // Makes the (hidden) window at `place` (client pixels of `parent`).
    bool Create(HWND parent, int id, const RECT& place, COLORREF background);
    void Move(const RECT& place);
    void Play();
    void Stop();
    bool Loaded() const;
    HWND Handle() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zev::ui
