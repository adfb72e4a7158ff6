/*
 * Writes and reads the permission backup file. The file holds the UTF-8 mark, the header line,
 * then one line per entry: type, escaped object name and SDDL text, separated by tabs and ended by
 * CR LF. Escape percent-encodes the four characters that would break that layout, and Unescape
 * reverses it. ParseBackupFile accepts only a whole, well-formed file and gives nothing on any
 * flaw.
 */
#include "backup_file.h"

#include "core/codepage.h"

namespace zev::setacl {

namespace {

// Object names may hold any character but these four, which would break the line apart.
std::wstring Escape(std::wstring_view text) {
    std::wstring out;
    for (const wchar_t c : text) {
        switch (c) {
        case L'%':
            out += L"%25";
            break;
        case L'\t':
            out += L"%09";
            break;
        case L'\r':
            out += L"%0D";
            break;
        case L'\n':
            out += L"%0A";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::wstring> Unescape(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') {
            out += text[i];
            continue;
        }
        // substr clamps at the end, so a trailing "%" or "%2" yields a short code that matches
        // nothing and fails the whole name.
        const std::wstring_view code = text.substr(i + 1, 2);
        if (code == L"25")
            out += L'%';
        else if (code == L"09")
            out += L'\t';
        else if (code == L"0D")
            out += L'\r';
        else if (code == L"0A")
            out += L'\n';
        else
            return std::nullopt;
        // Skips the two code characters; the loop's ++i then moves past them.
        i += 2;
    }
    return out;
}

} // namespace

std::string FormatBackupFile(const std::vector<BackupEntry>& entries) {
    std::wstring text;
    for (const BackupEntry& entry : entries)
        text += std::wstring(entry.type == ObjectType::Registry ? L"reg" : L"file") + L"\t" +
                Escape(entry.object) + L"\t" + entry.sddl + L"\r\n";
    return std::string(kUtf8Mark) + std::string(kBackupHeader) + "\r\n" + WideToUtf8(text);
}

std::optional<std::vector<BackupEntry>> ParseBackupFile(std::string_view bytes) {
    // The mark is optional on reading, but the header and its CR LF are required.
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    if (!bytes.starts_with(kBackupHeader))
        return std::nullopt;
    bytes.remove_prefix(kBackupHeader.size());
    if (!bytes.starts_with("\r\n"))
        return std::nullopt;
    const std::wstring text = Utf8ToWide(bytes.substr(2));
    // A damaged file is refused whole rather than half restored.
    if (text.find(L'\uFFFD') != std::wstring::npos)
        return std::nullopt;
    std::vector<BackupEntry> entries;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(L"\r\n", at);
        if (end == std::wstring::npos)
            return std::nullopt; // every line ends CR LF: a missing end means a cut-off file
        const std::wstring_view line = std::wstring_view(text).substr(at, end - at);
        at = end + 2;
        const std::size_t first = line.find(L'\t');
        // A line must hold exactly two tabs, so "reg\tHKLM\\X\tD:(A;;KA;;;BA)" parses, while a
        // third tab anywhere, even inside the SDDL, rejects the file.
        const std::size_t second = first == std::wstring_view::npos ? first : line.find(L'\t', first + 1);
        if (second == std::wstring_view::npos || line.find(L'\t', second + 1) != std::wstring_view::npos)
            return std::nullopt;
        BackupEntry entry;
        const std::wstring_view type = line.substr(0, first);
        if (type == L"file")
            entry.type = ObjectType::File;
        else if (type == L"reg")
            entry.type = ObjectType::Registry;
        else
            return std::nullopt;
        const auto object = Unescape(line.substr(first + 1, second - first - 1));
        entry.sddl = std::wstring(line.substr(second + 1));
        // An empty name, an empty SDDL or a bad % code rejects the file rather than just that
        // line.
        if (!object || object->empty() || entry.sddl.empty())
            return std::nullopt;
        entry.object = *object;
        entries.push_back(std::move(entry));
    }
    // A file with only the header holds no entries and is refused too.
    if (entries.empty())
        return std::nullopt;
    return entries;
}

} // namespace zev::setacl
