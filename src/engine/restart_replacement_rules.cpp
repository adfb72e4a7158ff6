/*
 * Builds the text pieces used to replace locked files at restart: temporary names for in-use
 * copies, lines of the registration list, the run-once registration command, and a WinInit.ini
 * text with one rename line added. Each function only builds strings. WinInitWithRename uses
 * RenameSectionEnd to find where the [Rename] section ends, puts the new line there, and adds the
 * section at the end when there is none.
 */
#include "engine/restart_replacement_rules.h"

#include "core/text.h"

namespace zev {

namespace {

// Only the text before the first NUL and within this many characters is kept. Anything beyond it
// is dropped from the returned text.
constexpr std::size_t kWinInitReadLimit = 32768;

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

bool EndsWithLineEnd(const std::wstring& text) {
    return EndsWith(text, L"\r\n");
}

// Where a line is added to the [Rename] section: after its last line (the end of the text when it is
// the last section); npos when there is no such section.
std::size_t RenameSectionEnd(const std::wstring& text) {
    // Headers are searched in an upper-cased copy so that "[rename]" and "[Rename]" both match.
    // The returned offset is then used on the caller's text.
    const std::wstring upper = ToUpper(text);
    std::size_t at = 0;
    while (at < upper.size()) {
        std::size_t end = upper.find(L'\n', at);
        end = end == std::wstring::npos ? upper.size() : end + 1;
        if (Trim(upper.substr(at, end - at)).starts_with(L"[RENAME]"))
            break;
        at = end;
    }
    if (at >= upper.size())
        return std::wstring::npos;
    // Example: in "[Rename]\r\nA=B\r\n[X]\r\n" the header is at 0, the search moves past "A=B",
    // and 15 is returned, which is the offset of "[X]".
    std::size_t last = upper.find(L'\n', at);
    // A header with no line end is the last line of the text, so the new line goes at the very
    // end.
    if (last == std::wstring::npos)
        return upper.size();
    ++last;
    while (last < upper.size()) {
        std::size_t end = upper.find(L'\n', last);
        end = end == std::wstring::npos ? upper.size() : end + 1;
        if (TrimLeft(upper.substr(last, end - last)).starts_with(L"["))
            return last;
        last = end;
    }
    return upper.size();
}

} // namespace

std::wstring InUseTempName(int n) {
    return L"zevprocren" + std::to_wstring(n) + L".dat";
}

std::wstring RegistrationListLine(const std::wstring& target, bool is64, bool noRegister) {
    return target + (is64 ? L"<64BIT>" : L"") + (noRegister ? L"<NOREG>" : L"<YESREG>");
}

std::wstring RestartRegistrationCommand(const std::wstring& program, const std::wstring& programFolder) {
    return Quoted(program) + L" /PROCREG:" + Quoted(programFolder);
}

std::optional<std::wstring> WinInitWithRename(const std::optional<std::wstring>& current,
                                              const std::wstring& existingShort, const std::wstring& newShort,
                                              bool deletion) {
    // A blank existing name, or a blank destination for a replacement, gives no text rather than a
    // line such as "=X".
    if (Trim(existingShort).empty() || (!deletion && Trim(newShort).empty()))
        return std::nullopt;
    const std::wstring line = (deletion ? L"NUL" : newShort) + L"=" + existingShort + L"\r\n";
    if (!current)
        return L"[Rename]\r\n" + line;
    std::wstring text = current->substr(0, std::min(current->find(L'\0'), kWinInitReadLimit));
    const std::size_t end = RenameSectionEnd(text);
    if (end == std::wstring::npos) {
        // Without this line end, "[Rename]" would be joined onto the text of the file's last line.
        if (!text.empty() && !EndsWithLineEnd(text))
            text += L"\r\n";
        return text + L"[Rename]\r\n" + line;
    }
    std::wstring before = text.substr(0, end);
    // When the section is last and its final line has no line end, one is added so the new line
    // starts a line of its own.
    if (!EndsWithLineEnd(before))
        before += L"\r\n";
    // Example: with the text above, newShort N and existingShort E, the result is
    // "[Rename]\r\nA=B\r\nN=E\r\n[X]\r\n".
    return before + line + text.substr(end);
}

} // namespace zev
