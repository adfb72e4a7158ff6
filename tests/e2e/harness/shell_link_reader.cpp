/*
 * Reads a ".lnk" file back for checks: the file is loaded into the shell's link object through
 * IPersistFile, its target, arguments, working folder, description and icon are read into a
 * ShellLinkInfo, and the show command is copied from the raw file header. COM is initialised for
 * the length of the call and the link object's interfaces are released before it ends.
 */
#include "harness/shell_link_reader.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <cstring>

#include "platform/file_system.h"
#include "platform/handles.h"

namespace zev::test {

namespace {

// The header field that holds the show command.
constexpr std::size_t kShowCommandOffset = 0x3C;

// Captureless lambdas convert to this function pointer, so each getter shares one buffer routine;
// a failing getter gives an empty string.
std::wstring Text(HRESULT (*get)(IShellLinkW*, wchar_t*, int), IShellLinkW* link) {
    wchar_t buffer[1024] = {};
    if (FAILED(get(link, buffer, 1024)))
        return {};
    return buffer;
}

} // namespace

std::optional<ShellLinkInfo> ReadShellLink(const std::wstring& path) {
    // Declared before the interface pointers, so it is destroyed after they have released their
    // objects.
    const platform::ComInitialization com;
    platform::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())))
        return std::nullopt;
    platform::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
        FAILED(file->Load(path.c_str(), STGM_READ)))
        return std::nullopt;
    ShellLinkInfo info;
    info.target =
        Text([](IShellLinkW* l, wchar_t* b, int n) { return l->GetPath(b, n, nullptr, SLGP_RAWPATH); },
             link.get());
    info.arguments =
        Text([](IShellLinkW* l, wchar_t* b, int n) { return l->GetArguments(b, n); }, link.get());
    info.workingFolder =
        Text([](IShellLinkW* l, wchar_t* b, int n) { return l->GetWorkingDirectory(b, n); }, link.get());
    info.description =
        Text([](IShellLinkW* l, wchar_t* b, int n) { return l->GetDescription(b, n); }, link.get());
    wchar_t icon[1024] = {};
    // The icon index is written by the call itself; the icon file is kept only when the call
    // succeeds.
    if (SUCCEEDED(link->GetIconLocation(icon, 1024, &info.iconIndex)))
        info.iconFile = icon;
    const auto bytes = platform::ReadFileBytes(path);
    // The 4 bytes at offset 0x3C are copied in the machine's byte order, which is little-endian on
    // Windows; a file shorter than 0x40 bytes leaves the show command 0.
    if (bytes && bytes->size() >= kShowCommandOffset + 4)
        std::memcpy(&info.showCommand, bytes->data() + kShowCommandOffset, 4);
    return info;
}

} // namespace zev::test
