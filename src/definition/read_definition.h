#pragma once

#include "run/setup.h"

namespace zev {

inline constexpr wchar_t kDefinitionFileName[] = L"ZEVset.dat";
inline constexpr wchar_t kDefinitionFlagFileName[] = L"bp-zevsetflag.dat";
inline constexpr wchar_t kDiagnosticCopyFileName[] = L"ZEVset-noenc.dat";
inline constexpr wchar_t kBuilderKey[] = L"SOFTWARE\\ZEV Setup";

// Chooses, reads and deciphers the definition into setup.definition; a run without a usable
// definition ends here with code 1.
void ReadSetupDefinition(Setup& setup);

// Finds the sections; a definition without <PROGRAMINFO> or <INSTALL> ends the run with code 2.
void FindDefinitionSections(Setup& setup);

} // namespace zev
