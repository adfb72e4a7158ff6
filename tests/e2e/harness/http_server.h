#pragma once

#include <winsock2.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zev::test {

// A plain HTTP server on the loopback address for one test: it answers GET requests for the paths it
// was given with their bytes (404 otherwise) and remembers the paths asked for. Never the internet.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Started() const { return listener_ != INVALID_SOCKET; }
    // "http://127.0.0.1:<port>" without a trailing slash.
    std::wstring Address() const;
    void Serve(const std::string& path, const std::string& bytes);
    std::vector<std::string> Requests() const;

private:
    void Accept();
    void Answer(SOCKET client);

    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace zev::test
