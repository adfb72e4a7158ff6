/*
 * Builds the registry statements that tie file extensions to a program. Each association yields
 * three keys: the extension, the class's open command and the class's icon. Each key is made by a
 * CREATEKEY statement and given its default value by a SETKEYVALUE statement.
 * AssociationOpenCommand shapes the command text, using SplitCommandLine to quote an unquoted
 * program. The statements are only appended to the caller's lists; nothing touches the registry
 * here.
 */
#include "system/file_associations.h"

#include "core/text.h"
#include "system/command_parts.h"

namespace zev {

namespace {

// The match is on a substring of the upper-cased extension, not the whole of it, so ".COMPRESSED"
// is skipped just as ".COM" is.
bool NeverAssociated(const std::wstring& extension) {
    const std::wstring upper = ToUpper(extension);
    for (const wchar_t* part : {L"EXE", L"DLL", L"COM", L"CHM"}) {
        if (upper.find(part) != std::wstring::npos)
            return true;
    }
    return false;
}

RegistryStatement CreateKey(const std::wstring& key) {
    RegistryStatement statement;
    statement.kind = RegistryStatementKind::CreateKey;
    statement.key = key;
    statement.text = L"CREATEKEY:" + key;
    return statement;
}

RegistryStatement SetDefaultValue(const std::wstring& key, const std::wstring& data) {
    RegistryStatement statement;
    statement.kind = RegistryStatementKind::SetKeyValue;
    statement.key = key;
    statement.data = data;
    statement.text = key + L"<VALUE><TO>" + data;
    return statement;
}

} // namespace

std::wstring AssociationOpenCommand(const std::wstring& program) {
    // A "%1" anywhere means the whole command was written out, so it is returned untouched, not
    // even trimmed.
    if (program.find(L"%1") != std::wstring::npos)
        return program;
    const std::wstring trimmed = Trim(program);
    // An already quoted program is not split again; only the quoted argument is added after the
    // trimmed text.
    if (trimmed.starts_with(L'"'))
        return trimmed + L" \"%1\"";
    // An unquoted text is split into program and arguments so that only the program path gets
    // quotes. The arguments stay between it and the "%1".
    const CommandParts parts = SplitCommandLine(trimmed);
    std::wstring command = L"\"" + parts.programPath + L"\"";
    if (!parts.arguments.empty())
        command += L" " + parts.arguments;
    return command + L" \"%1\"";
}

void AppendAssociationStatements(const std::vector<FileAssociation>& associations, bool isAdmin,
                                 RegistryStatementLists& lists) {
    const std::wstring root = isAdmin ? L"HKEY_CLASSES_ROOT\\" : L"HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\";
    for (const FileAssociation& association : associations) {
        if (NeverAssociated(association.extension))
            continue;
        // The class name drops everything up to the first dot, so ".txt" gives "filetxt"; an
        // extension without a dot is used whole.
        const std::size_t dot = association.extension.find(L'.');
        const std::wstring className =
            L"file" +
            (dot == std::wstring::npos ? association.extension : association.extension.substr(dot + 1));
        const std::wstring extensionKey = root + association.extension;
        const std::wstring commandKey = root + className + L"\\shell\\open\\command";
        const std::wstring iconKey = root + className + L"\\DefaultIcon";
        lists.CreateKeyList.push_back(CreateKey(extensionKey));
        lists.SetKeyValueList.push_back(SetDefaultValue(extensionKey, className));
        lists.CreateKeyList.push_back(CreateKey(commandKey));
        lists.SetKeyValueList.push_back(
            SetDefaultValue(commandKey, AssociationOpenCommand(association.program)));
        lists.CreateKeyList.push_back(CreateKey(iconKey));
        lists.SetKeyValueList.push_back(SetDefaultValue(iconKey, association.icon));
    }
}

} // namespace zev
