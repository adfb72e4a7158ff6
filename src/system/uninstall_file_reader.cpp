/*
 * Picks single facts and sections out of an earlier install's uninstall definition lines without
 * parsing the whole file. Section scans switch on at an opening line and stop at the closing line
 * or the end, so a truncated file yields whatever it holds. WithPatchUninstallCommand is the one
 * function that returns changed lines, for rewriting the patched program's file.
 */
#include "system/uninstall_file_reader.h"

#include <algorithm>

#include "core/text.h"
#include "system/uninstall_file_text.h"

namespace zev {

namespace {

// The non-blank lines after the line `from` up to the line `to` (or the end), both compared without
// regard to case.
std::vector<std::wstring> LinesBetween(const std::vector<std::wstring>& lines, std::wstring_view from,
                                       std::wstring_view to) {
    std::vector<std::wstring> found;
    bool inside = false;
    for (const std::wstring& line : lines) {
        const std::wstring trimmed = Trim(line);
        // Nothing is collected before the opening line, and that line itself is skipped; without
        // it the result is empty. Collected lines are kept trimmed, and blank ones are dropped.
        if (!inside) {
            inside = EqualsNoCase(trimmed, from);
            continue;
        }
        if (EqualsNoCase(trimmed, to))
            break;
        if (!trimmed.empty())
            found.push_back(trimmed);
    }
    return found;
}

} // namespace

std::vector<std::wstring> OverwriteFolderNumbers(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> numbers;
    for (const std::wstring& line : lines) {
        // Every such line counts, wherever it stands. 12 is the length of "OVFOLDERNUM:", so
        // "OVFOLDERNUM: 3" gives "3".
        if (StartsWithNoCase(line, L"OVFOLDERNUM:"))
            numbers.push_back(Trim(std::wstring_view(line).substr(12)));
    }
    return numbers;
}

std::vector<std::wstring> RunProgramLines(const std::vector<std::wstring>& lines) {
    return LinesBetween(lines, L"<RUNPROGRAMS>", L"</RUNPROGRAMS>");
}

std::wstring FurtherUninstallFile(std::wstring_view line) {
    const std::wstring upper = ToUpper(line);
    const std::size_t name = upper.find(L"ZEVUN");
    const std::size_t exe = upper.find(L".EXE");
    if (name == std::wstring::npos || exe == std::wstring::npos)
        return {};
    const std::size_t dat = upper.find(L".DAT", name);
    if (dat == std::wstring::npos || dat - name > 9 || dat < exe)
        return {};
    std::wstring path(line.substr(exe + 4, dat - exe));
    std::erase(path, L'"');
    return Trim(path);
}

std::vector<std::wstring> CreatedFoldersOf(const std::vector<std::wstring>& lines) {
    return LinesBetween(lines, kCreatedFoldersMarker, L"</UNINSTALLFILES>");
}

bool RemovesProgramFolder(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines) {
        const std::wstring upper = ToUpper(line);
        // Only the <PROGRAMINFO> part is searched, so a REMPROGFOLDER: after its end is ignored.
        // 14 is the key's length, and only an exact "1" after trimming counts.
        if (upper.find(L"</PROGRAMINFO>") != std::wstring::npos)
            return false;
        const std::size_t key = upper.find(L"REMPROGFOLDER:");
        if (key != std::wstring::npos)
            return Trim(std::wstring_view(line).substr(key + 14)) == L"1";
    }
    return false;
}

bool ListsUninstallFile(const std::vector<std::wstring>& lines, std::wstring_view path) {
    const std::wstring wanted = Trim(path);
    bool inside = false;
    for (const std::wstring& line : lines) {
        const std::wstring trimmed = Trim(line);
        if (!inside) {
            // Unlike LinesBetween, tags and path are compared case-sensitively. A file that ends
            // without "</UNINSTALLFILES>" also gives false.
            inside = trimmed == L"<UNINSTALLFILES>";
            continue;
        }
        if (trimmed == L"</UNINSTALLFILES>")
            return false;
        if (trimmed == wanted)
            return true;
    }
    return false;
}

std::vector<std::wstring> TakenOverRegistryLines(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> taken;
    bool inside = false;
    for (const std::wstring& line : lines) {
        std::wstring upper = ToUpper(line);
        if (!inside) {
            inside = upper.find(L"<REGISTRY>") != std::wstring::npos;
            continue;
        }
        if (upper.find(L"</REGISTRY>") != std::wstring::npos)
            break;
        if (Trim(line).empty())
            continue;
        // View tags are erased only from the upper-cased copy, so
        // "[64BIT]DELETEKEY:HKEY_LOCAL_MACHINE\...\UNINSTALL\App" is still recognised; 7 is the
        // tag length. Kept lines are pushed as originals, tags included.
        for (const wchar_t* tag : {L"[32BIT]", L"[64BIT]"}) {
            for (std::size_t at = upper.find(tag); at != std::wstring::npos; at = upper.find(tag))
                upper.erase(at, 7);
        }
        const bool ownRegistration =
            upper.find(
                L"DELETEKEY:HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL") !=
                std::wstring::npos ||
            upper.find(
                L"DELETEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL") !=
                std::wstring::npos;
        if (!ownRegistration)
            taken.push_back(line);
    }
    return taken;
}

std::vector<std::wstring> WithPatchUninstallCommand(const std::vector<std::wstring>& lines,
                                                    const std::wstring& command) {
    std::vector<std::wstring> result;
    bool inserted = false;
    // Section and end lines are found as the uninstaller finds them, so that it runs the command.
    for (const std::wstring& line : lines) {
        const std::wstring trimmed = Trim(line);
        // A closing line met before any <RUNPROGRAMS> gets a new section and a blank line placed
        // ahead of it. inserted then keeps any later check from adding the command twice.
        if (!inserted && StartsWithNoCase(trimmed, L"*****END")) {
            result.insert(result.end(), {L"<RUNPROGRAMS>", command, L"</RUNPROGRAMS>", L""});
            inserted = true;
        }
        result.push_back(line);
        // An existing section gets the command as its first line, right after the opening tag.
        if (!inserted && EqualsNoCase(trimmed, L"<RUNPROGRAMS>")) {
            result.push_back(command);
            inserted = true;
        }
    }
    // An empty result tells the caller that the file has neither a section nor a closing line.
    if (!inserted)
        return {};
    return result;
}

} // namespace zev
