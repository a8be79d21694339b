/*
 * Renders a PhotoResult either as plain lines or as one JSON object per picture. Both forms walk
 * the plates through PlateCount, so without bAll only the first plate, if there is one, is
 * printed. Both pair plate i with alternatives[i] only when that entry exists. The plain form
 * keeps code page 1250 text, while the JSON form converts each plate string with Cp1250ToUtf8 and
 * escapes it with JsonString.
 */
#include "PhotoOutput.h"

#include <cstdio>

#include "Cp1250.h"

namespace {

// The default "%.4f" is used for confidences; for example, 0.87349 prints as "0.8735".
std::string Number(double f, const char* szFormat = "%.4f") {
    char buf[32];
    std::snprintf(buf, sizeof buf, szFormat, f);
    return buf;
}

// A JSON string of UTF-8 text: quotes, backslashes and control bytes escaped.
std::string JsonString(const std::string& strUtf8) {
    std::string out = "\"";
    for (const char ch : strUtf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", byte);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::size_t PlateCount(const PhotoResult& result, bool bAll) {
    // Without bAll the count is min(1, size): 0 when there are no plates, otherwise 1.
    return bAll ? result.plates.size() : std::min<std::size_t>(1, result.plates.size());
}

}  // namespace

std::string FormatPhotoLines(const PhotoResult& result, bool bAll, bool bWithFile) {
    std::string out;
    // The file name is converted to code page 1250 so that the whole line shares one encoding.
    const std::string strPrefix = bWithFile ? Utf8ToCp1250(result.strFile) + ": " : std::string();
    for (std::size_t i = 0; i < PlateCount(result, bAll); ++i) {
        const FoundPlate& plate = result.plates[i];
        // A plate whose country code was not read prints "n / a" in its place.
        const std::string strCode = plate.reading.strCode.empty() ? "n / a" : plate.reading.strCode;
        out += strPrefix + strCode + " : " + plate.reading.strRegistration + "\n";
        if (i < result.alternatives.size())
            for (const PlateAlternative& alternative : result.alternatives[i])
                out += "  " + alternative.strRegistration + " (" + Number(alternative.fProbability, "%.3f") + ")\n";
    }
    return out;
}

std::string FormatPhotoJson(const PhotoResult& result, bool bAll) {
    std::string out = "{\"file\": " + JsonString(result.strFile) +
                      ", \"time_ms\": " + Number(result.fMilliseconds, "%.1f") + ", \"plates\": [";
    for (std::size_t i = 0; i < PlateCount(result, bAll); ++i) {
        const FoundPlate& plate = result.plates[i];
        if (i) out += ", ";
        out += "{\"corners\": [";
        // The corners are held as eight numbers and printed as four two-number pairs; for example,
        // k = 2 prints corners[4] and corners[5].
        for (int k = 0; k < 4; ++k) {
            if (k) out += ", ";
            out.append("[").append(Number(plate.cut.corners[2 * k], "%.1f")).append(", ");
            out.append(Number(plate.cut.corners[2 * k + 1], "%.1f")).append("]");
        }
        out += "], \"code\": " + JsonString(Cp1250ToUtf8(plate.reading.strCode)) +
               ", \"registration\": " + JsonString(Cp1250ToUtf8(plate.reading.strRegistration)) +
               ", \"confidence\": " + Number(plate.fConfidence) + ", \"candidates\": [";
        if (i < result.alternatives.size())
            for (std::size_t k = 0; k < result.alternatives[i].size(); ++k) {
                const PlateAlternative& alternative = result.alternatives[i][k];
                if (k) out += ", ";
                out += "{\"registration\": " + JsonString(Cp1250ToUtf8(alternative.strRegistration)) +
                       ", \"confidence\": " + Number(alternative.fProbability) + "}";
            }
        out += "]}";
    }
    // The closing newline makes each picture's document a single line of output.
    return out + "]}\n";
}
