#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zev {

// A REGISTRY test of a custom prerequisite: a key, or a value with an optional condition.
struct PrerequisiteRegistryTest {
    std::wstring key;                      // as written, root name included
    std::optional<std::wstring> valueName; // empty: the key alone; "" is the default value
    std::wstring typeName = L"STRING";     // kept as written; values are read whatever their type
    std::optional<std::wstring> condition; // empty: the value must only exist
};

// One CUSTOMPREREQUISITE block: its tests, what to do when it fails, and the result of its evaluation.
struct Prerequisite {
    std::wstring Name;
    std::int16_t Mode = 0; // 0 every test must pass, 1 one test is enough
    std::int16_t SpecialFlag = 0;
    std::int16_t RegistryView = 0; // 0 the 64-bit view then the 32-bit one, 1 only 64-bit, 2 only 32-bit
    std::int16_t SysFolderMode = 1;
    std::wstring ExcludedOs;
    std::vector<std::wstring> Requires;
    std::vector<std::wstring> FileTests;
    std::vector<PrerequisiteRegistryTest> RegistryTests;
    std::vector<std::wstring> CheckPrograms;
    std::int16_t Action = 0;
    std::wstring DownloaderName;
    std::wstring DownloaderName64;
    std::wstring DownloaderFile;
    bool DownloaderLongerWait = false;
    std::wstring WebPage;
    std::wstring WebPage64;
    std::wstring RunFile;
    std::wstring RunFile64;
    bool RunFileNow = false;

    bool Failed = false;
    std::int16_t FirstCheckExitCode = 0;
    std::wstring LogText; // diagnostic lines joined by CR LF, for the log
};

} // namespace zev
