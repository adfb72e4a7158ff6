// The registry phase: the four statement passes, each statement logged with its outcome, and an undo
// statement for every change that succeeded.
#include <algorithm>

#include "core/text.h"
#include "definition/registry_statements.h"
#include "log/install_log_lines.h"
#include "platform/file_system.h"
#include "run/registry_views.h"
#include "system/install_journal_file.h"
#include "system/install_phases.h"
#include "system/registry_access.h"
#include "system/registry_rules.h"
#include "system/registry_undo.h"

namespace zev {

namespace {

// Runs one install's registry statements in four fixed passes: DeleteValue, then DeleteKey, then
// CreateKey, then SetKeyValue. Each change that succeeds adds its undo statements to
// UninstallRegistryList and to the journal. A failed statement is logged and the next one still
// runs.
class RegistryPhase {
public:
    explicit RegistryPhase(Setup& setup) : setup_(setup) {}

    void Run() {
        InstallState& install = setup_.install;
        // The definition's own uninstall statements come first; undo statements follow as changes succeed.
        const std::vector<std::wstring> own = UninstallRegistryStatements(setup_.settings.UninstallRegistry);
        // Inserted at the front, ahead of anything the list already holds. FirstUndoStatement then
        // marks the index from which this run's passes append undo statements.
        install.UninstallRegistryList.insert(install.UninstallRegistryList.begin(), own.begin(), own.end());
        install.FirstUndoStatement = install.UninstallRegistryList.size();

        const RegistryStatementLists& lists = setup_.settings.Registry;
        // Deletions come before CreateKey checks whether keys exist. CreateKey comes before
        // SetKeyValue, whose write does not create its key.
        Pass(L"DeleteValue", lists.DeleteValueList, &RegistryPhase::DeleteValue);
        Pass(L"DeleteKey", lists.DeleteKeyList, &RegistryPhase::DeleteKey);
        Pass(L"CreateKey", lists.CreateKeyList, &RegistryPhase::CreateKey);
        Pass(L"SetKeyValue", lists.SetKeyValueList, &RegistryPhase::SetKeyValue);
    }

private:
    using Handler = void (RegistryPhase::*)(const RegistryStatement&);

    // What every statement does first: its view, its log line and its root.
    struct Start {
        RegistryView view;
        std::wstring tag;
        // The statement's key split at its root.
        RegistryKeyPath path;
    };

    void Pass(const wchar_t* kind, const std::vector<RegistryStatement>& statements, Handler handler) {
        Step(setup_, std::wstring(L" - BEGIN Processing Registry ") + kind + L" Statements");
        for (const RegistryStatement& statement : statements)
            (this->*handler)(statement);
        Step(setup_, std::wstring(L" - END Processing Registry ") + kind + L" Statements");
    }

    // AssociationsChanged is set for any HKEY_CLASSES_ROOT statement before the outcome is known,
    // so a failed statement sets it too.
    Start Begin(const RegistryStatement& statement, const std::wstring& logText) {
        Start start;
        start.view = SelectStatementView(setup_, statement.view);
        start.tag = ViewTag(start.view);
        Step(setup_, L" - " + logText + ViewLogSuffix(start.view));
        start.path = SplitRegistryRoot(statement.key);
        if (start.path.root == RegistryRoot::ClassesRoot)
            setup_.install.AssociationsChanged = true;
        return start;
    }

    void Failed(long code) { Step(setup_, L" - Failed (Error #" + std::to_wstring(code) + L")"); }

    // Each undo statement goes both into the in-memory list and, one by one, into the journal.
    void Succeeded(const std::vector<std::wstring>& undo) {
        Step(setup_, L" - Success");
        auto& list = setup_.install.UninstallRegistryList;
        list.insert(list.end(), undo.begin(), undo.end());
        for (const std::wstring& statement : undo)
            JournalRegistryUndo(setup_, statement);
    }

    void DeleteValue(const RegistryStatement& st) {
        const Start s = Begin(st, L"DELETEVALUE:" + st.key + L"<VALUE>" + st.valueName);
        std::optional<StoredValue> old;
        // The old value is read before the deletion so it can be restored; a failed read leaves
        // old empty.
        SetupRegRead(setup_, s.path.root, s.path.subKey, st.valueName, s.view, old);
        if (const long code = SetupRegDeleteValue(setup_, s.path.root, s.path.subKey, st.valueName, s.view)) {
            Failed(code);
            return;
        }
        // A value that was there but could not be read comes back empty rather than not at all.
        Succeeded({RestoreValueStatement(s.tag, st.key, st.valueName,
                                         old ? *old : StringValue(regtype::String, L""))});
    }

    void DeleteKey(const RegistryStatement& st) {
        const Start s = Begin(st, L"DELETEKEY:" + st.key);
        // Deletion works through the parent key, named by the path before the last backslash.
        const auto [parent, name] = SplitParentKey(s.path.subKey);
        // The key's values go with it; their undo statements bring them back.
        std::vector<std::pair<std::wstring, StoredValue>> values;
        // Only the values are saved, because SetupRegDeleteKey refuses a key that still has
        // sub-keys.
        SetupRegValues(setup_, s.path.root, s.path.subKey, s.view, values);
        if (const long code = SetupRegDeleteKey(setup_, s.path.root, parent, name, s.view)) {
            Failed(code);
            return;
        }
        Succeeded(RestoreKeyStatements(s.tag, st.key, values));
    }

    void CreateKey(const RegistryStatement& st) {
        const Start s = Begin(st, L"CREATEKEY:" + st.key);
        // With A\B existing and A\B\C\D asked, the prefixes are A, A\B, A\B\C and A\B\C\D, and
        // missing stops at A\B\C. When every prefix exists the statement fails without a change.
        const std::vector<std::wstring> prefixes = KeyPrefixes(s.path.subKey);
        const auto missing = std::find_if(prefixes.begin(), prefixes.end(), [&](const std::wstring& prefix) {
            return !SetupRegKeyExists(setup_, s.path.root, prefix, s.view);
        });
        if (missing == prefixes.end()) {
            Step(setup_, L" - Failed (key already exists)");
            return;
        }
        if (const long code = SetupRegCreateKey(setup_, s.path.root, s.path.subKey, s.view)) {
            Failed(code);
            return;
        }
        std::vector<std::wstring> undo;
        // One delete statement for each key from the first missing prefix down, e.g. A\B\C and
        // then A\B\C\D, each with the root name put back in front.
        for (auto it = missing; it != prefixes.end(); ++it)
            undo.push_back(DeleteKeyStatement(s.tag, s.path.rootName + L"\\" + *it));
        Succeeded(undo);
    }

    void SetKeyValue(const RegistryStatement& st) {
        const Start s = Begin(st, st.text);
        // Only the STRING and DWORD types are handled; any other type fails with -1 before
        // anything is read.
        const bool text = st.type == L"STRING";
        if (!text && st.type != L"DWORD") {
            Failed(-1);
            return;
        }
        std::wstring data = st.data;
        // A "<USING>" file replaces the data with one trimmed line; an unreadable file leaves the
        // data as written.
        if (!st.usingFile.empty()) {
            if (const auto lines = platform::ReadTextFileLines(st.usingFile))
                data = UsingFileLine(*lines, st.lineNumber);
        }
        std::optional<StoredValue> value;
        if (text) {
            value = TextValue(data);
        } else if (const auto number = StatementNumber(data)) {
            value = DwordValue(*number);
        }
        std::optional<StoredValue> old;
        SetupRegRead(setup_, s.path.root, s.path.subKey, st.valueName, s.view, old);
        // An earlier version's folder for "<UPGRADEPATH>" arrives with the upgrade search; until then the
        // condition is taken as written.
        const bool write =
            st.condition == kNoConditionMark ||
            ConditionAllowsWrite(st.condition, text ? ValueKind::Text : ValueKind::Number, old);
        if (!value || !write) {
            Failed(-1);
            return;
        }
        if (const long code =
                SetupRegWrite(setup_, s.path.root, s.path.subKey, st.valueName, s.view, *value)) {
            Failed(code);
            return;
        }
        // The undo statement carries the value as it was before the write, or no value when there
        // was none.
        Succeeded({RestoreValueStatement(s.tag, st.key, st.valueName, old)});
    }

    Setup& setup_;
};

} // namespace

// A fresh phase is built for each call; it holds nothing but the reference to setup.
void ProcessRegistry(Setup& setup) {
    RegistryPhase(setup).Run();
}

} // namespace zev
