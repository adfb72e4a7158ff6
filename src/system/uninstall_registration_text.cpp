/*
 * Builds the values written under an uninstall key and parses an earlier key's UninstallString
 * back into uninstaller, definition file and folder. RegistrationValues makes the command with
 * UninstallCommand, which quotes both paths, so the quoted branch of ParseUninstallString reads
 * back exactly what is written here. The unquoted branch handles command lines without quotes by
 * cutting at the first ".EXE".
 */
#include "system/uninstall_registration_text.h"

#include "core/text.h"

namespace zev {

namespace {

// Only the prefix counts, in any case: text starting with HTTP or WWW passes, while a bare host
// name or empty text does not.
bool IsWebAddress(std::wstring_view text) {
    return StartsWithNoCase(text, L"HTTP") || StartsWithNoCase(text, L"WWW");
}

// Trims first, then strips one pair of enclosing quotes; a lone quote, or text quoted at one end
// only, stays as it is.
std::wstring Unquoted(std::wstring_view text) {
    std::wstring result = Trim(text);
    if (result.size() >= 2 && result.front() == L'"' && result.back() == L'"')
        result = result.substr(1, result.size() - 2);
    return result;
}

} // namespace

std::wstring Quoted(std::wstring_view path) {
    return L"\"" + std::wstring(path) + L"\"";
}

std::wstring UninstallCommand(std::wstring_view uninstallerPath, std::wstring_view definitionPath) {
    return Quoted(uninstallerPath) + L" " + Quoted(definitionPath);
}

std::vector<RegistrationValue> RegistrationValues(const RegistrationFacts& f) {
    std::vector<RegistrationValue> values;
    const auto text = [&values](const wchar_t* name, std::wstring value) {
        values.push_back({name, std::move(value)});
    };
    // A patch is listed under the name of what it updates, with its own name and version appended,
    // and writes no DisplayVersion.
    if (f.patch) {
        text(L"DisplayName", f.patchedVersion + L" - Update: " + f.name + f.version);
    } else {
        text(L"DisplayName", f.name + f.version);
        text(L"DisplayVersion", f.version);
    }
    const std::wstring command = UninstallCommand(f.uninstallerPath, f.definitionPath);
    text(L"UninstallString", command);
    text(L"QuietUninstallString", command + L" /AUTO");
    if (!f.arpIcon.empty())
        text(L"DisplayIcon", f.arpIcon);
    if (!f.publisher.empty())
        text(L"Publisher", f.publisher);
    if (IsWebAddress(f.publisherUrl))
        text(L"URLInfoAbout", f.publisherUrl);
    // An empty support address falls back to the publisher's, and either must still look like a
    // web address to become HelpLink.
    const std::wstring& help = f.supportUrl.empty() ? f.publisherUrl : f.supportUrl;
    if (IsWebAddress(help))
        text(L"HelpLink", help);
    // These two are the number alternative of the variant, so they are stored as numbers rather
    // than text.
    values.push_back({L"NoModify", std::uint32_t{1}});
    values.push_back({L"NoRepair", std::uint32_t{1}});
    // A size of zero leaves EstimatedSize out.
    if (f.installedKilobytes > 0)
        values.push_back({L"EstimatedSize", static_cast<std::uint32_t>(f.installedKilobytes)});
    // A backslash is appended to the program folder here.
    text(L"InstallLocation", f.programFolder + L"\\");
    return values;
}

std::optional<RegisteredUninstall> ParseUninstallString(std::wstring_view text) {
    const std::wstring trimmed = Trim(text);
    RegisteredUninstall found;
    std::wstring rest;
    if (trimmed.starts_with(L'"')) {
        const std::size_t close = trimmed.find(L'"', 1);
        if (close == std::wstring::npos)
            return std::nullopt;
        found.command = trimmed.substr(1, close - 1);
        rest = trimmed.substr(close + 1);
        // A quoted program with no ".EXE" anywhere in it is rejected.
        if (!ContainsNoCase(found.command, L".EXE"))
            return std::nullopt;
    } else {
        // Registrations of earlier installs carry no quotes: the program ends at its ".EXE".
        const std::size_t exe = FindNoCase(trimmed, L".EXE");
        if (exe == std::wstring::npos)
            return std::nullopt;
        // exe + 4 keeps the four characters of ".EXE" in the command; everything after them,
        // leading space included, becomes the rest.
        found.command = Trim(std::wstring_view(trimmed).substr(0, exe + 4));
        rest = trimmed.substr(exe + 4);
    }
    // The rest is trimmed and unquoted, so both forms yield a bare definition path.
    found.file = Unquoted(rest);
    // A folder is taken only for a ".DAT" file. The search for the last backslash starts at size -
    // 2 so that a trailing backslash is skipped: C:\A\x.dat gives C:\A, and a file with no
    // backslash leaves the folder empty.
    if (ContainsNoCase(found.file, L".DAT") && found.file.size() >= 2) {
        const std::size_t slash = found.file.rfind(L'\\', found.file.size() - 2);
        if (slash != std::wstring::npos)
            found.folder = found.file.substr(0, slash);
    }
    return found;
}

} // namespace zev
