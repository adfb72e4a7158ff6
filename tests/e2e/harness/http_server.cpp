/*
 * Serves fixed byte strings over HTTP on a port of the loopback address that the system picks. The
 * constructor binds and starts one thread that accepts connections one at a time and answers each
 * before taking the next. Serve and Requests share the file map and request list with that thread
 * under a mutex, so they may be called while requests arrive. The destructor closes the listener,
 * which makes accept fail and ends the loop, and then joins the thread.
 */
#include "harness/http_server.h"

#include <ws2tcpip.h>

namespace zev::test {

// Any failing step leaves listener_ as INVALID_SOCKET, so Started() reports false and no thread is
// started.
LocalHttpServer::LocalHttpServer() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads the chosen one back into
    // `address`.
    address.sin_port = 0;
    int length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Accept(); });
}

LocalHttpServer::~LocalHttpServer() {
    if (listener_ != INVALID_SOCKET) {
        // Closing the listener ends the accept loop.
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
    }
    if (thread_.joinable())
        thread_.join();
    WSACleanup();
}

std::wstring LocalHttpServer::Address() const {
    return L"http://127.0.0.1:" + std::to_wstring(port_);
}

void LocalHttpServer::Serve(const std::string& path, const std::string& bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = bytes;
}

std::vector<std::string> LocalHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LocalHttpServer::Accept() {
    for (;;) {
        const SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        Answer(client);
        closesocket(client);
    }
}

void LocalHttpServer::Answer(SOCKET client) {
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers, or past 64 KiB; a request body is never
    // read, and a connection that closes or fails first gets no answer.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int received = recv(client, buffer, sizeof buffer, 0);
        if (received <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(received));
    }
    // The path is the text between the first two spaces of the request line, so "GET /a.bin
    // HTTP/1.1" yields "/a.bin", query string included.
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    const std::string path = start == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
    std::string body;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        // Every path is recorded, including those answered with 404, so a test can check what was
        // asked for.
        requests_.push_back(path);
        const auto file = files_.find(path);
        if (file != files_.end()) {
            body = file->second;
            found = true;
        }
    }
    const std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                             "\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    const std::string answer = head + body;
    std::size_t sent = 0;
    while (sent < answer.size()) {
        const int count = send(client, answer.data() + sent, static_cast<int>(answer.size() - sent), 0);
        if (count <= 0)
            return;
        sent += static_cast<std::size_t>(count);
    }
    // After the whole answer is sent, shutting down the sending side tells the client the response
    // is complete before the socket is closed.
    shutdown(client, SD_SEND);
}

} // namespace zev::test
