#pragma once

#include <string>
#include <string_view>

/// A training log, grown in place while the run goes: every write goes to
/// the system at once, so the file can be followed during the run and shows
/// how far an interrupted run got. Logs are results of a run, not data to
/// keep whole, so they are not written beside and renamed in.
class TrainingLog {
public:
    /// Opens strPath for writing without emptying it yet. Not open when it
    /// cannot be created or written: a directory, a file without any write
    /// permission, a device, pipe or socket.
    explicit TrainingLog(std::string strPath);
    ~TrainingLog();

    TrainingLog(const TrainingLog&) = delete;
    TrainingLog& operator=(const TrainingLog&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_strPath; }

    /// Empties the file for a new run; false when that fails.
    bool Start();

    /// Appends bytes; false, now and for every later write, once any write failed.
    bool Write(std::string_view bytes);

    /// Closes the file; false when it was not open or anything failed.
    bool Close();

private:
    std::string m_strPath;
    int m_fd = -1;
    bool m_bFailed = false;
};
