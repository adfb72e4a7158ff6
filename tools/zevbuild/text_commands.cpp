/*
 * Carries out the encipher and decipher commands: each resolves both paths, reads the input, turns
 * its lines and writes them as ANSI lines, then reports a line count on the output. Inputs that
 * are not in the expected form surface as BuildError with kExitBadInput.
 */
#include "text_commands.h"

#include "build_error.h"
#include "console.h"
#include "definition/definition.h"
#include "definition_text.h"
#include "file_access.h"

namespace zev::build {

void CheckDefinitionSize(const std::wstring& path, std::size_t lineCount) {
    if (lineCount > kMaxDefinitionLines)
        throw BuildError{kExitBadInput, L"\"" + path + L"\" would make a definition of " +
                                            std::to_wstring(lineCount) +
                                            L" lines; the setup program reads at most " +
                                            std::to_wstring(kMaxDefinitionLines)};
}

std::vector<std::wstring> ReadDefinitionFile(const std::wstring& path) {
    const std::string bytes = ReadInputFile(path);
    // Bare line feeds only produce a note; the file is still read, with those lines joined.
    if (HasBareLineFeeds(bytes))
        WriteErrorOutput(
            L"zevbuild: note: \"" + path +
            L"\" has line feeds without a carriage return; the setup program ends lines only at CR or "
            L"CR LF, so those lines are joined\r\n");
    return DefinitionFileLines(bytes);
}

void RunEncipher(const Request& request) {
    const std::wstring input = FullPath(request.input);
    const std::wstring output = FullPath(request.output);
    const std::vector<std::wstring> lines = EncipherLines(ReadDefinitionFile(input));
    // The check runs after enciphering, so the marker line counts: a plain file of exactly
    // kMaxDefinitionLines lines is rejected.
    CheckDefinitionSize(input, lines.size());
    WriteOutputFile(output, AnsiLines(lines));
    // Subtracting one leaves out the marker line that EncipherLines puts first, so 3 plain lines
    // write 4 and report 3.
    WriteOutput(L"Enciphered " + std::to_wstring(lines.size() - 1) + L" lines into \"" + output + L"\"\r\n");
}

void RunDecipher(const Request& request) {
    const std::wstring input = FullPath(request.input);
    const std::wstring output = FullPath(request.output);
    // The input is read without ReadDefinitionFile, so no line-feed note is given here; an empty
    // result means the first line was not the cipher marker.
    const auto lines = DecipherLines(DefinitionFileLines(ReadInputFile(input)));
    if (!lines)
        throw BuildError{kExitBadInput,
                         L"\"" + input +
                             L"\" is not an enciphered definition: its first line is not the cipher marker"};
    WriteOutputFile(output, AnsiLines(*lines));
    WriteOutput(L"Deciphered " + std::to_wstring(lines->size()) + L" lines into \"" + output + L"\"\r\n");
}

} // namespace zev::build
