#pragma once

#include <string>
#include <vector>

#include "run/registry_statement.h"
#include "run/settings.h"

namespace zev {

// The open command of an association: a program text that holds "%1" is the whole command as written;
// otherwise the program is quoted (unless it is already) and a quoted "%1" follows, so that a program
// path and a document path with blanks both reach the program whole.
std::wstring AssociationOpenCommand(const std::wstring& program);

// Turns each association into registry statements appended to the CREATEKEY and SETKEYVALUE lists:
// the extension names the class "file<extension without its dot>", whose open command and icon follow.
// The keys go under HKEY_CLASSES_ROOT for an administrator, else under the user's own classes.
// Extensions that hold EXE, DLL, COM or CHM anywhere are never associated.
void AppendAssociationStatements(const std::vector<FileAssociation>& associations, bool isAdmin,
                                 RegistryStatementLists& lists);

} // namespace zev
