/*
 * Downloads an HTTP or HTTPS address into a file through WinHTTP, and computes a file's SHA-256
 * through CNG. DownloadToFile creates the target and hands it to Fetch. Fetch splits the address,
 * opens the session, connection and request, checks the status, and streams the body into the file
 * while reporting progress. Any failure, cancellation or short answer deletes the target again.
 * Errors come back as text in DownloadResult. FileSha256 reads a file in blocks and returns its
 * digest as lowercase hex, or an empty string on any failure.
 */
#include "platform/http_download.h"

#include <windows.h>

#include <bcrypt.h>
#include <winhttp.h>

#include <vector>

#include "platform/file_system.h"
#include "platform/handles.h"

namespace zev::platform {

namespace {

struct InternetHandle {
    // Owns one WinHTTP handle. The owners in Fetch are destroyed in reverse order: request, then
    // connection, then session.
    explicit InternetHandle(HINTERNET handle) : handle(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (handle)
            WinHttpCloseHandle(handle);
    }
    explicit operator bool() const { return handle != nullptr; }
    HINTERNET handle;
};

// Must be called right after the failing call, before anything else can change the last-error
// value.
std::wstring Failure(const wchar_t* what) {
    return std::wstring(what) + L" failed (error " + std::to_wstring(GetLastError()) + L")";
}

DownloadResult Fetch(const std::wstring& address, HANDLE file, const DownloadProgress& progress) {
    DownloadResult result;
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256] = {};
    // The path and query buffers are as long as the whole address plus a terminator, so those
    // parts always fit; the host buffer holds 256 characters.
    std::vector<wchar_t> path(address.size() + 1);
    parts.lpszHostName = host;
    parts.dwHostNameLength = static_cast<DWORD>(std::size(host));
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    std::vector<wchar_t> extra(address.size() + 1);
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    if (!WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts)) {
        result.error = Failure(L"reading the address");
        return result;
    }
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    InternetHandle session(WinHttpOpen(L"ZEVInternetUpdater/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        result.error = Failure(L"opening the HTTP client");
        return result;
    }
    InternetHandle connection(WinHttpConnect(session.handle, host, parts.nPort, 0));
    if (!connection) {
        result.error = Failure(L"connecting");
        return result;
    }
    // The query part, such as ?v=2, is sent together with the path, so the server sees the address
    // as given.
    const std::wstring object = std::wstring(path.data()) + extra.data();
    InternetHandle request(WinHttpOpenRequest(connection.handle, L"GET", object.c_str(), nullptr,
                                              WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                              secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) {
        result.error = Failure(L"making the request");
        return result;
    }
    if (!WinHttpSendRequest(request.handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                            0) ||
        !WinHttpReceiveResponse(request.handle, nullptr)) {
        result.error = Failure(L"the request");
        return result;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    // Any status other than 200 ends the download; when the query itself fails, the message shows
    // status 0.
    if (!WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
        status != 200) {
        result.error = L"the server answered with status " + std::to_wstring(status);
        return result;
    }
    std::uint64_t total = 0;
    wchar_t length[32] = {};
    DWORD lengthSize = sizeof length;
    // Content-Length is optional. Without it, total stays 0, progress receives 0 as its total, and
    // the length check at the end is skipped.
    if (WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                            length, &lengthSize, WINHTTP_NO_HEADER_INDEX))
        total = _wcstoui64(length, nullptr, 10);
    std::uint64_t received = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request.handle, buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
            result.error = Failure(L"receiving");
            return result;
        }
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file, buffer.data(), read, &written, nullptr) || written != read) {
            result.error = Failure(L"writing the file");
            return result;
        }
        received += read;
        // When the progress callback returns false, the download is cancelled, and DownloadToFile
        // then deletes the partial file.
        if (progress && !progress(received, total)) {
            result.cancelled = true;
            result.error = L"cancelled";
            return result;
        }
    }
    // A body shorter than the announced length counts as a failure, for example 40000 of 65536
    // bytes.
    if (total != 0 && received != total) {
        result.error = L"the answer ended after " + std::to_wstring(received) + L" of " +
                       std::to_wstring(total) + L" bytes";
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

DownloadResult DownloadToFile(const std::wstring& address, const std::wstring& target,
                              const DownloadProgress& progress) {
    DownloadResult result;
    {
        UniqueFile file(CreateFileW(LongPath(target).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            result.error = Failure(L"creating the file");
            return result;
        }
        result = Fetch(address, file.get(), progress);
    }
    if (!result.ok)
        DeleteFilePath(target);
    return result;
}

std::wstring FileSha256(const std::wstring& path) {
    UniqueFile file(CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    // SHA-256 gives 32 bytes, which become 64 hex characters.
    unsigned char digest[32] = {};
    bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
    std::vector<unsigned char> buffer(64 * 1024);
    while (ok) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        ok = BCryptHashData(hash, buffer.data(), read, 0) == 0;
    }
    ok = ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    // The hash object is destroyed before its algorithm provider is closed.
    if (hash)
        BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok)
        return {};
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    // Each byte becomes two lowercase digits, high half first: 0xA7 gives a7.
    for (const unsigned char byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

} // namespace zev::platform
