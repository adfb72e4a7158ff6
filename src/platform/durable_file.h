#pragma once

#include <string_view>

#include "platform/handles.h"

namespace zev::platform {

// A file made new for appending records (fails when one is there already); readers may share it.
UniqueFile CreateRecordFile(std::wstring_view path);
// What was written to the file is on the disk when this returns true.
bool FlushToDisk(const UniqueFile& file);
// Copies `from` over `to` (a read-only or hidden `to` is cleared first).
bool CopyFileOver(std::wstring_view from, std::wstring_view to);

} // namespace zev::platform
