#pragma once

#include <string>

/// Creates or truncates the file at path and writes text to it in one write.
/// False when the file cannot be created or the write or close fails.
bool WriteTextFile(const std::string& path, const std::string& text);
