/*
 * Records the contents of folders and registry trees as one sorted map from labels such as "file
 * C:\...", "folder ...", "key ..." and "value ... <name>" to attributes or type plus raw bytes, so
 * that Differences can compare a snapshot taken before a run with one taken after it. TakeSnapshot
 * walks each folder recursively through AddFiles and each RegistryArea through AddKey. Labels are
 * upper-cased so that a change only in the case of a name does not count as a difference, and
 * Ignored drops registry subtrees that change on their own.
 */
#include "harness/machine_snapshot.h"

#include <shlobj.h>

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace zev::test {

namespace {

// Keys the system and Wine change by themselves while tests run.
bool Ignored(const std::wstring& path) {
    // Matched as substrings anywhere in the upper-cased label, so these entries must be upper
    // case; for example the label "64 HKLM\Software\Wine\Drives" matches "\SOFTWARE\WINE".
    static const wchar_t* kNoise[] = {L"\\SOFTWARE\\WINE",       L"\\NETWORKCARDS",
                                      L"\\EXPLORER\\",          L"\\SHELL\\BAGS",   L"\\SHELLNOROAM",
                                      L"\\MUICACHE",            L"\\WINDOWS NT\\CURRENTVERSION\\PERFLIB"};
    const std::wstring upper = ToUpper(path);
    for (const wchar_t* noise : kNoise) {
        if (upper.find(noise) != std::wstring::npos)
            return true;
    }
    return false;
}

void AddFiles(const std::wstring& folder, MachineSnapshot& snapshot) {
    WIN32_FIND_DATAW data;
    // LongPath lets trees deeper than 260 characters be listed too.
    platform::UniqueFind find(FindFirstFileW(platform::LongPath(JoinPath(folder, L"*")).c_str(), &data));
    if (!find)
        return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = JoinPath(folder, name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder's entry holds only its attributes, so only added, removed or re-attributed
            // folders show; its contents are then recorded by recursion.
            snapshot.entries[L"folder " + ToUpper(path)] = std::to_string(data.dwFileAttributes);
            AddFiles(path, snapshot);
        } else {
            // A file's entry is its attributes, a colon, then its whole contents, so a change of
            // either shows; a file that cannot be read stores "<unreadable>" instead.
            snapshot.entries[L"file " + ToUpper(path)] =
                std::to_string(data.dwFileAttributes) + ":" + platform::ReadFileBytes(path).value_or("<unreadable>");
        }
    } while (FindNextFileW(find.get(), &data));
}

void AddKey(const RegistryArea& area, const std::wstring& path, MachineSnapshot& snapshot) {
    // The label carries the view and root, for example "64 HKLM\Software\Foo", so the two views of
    // the same path stay apart; it is checked before opening, so an ignored key's whole subtree is
    // skipped.
    const std::wstring label = std::wstring(area.view == RegistryView::View64 ? L"64 " : L"32 ") + area.rootName +
                               L"\\" + path;
    if (Ignored(label))
        return;
    const platform::UniqueHKey key = platform::OpenRegistryKey(area.root, path, area.view);
    if (!key)
        return;
    // An empty entry records that the key exists, so keys without values are still seen as added
    // or gone.
    snapshot.entries[L"key " + ToUpper(label)] = "";
    // Each value is enumerated twice: first with no data buffer to learn its type and size, then
    // into a buffer of that size. The name length is reset before each call because the call
    // overwrites it, and the loop stops at the first index that does not succeed, including the
    // end of the list.
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = 16384;
        DWORD type = 0;
        DWORD size = 0;
        if (RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::string data(size, '\0');
        nameLength = 16384;
        RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        data.resize(size);
        // The value's entry is its type number, a colon and its raw data bytes.
        snapshot.entries[L"value " + ToUpper(label) + L" <" + name + L">"] = std::to_string(type) + ":" + data;
    }
    // Subkey names are all gathered first and only then walked; the 256-character buffer fits the
    // longest key name the registry allows.
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name);
    }
    for (const std::wstring& subkey : subkeys)
        AddKey(area, path.empty() ? subkey : path + L"\\" + subkey, snapshot);
}

// Keeps the first 60 bytes and shows everything outside printable ASCII as a dot, so "4:" followed
// by the bytes 0x01 0x00 prints as "4:..".
std::wstring Printable(const std::string& value) {
    std::wstring text;
    for (const char c : value.substr(0, 60))
        text += (c >= 32 && c < 127) ? static_cast<wchar_t>(c) : L'.';
    return text;
}

} // namespace

std::vector<std::wstring> ShortcutFolders() {
    std::vector<std::wstring> folders;
    // Current-user and all-users desktop, Start menu programs and startup folders; folders the
    // system cannot resolve give an empty path and are skipped.
    for (const int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PROGRAMS,
                            CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP, CSIDL_COMMON_STARTUP}) {
        const std::wstring folder = platform::SpecialFolderPath(csidl);
        if (!folder.empty())
            folders.push_back(folder);
    }
    return folders;
}

std::vector<RegistryArea> SoftwareKeys() {
    // HKLM\Software is walked in both the 32-bit and 64-bit view; HKCU\Software only in the 64-bit
    // view.
    return {{HKEY_LOCAL_MACHINE, L"HKLM", L"Software", RegistryView::View32},
            {HKEY_LOCAL_MACHINE, L"HKLM", L"Software", RegistryView::View64},
            {HKEY_CURRENT_USER, L"HKCU", L"Software", RegistryView::View64}};
}

MachineSnapshot TakeSnapshot(const std::vector<std::wstring>& folders, const std::vector<RegistryArea>& areas) {
    MachineSnapshot snapshot;
    for (const std::wstring& folder : folders)
        AddFiles(folder, snapshot);
    for (const RegistryArea& area : areas)
        AddKey(area, area.path, snapshot);
    return snapshot;
}

std::vector<std::wstring> Differences(const MachineSnapshot& before, const MachineSnapshot& after) {
    std::vector<std::wstring> differences;
    // Both maps are sorted by label, so changed and gone entries come first in label order,
    // followed by added entries in label order; a changed entry shows its new value only.
    for (const auto& [name, value] : before.entries) {
        const auto found = after.entries.find(name);
        if (found == after.entries.end())
            differences.push_back(L"gone: " + name);
        else if (found->second != value)
            differences.push_back(L"changed: " + name + L" = " + Printable(found->second));
    }
    for (const auto& [name, value] : after.entries) {
        if (!before.entries.count(name))
            differences.push_back(L"added: " + name + L" = " + Printable(value));
    }
    return differences;
}

} // namespace zev::test
