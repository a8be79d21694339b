#pragma once

#include <functional>
#include <string>

/// The lock file in the working directory. Commands that use the fixed
/// working files (pixels_val.txt, pixel_values.txt, projekcija.txt) and the
/// training runs hold an advisory lock on it, so two processes on one working
/// directory never read each other's files.
inline constexpr const char* kWorkDirLockName = "velmor_lock";

/// An exclusive flock on the lock file of one working directory, held by
/// this object until Release or its end. The file itself stays.
class WorkDirLock {
public:
    enum class Result {
        Held,         ///< this object holds the lock
        Busy,         ///< another process (or another lock object) holds it
        Unavailable,  ///< the lock file can be neither created nor opened: nothing to share
    };

    WorkDirLock() = default;
    ~WorkDirLock() { Release(); }
    WorkDirLock(const WorkDirLock&) = delete;
    WorkDirLock& operator=(const WorkDirLock&) = delete;

    /// Takes the lock of strWorkDir without waiting.
    Result TryAcquire(const std::string& strWorkDir);

    /// Takes the lock of strWorkDir, waiting while another process holds it;
    /// onWait is called once, before the wait, only when there is one.
    Result Acquire(const std::string& strWorkDir, const std::function<void()>& onWait);

    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    /// The lock file of a working directory.
    static std::string PathIn(const std::string& strWorkDir) { return strWorkDir + "/" + kWorkDirLockName; }

private:
    int Open(const std::string& strWorkDir);

    int m_fd = -1;
};
