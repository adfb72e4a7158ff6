/*
 * Builds a shell link in memory through the shell's COM link object and writes it to disk through
 * the object's IPersistFile interface. The target must be accepted before anything else is set.
 * The optional fields are set without checking their results, so only a failed creation, target,
 * interface query or save returns false. The local ComInitialization keeps COM set up for the
 * whole call.
 */
#include "platform/shell_link.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include "platform/handles.h"

namespace zev::platform {

bool SaveShellLink(const std::wstring& linkPath, const ShellLinkFields& fields) {
    const ComInitialization com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())))
        return false;
    if (FAILED(link->SetPath(fields.target.c_str())))
        return false;
    if (!fields.workingFolder.empty())
        link->SetWorkingDirectory(fields.workingFolder.c_str());
    if (!fields.arguments.empty())
        link->SetArguments(fields.arguments.c_str());
    if (!fields.iconFile.empty())
        link->SetIconLocation(fields.iconFile.c_str(), fields.iconIndex);
    link->SetDescription(fields.description.c_str());
    link->SetShowCmd(fields.showCommand);
    // Resolving only refreshes what the link records of its target; a failure leaves the link as set.
    link->Resolve(nullptr, SLR_UPDATE | SLR_NO_UI);
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())))
        return false;
    // TRUE makes the saved path the link object's current file.
    return SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
}

} // namespace zev::platform
