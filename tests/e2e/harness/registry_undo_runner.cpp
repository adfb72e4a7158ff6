/*
 * Replays the registry statements of an uninstall definition file from last to first: each line is
 * parsed by ParseRegistryLine, its one statement is carried out by Apply through the platform
 * registry calls, and Apply's result code counts as success only when it is 0. Lines that do not
 * parse to exactly one statement, or whose call returns anything else, are returned so a test can
 * report them.
 */
#include "harness/registry_undo_runner.h"

#include "definition/registry_statements.h"
#include "platform/registry_calls.h"
#include "system/registry_rules.h"
#include "system/registry_undo.h"

namespace zev::test {

namespace {

long Apply(const RegistryStatement& st) {
    // Only an explicit 64 picks the 64-bit view; any other view value uses the 32-bit view.
    const RegistryView view = st.view == 64 ? RegistryView::View64 : RegistryView::View32;
    const RegistryKeyPath path = SplitRegistryRoot(st.key);
    const HKEY root = platform::RootKey(path.root);
    switch (st.kind) {
    case RegistryStatementKind::CreateKey:
        return platform::CreateKeyCode(root, path.subKey, view);
    case RegistryStatementKind::DeleteKey: {
        const auto [parent, name] = SplitParentKey(path.subKey);
        return platform::DeleteSubKeyCode(root, parent, name, view);
    }
    case RegistryStatementKind::DeleteValue:
        return platform::DeleteValueCode(root, path.subKey, st.valueName, view);
    case RegistryStatementKind::SetKeyValue: {
        const auto value = StatementValue(st.data, st.type);
        if (!value)
            return -1;
        return platform::WriteValueCode(root, path.subKey, st.valueName, view,
                                        platform::RegistryValue{value->type, value->data});
    }
    }
    return -1;
}

} // namespace

std::vector<std::wstring> ApplyUndoStatements(const std::vector<std::wstring>& statements) {
    std::vector<std::wstring> failed;
    // Walking backwards undoes later changes first, so for example values are deleted before the
    // key that holds them.
    for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
        const RegistryLineResult parsed = ParseRegistryLine(*it);
        if (parsed.statements.size() != 1 || Apply(parsed.statements.front()) != 0)
            failed.push_back(*it);
    }
    return failed;
}

} // namespace zev::test
