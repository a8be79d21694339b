#pragma once

#include <istream>
#include <string>

// The data files of the system are streams of blank-separated items written
// with "%d " and "%f ". These helpers read and write them independently of
// the process locale (Qt sets LC_ALL from the environment, which would turn
// the decimal point of printf and scanf into a comma in many locales).

/// Outcome of reading one item.
enum class ItemStatus {
    Ok,         ///< the item was read and converted
    Malformed,  ///< an item was consumed but is not a number of the expected kind
    End,        ///< the stream holds no further item
};

/// Reads the next item as a decimal integer (optionally signed), taking the
/// bytes as "%d " takes them. A number followed directly by bytes that can
/// start another number leaves them for the next read ("5-3" is 5, then -3);
/// followed by bytes that cannot (a Ctrl-Z, ";comment", a letter, a point),
/// the number is taken and reading stops there: every later read gives End.
/// A word that begins with no number, a number beyond int, or a colour token
/// r.g.b of a pattern file sets nValue to 0 (Malformed) and reading goes on.
ItemStatus ReadIntItem(std::istream& in, int& nValue);

/// Reads the next item as "%f " does (decimal, hexadecimal, inf, nan),
/// rounded once to single precision; beyond the range of float it saturates
/// as "%f" does. Bytes after a number go on as for ReadIntItem ("0.5-0.25" is
/// 0.5, then -0.25; "12.34.56" is 12.34, then .56); a word that begins with no
/// number sets fValue to 0 (Malformed) and reading goes on.
ItemStatus ReadFloatItem(std::istream& in, float& fValue);

/// Read nCount items into pValues: the integers of a pattern file as floats,
/// or the decimals of a projection file. A malformed item reads as 0 and
/// reading goes on; when the stream ends early the rest are 0, so a short
/// file never keeps earlier values. False when it ended early.
bool ReadPatternItems(std::istream& in, float* pValues, int nCount);
bool ReadFloatItems(std::istream& in, float* pValues, int nCount);

/// Appends the value as printf's "%f" writes it in the C locale: optional
/// minus, integer digits, a point and exactly six decimals.
void AppendFixed(std::string& out, double value);

/// The text of AppendFixed alone.
std::string FormatFixed(double value);
