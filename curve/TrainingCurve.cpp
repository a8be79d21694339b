/*
 * Reads the two text logs of a training run into a TrainingCurve, and also builds a curve one
 * epoch at a time. ReadLine pulls one line at a time, capped in length and with any trailing
 * carriage return removed. The parsers accept only plain decimals and epoch-and-error lines, so
 * each reader stops quietly at the first line that does not fit. ReadTrainingLogs reads the
 * mean-error log first and the test log only after that succeeds, and it resets the curve whenever
 * either one fails.
 */
#include "TrainingCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "ReplacingFile.h"

namespace {

constexpr std::string_view kMeanLogHeader = "Broj uzoraka pojedinog znaka: ";
// The header's first word has a code page 1250 letter; a log converted to
// another code page is still read.
constexpr std::string_view kTestLogHeaderEnd = "ka raspoznavanja TESTNOG SKUPA UZORAKA";
// No line that the logs hold comes near this; a longer one is damage, and
// reading it whole could take any amount of memory.
constexpr size_t kMaxLine = 200;

enum class Line { Read, End, TooLong };

// End is returned only when no character at all could be read, so a file ending in a newline gives
// End on the next call rather than an empty line. TooLong leaves the rest of that line unread.
Line ReadLine(std::istream& in, std::string& line) {
    line.clear();
    int ch = in.get();
    if (ch == std::char_traits<char>::eof()) return Line::End;
    while (ch != std::char_traits<char>::eof() && ch != '\n') {
        if (line.size() == kMaxLine) return Line::TooLong;
        line += static_cast<char>(ch);
        ch = in.get();
    }
    // Strips the carriage return of Windows line endings, which binary reading keeps.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Line::Read;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A plain decimal as the logs write errors: digits and a point, nothing else.
bool ParseError(std::string_view s, float& fValue) {
    s = TrimBlanks(s);
    // Signs, exponents and words are turned away here: "0.0123" passes, while "-0.1" and "1e-3" do
    // not.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return false;
    const auto [pEnd, ec] = std::from_chars(s.data(), s.data() + s.size(), fValue, std::chars_format::fixed);
    // The whole text must be consumed; "0.04x" would already fail the character check above.
    return ec == std::errc() && pEnd == s.data() + s.size() && std::isfinite(fValue);
}

bool ParseTestLine(std::string_view s, TrainingCurve::TestPoint& point) {
    constexpr std::string_view kSeparator = " epoha : ";
    const size_t nAt = s.find(kSeparator);
    if (nAt == std::string_view::npos) return false;
    const std::string_view epoch = TrimBlanks(s.substr(0, nAt));
    // For example "  12 epoha : 0.0400" yields epoch 12 and error 0.04. Epoch numbers below 1 are
    // refused.
    const auto [pEnd, ec] = std::from_chars(epoch.data(), epoch.data() + epoch.size(), point.nEpoch);
    if (ec != std::errc() || pEnd != epoch.data() + epoch.size() || point.nEpoch < 1) return false;
    return ParseError(s.substr(nAt + kSeparator.size()), point.fError);
}

}  // namespace

void TrainingCurve::AddEpoch(float fMeanError, bool bTested, float fTestError) {
    meanErrors.push_back(fMeanError);
    // The test belongs to the epoch just added; for example the third call records a test point at
    // epoch 3.
    if (bTested) tests.push_back({static_cast<int>(meanErrors.size()), fTestError});
}

int TrainingCurve::LastEpoch() const {
    int nLast = static_cast<int>(meanErrors.size());
    // Tests can reach past the mean errors when the two logs were read separately.
    for (const TestPoint& point : tests) nLast = std::max(nLast, point.nEpoch);
    return nLast;
}

LogStatus ReadMeanErrorLog(std::istream& in, std::vector<float>& meanErrors) {
    meanErrors.clear();
    std::string line;
    if (ReadLine(in, line) != Line::Read || !line.starts_with(kMeanLogHeader)) return LogStatus::NotALog;
    // A missing second header line gives an empty but valid list.
    if (ReadLine(in, line) != Line::Read) return LogStatus::Ok;  // a run that has only begun
    float fValue = 0.0f;
    while (ReadLine(in, line) == Line::Read && ParseError(line, fValue)) meanErrors.push_back(fValue);
    return LogStatus::Ok;
}

LogStatus ReadTestErrorLog(std::istream& in, std::vector<TrainingCurve::TestPoint>& tests) {
    tests.clear();
    std::string line;
    if (ReadLine(in, line) != Line::Read || !line.starts_with("Gre") || !line.ends_with(kTestLogHeaderEnd)) return LogStatus::NotALog;
    TrainingCurve::TestPoint point{};
    while (ReadLine(in, line) == Line::Read) {
        // Blank lines between entries are skipped rather than ending the list.
        if (line.empty()) continue;
        // A failed parse can leave partial values in point, but they are never pushed.
        if (!ParseTestLine(line, point)) break;
        tests.push_back(point);
    }
    return LogStatus::Ok;
}

LogStatus ReadTrainingLogs(const std::string& strMeanLog, const std::string& strTestLog, TrainingCurve& curve,
                           std::string& strFailedPath) {
    // Clearing first means a failure never leaves data from an earlier read behind.
    curve = TrainingCurve();
    strFailedPath.clear();
    std::ifstream mean = OpenForReading(strMeanLog, std::ios::binary);
    LogStatus status = mean.is_open() ? ReadMeanErrorLog(mean, curve.meanErrors) : LogStatus::Missing;
    if (status != LogStatus::Ok) {
        strFailedPath = strMeanLog;
        return status;
    }
    std::ifstream test = OpenForReading(strTestLog, std::ios::binary);
    status = test.is_open() ? ReadTestErrorLog(test, curve.tests) : LogStatus::Missing;
    if (status != LogStatus::Ok) {
        strFailedPath = strTestLog;
        // A failed test log also discards the mean errors already read, so the caller gets both
        // lists or neither.
        curve = TrainingCurve();
    }
    return status;
}
