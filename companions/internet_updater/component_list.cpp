/*
 * Reads a component list made of "[name]" headers, each followed by KEY=value lines, into
 * components and error lines. Lines are numbered as they are read. Finish checks and commits the
 * pending component whenever a header or the end of the text closes it, so one bad component never
 * hides the others. The remaining functions work on one parsed component or address: lookup by
 * name, scheme checks, building the install command and choosing a file name for the download.
 */
#include "component_list.h"

#include "core/text.h"

namespace zev {

namespace {

bool IsHex(const std::wstring& text) {
    for (const wchar_t c : text) {
        // Only lower-case digits pass, which is why the hash is lower-cased when it is read.
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')))
            return false;
    }
    return true;
}

std::optional<std::uint64_t> Number(const std::wstring& text) {
    // Up to 19 digits stays below 10^19, inside the uint64 range of about 1.8 * 10^19, so the loop
    // cannot overflow. Signs and spaces are refused.
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return value;
}

void Finish(ComponentList& list, std::optional<ListedComponent>& current, int line) {
    if (!current)
        return;
    const std::wstring where =
        L"component \"" + current->name + L"\" ending before line " + std::to_wstring(line);
    // The address is checked before the hash, so a component missing both reports only "no URL".
    if (current->address.empty())
        list.errors.push_back(where + L": no URL");
    else if (current->sha256.size() != 64 || !IsHex(current->sha256))
        list.errors.push_back(where + L": no valid SHA256");
    else
        list.components.push_back(*current);
    current.reset();
}

std::wstring SchemeOf(const std::wstring& address) {
    const std::size_t colon = address.find(L"://");
    return colon == std::wstring::npos ? L"" : ToLower(address.substr(0, colon));
}

} // namespace

ComponentList ParseComponentList(const std::wstring& text) {
    ComponentList list;
    std::optional<ListedComponent> current;
    int number = 0;
    std::size_t start = 0;
    // "<=" also visits the text after the last newline, so a final line without a newline is still
    // read. A trailing newline yields one empty line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        line = Trim(line);
        if (line.empty() || line[0] == L';' || line[0] == L'#')
            continue;
        if (line.front() == L'[') {
            // The previous component is closed even by a malformed header. Key lines after a
            // malformed header are errors until a good header appears.
            Finish(list, current, number);
            if (line.back() != L']' || Trim(line.substr(1, line.size() - 2)).empty()) {
                list.errors.push_back(L"line " + std::to_wstring(number) +
                                      L": a component name needs [name]");
                continue;
            }
            current = ListedComponent{};
            current->name = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring::npos || !current) {
            list.errors.push_back(L"line " + std::to_wstring(number) +
                                  L": not a KEY=value line of a component");
            continue;
        }
        // Keys ignore case, and a key repeated within one component keeps its last value.
        const std::wstring key = ToUpper(Trim(line.substr(0, equals)));
        const std::wstring value = Trim(line.substr(equals + 1));
        if (key == L"URL") {
            current->address = value;
        } else if (key == L"SIZE") {
            current->size = Number(value);
            // A bad SIZE is logged but leaves no size, so the download is then not checked for
            // size.
            if (!current->size)
                list.errors.push_back(L"line " + std::to_wstring(number) + L": SIZE is not a number");
        } else if (key == L"SHA256") {
            current->sha256 = ToLower(value);
        } else if (key == L"RUN") {
            current->run = value;
        } else if (key == L"UNATTENDED") {
            // Only the exact value "1" switches these on.
            current->unattended = value == L"1";
        } else if (key == L"ALLOWHTTP") {
            current->allowPlainHttp = value == L"1";
        } else {
            list.errors.push_back(L"line " + std::to_wstring(number) + L": unknown key " + key);
        }
    }
    // The last component ends one past the last line read.
    Finish(list, current, number + 1);
    return list;
}

const ListedComponent* FindComponent(const ComponentList& list, const std::wstring& name) {
    for (const ListedComponent& component : list.components) {
        // When names are duplicated, the first listed component wins.
        if (EqualsNoCase(component.name, name))
            return &component;
    }
    return nullptr;
}

bool LoopbackAddress(const std::wstring& address) {
    const std::wstring lower = ToLower(address);
    // Each prefix ends in ":" or "/", so a host that merely begins with "localhost" does not count
    // as loopback.
    for (const wchar_t* host : {L"http://127.0.0.1:", L"http://127.0.0.1/", L"http://localhost:",
                                L"http://localhost/", L"http://[::1]:", L"http://[::1]/"}) {
        if (lower.rfind(host, 0) == 0)
            return true;
    }
    return false;
}

bool SecureAddress(const std::wstring& address, bool allowPlainHttp) {
    const std::wstring scheme = SchemeOf(address);
    // An address without "://" has an empty scheme and is refused.
    return scheme == L"https" || (scheme == L"http" && allowPlainHttp);
}

std::wstring InstallCommand(const ListedComponent& component, const std::wstring& downloadedPath) {
    const std::wstring quoted = L"\"" + downloadedPath + L"\"";
    if (Trim(component.run).empty())
        return quoted;
    return ReplaceAllNoCase(component.run, L"<FILE>", quoted);
}

std::wstring DownloadFileName(const std::wstring& address) {
    std::wstring path = address.substr(0, address.find_first_of(L"?#"));
    const std::size_t slash = path.rfind(L'/');
    const std::wstring last = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::wstring name;
    for (const wchar_t c : last) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'.' || c == L'-' || c == L'_';
        name += plain ? c : L'_';
    }
    // A name of dots alone would leave the folder.
    if (name.find_first_not_of(L'.') == std::wstring::npos)
        name = L"component.exe";
    return name;
}

} // namespace zev
