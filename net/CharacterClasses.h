#pragma once

#include <string>

/// Number of classes of the main network and of MLP2.
inline constexpr int kMlpClassCount = 38;
inline constexpr int kMlp2ClassCount = 10;

/// Target values of a training presentation.
inline constexpr float kMlpTargetHigh = 0.99f;
inline constexpr float kMlpTargetLow = 0.01f;
inline constexpr float kMlp2TargetHigh = 0.999f;
inline constexpr float kMlp2TargetLow = 0.001f;

/// Character of a class index of the main network as one code page 1250
/// byte (C with caron is 0xC8, S with caron 0x8A, Z with caron 0x8E);
/// empty outside 0..37.
std::string MlpClassChar(int nIndex);

/// Class index of the main network of a code page 1250 character; -1 for
/// a character that is no class.
int MlpClassIndex(char ch);

/// Character of a class index of MLP2 (0 1 6 8 B D G I O R); empty outside 0..9.
std::string Mlp2ClassChar(int nIndex);
