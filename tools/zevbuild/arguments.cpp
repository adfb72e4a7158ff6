/*
 * Turns the arguments after the program name into a Request. A help word anywhere in the list wins
 * and yields a default Request, whose command is Help. Otherwise the first argument picks the
 * command: encipher and decipher take exactly two positional paths, and package takes option and
 * value pairs. Every mismatch goes through Usage, which throws a BuildError with kExitUsage; main
 * reports that error together with the usage text.
 */
#include "arguments.h"

#include "build_error.h"
#include "core/text.h"

namespace zev::build {

namespace {

bool IsHelp(const std::wstring& argument) {
    // Only the word "help" is matched without regard to case; the dash and slash forms must match
    // exactly.
    return argument == L"--help" || argument == L"-h" || argument == L"/?" || EqualsNoCase(argument, L"help");
}

[[noreturn]] void Usage(const std::wstring& message) {
    throw BuildError{kExitUsage, message};
}

Request ParseFileCommand(Command command, const std::wstring& name,
                         const std::vector<std::wstring>& arguments) {
    // The count includes the command name itself, so {"encipher", "a.txt", "b.dat"} is the only
    // accepted shape.
    if (arguments.size() != 3)
        Usage(name + L" needs exactly two paths: IN and OUT");
    for (std::size_t i = 1; i < 3; ++i) {
        // Index 0 is the command name, so only the two paths are checked; a path starting with
        // "--" is taken as a misplaced option.
        if (arguments[i].empty() || arguments[i].starts_with(L"--"))
            Usage(name + L": \"" + arguments[i] + L"\" is not a path");
    }
    Request request;
    request.command = command;
    request.input = arguments[1];
    request.output = arguments[2];
    return request;
}

Request ParsePackage(const std::vector<std::wstring>& arguments) {
    Request request;
    request.command = Command::Package;
    // Each option points at the Request field it fills, so a new option needs a row here and a
    // field in Request.
    const struct {
        const wchar_t* option;
        std::wstring* value;
    } options[] = {
        {L"--definition", &request.definition}, {L"--setup", &request.setup},
        {L"--out", &request.outFolder},         {L"--files", &request.filesFolder},
        {L"--updater", &request.updater},
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::wstring* value = nullptr;
        for (const auto& option : options) {
            if (arguments[i] == option.option)
                value = option.value;
        }
        // Signing belongs after packaging, to a tool that holds the certificate.
        if (!value && (arguments[i] == L"--sign" || arguments[i] == L"--sign-password-file"))
            Usage(
                L"package: zevbuild.exe does not sign; sign the package's setup.exe afterwards (signtool on "
                L"Windows; under Wine, scripts/zevbuild.sh takes " +
                arguments[i] + L")");
        if (!value)
            Usage(L"package: unknown argument \"" + arguments[i] + L"\"");
        // Values are checked to be non-empty before they are stored, so a filled field can only
        // mean the option was given before.
        if (!value->empty())
            Usage(L"package: " + arguments[i] + L" is given twice");
        // The value must exist, be non-empty and not look like an option; in "--out --setup x",
        // --out fails here. The ++i below consumes the value.
        if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1].starts_with(L"--"))
            Usage(L"package: " + arguments[i] + L" needs a path after it");
        *value = arguments[++i];
    }
    // --files and --updater may be left out; these three may not.
    if (request.definition.empty() || request.setup.empty() || request.outFolder.empty())
        Usage(L"package needs --definition FILE, --setup SETUP.EXE and --out DIR");
    return request;
}

} // namespace

Request ParseArguments(const std::vector<std::wstring>& arguments) {
    // Every argument is scanned, so a path spelled "help" in any case also selects help, even
    // after a command.
    for (const std::wstring& argument : arguments) {
        if (IsHelp(argument))
            return {};
    }
    if (arguments.empty())
        Usage(L"no command given");
    const std::wstring& command = arguments.front();
    if (command == L"encipher")
        return ParseFileCommand(Command::Encipher, command, arguments);
    if (command == L"decipher")
        return ParseFileCommand(Command::Decipher, command, arguments);
    if (command == L"package")
        return ParsePackage(arguments);
    // Usage never returns, so no return statement follows.
    Usage(L"unknown command \"" + command + L"\"");
}

} // namespace zev::build
