/*
 * Produces the uninstall definition file line by line through a sink. The file has a banner, then
 * the <PROGRAMINFO>, <MISCELLANEOUS>, <UNINSTALLFILES> and <REGISTRY> sections, then optional
 * <RUNPROGRAMS> and <REMOVEPROGRAMFOLDERS> sections and a closing line. Lines is the small writer
 * every section function shares. UninstallFileBytes feeds the same line stream to
 * StreamTextFileBytes, so the full text is never built.
 */
#include "system/uninstall_file_text.h"

#include "core/codepage.h"
#include "core/text.h"

namespace zev {

namespace {

class Lines {
public:
    explicit Lines(const UninstallLineSink& sink) : sink_(sink) {}
    void Add(std::wstring_view line) { sink_(line); }
    void Blank() { Add(L""); }
    // The key is followed by "1" or "0", as in "ADMINREQ:0".
    void Flag(std::wstring_view key, bool on) { Add(std::wstring(key) + (on ? L"1" : L"0")); }
    void Keyed(std::wstring_view key, std::wstring_view value) {
        Add(std::wstring(key) + std::wstring(value));
    }
    void Section(std::wstring_view tag, const std::vector<std::wstring>& lines) {
        // An empty list writes no tags and no trailing blank line.
        if (lines.empty())
            return;
        Add(L"<" + std::wstring(tag) + L">");
        for (const std::wstring& line : lines)
            Add(line);
        Add(L"</" + std::wstring(tag) + L">");
        Blank();
    }

private:
    // Held by reference: a Lines must not outlive the sink it was given.
    const UninstallLineSink& sink_;
};

void Banner(Lines& out, const UninstallFileContent& c) {
    const std::wstring stars(64, L'*');
    out.Add(stars);
    out.Add(BannerLine(L"*UNINSTALL DEFINITION FILE"));
    // version keeps its leading space, so name "App" and version " 2.1" give "*For App 2.1".
    out.Add(BannerLine(L"*For " + c.name + c.version));
    out.Add(stars);
    out.Blank();
    if (!c.uninstallerName.empty()) {
        out.Keyed(L"CORRESPONDING_UNINSTALLER_FILENAME:", c.uninstallerName);
        out.Keyed(L"CORRESPONDING_UNINSTALLER_FULLPATH:", c.uninstallerPath);
    }
    out.Blank();
}

void ProgramInfo(Lines& out, const UninstallFileContent& c) {
    out.Add(L"<PROGRAMINFO>");
    out.Keyed(L"NAME:", c.name);
    // Trimmed here, unlike in the banner and the closing line, where the leading space joins name
    // and version.
    out.Keyed(L"VERSION:", Trim(c.version));
    out.Keyed(L"TYPE:", c.packageType);
    out.Keyed(L"MANUALUNINSTALLSUPPORT:", c.uninstallerName.empty() ? L"NO" : L"YES");
    out.Flag(L"REMPROGFOLDER:", c.removeProgramFolder);
    if (c.oldRemovedSameFolder)
        out.Add(L"OLDREMOVEDSAMEFOLDER:1");
    out.Flag(L"ADMINREQ:", c.adminRequired);
    out.Keyed(L"USEDINSTALLMODE:", std::to_wstring(c.usedInstallMode));
    out.Keyed(L"INSTALLED_UNDER_USER:", Trim(c.installedUnderUser));
    out.Keyed(L"LOGGEDON_USER_ACCOUNT:", Trim(c.loggedOnUser));
    out.Keyed(L"64BITMODE:", std::to_wstring(c.mode64));
    out.Add(L"</PROGRAMINFO>");
    out.Blank();
}

void Miscellaneous(Lines& out, const UninstallFileContent& c) {
    out.Add(L"<MISCELLANEOUS>");
    out.Keyed(L"LANGUAGE:", std::to_wstring(c.language));
    if (!c.uninstDiag.empty())
        out.Keyed(L"UNINSTDIAG:", c.uninstDiag);
    // Zero means nothing was backed up, so no OVFOLDERNUM: line is written and
    // OverwriteFolderNumbers later finds none.
    if (c.overwriteFolderNumber != 0)
        out.Keyed(L"OVFOLDERNUM:", std::to_wstring(c.overwriteFolderNumber));
    if (c.systemBackupFolderNumber != 0)
        out.Keyed(L"SFBFOLDERNUM:", std::to_wstring(c.systemBackupFolderNumber));
    if (!c.addedAutorunUninstallTo.empty())
        out.Keyed(L"ADDEDAUTORUNUNINSTALLTO:", c.addedAutorunUninstallTo);
    if (c.autoKeepExtraFiles)
        out.Add(L"AUTOKEEPEXTRAFILES:1");
    if (!c.mainProgram.empty())
        out.Keyed(L"MAINPROG:", c.mainProgram);
    out.Flag(L"REQUIRESELEVATEDADMIN:", c.requiresElevatedAdmin);
    out.Keyed(L"UNINSTALLSHELLREFRESH:", std::to_wstring(c.uninstallShellRefresh));
    if (c.noVirtualStoreProcess)
        out.Add(L"NOVIRTUALSTOREPROCESS:1");
    if (!c.openUrlUninstall.empty())
        out.Keyed(L"OPENURLUNINSTALL:", c.openUrlUninstall);
    for (const std::wstring& line : c.miscellaneousRecords)
        out.Add(line);
    out.Add(L"</MISCELLANEOUS>");
    out.Blank();
}

void UninstallFiles(Lines& out, const UninstallFileContent& c) {
    out.Add(L"<UNINSTALLFILES>");
    // Installed files are written in reverse copy order; a null pointer writes none.
    if (c.installedFiles) {
        for (std::size_t i = c.installedFiles->size(); i > 0; --i)
            out.Add((*c.installedFiles)[i - 1]);
    }
    if (c.listUninstaller)
        out.Add(c.uninstallerPath);
    for (const std::wstring& line : c.uninstallFileList)
        out.Add(line);
    if (!c.createdFolders.empty()) {
        out.Add(kCreatedFoldersMarker);
        // createdFolders lists parents first, so writing it reversed puts each subfolder before
        // its parent, for example "C:\App\Sub" before "C:\App".
        for (auto it = c.createdFolders.rbegin(); it != c.createdFolders.rend(); ++it)
            out.Add(*it);
    }
    out.Add(L"</UNINSTALLFILES>");
    out.Blank();
}

} // namespace

std::wstring BannerLine(std::wstring_view text) {
    std::wstring line(text);
    // Pads to 63 characters so that the "*" lands in column 64, under the row of 64 stars. "*For
    // App" (8 characters) gets 55 spaces, and 63 characters of text get none.
    line += line.size() < 64 ? std::wstring(63 - line.size(), L' ') : L" ";
    return line + L"*";
}

void ForEachUninstallFileLine(const UninstallFileContent& c, const UninstallLineSink& sink) {
    Lines out(sink);
    Banner(out, c);
    ProgramInfo(out, c);
    Miscellaneous(out, c);
    UninstallFiles(out, c);
    // An earlier version's statements taken over by an upgrade come before this install's own.
    out.Add(L"<REGISTRY>");
    for (const std::wstring& line : c.oldRegistry)
        out.Add(line);
    for (const std::wstring& line : c.registry)
        out.Add(line);
    out.Add(L"</REGISTRY>");
    out.Blank();
    out.Section(L"RUNPROGRAMS", c.runPrograms);
    out.Section(L"REMOVEPROGRAMFOLDERS", c.programFolderParents);
    // The closing line begins with kUninstallFileEndStart, whose "*****END" start is what
    // WithPatchUninstallCommand looks for.
    out.Add(kUninstallFileEndStart + c.name + c.version + L"*****");
}

bool UninstallFileBytes(const UninstallFileContent& c, std::size_t piece,
                        const std::function<bool(std::string_view)>& write) {
    return StreamTextFileBytes([&c](const TextLineSink& sink) { ForEachUninstallFileLine(c, sink); }, piece,
                               write);
}

std::wstring UninstallFileName(int number) {
    // Number 0 has no digit: 0 gives "ZEVun.dat", and 2 gives "ZEVun2.dat".
    return number == 0 ? L"ZEVun.dat" : L"ZEVun" + std::to_wstring(number) + L".dat";
}

} // namespace zev
