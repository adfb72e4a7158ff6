/*
 * Applies one registry statement from an uninstall definition and returns a suffix that reports
 * its outcome for the log. ApplyRegistryStatement recognises DELETEKEY, CREATEKEY, DELETEVALUE and
 * SETKEYVALUE by a case-insensitive prefix. It hands the key text to ParseTarget, which yields
 * root, path and view, then deletes, creates or writes through the platform registry calls.
 * SetValue separates the data from an optional type and writes a DWORD, REG_SZ or REG_EXPAND_SZ.
 * Any other statement is reported and changes nothing.
 */
#include "registry_undo.h"

#include <windows.h>

#include "core/number.h"
#include "core/text.h"
#include "platform/registry.h"

namespace zev::uninstall {

namespace {

// Where a statement points; the root stays HKEY_LOCAL_MACHINE when the text names none of the
// known roots.
struct Target {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring key;
    RegistryView view = RegistryView::View32;
};

// The key text after a keyword: its view tag and root.
Target ParseTarget(std::wstring text, RegistryView defaultView, bool is64BitWindows) {
    Target target;
    target.view = defaultView;
    text = Trim(text);
    // Both tags are seven characters long; on 32-bit Windows a [64BIT] key falls back to the
    // 32-bit view.
    if (StartsWithNoCase(text, L"[64BIT]")) {
        target.view = is64BitWindows ? RegistryView::View64 : RegistryView::View32;
        text = Trim(text.substr(7));
    } else if (StartsWithNoCase(text, L"[32BIT]")) {
        target.view = RegistryView::View32;
        text = Trim(text.substr(7));
    }
    static const std::pair<const wchar_t*, HKEY> kRoots[] = {{L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                                                            {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                                                            {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                                                            {L"HKEY_USERS", HKEY_USERS}};
    const std::wstring upper = ToUpper(text);
    // The root name may sit anywhere in the upper-cased text, and the first entry found wins; e.g.
    // "[32BIT] HKEY_CURRENT_USER\Software\X" gives HKEY_CURRENT_USER, View32 and key "Software\X".
    for (const auto& [name, root] : kRoots) {
        const std::size_t at = upper.find(name);
        if (at != std::wstring::npos) {
            target.root = root;
            text = text.substr(at + std::wcslen(name));
            if (!text.empty() && text.front() == L'\\')
                text.erase(0, 1);
            break;
        }
    }
    // Without a recognised root, the whole remaining text becomes the key under
    // HKEY_LOCAL_MACHINE.
    target.key = text;
    return target;
}

std::wstring Outcome(bool ok) {
    return ok ? L" - Success" : L" - Failed";
}

std::wstring DeleteKey(const Target& target) {
    // Only a key without sub-keys goes, as at install time: keys the program added below stay.
    const std::size_t slash = target.key.find_last_of(L'\\');
    const std::wstring parent = slash == std::wstring::npos ? L"" : target.key.substr(0, slash);
    const std::wstring leaf = slash == std::wstring::npos ? target.key : target.key.substr(slash + 1);
    const platform::UniqueHKey key = platform::OpenRegistryKey(target.root, parent, target.view, KEY_WRITE);
    // The view flag makes the deletion use the same 32- or 64-bit view the parent was opened in; a
    // parent that cannot be opened reports Failed.
    return Outcome(key && RegDeleteKeyExW(key.get(), leaf.c_str(), platform::ViewFlag(target.view), 0) == ERROR_SUCCESS);
}

// Data of a SETKEYVALUE statement: "<TO>" data, optionally "<TYPE>" and a type name.
std::wstring SetValue(const Target& target, const std::wstring& name, const std::wstring& rest) {
    std::wstring data = rest;
    std::wstring type = L"STRING";
    // With "<TYPE>", the data is what comes before the tag and the type is the trimmed,
    // upper-cased text after its six characters; e.g. "5 <TYPE> dword" gives data "5 " and type
    // DWORD.
    const std::size_t typeAt = ToUpper(rest).find(L"<TYPE>");
    if (typeAt != std::wstring::npos) {
        data = rest.substr(0, typeAt);
        type = ToUpper(Trim(rest.substr(typeAt + 6)));
    }
    // The key is created first, so the value can be written even when the key no longer exists.
    if (!platform::CreateRegistryKey(target.root, target.key, target.view))
        return Outcome(false);
    bool ok = false;
    if (type == L"DWORD") {
        const std::wstring trimmed = Trim(data);
        // Hex data such as "&H1F" gives 31 and an unreadable hex part gives 0; otherwise the
        // leading decimal number is used, cut to an integer before it becomes a DWORD.
        const double number = StartsWithNoCase(trimmed, L"&H")
                                  ? static_cast<double>(ParseHex(trimmed.substr(2)).value_or(0))
                                  : LeadingNumber(trimmed);
        ok = platform::WriteRegistryDword(target.root, target.key, name, target.view,
                                          static_cast<DWORD>(static_cast<long long>(number)));
    } else {
        // Two percent signs anywhere in the data, as in "%SystemRoot%\x", make the value
        // REG_EXPAND_SZ; one or none gives REG_SZ. Any type name other than DWORD is written as a
        // string.
        const bool expand = data.find(L'%') != std::wstring::npos &&
                            data.find(L'%', data.find(L'%') + 1) != std::wstring::npos;
        ok = platform::WriteRegistryString(target.root, target.key, name, target.view, data,
                                           expand ? REG_EXPAND_SZ : REG_SZ);
    }
    return Outcome(ok);
}

} // namespace

std::wstring ApplyRegistryStatement(const std::wstring& statement, RegistryView defaultView, bool is64BitWindows) {
    const std::wstring line = Trim(statement);
    const std::wstring upper = ToUpper(line);
    // Each keyword's length is cut from the trimmed original line, so the keywords match in any
    // case.
    if (upper.starts_with(L"DELETEKEY:"))
        return DeleteKey(ParseTarget(line.substr(10), defaultView, is64BitWindows));
    if (upper.starts_with(L"CREATEKEY:")) {
        const Target target = ParseTarget(line.substr(10), defaultView, is64BitWindows);
        return Outcome(static_cast<bool>(platform::CreateRegistryKey(target.root, target.key, target.view)));
    }
    // "<VALUE>" separates the key text from the value name; a DELETEVALUE statement without it
    // falls through to the final message.
    const std::size_t valueAt = upper.find(L"<VALUE>");
    if (upper.starts_with(L"DELETEVALUE:") && valueAt != std::wstring::npos) {
        const Target target = ParseTarget(line.substr(12, valueAt - 12), defaultView, is64BitWindows);
        std::wstring name = Trim(line.substr(valueAt + 7));
        // "(Default)", in any case, stands for the unnamed default value, which is passed on as an
        // empty name.
        if (EqualsNoCase(name, L"(DEFAULT)"))
            name.clear();
        return Outcome(platform::DeleteRegistryValue(target.root, target.key, name, target.view));
    }
    const std::size_t toAt = upper.find(L"<TO>");
    // "<TO>" must follow "<VALUE>", and the name lies between the two; e.g. "SETKEYVALUE:
    // HKEY_CURRENT_USER\Software\X <VALUE> Mode <TO> 1 <TYPE> DWORD" writes DWORD 1 to Mode.
    if (upper.starts_with(L"SETKEYVALUE:") && valueAt != std::wstring::npos && toAt != std::wstring::npos &&
        toAt > valueAt) {
        const Target target = ParseTarget(line.substr(12, valueAt - 12), defaultView, is64BitWindows);
        std::wstring name = Trim(line.substr(valueAt + 7, toAt - valueAt - 7));
        if (EqualsNoCase(name, L"(DEFAULT)"))
            name.clear();
        return SetValue(target, name, line.substr(toAt + 4));
    }
    return L" - Not a registry statement; left alone";
}

} // namespace zev::uninstall
