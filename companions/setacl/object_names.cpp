/*
 * Trims the key and compares the part before the first backslash, ignoring case, with each root
 * spelling. The matching root's security-call name then replaces that part, and the rest is kept
 * as written.
 */
#include "object_names.h"

#include "core/text.h"

namespace zev::setacl {

std::optional<std::wstring> RegistryObjectName(std::wstring_view key) {
    static constexpr struct {
        const wchar_t* written;
        const wchar_t* name;
    } kRoots[] = {
        {L"HKEY_LOCAL_MACHINE", L"MACHINE"},
        {L"HKLM", L"MACHINE"},
        {L"MACHINE", L"MACHINE"},
        {L"HKEY_CURRENT_USER", L"CURRENT_USER"},
        {L"HKCU", L"CURRENT_USER"},
        {L"CURRENT_USER", L"CURRENT_USER"},
        {L"HKEY_CLASSES_ROOT", L"CLASSES_ROOT"},
        {L"HKCR", L"CLASSES_ROOT"},
        {L"CLASSES_ROOT", L"CLASSES_ROOT"},
        {L"HKEY_USERS", L"USERS"},
        {L"HKU", L"USERS"},
        {L"USERS", L"USERS"},
    };
    const std::wstring text = Trim(key);
    const std::size_t slash = text.find(L'\\');
    const std::wstring_view head = std::wstring_view(text).substr(0, slash);
    for (const auto& root : kRoots) {
        if (EqualsNoCase(head, root.written))
            return slash == std::wstring::npos ? std::wstring(root.name) : root.name + text.substr(slash);
    }
    return std::nullopt;
}

} // namespace zev::setacl
