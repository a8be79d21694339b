/*
 * Reads the mean-error and test-error logs that the chosen network group names in the work
 * directory, checks that they hold at least one epoch, and saves the curve with its title to the
 * output file. Each failure prints a message to standard error and returns 1.
 */
#include "CurveCommand.h"

#include <cstdio>

#include "CurvePlot.h"
#include "NetworkGroup.h"
#include "TrainingCurve.h"

int DrawCurveFromLogs(const std::string& strWorkDir, bool bMlp2, const std::string& strOutput) {
    const NetworkGroup& group = bMlp2 ? kMlp2Group : kMlpGroup;
    TrainingCurve curve;
    std::string strFailed;
    // strFailed comes back naming whichever of the two logs could not be opened or parsed, so the
    // messages below can name it.
    switch (ReadTrainingLogs(strWorkDir + "/" + group.szMeanErrorLog, strWorkDir + "/" + group.szTestErrorLog, curve,
                             strFailed)) {
    case LogStatus::Missing:
        std::fprintf(stderr, "velmor-cli: cannot open the training log %s (train the network first)\n",
                     strFailed.c_str());
        return 1;
    case LogStatus::NotALog:
        std::fprintf(stderr, "velmor-cli: %s is not a training log\n", strFailed.c_str());
        return 1;
    case LogStatus::Ok: break;
    }
    // Both logs can parse and still give no mean error, as with an empty file. There is then
    // nothing to draw.
    if (curve.meanErrors.empty()) {
        std::fprintf(stderr, "velmor-cli: %s/%s holds no epoch\n", strWorkDir.c_str(), group.szMeanErrorLog);
        return 1;
    }
    if (!SaveTrainingCurve(strOutput, curve, CurveTitle(bMlp2))) {
        std::fprintf(stderr, "velmor-cli: cannot write %s\n", strOutput.c_str());
        return 1;
    }
    return 0;
}
