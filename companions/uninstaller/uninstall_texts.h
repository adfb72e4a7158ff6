#pragma once

#include <string>

namespace zev::uninstall {

enum UninstallText : int {
    kTextCaption = 1,
    kTextConfirm = 2,
    kTextRemoving = 3,
    kTextRemoved = 4,
    kTextIncomplete = 5,
    kTextInUse = 6,
    kTextDefinitionUnusable = 7,
    kTextExtraFiles = 8,
    kTextAlreadyRunning = 9,
    kTextAdminRequired = 10,
};

// Text `offset` in the language the program was installed in (`languageBase` 100 to 1200), with %1 and
// %2 filled in.
std::wstring Text(int languageBase, int offset, const std::wstring& first = {}, const std::wstring& second = {});

} // namespace zev::uninstall
