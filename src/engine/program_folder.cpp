/*
 * Substitutes the chosen program folder for its token across every path-bearing field of the
 * settings, matching the token in any letter case. InsertProgramFolder edits the settings in
 * place, so it runs once the folder is known and before those fields are used. ReplaceToken also
 * serves the system-folder tokens of the uninstall file lines.
 */
#include "engine/program_folder.h"

#include "core/text.h"

namespace zev {

namespace {

constexpr wchar_t kProgramFolderToken[] = L"<PROGRAMFOLDER>";

void Insert(std::wstring& text, const std::wstring& programFolder) {
    text = ReplaceToken(text, kProgramFolderToken, programFolder);
}

} // namespace

std::wstring ReplaceToken(const std::wstring& text, const std::wstring& token, const std::wstring& value) {
    return ReplaceAllNoCase(text, token, value);
}

void InsertProgramFolder(Settings& s, const std::wstring& programFolder, const std::wstring& systemFolder) {
    s.InstallEntries.UpdateEach(
        [&programFolder](InstallEntry& entry) { Insert(entry.target, programFolder); });
    for (UpgradeEntry& entry : s.UpgradeEntries) {
        Insert(entry.oldPath, programFolder);
        Insert(entry.newPath, programFolder);
    }
    for (LinkEntry& link : s.Links) {
        Insert(link.target, programFolder);
        Insert(link.iconFile, programFolder);
    }
    for (RunProgramEntry& entry : s.RunProgramEntries)
        Insert(entry.command, programFolder);
    for (std::wstring& line : s.UninstallRunPrograms)
        Insert(line, programFolder);
    for (RegistryStatement& statement : s.Registry.DeleteValueList)
        Insert(statement.valueName, programFolder);
    for (RegistryStatement& statement : s.Registry.SetKeyValueList) {
        Insert(statement.valueName, programFolder);
        Insert(statement.data, programFolder);
        Insert(statement.condition, programFolder);
        Insert(statement.usingFile, programFolder);
    }
    for (std::wstring& line : s.UninstallFiles) {
        Insert(line, programFolder);
        // The program folder is replaced first. A system-folder token then becomes the system
        // folder with a view marker appended at the line's end, so "<SYSTEMFOLDER64BIT>\a.dll"
        // becomes the system folder followed by "\a.dll<64BIT>".
        if (ContainsNoCase(line, L"<SYSTEMFOLDER64BIT>"))
            line = ReplaceToken(line, L"<SYSTEMFOLDER64BIT>", systemFolder) + L"<64BIT>";
        if (ContainsNoCase(line, L"<SYSTEMFOLDER32BIT>"))
            line = ReplaceToken(line, L"<SYSTEMFOLDER32BIT>", systemFolder) + L"<32BIT>";
    }
    for (std::wstring& line : s.UninstallRegistry)
        Insert(line, programFolder);
    for (TaskItem& item : s.TaskItems)
        Insert(item.text, programFolder);
    for (AclItem& item : s.AclItems)
        Insert(item.object, programFolder);
    Insert(s.OPENPROGRAM, programFolder);
    Insert(s.OPENREADME, programFolder);
    Insert(s.ARPICON, programFolder);
}

} // namespace zev
