#pragma once

#include <string>

namespace zev::build {

// The builder's exit codes; the usage text lists them.
enum ExitCode : int {
    kExitDone = 0,
    kExitUsage = 1,      // bad command line
    kExitUnreadable = 2, // an input file or folder cannot be read
    kExitBadInput = 3,   // an input is not in the form the command needs
    kExitUnwritable = 4, // an output file or folder cannot be written
    kExitResource = 5,   // the definition cannot be built into the setup program
    kExitUnexpected = 6, // anything else
};

// Ends a command: the message goes to the error output and the code becomes the exit code.
struct BuildError {
    int code;
    std::wstring message;
};

} // namespace zev::build
