#pragma once

#include <string>

/// Corrects a plate's country code and registration (code page 1250 bytes)
/// by what the plates of known countries may contain. Neither string changes
/// its length; impossible characters become "?".
void CheckPlateSyntax(std::string& strCode, std::string& strReg);
