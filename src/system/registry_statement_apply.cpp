/*
 * Applies the statements of one registry line straight to the registry, outside the registry
 * phase, and returns the outcome as a log suffix. ApplyRegistryStatement parses the line, then
 * TargetOf resolves each statement's root, key and view. Apply then performs each statement, and
 * every statement of the line is tried even after one fails. No undo statements are written here.
 */
#include "system/registry_statement_apply.h"

#include <windows.h>

#include "core/text.h"
#include "definition/registry_statements.h"
#include "platform/registry.h"
#include "system/registry_undo.h"

namespace zev {

namespace {

struct Target {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring key;
    RegistryView view = RegistryView::View32;
};

Target TargetOf(const RegistryStatement& statement, RegistryView defaultView, bool is64BitWindows) {
    Target target;
    // A 64 request on 32-bit Windows falls back to defaultView, as does any view other than 32 or
    // 64.
    target.view = statement.view == 64 && is64BitWindows ? RegistryView::View64
                  : statement.view == 32                 ? RegistryView::View32
                                                         : defaultView;
    static const std::pair<const wchar_t*, HKEY> kRoots[] = {{L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                                                            {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                                                            {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                                                            {L"HKEY_USERS", HKEY_USERS}};
    std::wstring key = statement.key;
    const std::wstring upper = ToUpper(key);
    // As in SplitRegistryRoot, the first root found anywhere in the key wins and the text before
    // it is dropped; a key that names no root stays whole under HKEY_LOCAL_MACHINE.
    for (const auto& [name, root] : kRoots) {
        const std::size_t at = upper.find(name);
        if (at != std::wstring::npos) {
            target.root = root;
            key = key.substr(at + std::wcslen(name));
            if (!key.empty() && key.front() == L'\\')
                key.erase(0, 1);
            break;
        }
    }
    target.key = key;
    return target;
}

bool DeleteKey(const Target& target) {
    // Only a key without sub-keys goes, as at install time: keys the program added below stay.
    const std::size_t slash = target.key.find_last_of(L'\\');
    // A key with no backslash has an empty parent path and is itself the leaf.
    const std::wstring parent = slash == std::wstring::npos ? std::wstring() : target.key.substr(0, slash);
    const std::wstring leaf = slash == std::wstring::npos ? target.key : target.key.substr(slash + 1);
    const platform::UniqueHKey key = platform::OpenRegistryKey(target.root, parent, target.view, KEY_WRITE);
    // The statement fails when the parent cannot be opened for writing or when the system refuses
    // the deletion.
    return key && RegDeleteKeyExW(key.get(), leaf.c_str(), platform::ViewFlag(target.view), 0) == ERROR_SUCCESS;
}

bool SetValue(const Target& target, const RegistryStatement& statement) {
    // Data that StatementValue cannot turn into a value fails the statement before the key is
    // touched.
    const std::optional<StoredValue> value = StatementValue(statement.data, statement.type);
    if (!value)
        return false;
    // The key comes back with the value: a key the install deleted is created again first.
    if (!platform::CreateRegistryKey(target.root, target.key, target.view))
        return false;
    return platform::WriteRegistryValue(target.root, target.key, statement.valueName, target.view,
                                        platform::RegistryValue{value->type, value->data});
}

bool Apply(const RegistryStatement& statement, const Target& target) {
    switch (statement.kind) {
    case RegistryStatementKind::DeleteKey:
        return DeleteKey(target);
    case RegistryStatementKind::CreateKey:
        return static_cast<bool>(platform::CreateRegistryKey(target.root, target.key, target.view));
    case RegistryStatementKind::DeleteValue:
        return platform::DeleteRegistryValue(target.root, target.key, statement.valueName, target.view);
    case RegistryStatementKind::SetKeyValue:
        return SetValue(target, statement);
    }
    return false;
}

} // namespace

std::wstring ApplyRegistryStatement(const std::wstring& line, RegistryView defaultView, bool is64BitWindows) {
    const RegistryLineResult parsed = ParseRegistryLine(line);
    if (parsed.statements.empty())
        return L" - Not a registry statement; left alone";
    bool ok = true;
    for (const RegistryStatement& statement : parsed.statements)
        ok = Apply(statement, TargetOf(statement, defaultView, is64BitWindows)) && ok;
    // One failure among the line's statements makes the whole line "Failed".
    return ok ? L" - Success" : L" - Failed";
}

} // namespace zev
