#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "harness/process_runner.h"
#include "platform/handles.h"

namespace zev::test {

// A program that holds a file open, with no sharing or letting others read, until it is released.
class HeldFile {
public:
    HeldFile(const std::wstring& path, bool letOthersRead, const std::wstring& name);
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { Release(); }

    bool Held();
    // The program lets go of the file and ends, as every program does before a restart.
    void Release();

private:
    std::wstring event_;
    platform::UniqueHandle release_;
    platform::UniqueHandle held_;
    RunningProgram holder_;
};

// The moves Windows has been asked to make at its next start, as the registry holds them.
std::vector<std::pair<std::wstring, std::wstring>> PendingMoves();

// True when a pending move starts or ends below `path`.
bool Names(const std::vector<std::pair<std::wstring, std::wstring>>& moves, const std::wstring& path);

// The restart of Windows as Wine plays it ("wineboot -r"): the pending moves are made.
void Restart();

} // namespace zev::test
