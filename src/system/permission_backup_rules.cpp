/*
 * Turns a permission command into what its backup must save, and writes the tool's option strings
 * for the backup and for the later restore. PlanPermissionBackup reads the command's arguments
 * into a PermissionBackupPlan. PermissionBackupOptions turns that plan into a list action that
 * also writes a backup file, and PermissionRestoreCommand needs only that file's path.
 */
#include "system/permission_backup_rules.h"

#include <vector>

#include "core/argument_words.h"
#include "core/text.h"

namespace zev {

std::optional<PermissionBackupPlan> PlanPermissionBackup(const std::wstring& command) {
    const std::vector<std::wstring> words = SplitArgumentWords(command);
    PermissionBackupPlan plan;
    std::wstring rest; // everything but the object's name, where the parts are looked for
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool hasValue = i + 1 < words.size();
        // Only the first "-on" and the first usable "-ot" are taken; a repeated one, or a flag at
        // the end with no value, falls through into rest. An "-ot" other than file or reg uses up
        // its value but leaves the type empty, so a later "-ot" can still set it.
        if (EqualsNoCase(words[i], L"-on") && hasValue && plan.object.empty()) {
            plan.object = Trim(words[++i]);
            continue;
        }
        if (EqualsNoCase(words[i], L"-ot") && hasValue && plan.type.empty()) {
            const std::wstring type = ToLower(words[++i]);
            if (type == L"file" || type == L"reg")
                plan.type = type;
            continue;
        }
        if (EqualsNoCase(words[i], L"-rec") && hasValue) {
            plan.recursion = Trim(words[++i]);
            continue;
        }
        rest += L" " + words[i];
    }
    if (plan.type.empty() || plan.object.empty())
        return std::nullopt;
    // Parts come from the remaining words. Both DACL and SACL are the default. The DACL alone is
    // chosen when "DACL" appears without "SACL" and its first occurrence is not preceded by "_",
    // and the SACL alone when only "SACL" appears. For example, a rest holding "DACL" and
    // "SETOWNER" gives "d,o".
    const std::wstring upper = ToUpper(rest);
    const std::size_t dacl = upper.find(L"DACL");
    const bool hasSacl = upper.find(L"SACL") != std::wstring::npos;
    plan.parts = L"d,s";
    if (dacl != std::wstring::npos && !hasSacl && (dacl == 0 || upper[dacl - 1] != L'_'))
        plan.parts = L"d";
    if (dacl == std::wstring::npos && hasSacl)
        plan.parts = L"s";
    if (upper.find(L"SETOWNER") != std::wstring::npos)
        plan.parts += L",o";
    if (upper.find(L"SETGROUP") != std::wstring::npos)
        plan.parts += L",g";
    return plan;
}

std::wstring PermissionBackupOptions(const PermissionBackupPlan& plan, const std::wstring& backupFile) {
    std::wstring options = L"-on \"" + plan.object + L"\" -ot " + plan.type +
                           L" -actn list -lst \"f:sddl;w:" + plan.parts + L"\"";
    if (!plan.recursion.empty())
        options += L" -rec " + plan.recursion;
    return options + L" -bckp \"" + backupFile + L"\"";
}

std::wstring PermissionRestoreCommand(const std::wstring& backupFile) {
    // Only the backup path varies; the object name and type are fixed text.
    return L"-on \"dummy entry\" -ot file -actn restore -bckp \"" + backupFile + L"\"";
}

} // namespace zev
