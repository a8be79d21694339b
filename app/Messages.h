#pragma once

// The texts of the main window's message boxes and file dialogs (code page
// 1250; all of these happen to be plain ASCII). What the window has of its
// own speaks Croatian without diacritics; the English texts are those of the
// picture dialogs and the two picture-loading messages it always had.

#include <string>

#include "Cp1250.h"
#include "ReplacingFile.h"

namespace msg {

/// A picture that does not open, with the reason as the C library words it
/// (for a missing file "File open error: No such file or directory!").
inline std::string FileOpenError(int nError) { return "File open error: " + ReadErrorText(nError) + "!"; }

inline constexpr const char* kMlpDescriptionMissing = "Nije uspjelo otvaranje datoteke 'mlp_s'!";
inline constexpr const char* kMlp2DescriptionMissing = "Nije uspjelo otvaranje datoteke 'mlp2_s.txt'!";
inline constexpr const char* kDescriptionReadError = "Doslo je do greske prilikom citanja datoteke s opisom mreze!";
inline constexpr const char* kDescriptionNoLayers = "Mreza ne sadrzi niti jedan cvor!";

inline constexpr const char* kUnsupportedPicture =
    "Please select .BMP or .JPG (.JPEG) file! Other picture formats unsupported!";
/// A plate picture, which may be of any format Qt reads, that does not load.
inline constexpr const char* kUnreadablePicture = "Datoteka ne sadrzi sliku koja se moze procitati!";
inline constexpr const char* kPictureTooLarge = "Slika je prevelika: vise od 100 megapiksela!";
inline constexpr const char* kPixelsValNotWritten = "Nije uspjelo otvaranje datoteke 'pixels_val.txt!";
inline constexpr const char* kFileNotOpened = "Nije uspjelo otvaranje datoteke!";
/// Followed by the full path of the file that could not be created or written.
inline constexpr const char* kFileNotWritten = "Nije uspjelo otvaranje datoteke:\n";

/// Followed by the two paths of the weight set, joined by a line break.
inline constexpr const char* kWeightFilesNotOpened = "Nije uspjelo otvaranje datoteka:\n";
/// Shown instead of running a command while another process works in the working directory.
inline constexpr const char* kWorkDirBusy =
    "Drugi program upravo radi u radnom direktoriju (datoteka velmor_lock)! Pokusajte ponovno kad zavrsi.";
/// Followed by the full path of the lock file: a command that cannot take the
/// working directory's lock does not run.
inline constexpr const char* kLockUnavailable =
    "Datoteka velmor_lock ne moze se zakljucati (poveznica bez cilja, direktorij ili bez prava pristupa): naredba nije "
    "izvrsena!";
/// Followed by the full path of the commit record of a weight set whose
/// replacement a killed run left half done and that cannot be completed now.
inline constexpr const char* kCommitNotFinished =
    "Prekinuto spremanje skupa tezina ne moze se dovrsiti; tezine se ne citaju dok se to ne popravi:";
/// Followed by the full path of a device, pipe or socket where a data file belongs.
inline constexpr const char* kNotARegularFile =
    "Na mjestu datoteke je uredjaj, cijev ili uticnica; u nju se ne pise:";
/// Followed by the full paths of the pictures, one per line.
inline constexpr const char* kPicturesPassedOver = "Slike koje se nisu mogle ucitati preskocene su:";
inline constexpr const char* kInitFailed = "Neuspjesna inicijalizacija cvorova mreze!";
/// A training run whose weights overflowed: the old trained set stays.
inline constexpr const char* kWeightsNotFinite =
    "Tezine mreze nakon treniranja nisu konacni brojevi (nan ili inf)! Istrenirani skup tezina nije spremljen.";
/// The last line of a run whose trained set could not be written; the
/// network keeps the trained weights all the same.
inline constexpr const char* kTrainedWeightsNotSaved = "Tezine nisu spremljene!";
inline constexpr const char* kNoWeightsForPlates =
    "Mreza jos nema ucitanih tezina: inicijalizirajte je prije raspoznavanja tablica!";

/// Followed by the full path of the missing sample file.
inline constexpr const char* kSampleMissing = "Nije pronadjena datoteka s ulaznim uzorkom:\n  ";
inline constexpr const char* kRecognizedAs = "Uzorak je raspoznat kao znak:  ";
/// Followed by the result index.
inline constexpr const char* kRecognitionError = "Doslo je do greske prilikom raspoznavanja uzorka! ";

/// Asked when the window is closed while training runs.
inline constexpr const char* kStopTrainingAndClose =
    "Treniranje mreze je u tijeku.\nPrekinuti treniranje i zatvoriti program?";
/// Followed by the full path of a training log that cannot be read back.
inline constexpr const char* kLogNotOpened = "Nije uspjelo otvaranje datoteke:\n";
inline constexpr const char* kNotATrainingLog = "Datoteka ne sadrzi zapis treniranja:\n";

inline constexpr const char* kNoPlateFound = "Na slici nije pronadjena registarska tablica!";
inline constexpr const char* kNoPlateCharacters = "Na tablici nisu pronadjeni znakovi!";

inline constexpr const char* kOpenPictureTitle = "Open picture file";
inline constexpr const char* kPlatePictureTitle = "Otvori sliku tablice";
inline constexpr const char* kPlatePictureNeedsTrainedWeights =
    "Za raspoznavanje tablice sa slike oznacite \"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\"!";
inline constexpr const char* kDirectoryDialogTitle = "Select a file - all files in directory will be processed";
inline constexpr const char* kSubdirectoriesDialogTitle =
    "Select a file - all files in subdirectories will be processed";

}  // namespace msg
