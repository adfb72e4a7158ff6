#pragma once

#include <windows.h>

namespace zev::ui {

// The picture beside a message: information or question, in the look of the running Windows.
class MessagePicture {
public:
    enum class Kind { Info, Question };
    MessagePicture(Kind kind, int osMajor) : kind_(kind), osMajor_(osMajor) {}

    void Draw(HDC dc, const RECT& box) const;

private:
    Kind kind_;
    int osMajor_;
};

} // namespace zev::ui
