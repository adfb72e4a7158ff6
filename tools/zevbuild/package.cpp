#include "package.h"

#include <windows.h>

#include "build_error.h"
#include "console.h"
#include "core/text.h"
#include "definition_text.h"
#include "file_access.h"
#include "file_tree.h"
#include "pe_image.h"
#include "platform/file_system.h"
#include "resource_update.h"
#include "resources/resource_ids.h"
#include "text_commands.h"

namespace zev::build {

namespace {

constexpr wchar_t kPackageSetupName[] = L"setup.exe";

// The definition as the built-in resource holds it: enciphered, every line ending with CR LF.
std::string DefinitionResource(const std::wstring& path) {
    const std::vector<std::wstring> lines = EncipheredDefinition(ReadDefinitionFile(path));
    CheckDefinitionSize(path, lines.size());
    return AnsiLines(lines);
}

// A copy of the setup program that the resource update may change.
void CopySetupProgram(const std::wstring& from, const std::wstring& to) {
    if (!platform::FileExists(from) || platform::FolderExists(from))
        throw BuildError{kExitUnreadable, L"cannot read the setup program \"" + from + L"\": no such file"};
    if (EqualsNoCase(from, to))
        return; // already in place: the definition goes into it directly
    if (!CopyFileW(platform::LongPath(from).c_str(), platform::LongPath(to).c_str(), FALSE))
        FailWithSystemError(kExitUnwritable, L"cannot copy \"" + from + L"\" to \"" + to + L"\"",
                            GetLastError());
    // A read-only source gives a read-only copy, which the update could not open.
    if (const auto attributes = platform::FileAttributes(to);
        attributes && (*attributes & FILE_ATTRIBUTE_READONLY))
        platform::SetAttributes(to, *attributes & ~FILE_ATTRIBUTE_READONLY);
}

// A signature of the setup program would no longer match once the definition is in: it goes, and the
// publisher signs the package's program afterwards.
void RemoveOldSignature(const std::wstring& program, const std::wstring& source) {
    std::string image = ReadInputFile(program);
    if (!RemoveSignature(image))
        return;
    WriteOutputFile(program, image);
    WriteErrorOutput(L"zevbuild: note: the signature of \"" + source +
                     L"\" does not carry over into the package; sign the package's setup.exe\r\n");
}

// The resource update leaves the header's checksum as it was; the one written here is the file's own,
// so that the same inputs give the same bytes and the header holds no stale value.
void FinishProgram(const std::wstring& program) {
    std::string image = ReadInputFile(program);
    if (UpdateChecksum(image))
        WriteOutputFile(program, image);
}

void BuildInDefinition(const std::wstring& program, const std::string& definition) {
    const std::wstring what = L"cannot build the definition into \"" + program + L"\"";
    {
        ResourceUpdate update(program);
        if (!update.Started() || !update.Replace(RT_RCDATA, ZEV_RCDATA_DEFINITION, definition) ||
            !update.Commit())
            FailWithSystemError(kExitResource, what, GetLastError());
    }
    // The setup program finds its definition by type and number in any language; a second copy in
    // another language would hide the new one.
    std::string stored;
    if (!ReadProgramResource(program, RT_RCDATA, ZEV_RCDATA_DEFINITION, stored) || stored != definition)
        throw BuildError{kExitResource, what + L": the program does not read it back as written"};
}

// The downloader of missing components, which start-up places in the temporary folder.
void BuildInUpdater(const std::wstring& program, const std::string& updater) {
    ResourceUpdate update(program);
    if (!update.Started() || !update.Replace(RT_RCDATA, ZEV_RCDATA_INTERNET_UPDATER, updater) ||
        !update.Commit())
        FailWithSystemError(kExitResource, L"cannot build the downloader into \"" + program + L"\"",
                            GetLastError());
}

} // namespace

void RunPackage(const Request& request) {
    const std::wstring definitionPath = FullPath(request.definition);
    const std::wstring setupPath = FullPath(request.setup);
    const std::wstring outFolder = WithoutTrailingBackslash(FullPath(request.outFolder));
    const std::wstring filesFolder = request.filesFolder.empty() ? L"" : FullPath(request.filesFolder);

    // Inputs first, so that a bad argument leaves no half-made package behind.
    const std::string definition = DefinitionResource(definitionPath);
    const std::string updater = request.updater.empty() ? "" : ReadInputFile(FullPath(request.updater));
    if (!filesFolder.empty() && !platform::FolderExists(filesFolder))
        throw BuildError{kExitUnreadable,
                         L"cannot read the files folder \"" + filesFolder + L"\": no such folder"};

    MakeFolderPath(outFolder);
    const std::wstring packageSetup = JoinPath(outFolder, kPackageSetupName);
    CopySetupProgram(setupPath, packageSetup);
    RemoveOldSignature(packageSetup, setupPath);
    BuildInDefinition(packageSetup, definition);
    if (!updater.empty())
        BuildInUpdater(packageSetup, updater);
    FinishProgram(packageSetup);

    if (!filesFolder.empty()) {
        // The setup program built here stays; a package folder inside the files folder is not copied
        // into itself.
        const std::wstring sourceSetup = JoinPath(filesFolder, kPackageSetupName);
        if (platform::FileExists(sourceSetup))
            WriteErrorOutput(L"zevbuild: note: \"" + sourceSetup +
                             L"\" is not copied; the package has its own\r\n");
        if (!EqualsNoCase(WithoutTrailingBackslash(filesFolder), outFolder))
            CopyFolderTree(filesFolder, outFolder, {sourceSetup, outFolder});
    }
    WriteOutput(L"Package written to \"" + outFolder + L"\"\r\n");
}

} // namespace zev::build
