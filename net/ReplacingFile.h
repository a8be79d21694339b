#pragma once

#include <fstream>
#include <string>
#include <string_view>

/// A file written beside its final name and renamed over it on Commit, so a
/// failed or interrupted write never leaves a half-written file in place of
/// good data.
class ReplacingFile {
public:
    /// Opens a temporary file in the directory of strPath. Fails (IsOpen is
    /// false) when the directory is not writable or strPath exists and is not
    /// writable.
    explicit ReplacingFile(std::string strPath);
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_strPath; }

    /// Appends bytes; a failure is remembered and reported by Commit.
    void Write(std::string_view bytes);

    /// Closes and renames the file over strPath. False, leaving
    /// strPath untouched, when anything failed.
    bool Commit();

private:
    void Discard();

    std::string m_strPath;
    std::string m_strTempPath;
    std::string m_strTempTarget;  ///< the file a link at m_strPath names
    int m_fd = -1;
    bool m_bFailed = false;
};

/// Writes the whole content to strPath through a ReplacingFile.
bool ReplaceFileContent(const std::string& strPath, std::string_view content);

/// True when strPath names something that opens for reading and is not a directory.
bool CanOpenForReading(const std::string& strPath);

/// A stream on strPath, not open (is_open() false) when CanOpenForReading is
/// false: a stream opens a directory too and reads it as an empty file.
std::ifstream OpenForReading(const std::string& strPath, std::ios::openmode mode = std::ios::in);
