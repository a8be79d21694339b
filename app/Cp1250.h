#pragma once

#include <string>

// Texts of the system are code page 1250 bytes; the window and the terminal
// speak Unicode. File names on this platform are UTF-8 bytes.

/// Code page 1250 bytes as UTF-8. The five bytes that the code page leaves
/// unassigned become U+FFFD.
std::string Cp1250ToUtf8(const std::string& strCp1250);

/// UTF-8 as code page 1250 bytes; characters the code page lacks, and bytes
/// that are not valid UTF-8, become "?".
std::string Utf8ToCp1250(const std::string& strUtf8);
