#pragma once

#include <istream>
#include <string>
#include <vector>

/// The course of a training run: the mean error of every epoch and the test
/// errors measured on the way.
struct TrainingCurve {
    struct TestPoint {
        int nEpoch;
        float fError;
    };
    std::vector<float> meanErrors;  ///< epoch 1 first
    std::vector<TestPoint> tests;   ///< in the order measured

    /// Adds the mean error of the next epoch, and a test result when one ran.
    void AddEpoch(float fMeanError, bool bTested, float fTestError);
    /// The last epoch that either list reaches, 0 for none.
    int LastEpoch() const;
    bool Empty() const { return meanErrors.empty() && tests.empty(); }
};

/// Outcome of reading a training log.
enum class LogStatus {
    Ok,
    Missing,   ///< the file cannot be opened
    NotALog,   ///< empty, or it does not begin with the log's header
};

/// Reads the epoch lines of a mean-error log (sr_gr.txt): after the two
/// header lines, one error per line up to the first line that is not a
/// plain non-negative decimal (the closing text, or a cut or damaged line).
LogStatus ReadMeanErrorLog(std::istream& in, std::vector<float>& meanErrors);

/// Reads the "N epoha : E" lines of a test-error log (test_err.txt) after its
/// header, up to the first line that is neither such a line nor empty.
LogStatus ReadTestErrorLog(std::istream& in, std::vector<TrainingCurve::TestPoint>& tests);

/// Both logs of one network; the first log that fails decides the outcome and
/// its path is left in strFailedPath.
LogStatus ReadTrainingLogs(const std::string& strMeanLog, const std::string& strTestLog, TrainingCurve& curve,
                           std::string& strFailedPath);
