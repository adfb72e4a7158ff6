// "zevpatch.dat": the record of the patches installed in a program folder. The file is kept hidden and
// read-only, and made writable only while it is extended.
#include "engine/patch_records.h"

#include "core/codepage.h"
#include "engine/patch_record_rules.h"
#include "platform/file_system.h"
#include "system/old_uninstall_files.h"

namespace zev {

bool HasPatchRecord(const std::wstring& file, const std::wstring& name) {
    if (!platform::FileExists(file))
        return false;
    return ListsPatch(FileLines(file), name);
}

void AddPatchRecord(const std::wstring& file, const std::wstring& name, const std::wstring& version) {
    std::wstring text;
    if (const auto bytes = platform::ReadFileBytes(file)) {
        text = TextFromFileBytes(*bytes);
        if (!text.empty() && !text.ends_with(L"\n"))
            text += L"\r\n";
    }
    text += PatchRecordLine(name, version) + L"\r\n";
    platform::ClearAttributes(file);
    platform::WriteFileBytes(file, TextFileBytes(text));
    platform::MakeHiddenReadOnly(file);
}

} // namespace zev
