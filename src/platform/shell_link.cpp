#include "platform/shell_link.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include "platform/handles.h"

namespace zev::platform {

bool SaveShellLink(const std::wstring& linkPath, const ShellLinkSpec& spec) {
    const ComInitialization com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())))
        return false;
    if (FAILED(link->SetPath(spec.target.c_str())))
        return false;
    if (!spec.workingFolder.empty())
        link->SetWorkingDirectory(spec.workingFolder.c_str());
    if (!spec.arguments.empty())
        link->SetArguments(spec.arguments.c_str());
    if (!spec.iconFile.empty())
        link->SetIconLocation(spec.iconFile.c_str(), spec.iconIndex);
    link->SetDescription(spec.description.c_str());
    link->SetShowCmd(spec.showCommand);
    // Resolving only refreshes what the link records of its target; a failure leaves the link as set.
    link->Resolve(nullptr, SLR_UPDATE | SLR_NO_UI);
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())))
        return false;
    return SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
}

} // namespace zev::platform
