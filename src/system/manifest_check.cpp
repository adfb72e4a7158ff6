/*
 * Finds the program that a command line starts and the execution level its manifest asks for.
 * ReadRequestedExecutionLevel tries an external "<program>.manifest" file first, using the
 * first-wins rule. It falls back to the manifest embedded in the program, using the last-wins
 * rule.
 */
#include "system/manifest_check.h"

#include "core/text.h"
#include "platform/file_system.h"
#include "platform/resources.h"
#include "system/manifest_level.h"

namespace zev {

std::wstring OpenProgramPath(const std::wstring& command) {
    std::wstring path;
    // Every extension that is found overwrites path, so the last one in list order wins, and the
    // cut keeps four characters past its start. Example: "C:\A.BAT\B.EXE /x" first gives
    // "C:\A.BAT\B.EXE", and then .BAT at index 4 gives "C:\A.BAT".
    for (const wchar_t* extension : {L".EXE", L".COM", L".BAT", L".PIF"}) {
        const std::size_t at = ToUpper(command).find(extension);
        if (at != std::wstring::npos)
            path = command.substr(0, at + 4);
    }
    path = Trim(path);
    if (path.starts_with(L'"'))
        path.erase(0, 1);
    return path;
}

std::wstring ReadRequestedExecutionLevel(const std::wstring& programPath) {
    if (programPath.empty())
        return {};
    if (const auto external = platform::ReadFileBytes(programPath + L".manifest")) {
        std::wstring level = RequestedLevelInManifest(*external, LevelRule::FirstWins);
        if (!level.empty())
            return level;
    }
    // Read as data: none of the program's code, nor its libraries', runs in this process.
    const auto embedded = platform::ManifestOfProgram(programPath);
    // An embedded manifest that is missing, empty or larger than 64000 bytes yields no level.
    if (!embedded || embedded->empty() || embedded->size() > 64000)
        return {};
    return RequestedLevelInManifest(*embedded, LevelRule::LastWins);
}

} // namespace zev
