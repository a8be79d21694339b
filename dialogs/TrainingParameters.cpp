#include "TrainingParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

constexpr int kMinSamples = 1;
constexpr int kMaxSamples = 20;
constexpr float kMinRate = 0.01f;
constexpr float kMaxRate = 1.0f;
constexpr float kMinMomentum = 0.0f;
constexpr float kMaxMomentum = 1.0f;
constexpr int kMinEpochs = 20;
constexpr int kMaxEpochs = 10000;

// Longer float texts are cut, as the field's reading buffer always was.
constexpr std::size_t kFloatFieldChars = 31;

std::string FormatInt(int n) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, end);
}

// Six significant digits without trailing zeros, the C library's "%g".
std::string FormatFloat(float f) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::general, 6);
    return std::string(buf, end);
}

std::string_view TrimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::size_t SkipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i;
}

// [+-] digits
bool IsDecimalInteger(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const std::size_t end = SkipDigits(s, i);
    return end > i && end == s.size();
}

// [+-] digits [. digits] [e [+-] digits], with a digit before or after the
// point. Checked by hand because from_chars would also take inf, nan and
// hexadecimal forms, which are no decimal numbers.
bool IsDecimalNumber(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const std::size_t intEnd = SkipDigits(s, i);
    std::size_t nDigits = intEnd - i;
    i = intEnd;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracEnd = SkipDigits(s, i + 1);
        nDigits += fracEnd - (i + 1);
        i = fracEnd;
    }
    if (nDigits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const std::size_t expEnd = SkipDigits(s, i);
        if (expEnd == i)
            return false;
        i = expEnd;
    }
    return i == s.size();
}

// For a well-formed non-zero number beyond the range of double: whether it is
// too small (rather than too large), from its decimal magnitude.
bool IsBelowDoubleRange(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        s.remove_prefix(1);
    const std::size_t ePos = s.find_first_of("eE");
    const std::string_view mantissa = s.substr(0, ePos);
    const std::size_t firstNonZero = mantissa.find_first_of("123456789");
    if (firstNonZero == std::string_view::npos)
        return true;
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view e = s.substr(ePos + 1);
        const bool bNegative = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '+' || e[0] == '-'))
            e.remove_prefix(1);
        // Far beyond any mantissa length the exponent's sign decides alone.
        constexpr long long kDecisive = 1'000'000;
        if (std::from_chars(e.data(), e.data() + e.size(), exponent).ec != std::errc() || exponent > kDecisive)
            return bNegative;
        if (bNegative)
            exponent = -exponent;
    }
    const long long point = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
    const long long first = static_cast<long long>(firstNonZero);
    // Power of ten of the leading digit: 12.5 gives 1, 0.05 gives -2.
    const long long magnitude = first < point ? point - first - 1 : point - first;
    return magnitude + exponent < 0;
}

enum class Parse { Ok, Unparsable, OutOfRange };

// A value of zero counts only when its text begins with the digit 0: a sign
// or a bare point before it means the text was not read as a number.
bool ZeroAllowed(std::string_view trimmed) { return !trimmed.empty() && trimmed[0] == '0'; }

Parse ParseInt(std::string_view text, int minValue, int maxValue, int& value) {
    const std::string_view s = TrimBlanks(text);
    if (!IsDecimalInteger(s))
        return Parse::Unparsable;
    // from_chars takes a minus but no plus.
    const std::string_view number = s[0] == '+' ? s.substr(1) : s;
    int n = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (ec == std::errc::result_out_of_range)
        return Parse::OutOfRange;
    if (ec != std::errc() || ptr != number.data() + number.size())
        return Parse::Unparsable;
    if (n == 0 && !ZeroAllowed(s))
        return Parse::Unparsable;
    if (n < minValue || n > maxValue)
        return Parse::OutOfRange;
    value = n;
    return Parse::Ok;
}

Parse ParseFloat(std::string_view text, float minValue, float maxValue, float& value) {
    const std::string_view s = TrimBlanks(text.substr(0, kFloatFieldChars));
    if (!IsDecimalNumber(s))
        return Parse::Unparsable;
    const bool bNegative = s[0] == '-';
    const std::string_view number = (s[0] == '+' || s[0] == '-') ? s.substr(1) : s;
    // Read in double and narrowed to the member's float, so the bounds are
    // compared in float: 0.01 typed passes the bound 0.01f.
    double d = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), d);
    if (ec == std::errc::result_out_of_range)
        d = IsBelowDoubleRange(number) ? 0.0 : std::numeric_limits<double>::infinity();
    else if (ec != std::errc() || ptr != number.data() + number.size())
        return Parse::Unparsable;
    if (bNegative)
        d = -d;
    if (d == 0.0 && !ZeroAllowed(s))
        return Parse::Unparsable;
    // Beyond float the value is out of range anyway; the narrowing would be undefined.
    if (std::fabs(d) > std::numeric_limits<float>::max())
        return Parse::OutOfRange;
    const float f = static_cast<float>(d);
    if (f < minValue || f > maxValue)
        return Parse::OutOfRange;
    value = f;
    return Parse::Ok;
}

FieldProblem IntProblem(int nFieldId, Parse result, int minValue, int maxValue) {
    if (result == Parse::Unparsable)
        return {nFieldId, "Please enter an integer."};
    return {nFieldId, "Please enter an integer between " + FormatInt(minValue) + " and " + FormatInt(maxValue) + "."};
}

FieldProblem FloatProblem(int nFieldId, Parse result, float minValue, float maxValue) {
    if (result == Parse::Unparsable)
        return {nFieldId, "Please enter a number."};
    return {nFieldId,
            "Please enter a number between " + FormatFloat(minValue) + " and " + FormatFloat(maxValue) + "."};
}

}  // namespace

TrainingParameters DefaultTrainingParameters() { return {3, 0.03f, 0.02f, 20}; }

TrainingFieldTexts FormatTrainingFields(const TrainingParameters& params) {
    return {FormatInt(params.m_nSamplesPerChar), FormatFloat(params.m_fLearningRate),
            FormatFloat(params.m_fMomentum), FormatInt(params.m_nEpochs)};
}

std::optional<FieldProblem> ParseTrainingFields(const TrainingFieldTexts& texts, TrainingParameters& params) {
    Parse result = ParseInt(texts.strSamples, kMinSamples, kMaxSamples, params.m_nSamplesPerChar);
    if (result != Parse::Ok)
        return IntProblem(kIdSamplesField, result, kMinSamples, kMaxSamples);
    result = ParseFloat(texts.strRate, kMinRate, kMaxRate, params.m_fLearningRate);
    if (result != Parse::Ok)
        return FloatProblem(kIdRateField, result, kMinRate, kMaxRate);
    result = ParseFloat(texts.strMomentum, kMinMomentum, kMaxMomentum, params.m_fMomentum);
    if (result != Parse::Ok)
        return FloatProblem(kIdMomentumField, result, kMinMomentum, kMaxMomentum);
    result = ParseInt(texts.strEpochs, kMinEpochs, kMaxEpochs, params.m_nEpochs);
    if (result != Parse::Ok)
        return IntProblem(kIdEpochsField, result, kMinEpochs, kMaxEpochs);
    return std::nullopt;
}
