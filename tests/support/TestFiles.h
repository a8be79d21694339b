#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Path of a name inside the directory, as a string.
    std::string operator/(const std::string& strName) const { return (m_path / strName).string(); }

private:
    std::filesystem::path m_path;
};

/// Writes bytes to a file, creating or replacing it.
void WriteFile(const std::string& strPath, const std::string& strBytes);

/// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& strPath);

/// Writes an uncompressed 24-bit BMP. rgbTopDown holds width x height pixels
/// 0x00RRGGBB, top row first.
void WriteBmp24(const std::string& strPath, int nWidth, int nHeight, const std::vector<std::uint32_t>& rgbTopDown);

/// A 20 x 32 black-on-white character picture whose black pixels are those
/// where the 640-character string holds '1' (top row first).
std::vector<std::uint32_t> PixelsFromMask(const std::string& strMask);

/// Lowers the file-size limit while it lives, so writes past it fail as on a
/// full disk (the signal that would end the process is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
