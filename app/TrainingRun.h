#pragma once

#include <atomic>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "NetworkGroup.h"
#include "TrainingLog.h"
#include "TrainingParameters.h"
#include "VelmorDlg.h"

/// One training run, from its loaded samples and opened logs to its end.
/// While its epochs go, only the worker touches it and the network.
struct CVelmorDlg::TrainingRun {
    TrainingRun(const NetworkGroup& runGroup, const TrainingParameters& runParams, const std::string& strMeanLog,
                const std::string& strTestLog)
        : group(runGroup), params(runParams), meanLog(strMeanLog), testLog(strTestLog) {}

    const NetworkGroup& group;
    TrainingParameters params;
    int nInputs = 0;
    std::vector<float> samples;  ///< sample (c, s) at (s * nClasses + c) * nInputs
    TrainingLog meanLog;
    TrainingLog testLog;
    std::vector<float> weightsBefore;      ///< put back when the run is stopped
    std::vector<std::pair<int, bool>> enabledBefore;  ///< controls held disabled during the epochs
    std::atomic<bool> bStopRequested = false;

    int nEpoch = 0;
    bool bStopped = false;  ///< ended by a stop before its own end
    std::string strFailure;  ///< the message of a file that failed the run
    std::time_t start = 0;
};
