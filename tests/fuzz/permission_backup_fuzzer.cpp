// Arbitrary bytes as a permission backup file, the file the permission tool reads back at uninstall: the
// reader either refuses it or gives entries that write back to the same entries, and the tool's own
// command line reader takes the same bytes as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backup_file.h"
#include "core/codepage.h"
#include "setacl_arguments.h"
#include "system/permission_backup_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto entries = zev::setacl::ParseBackupFile(bytes)) {
        const auto again = zev::setacl::ParseBackupFile(zev::setacl::FormatBackupFile(*entries));
        if (!again || again->size() != entries->size())
            std::abort();
        for (std::size_t i = 0; i < entries->size(); ++i) {
            if ((*again)[i].object != (*entries)[i].object || (*again)[i].sddl != (*entries)[i].sddl ||
                (*again)[i].type != (*entries)[i].type)
                std::abort();
        }
    }
    const std::wstring text = zev::Utf8ToWide(bytes);
    zev::setacl::ParseArguments(text);
    zev::PlanPermissionBackup(text);
    return 0;
}
