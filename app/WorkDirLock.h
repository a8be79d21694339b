#pragma once

#include <functional>
#include <string>

/// The lock file in the working directory. Commands that use the fixed
/// working files (pixels_val.txt, pixel_values.txt, projekcija.txt,
/// klasif_tablica.txt) and the training runs hold an advisory lock on it, so
/// two processes on one working directory never read each other's files.
/// A lock that cannot be taken stops the command: it never runs unlocked.
inline constexpr const char* kWorkDirLockName = "velmor_lock";

/// An exclusive flock on the lock file of one working directory, held by
/// this object until Release or its end. The file itself stays.
class WorkDirLock {
public:
    enum class Result {
        Held,         ///< this object holds the lock
        Busy,         ///< another process (or another lock object) holds it
        Unavailable,  ///< the lock file cannot be used: a dangling link, a directory, no permission
        NotNeeded,    ///< no lock file on a read-only file system: nothing there can change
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

    /// Opens the lock file of strWorkDir: a descriptor of a regular file, or
    /// -1 with result saying why not.
    static int Open(const std::string& strWorkDir, Result& result);

private:
    int m_fd = -1;
};

/// The lock of one network's weight sets, a byte of the same lock file,
/// apart from the working directory's lock: loading a set holds it shared,
/// putting a new set in place holds it exclusive, each for moments only, so
/// reading a set never waits for a training run, only for its last step.
class WeightSetLock {
public:
    WeightSetLock() = default;
    ~WeightSetLock() { Release(); }
    WeightSetLock(const WeightSetLock&) = delete;
    WeightSetLock& operator=(const WeightSetLock&) = delete;

    /// Takes the lock of the MLP's or MLP2's sets, waiting while others
    /// hold it in a way that excludes this one. Held, Unavailable or NotNeeded.
    WorkDirLock::Result Acquire(const std::string& strWorkDir, bool bMlp2, bool bExclusive);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
