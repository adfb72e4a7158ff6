/*
 * Moves a definition between file bytes and lines, and between plain and enciphered lines. Each
 * function hands its work to the core text, code page and cipher routines.
 */
#include "definition_text.h"

#include "core/cipher.h"
#include "core/codepage.h"
#include "definition/definition.h"

namespace zev::build {

std::vector<std::wstring> DefinitionFileLines(std::string_view bytes) {
    return SplitFileText(AnsiToWide(bytes));
}

bool HasBareLineFeeds(std::string_view bytes) {
    // Every LF is checked for a CR right before it; an LF at offset 0 has none and counts as bare.
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r')
            return true;
    }
    return false;
}

std::string AnsiLines(const std::vector<std::wstring>& lines) {
    return WideToAnsi(DiagnosticCopyText(lines));
}

std::vector<std::wstring> EncipherLines(const std::vector<std::wstring>& plain) {
    return clsRCL().EncFullFile(plain);
}

std::optional<std::vector<std::wstring>> DecipherLines(std::vector<std::wstring> enciphered) {
    if (!IsEnciphered(enciphered))
        return std::nullopt;
    // The lines are deciphered in place; the marker line still leads and is erased next.
    DecipherDefinition(enciphered);
    enciphered.erase(enciphered.begin());
    return enciphered;
}

std::vector<std::wstring> EncipheredDefinition(const std::vector<std::wstring>& lines) {
    // Lines that are already enciphered pass through unchanged, so a definition is never
    // enciphered twice.
    return IsEnciphered(lines) ? lines : EncipherLines(lines);
}

} // namespace zev::build
