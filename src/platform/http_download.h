#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zev::platform {

// Called after each received block with the bytes so far and the total (0 when the server gave none);
// returning false cancels the download.
using DownloadProgress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

struct DownloadResult {
    bool ok = false;
    bool cancelled = false;
    std::wstring error; // what failed, for the log
};

// Fetches an "http:" or "https:" address through the system's HTTP client into `target` (replaced).
// Only a complete answer with status 200 counts; a partial file is deleted.
DownloadResult DownloadToFile(const std::wstring& address, const std::wstring& target,
                              const DownloadProgress& progress);

// The SHA-256 of a file in lower-case hexadecimal; empty when it cannot be read.
std::wstring FileSha256(const std::wstring& path);

} // namespace zev::platform
