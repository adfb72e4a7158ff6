#pragma once

#include <string>
#include <vector>

namespace zev::build {

enum class Command { Help, Encipher, Decipher, Package };

// What the command line asks for; paths as given.
struct Request {
    Command command = Command::Help;
    std::wstring input;  // encipher, decipher
    std::wstring output; // encipher, decipher
    std::wstring definition;
    std::wstring setup;
    std::wstring outFolder;
    std::wstring filesFolder; // optional
    std::wstring updater;     // optional: the downloader of missing components, carried as resource 16
};

// The arguments after the program name. Throws BuildError (kExitUsage) when they do not fit a command.
Request ParseArguments(const std::vector<std::wstring>& arguments);

} // namespace zev::build
