#include "TextFile.h"

#include "ReplacingFile.h"

bool WriteTextFile(const std::string& path, const std::string& text) {
    // Written beside the old file and renamed over it, so a failed write
    // never leaves half a file in place of a good one.
    return ReplaceFileContent(path, text);
}
