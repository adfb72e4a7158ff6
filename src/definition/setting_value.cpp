/*
 * Turns raw definition lines into setting values: finds a key's text, reads numbers, 16-bit
 * integers and flags from the value's leading number, and cleans program names for use in file
 * names.
 */
#include "definition/setting_value.h"

#include "core/number.h"
#include "core/text.h"

namespace zev {

std::optional<std::wstring> SettingText(std::wstring_view line, std::wstring_view key, bool atStart) {
    const std::wstring trimmed = Trim(line);
    const std::size_t at = ToUpper(trimmed).find(key);
    if (at == std::wstring::npos || (atStart && at != 0))
        return std::nullopt;
    return trimmed.substr(at + key.size());
}

double SettingNumber(std::wstring_view value) {
    return LeadingNumber(value);
}

std::optional<std::int16_t> SettingInteger(std::wstring_view value) {
    return ToInt16(LeadingNumber(value));
}

bool SettingFlag(std::wstring_view value) {
    return LeadingNumber(value) != 0.0;
}

std::wstring CleanProgramName(std::wstring_view name) {
    static constexpr std::wstring_view kRemoved = L" .<>}{[]()!@#$%^&*;:,?/\\'+*~`\"|";
    std::wstring clean;
    for (const wchar_t c : name) {
        // Control characters, including DEL (127), are dropped along with the listed punctuation.
        // For example, "My App 2.0!" becomes "MyApp20".
        if (c < 32 || c == 127 || kRemoved.find(c) != std::wstring_view::npos)
            continue;
        clean += c;
    }
    return clean;
}

} // namespace zev
