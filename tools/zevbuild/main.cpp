// zevbuild: enciphers and deciphers setup definitions and lays out packages (see usage.cpp).
#include <exception>
#include <string>
#include <vector>

#include "arguments.h"
#include "build_error.h"
#include "console.h"
#include "package.h"
#include "text_commands.h"
#include "usage.h"

namespace {

// Runs one command and maps its outcome to the exit code: kExitDone on success, the BuildError's
// own code, or kExitUnexpected for any other standard exception.
int Run(const std::vector<std::wstring>& arguments) {
    using namespace zev::build;
    try {
        const Request request = ParseArguments(arguments);
        switch (request.command) {
        case Command::Help:
            WriteOutput(UsageText());
            break;
        case Command::Encipher:
            RunEncipher(request);
            break;
        case Command::Decipher:
            RunDecipher(request);
            break;
        case Command::Package:
            RunPackage(request);
            break;
        }
        return kExitDone;
    } catch (const BuildError& error) {
        WriteErrorOutput(L"zevbuild: " + error.message + L"\r\n");
        // Only command-line errors also show the usage text, after a blank line.
        if (error.code == kExitUsage)
            WriteErrorOutput(L"\r\n" + std::wstring(UsageText()));
        return error.code;
    } catch (const std::exception& error) {
        const std::string what = error.what();
        // Each byte of what() becomes one wide character, so only ASCII text reads as written.
        WriteErrorOutput(L"zevbuild: unexpected error: " + std::wstring(what.begin(), what.end()) + L"\r\n");
        return kExitUnexpected;
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // argv[0], the program name, is dropped, so ParseArguments sees the command first.
    return Run(std::vector<std::wstring>(argv + 1, argv + argc));
}
