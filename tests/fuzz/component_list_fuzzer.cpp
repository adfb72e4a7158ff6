// Arbitrary bytes as the downloader's component list and as its command line: every component kept
// must carry an address and a well-formed hash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "component_list.h"
#include "core/codepage.h"
#include "updater_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text =
        zev::TextFromFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const zev::ComponentList list = zev::ParseComponentList(text);
    for (const zev::ListedComponent& component : list.components) {
        if (component.address.empty() || component.sha256.size() != 64)
            std::abort();
        zev::FindComponent(list, component.name);
        zev::SecureAddress(component.address, component.allowPlainHttp);
        zev::InstallCommand(component, L"C:\\t\\" + zev::DownloadFileName(component.address));
    }
    zev::ParseUpdaterArguments(text);
    return 0;
}
