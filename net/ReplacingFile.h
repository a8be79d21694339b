#pragma once

#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

/// How much a replacing write waits for the disk.
enum class Durability {
    Synced,   ///< the new content reaches the disk before it takes the old one's place
    Scratch,  ///< working files rewritten all the time: losing them in a crash costs nothing
};

/// A file written beside its final name and renamed over it on Commit, so a
/// failed or interrupted write never leaves a half-written file in place of
/// good data. The temporary file has a fresh unique name and is removed on
/// every failure; leftovers of a killed run are never taken for a target.
/// The new file keeps the permission bits of the file it replaces. When the
/// directory refuses new files but the file itself is writable, the content
/// is kept in memory and written in place on Commit, the only write possible
/// there. A device or pipe is written into as it is, never waited for.
class ReplacingFile {
public:
    /// Prepares the write. Fails (IsOpen is false) when strPath is a
    /// directory, a file whose permission bits allow nobody to write (even
    /// when running as root), a pipe that nobody reads, or neither the
    /// directory nor the file can be written.
    explicit ReplacingFile(std::string strPath, Durability durability = Durability::Synced);
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool IsOpen() const { return m_mode != Mode::Closed; }
    const std::string& Path() const { return m_strPath; }

    /// Appends bytes; a failure is remembered and reported by Commit.
    void Write(std::string_view bytes);

    /// Completes the new content without putting it in place yet; false,
    /// discarding it, when anything failed. A device was written already.
    bool Finish();

    /// Finishes and puts the file in place. False, leaving strPath
    /// untouched, when anything failed.
    bool Commit();

    /// The errno of the first failure, 0 when there was none.
    int Error() const { return m_nError; }

private:
    friend bool CommitTogether(std::initializer_list<ReplacingFile*> files, std::string* pFailedPath);
    enum class Mode { Closed, Beside, InPlace, Device };

    void Fail(int nError);
    void Discard();
    bool WriteInPlace();
    bool Rename();

    std::string m_strPath;
    std::string m_strTarget;  ///< m_strPath, or the file a link at m_strPath names
    std::string m_strTempPath;
    std::string m_strPending;  ///< content of an in-place write, until Commit
    Mode m_mode = Mode::Closed;
    Durability m_durability;
    int m_fd = -1;
    int m_nError = 0;
    bool m_bFinished = false;
};

/// Puts a set of files in place only when every one of them was written
/// completely: on any failure none of them replaces its target (those already
/// renamed get their old content back), every temporary file is removed, and
/// *pFailedPath names the file that failed.
bool CommitTogether(std::initializer_list<ReplacingFile*> files, std::string* pFailedPath = nullptr);

/// Writes the whole content to strPath through a ReplacingFile.
bool ReplaceFileContent(const std::string& strPath, std::string_view content,
                        Durability durability = Durability::Synced);

/// Reason a file cannot be read as data: an errno value, or
/// kNotRegularFile for a directory, pipe, socket or device.
inline constexpr int kNotRegularFile = -1;

/// 0 when strPath opens for reading as a regular file; otherwise why not.
/// Never waits: a pipe without a writer is refused at once.
int ReadableFileError(const std::string& strPath);

/// True when strPath names a regular file that opens for reading.
bool CanOpenForReading(const std::string& strPath);

/// A stream on strPath, not open (is_open() false) when CanOpenForReading is
/// false: a stream opens a directory too and reads it as an empty file, and
/// blocks on a pipe.
std::ifstream OpenForReading(const std::string& strPath, std::ios::openmode mode = std::ios::in);

/// The reason of ReadableFileError in English, as the C library words it
/// ("No such file or directory"), whatever the process locale.
std::string ReadErrorText(int nError);
