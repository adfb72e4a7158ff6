// The permission tool: changes, backs up and restores the access lists of files, folders and registry
// keys. Options and exit codes are those the setup program and the uninstaller rely on; the backup
// file's layout is in docs/permission-backup.md.
#include <windows.h>

#include <vector>

#include "backup_file.h"
#include "core/codepage.h"
#include "core/text.h"
#include "object_names.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/security.h"
#include "run/command_line.h"
#include "setacl_arguments.h"

namespace zev::setacl {

namespace {

// These are the tool's exit codes. When anything throws, wmain returns 2, the same value as
// kGeneralError.
constexpr int kSuccess = 0;
constexpr int kGeneralError = 2;
constexpr int kParametersIncorrect = 3;
constexpr int kObjectNotSet = 4;
constexpr int kAccessDenied = 5;
constexpr int kTrusteeNotFound = 6;
constexpr int kPermissionInvalid = 7;
constexpr int kRegistryPathIncorrect = 20;
constexpr int kKeyNotOpened = 22;
constexpr int kEnumerationFailed = 23;

// Collects the run's lines for the "-log" file and the console.
class RunLog {
public:
    // Every line is kept in memory, and nothing is written until Finish.
    void Line(const std::wstring& text) { text_ += text + L"\r\n"; }
    // A failed call: its system message, and the words the setup program looks for when access failed.
    void Failure(const std::wstring& what, unsigned long error) {
        std::wstring message = L"error " + std::to_wstring(error);
        wchar_t* buffer = nullptr;
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and it is released
        // with LocalFree. If the lookup fails, the message stays "error N".
        if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr) &&
            buffer) {
            message = Trim(buffer) + L" (" + message + L")";
            LocalFree(buffer);
        }
        // When the system message is in another language, the English words are put in front so
        // that the setup program still finds them.
        if (error == ERROR_ACCESS_DENIED && !ContainsNoCase(message, L"Access is denied"))
            message = L"Access is denied. (" + message + L")";
        Line(what + L": " + message);
    }
    // Writes the whole log as UTF-8 to standard error, then to the -log file when one was named.
    // Run calls it once, on each path through it.
    void Finish(const std::wstring& path) const {
        const std::string bytes = WideToUtf8(text_);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                  nullptr);
        if (!path.empty())
            platform::WriteFileBytes(path, TextFileBytes(text_));
    }

private:
    std::wstring text_;
};

int FailureCode(unsigned long error, int otherwise) {
    return error == ERROR_ACCESS_DENIED ? kAccessDenied : otherwise;
}

struct Target {
    std::wstring name; // as the security calls name it
    platform::SecuredObject type = platform::SecuredObject::File;
};

// File names pass unchanged. Registry names go through RegistryObjectName, and an unknown root
// gives nothing, which callers report as kRegistryPathIncorrect.
std::optional<Target> TargetOf(const std::wstring& object, ObjectType type) {
    if (type == ObjectType::File)
        return Target{object, platform::SecuredObject::File};
    const auto name = RegistryObjectName(object);
    if (!name)
        return std::nullopt;
    return Target{*name, platform::SecuredObject::RegistryKey};
}

// Keys accept no "list_folder", and for keys "read_ex" means the same as "read". An unknown word
// gives nothing.
std::optional<unsigned long> PermissionMask(const std::wstring& permission, platform::SecuredObject type) {
    if (type == platform::SecuredObject::RegistryKey) {
        if (permission == L"full")
            return KEY_ALL_ACCESS;
        if (permission == L"read" || permission == L"read_ex")
            return KEY_READ;
        if (permission == L"write")
            return KEY_WRITE;
        if (permission == L"change")
            return KEY_READ | KEY_WRITE | DELETE;
        return std::nullopt;
    }
    if (permission == L"full")
        return FILE_ALL_ACCESS;
    if (permission == L"read")
        return FILE_GENERIC_READ;
    if (permission == L"read_ex" || permission == L"list_folder")
        return FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
    if (permission == L"write")
        return FILE_GENERIC_WRITE;
    if (permission == L"change")
        return FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
    return std::nullopt;
}

std::optional<platform::AccessMode> ModeOf(const std::wstring& mode) {
    if (mode == L"set")
        return platform::AccessMode::Set;
    if (mode == L"grant")
        return platform::AccessMode::Grant;
    if (mode == L"deny")
        return platform::AccessMode::Deny;
    if (mode == L"revoke")
        return platform::AccessMode::Revoke;
    return std::nullopt;
}

// The object, and with -rec everything below it.
int Objects(const Target& target, bool recursive, RunLog& log, std::vector<std::wstring>& objects) {
    // Without -rec, only the named object is handled and nothing is listed.
    if (!recursive) {
        objects.push_back(target.name);
        return kSuccess;
    }
    if (platform::ObjectTree(target.name, target.type, objects))
        return kSuccess;
    log.Line(L"The objects below " + target.name + L" could not be listed.");
    // If listing a key fails while only one name has been gathered, the result is kKeyNotOpened;
    // with more names it is kEnumerationFailed. Files give kGeneralError.
    if (target.type == platform::SecuredObject::RegistryKey)
        return objects.size() == 1 ? kKeyNotOpened : kEnumerationFailed;
    return kGeneralError;
}

int SetAce(const Arguments& a, const Target& target, RunLog& log) {
    const auto mask = PermissionMask(a.ace.permission, target.type);
    const auto mode = ModeOf(a.ace.mode);
    // A revoke needs no mask, so with mode "revoke" any permission word passes, and the mask
    // becomes 0 at the value_or below.
    if (!mode || (!mask && *mode != platform::AccessMode::Revoke)) {
        log.Line(L"The permission or mode is invalid: p:" + a.ace.permission + L";m:" + a.ace.mode);
        return kPermissionInvalid;
    }
    platform::AccessChange change;
    // An empty SID means that the trustee could not be resolved.
    change.trustee = platform::TrusteeSid(a.ace.trustee, a.ace.trusteeIsSid);
    if (change.trustee.empty()) {
        log.Line(L"The SID for the trustee " + a.ace.trustee + L" could not be found.");
        return kTrusteeNotFound;
    }
    change.mask = mask.value_or(0);
    change.mode = *mode;
    std::vector<std::wstring> objects;
    // The request and the trustee are checked before any object is gathered, so a bad request
    // changes nothing.
    if (const int code = Objects(target, a.recursive, log, objects); code != kSuccess)
        return code;
    int result = kSuccess;
    for (const std::wstring& object : objects) {
        // The change is reused for each object, so the inheritance is reset each time. Keys and
        // "list_folder" folders get container inheritance only, other folders also pass the entry
        // to files, and plain files get none.
        change.inheritance = 0;
        if (platform::IsContainer(object, target.type))
            change.inheritance = target.type == platform::SecuredObject::RegistryKey ? CONTAINER_INHERIT_ACE
                                 : a.ace.permission == L"list_folder"
                                     ? CONTAINER_INHERIT_ACE
                                     : CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE;
        std::wstring applied;
        const unsigned long error = platform::ChangeAccess(object, target.type, change, applied);
        if (error != ERROR_SUCCESS) {
            log.Failure(L"Setting the access entry on " + object + L" failed", error);
            // The loop goes on after a failure. The result keeps the code of the last failure:
            // kAccessDenied for access errors, kObjectNotSet for the rest.
            result = FailureCode(error, kObjectNotSet);
        } else {
            log.Line(L"Access entry set on " + object + L": " + applied);
        }
    }
    return result;
}

int List(const Arguments& a, const Target& target, RunLog& log) {
    std::vector<std::wstring> objects;
    if (const int code = Objects(target, a.recursive, log, objects); code != kSuccess)
        return code;
    // The parts are owner, group, DACL and SACL, in the field order of SecurityParts.
    const platform::SecurityParts parts{a.list.owner, a.list.group, a.list.dacl, a.list.sacl};
    std::vector<BackupEntry> entries;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::wstring sddl;
        const unsigned long error = platform::ReadSecurityText(objects[i], target.type, parts, sddl);
        if (error != ERROR_SUCCESS) {
            log.Failure(L"Reading the security of " + objects[i] + L" failed", error);
            // The first read failure stops the list with kAccessDenied, whatever the error, and no
            // backup file is written.
            return kAccessDenied;
        }
        // Entries keep the object's name as it was written, so that the restore finds it the same way.
        const std::wstring written = i == 0 ? a.object : a.object + objects[i].substr(objects[0].size());
        entries.push_back({a.type, written, sddl});
    }
    if (!platform::WriteFileBytes(a.backupFile, FormatBackupFile(entries))) {
        log.Line(L"The backup file " + a.backupFile + L" could not be written.");
        return kGeneralError;
    }
    log.Line(L"Security of " + std::to_wstring(entries.size()) + L" object(s) saved to " + a.backupFile);
    return kSuccess;
}

int Restore(const Arguments& a, RunLog& log) {
    const auto bytes = platform::ReadFileBytes(a.backupFile);
    // A file that cannot be read and a file that does not parse both end here with the same
    // message.
    const auto entries = bytes ? ParseBackupFile(*bytes) : std::nullopt;
    if (!entries) {
        log.Line(L"The backup file " + a.backupFile +
                 L" cannot be read or is damaged; nothing was restored.");
        return kGeneralError;
    }
    int result = kSuccess;
    // Each entry is tried in turn, and failures do not stop the rest. The result is the code of
    // the last failure.
    for (const BackupEntry& entry : *entries) {
        const auto target = TargetOf(entry.object, entry.type);
        if (!target) {
            log.Line(L"The registry path is incorrect: " + entry.object);
            result = kRegistryPathIncorrect;
            continue;
        }
        const unsigned long error = platform::WriteSecurityText(target->name, target->type, entry.sddl);
        if (error != ERROR_SUCCESS) {
            log.Failure(L"Restoring the security of " + entry.object + L" failed", error);
            result = FailureCode(error, kObjectNotSet);
        } else {
            log.Line(L"Security restored on " + entry.object);
        }
    }
    return result;
}

int Run() {
    RunLog log;
    // A parse failure has no Arguments, so LogFileOf finds the -log value on its own to log the
    // error.
    const std::wstring arguments = ArgumentsOf(platform::ProcessCommandLine());
    const auto parsed = ParseArguments(arguments);
    if (const auto* error = std::get_if<std::wstring>(&parsed)) {
        log.Line(L"Parameters incorrect: " + *error);
        log.Finish(LogFileOf(arguments));
        return kParametersIncorrect;
    }
    const Arguments& a = std::get<Arguments>(parsed);
    int code = kSuccess;
    if (a.action == Action::Restore) {
        code = Restore(a, log);
    } else if (const auto target = TargetOf(a.object, a.type); !target) {
        log.Line(L"The registry path is incorrect: " + a.object);
        code = kRegistryPathIncorrect;
    } else {
        // ParseArguments refuses a missing action, so any action other than Ace here is List.
        code = a.action == Action::Ace ? SetAce(a, *target, log) : List(a, *target, log);
    }
    log.Finish(a.logFile);
    return code;
}

} // namespace

} // namespace zev::setacl

int wmain() {
    try {
        // An escaping exception skips Finish, so neither the console nor the -log file gets the
        // run's lines.
        return zev::setacl::Run();
    } catch (...) {
        return 2;
    }
}
