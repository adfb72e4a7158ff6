#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zev {

// One component of the downloader's list (layout in docs/internet-updater.md).
struct ListedComponent {
    std::wstring name;
    std::wstring address;
    std::optional<std::uint64_t> size;
    std::wstring sha256; // 64 hexadecimal digits, lower case
    std::wstring run;    // the install command; "<FILE>" stands for the downloaded file
    bool unattended = false;
    bool allowPlainHttp = false;
};

struct ComponentList {
    std::vector<ListedComponent> components;
    std::vector<std::wstring> errors; // one line per fault, with its line number
};

// Reads the list's text. A component without an address or a well-formed SHA-256 is left out with an
// error: nothing is ever run without a hash to check it against.
ComponentList ParseComponentList(const std::wstring& text);

// The component of that name (any case); null when the list has none.
const ListedComponent* FindComponent(const ComponentList& list, const std::wstring& name);

// Whether an address may be fetched: "https:", or "http:" where allowed. A list itself may come over
// plain HTTP only from this computer (the loopback address), since it carries the hashes.
bool SecureAddress(const std::wstring& address, bool allowPlainHttp);
bool LoopbackAddress(const std::wstring& address);

// The install command for a downloaded file: "<FILE>" becomes its quoted path; without a command the
// file itself runs.
std::wstring InstallCommand(const ListedComponent& component, const std::wstring& downloadedPath);

// A file name for the download taken from the address's last part, only letters, digits, ".", "-"
// and "_" kept.
std::wstring DownloadFileName(const std::wstring& address);

} // namespace zev
