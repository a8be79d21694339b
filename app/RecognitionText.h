#pragma once

#include <string>

/// The output value of a winning node as the recognition message shows it:
/// four significant digits, fixed notation from 0.1 up ("0.9877", "1."),
/// exponent notation below ("5.e-002", "1.235e-002"), trailing zeros dropped.
std::string FormatOutputValue(float fValue);

/// The text of the recognition message for result nIndex: the character
/// (code page 1250, empty when the index has none), the index, and the
/// winning node's output when there is a character.
std::string RecognitionText(int nIndex, const std::string& strChar, float fOutput);
