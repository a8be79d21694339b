/*
 * Gives tests scratch files. TempDir makes a fresh, uniquely named directory under the system temp
 * path and deletes it with everything in it when destroyed. WriteFile, ReadFile and WriteBmp24 put
 * bytes and 24-bit pictures into it, and PixelsFromMask turns a 640-character mask into pixels for
 * WriteBmp24. FileSizeLimit lowers the process's file-size limit while it lives and restores it
 * afterwards.
 */
#include "TestFiles.h"

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // Retries with another random suffix until create_directory reports that it made a new
    // directory, so two tests never share one.
    for (;;) {
        m_path = base / ("velmor-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(m_path)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests make files read-only to provoke write failures; give rights back first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::string& strPath, const std::string& strBytes) {
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    // ASSERT_TRUE in a void helper records the failure but returns only from WriteFile, not from
    // the calling test.
    ASSERT_TRUE(out) << "cannot write " << strPath;
    out << strBytes;
}

std::string ReadFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

namespace {

void PutLe(std::string& out, std::uint32_t value, int nBytes) {
    for (int i = 0; i < nBytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteBmp24(const std::string& strPath, int nWidth, int nHeight, const std::vector<std::uint32_t>& rgbTopDown) {
    // Each BMP row is padded to a multiple of 4 bytes: width 20 gives 60 bytes, width 5 gives 15
    // rounded up to 16.
    const int nRowBytes = (nWidth * 3 + 3) / 4 * 4;
    const std::uint32_t nImageBytes = static_cast<std::uint32_t>(nRowBytes * nHeight);
    std::string bmp;
    bmp += "BM";
    // 54 is the 14-byte file header plus the 40-byte info header.
    PutLe(bmp, 54 + nImageBytes, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 54, 4);
    PutLe(bmp, 40, 4);
    PutLe(bmp, static_cast<std::uint32_t>(nWidth), 4);
    PutLe(bmp, static_cast<std::uint32_t>(nHeight), 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 24, 2);
    PutLe(bmp, 0, 4);
    PutLe(bmp, nImageBytes, 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 2835, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, 0, 4);
    // A positive height means the bottom row is stored first, and each pixel's low byte is written
    // first, as blue.
    for (int r = nHeight - 1; r >= 0; --r) {
        std::string row;
        for (int c = 0; c < nWidth; ++c) {
            std::uint32_t v = rgbTopDown[static_cast<size_t>(r * nWidth + c)];
            row.push_back(static_cast<char>(v & 0xFF));
            row.push_back(static_cast<char>((v >> 8) & 0xFF));
            row.push_back(static_cast<char>((v >> 16) & 0xFF));
        }
        row.resize(static_cast<size_t>(nRowBytes), '\0');
        bmp += row;
    }
    WriteFile(strPath, bmp);
}

std::vector<std::uint32_t> PixelsFromMask(const std::string& strMask) {
    // Pixels start white and a '1' makes one black; a shorter mask leaves the rest white, and
    // extra characters are ignored.
    std::vector<std::uint32_t> pixels(640, 0x00FFFFFF);
    for (size_t i = 0; i < pixels.size() && i < strMask.size(); ++i)
        if (strMask[i] == '1') pixels[i] = 0;
    return pixels;
}

FileSizeLimit::FileSizeLimit(rlim_t nBytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // Only the soft limit changes; the hard limit stays as it was.
    limit.rlim_cur = nBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}
