#pragma once

#include <string>

/// velmor-cli curve: draws the training curve of the MLP (or MLP2) from the
/// logs in strWorkDir into strOutput, a .png or .svg file. Returns the exit
/// status: 0 written, 1 a log is missing, no log or holds no epoch, or the
/// picture cannot be written (each with a message on standard error).
int DrawCurveFromLogs(const std::string& strWorkDir, bool bMlp2, const std::string& strOutput);
