#include "ui/message_picture.h"

namespace zev::ui {

void MessagePicture::Draw(HDC dc, const RECT& box) const {
    (void)osMajor_;
    HICON icon = LoadIconW(nullptr, kind_ == Kind::Info ? IDI_INFORMATION : IDI_QUESTION);
    DrawIconEx(dc, box.left, box.top, icon, box.right - box.left, box.bottom - box.top, 0, nullptr, DI_NORMAL);
}

} // namespace zev::ui
