/*
 * Supplies the help text: the three commands with their arguments, the --help switch and the exit
 * codes, as one wide string literal with every line ending in CR LF. The literal has static
 * storage, so the returned view stays valid for the whole run.
 */
#include "usage.h"

namespace zev::build {

std::wstring_view UsageText() {
    // Nothing in this text is built from the code it describes: the 32767-line limit and the exit
    // codes 0 to 6 are written out, so a change to kMaxDefinitionLines or to the exit codes needs
    // a matching edit here.
    return L"zevbuild - builds ZEV Setup packages\r\n"
           L"\r\n"
           L"Usage:\r\n"
           L"  zevbuild encipher IN OUT\r\n"
           L"      Enciphers the plain definition IN (ANSI text, lines ending with CR or CR LF) into OUT:\r\n"
           L"      the cipher marker line, then every line enciphered, each line ending with CR LF.\r\n"
           L"  zevbuild decipher IN OUT\r\n"
           L"      Deciphers IN, which must start with the cipher marker line, into OUT (plain lines,\r\n"
           L"      each ending with CR LF).\r\n"
           L"  zevbuild package --definition FILE --setup SETUP.EXE --out DIR [--files SRCDIR]\r\n"
           L"                   [--updater ZEVINTERNETUPDATER.EXE]\r\n"
           L"      Creates DIR, copies SETUP.EXE into it as setup.exe and builds the definition FILE\r\n"
           L"      (plain or enciphered; a plain one is enciphered) into that copy as its built-in\r\n"
           L"      definition. With --files, the files and folders of SRCDIR are copied into DIR as well\r\n"
           L"      (a setup.exe at the top of SRCDIR is left out). With --updater, the downloader of\r\n"
           L"      missing components is built into setup.exe as well. The package's setup.exe is\r\n"
           L"      unsigned (a signature of SETUP.EXE does not survive the definition going in): sign it\r\n"
           L"      afterwards.\r\n"
           L"  zevbuild --help\r\n"
           L"      Shows this text.\r\n"
           L"\r\n"
           L"Exit codes:\r\n"
           L"  0  done\r\n"
           L"  1  bad command line\r\n"
           L"  2  an input file or folder cannot be read\r\n"
           L"  3  an input is not in the expected form (a file to decipher without the cipher marker,\r\n"
           L"     a definition with more than 32767 lines)\r\n"
           L"  4  an output file or folder cannot be written\r\n"
           L"  5  the definition cannot be built into the setup program\r\n"
           L"  6  unexpected error\r\n";
}

} // namespace zev::build
