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
/// there. A device, pipe or socket in place of the file is refused, never
/// written into nor waited for.
class ReplacingFile {
public:
    /// Prepares the write. Fails (IsOpen is false) when strPath is a
    /// directory (Error EISDIR), not a regular file (kNotRegularFile), a file
    /// whose permission bits allow nobody to write (even when running as
    /// root), or neither the directory nor the file can be written.
    explicit ReplacingFile(std::string strPath, Durability durability = Durability::Synced);
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool IsOpen() const { return m_mode != Mode::Closed; }
    const std::string& Path() const { return m_strPath; }

    /// Appends bytes; a failure is remembered and reported by Commit.
    void Write(std::string_view bytes);

    /// Completes the new content without putting it in place yet; false,
    /// discarding it, when anything failed.
    bool Finish();

    /// Finishes and puts the file in place. False, leaving strPath
    /// untouched, when anything failed.
    bool Commit();

    /// The errno of the first failure, 0 when there was none.
    int Error() const { return m_nError; }

private:
    friend bool CommitTogether(std::initializer_list<ReplacingFile*> files, std::string* pFailedPath,
                               const std::string& strRecordPath);
    enum class Mode { Closed, Beside, InPlace };

    void Fail(int nError);
    void Discard();
    bool ReserveInPlace();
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
/// *pFailedPath names the file that failed. Files that can only be written in
/// place all get their room on the disk before any of them is overwritten.
///
/// With strRecordPath, the set holds even across a kill or a power cut: the
/// names of the new and the kept-aside old contents are put on disk there
/// before the first rename and removed after the last, so that
/// FinishInterruptedCommit can complete the set before anyone reads it. The
/// caller keeps readers out (an exclusive lock) while this runs.
bool CommitTogether(std::initializer_list<ReplacingFile*> files, std::string* pFailedPath = nullptr,
                    const std::string& strRecordPath = {});

/// The commit record of a weight set, named after its first file.
inline std::string CommitRecordPath(const std::string& strFirstPath) { return strFirstPath + ".commit"; }

enum class CommitRecovery {
    None,      ///< no record: nothing was interrupted
    Finished,  ///< an interrupted commit was completed: the new set is in place
    Undone,    ///< an interrupted undo was completed: the old set is back
    Failed,    ///< the record could not be read or carried out; it stays
};

/// Completes the commit that strRecordPath describes, when there is one.
/// Run before the set is read or written again, with the set locked.
/// *pError gets the errno of a failure (EINVAL for a record that is not one).
CommitRecovery FinishInterruptedCommit(const std::string& strRecordPath, int* pError = nullptr);

/// Writes the whole content to strPath through a ReplacingFile.
bool ReplaceFileContent(const std::string& strPath, std::string_view content,
                        Durability durability = Durability::Synced);

/// Reason a file cannot be read as data: an errno value, or
/// kNotRegularFile for a directory, pipe, socket or device.
inline constexpr int kNotRegularFile = -1;

/// kNotRegularFile when strPath (after links) names a device, pipe or
/// socket, which no data file may be written into; 0 otherwise.
int SpecialFileError(const std::string& strPath);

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
