#pragma once

#include <array>
#include <span>
#include <vector>

#include <QChar>
#include <QString>

/// Number of character classes of the main network and of MLP2.
inline constexpr int kClassCount = 38;
inline constexpr int kMlp2ClassCount = 10;

/// Character of a class of the main network, 0..37 (digits, then A to Z
/// without Q, with Č, Š and Ž after C, S and Z).
QChar ClassCharacter(int nClass);

/// Class of a character, -1 when it has none.
int ClassOfCharacter(QChar ch);

/// Main-network class of each MLP2 class (0 1 6 8 B D G I O R).
inline constexpr std::array<int, kMlp2ClassCount> kMlp2Classes{0, 1, 6, 8, 11, 14, 17, 19, 25, 27};

/// A file name for a class that any file system and shell takes: the
/// character itself, or "C-caron" and the like for the three with a caron.
QString ClassLabel(int nClass);

/// One type face drawn from an explicit font file.
struct Face {
    const char* szName;     ///< readable name, for messages
    const char* szPackage;  ///< the Debian package that ships the file
    const char* szFile;     ///< path below the font directory
    bool bHeldOut;          ///< kept out of training, for measuring unseen faces
    bool bPlainZero;        ///< its zero is dotted or slashed; plates have a plain one
    bool bClassic;          ///< draws the demo's plates and MLP2 samples, which keep the first faces
};

/// Every face the generator uses, training faces first. The held-out faces
/// (bHeldOut) are listed here and nowhere else: every tool that renders
/// unseen faces takes them from this list.
std::span<const Face> Faces();

/// Indexes into Faces() of the held-out faces, and of the others, in list order.
std::vector<int> HeldOutFaces();
std::vector<int> TrainingFaces();

/// Where Debian installs the font packages.
inline constexpr const char* kDefaultFontDir = "/usr/share/fonts";
