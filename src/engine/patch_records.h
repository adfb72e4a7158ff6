#pragma once

#include <string>

#include "run/setup.h"

namespace zev {

inline constexpr wchar_t kPatchRecordName[] = L"zevpatch.dat";

// Whether "zevpatch.dat" lists the patch. Errors are ignored: an unreadable file lists nothing.
bool HasPatchRecord(const std::wstring& file, const std::wstring& name);

// Adds the patch to the file (made when missing). Errors are ignored.
void AddPatchRecord(const std::wstring& file, const std::wstring& name, const std::wstring& version);

} // namespace zev
