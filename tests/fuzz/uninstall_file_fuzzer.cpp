// Arbitrary bytes as an uninstall definition file, ANSI or UTF-8 after its mark, through everything that
// reads one: the uninstaller's reader with the registry statements and scheduled-task blocks it carries
// out, and the readers upgrades use on an earlier version's file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "definition/definition.h"
#include "definition/registry_statements.h"
#include "system/registry_undo.h"
#include "system/task_definition.h"
#include "system/task_xml.h"
#include "system/uninstall_file_reader.h"
#include "uninstall_definition.h"

namespace {

void ReadFile(const std::vector<std::wstring>& lines) {
    if (const auto definition = zev::uninstall::ParseUninstallDefinition(lines)) {
        for (const std::wstring& line : definition->registry) {
            for (const zev::RegistryStatement& statement : zev::ParseRegistryLine(line).statements)
                zev::StatementValue(statement.data, statement.type);
        }
        definition->Value(L"NAME");
        definition->Values(L"MODIFYRIGHTS");
        for (const zev::uninstall::TaskRecord& task : definition->tasks) {
            std::wstring text;
            for (const std::wstring& line : task.lines)
                text += L"\r\n" + line;
            const zev::TaskBlockContext context{{2026, 12, 31, 23, 59, 30}, L"PC\\user"};
            if (const auto block = zev::ReadTaskBlock(zev::TaskKindOf(task.kind), text, context))
                zev::TaskXml(block->create, {L"20261231-2359", L"setup"});
        }
    }
    zev::OverwriteFolderNumbers(lines);
    zev::CreatedFoldersOf(lines);
    for (const std::wstring& line : zev::RunProgramLines(lines))
        zev::FurtherUninstallFile(line);
    zev::RemovesProgramFolder(lines);
    zev::TakenOverRegistryLines(lines);
    if (!lines.empty())
        zev::ListsUninstallFile(lines, lines.front());
    // The patch's command, once added, is what the file's <RUNPROGRAMS> section starts with.
    const std::wstring command = L"\"C:\\App\\Uninstall-App.exe\" \"C:\\App\\ZEVun1.dat\" /AUTO";
    const std::vector<std::wstring> patched = zev::WithPatchUninstallCommand(lines, command);
    if (!patched.empty() && zev::RunProgramLines(patched).empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadFile(zev::SplitFileText(zev::TextFromFileBytes(bytes)));
    // The same bytes behind the mark, so that every input also reaches the UTF-8 reading.
    ReadFile(zev::SplitFileText(zev::TextFromFileBytes(std::string(zev::kUtf8Mark) + std::string(bytes))));
    return 0;
}
