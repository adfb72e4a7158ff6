// Arbitrary bytes as a program's manifest and as a command of the run list: reading them never fails,
// a level found is one of the three names, and a command's parts lie within it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/codepage.h"
#include "system/command_parts.h"
#include "system/manifest_level.h"

namespace {

bool KnownLevel(const std::wstring& level) {
    return level.empty() || level == L"asInvoker" || level == L"highestAvailable" ||
           level == L"requireAdministrator";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!KnownLevel(zev::RequestedLevelInManifest(bytes, zev::LevelRule::FirstWins)) ||
        !KnownLevel(zev::RequestedLevelInManifest(bytes, zev::LevelRule::LastWins)))
        __builtin_trap();

    const std::wstring command = zev::AnsiToWide(bytes);
    const zev::CommandParts parts = zev::SplitCommandLine(command);
    if (command.find(parts.programPath) == std::wstring::npos ||
        parts.programPath.find(parts.fileName) == std::wstring::npos)
        __builtin_trap();
    (void)zev::SplitCommandLine(zev::AbsoluteCommand(command, L"C:\\base"));
    return 0;
}
