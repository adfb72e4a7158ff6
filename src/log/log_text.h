#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_info.h"

namespace zev {

// "Install Log-" + the clean program name + ".txt".
std::wstring InstallLogFileName(std::wstring_view programName);

// The timestamp of a step line: short date, a blank, long time; at exactly midnight the date alone.
std::wstring JoinLogTimestamp(std::wstring_view date, std::wstring_view time, bool midnight);

// A size as a number and a unit letter: B, K, M, or G with at most two decimals (cut, not rounded).
std::wstring SizeText(std::uint64_t bytes, wchar_t decimalSeparator = L'.');

// The total physical memory snapped to the nominal size it stands for (1023M is 1G, 3.99G is 4G).
std::wstring SnapMemoryText(const std::wstring& sizeText, wchar_t decimalSeparator = L'.');

// The name of the running Windows with its service pack ("Windows 7 SP1"); empty when unknown.
std::wstring OsDisplayName(const SystemInfo& system);

// The window style the log names: "WIZARD4" to "WIZARD6" only when the definition's GUITYPE asked for
// one of them (they are shown as the third wizard), otherwise the style in effect.
std::wstring GuiTypeText(const std::wstring& guiTypeSetting, const std::wstring& guiStyle);

// The text of an install mode (100 admin install, 101 standard-user install, ...).
std::wstring InstallModeText(int mode);

// The folders tried for the log, in order: the source folder (or the temporary folder when the source
// lies inside it), then the program, temporary and Windows folders.
std::vector<std::wstring> LogFolderCandidates(const std::wstring& sourceFolder,
                                              const std::wstring& tempFolder,
                                              const std::wstring& programFolder,
                                              const std::wstring& windowsFolder);

// A number in its shortest plain decimal form ("110", "1.5").
std::wstring PlainNumber(double value);

} // namespace zev
