// Arbitrary bytes as a definition, through everything start-up does with it before any window: the
// lines of a file or a resource, deciphering, the sections, the first settings pass, the folder tokens
// and the second pass.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "definition/definition.h"
#include "definition/folder_tokens.h"
#include "definition/settings_reader.h"

namespace {

// Fixed answers, some of them tokens themselves, so that every rule has something to replace.
class FakeEnvironment : public zev::FolderEnvironment {
public:
    std::wstring SpecialFolder(int csidl) override {
        if (csidl == 0x1A || csidl == 0x0 || csidl == 0x26)
            return L"C:\\Shell\\" + std::to_wstring(csidl) + L"\\";
        return {};
    }
    bool FolderExists(const std::wstring& path) override { return path.starts_with(L"C:\\"); }
    bool IsFolderWritable(const std::wstring& path) override { return path.size() % 2 == 0; }
    std::optional<std::wstring> RegistryText(const std::wstring&, const std::wstring& key,
                                             const std::wstring& name) override {
        if (name.empty())
            return std::nullopt;
        return key.size() % 2 == 0 ? L"%" + name + L"%\\x" : L"D:\\" + name;
    }
    std::wstring EnvironmentValue(const std::wstring& name) override {
        return name.size() % 3 == 0 ? L"" : L"E:\\<%" + name + L"%>";
    }
};

void ReadDefinition(std::vector<std::wstring> lines) {
    if (lines.size() > zev::kMaxDefinitionLines)
        return; // refused by the reader before anything else
    zev::DecipherDefinition(lines);
    zev::SetupDefinition definition;
    definition.lines = std::move(lines);
    if (!zev::FindSections(definition))
        return;

    zev::Settings settings;
    zev::RunState run;
    run.CommandLine = L"/SILENT /UO";
    zev::SettingsContext context;
    context.osMajor = 6;
    context.osMinor = 1;
    context.systemFolder = L"C:\\Windows\\system32";
    context.drawRandom = [](int n) { return n; };
    if (zev::ReadSettings(definition, zev::SettingsPass::First, context, settings, run).problem)
        return;

    zev::FolderTokenValues values;
    values.windowsFolder = L"C:\\Windows";
    values.systemFolder = context.systemFolder;
    values.programFilesFolder = L"C:\\Program Files (x86)";
    values.processUser = L"fuzz";
    values.thelet = L"C";
    values.standardUserInstall = settings.ALLOWNONADMIN == 1;
    FakeEnvironment environment;
    zev::ResolveFolderTokens(definition.lines, values, environment);
    zev::ReadSettings(definition, zev::SettingsPass::Second, context, settings, run);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadDefinition(zev::SplitFileText(zev::AnsiToWide(bytes)));
    ReadDefinition(zev::SplitResourceText(zev::AnsiToWide(zev::ResourceTextBytes(bytes))));
    return 0;
}
