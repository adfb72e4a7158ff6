#pragma once

#include <windows.h>

#include "platform/handles.h"

namespace zev::ui {

// The picture beside a message: information or question, in the look of the running Windows (the XP
// pictures below Windows 6, the Windows 7 ones from 6 on). A PNG resource drawn with its transparency.
class MessagePicture {
public:
    enum class Kind { Info, Question };
    MessagePicture(Kind kind, int osMajor);

    // Draws the picture scaled into `box`; nothing when the resource could not be decoded.
    void Draw(HDC dc, const RECT& box) const;
    bool Loaded() const { return static_cast<bool>(bitmap_); }

private:
    platform::UniqueGdiObject bitmap_; // 32-bit, alpha premultiplied
    int width_ = 0;
    int height_ = 0;
};

} // namespace zev::ui
