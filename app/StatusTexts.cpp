/*
 * Builds the Croatian status-line sentences that each command shows when it ends. Results arrive
 * as flags, counts and paths, and each function chooses its wording from them. Three helpers are
 * shared: Sentence prefixes or capitalises text according to the network, Count attaches the noun
 * form a number takes, and Duration renders a remaining time.
 */
#include "StatusTexts.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace status {

namespace {

// A sentence about the MLP, or about MLP2 after its name.
std::string Sentence(bool bMlp2, std::string strText) {
    // After "MLP2: " the text keeps its lowercase start. For the MLP the first letter is
    // capitalised instead, so "treniranje " becomes "Treniranje ". The char goes through unsigned
    // char because toupper needs a non-negative value.
    if (bMlp2) return "MLP2: " + strText;
    if (!strText.empty()) strText[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(strText[0])));
    return strText;
}

// "1 h 05 min", "12 min 30 s", "45 s".
std::string Duration(long nSeconds) {
    // Above an hour the seconds are dropped. Example: 3725 s gives 3725/3600 = 1 h and 3725/60 %
    // 60 = 2, so "1 h 02 min"; 750 s gives "12 min 30 s".
    char buf[48];
    if (nSeconds >= 3600)
        std::snprintf(buf, sizeof buf, "%ld h %02ld min", nSeconds / 3600, nSeconds / 60 % 60);
    else if (nSeconds >= 60)
        std::snprintf(buf, sizeof buf, "%ld min %02ld s", nSeconds / 60, nSeconds % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld s", nSeconds);
    return buf;
}

}  // namespace

std::string Count(int n, const char* szOne, const char* szFew, const char* szMany) {
    // The form follows the last one and two digits. 21 takes szOne, 11 and 13 take szMany because
    // of their last two digits, 23 takes szFew, and 0 takes szMany.
    const int nLast = n % 10, nLastTwo = n % 100;
    const char* szForm = szMany;
    if (nLast == 1 && nLastTwo != 11)
        szForm = szOne;
    else if (nLast >= 2 && nLast <= 4 && (nLastTwo < 12 || nLastTwo > 14))
        szForm = szFew;
    return std::to_string(n) + " " + szForm;
}

std::string StartHint(bool bMlpDescribed) {
    // Without the network description nothing can start, so the hint explains that rather than
    // pointing to a first step.
    if (!bMlpDescribed) return "U radnom direktoriju nema datoteke mlp_s: mreza se ne moze inicijalizirati.";
    return "Za pocetak oznacite \"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\"; zatim kliknite "
           "\"Tablica sa slike...\" ili ispustite sliku tablice na prozor.";
}

std::string WeightSetLoaded(bool bMlp2, bool bTrained, const std::string& strFirst, const std::string& strSecond) {
    const std::string s = Sentence(bMlp2, bTrained ? "ucitane podesene tezine (" : "ucitane pocetne tezine (") +
                          strFirst + ", " + strSecond + "). Sljedece: ";
    // An untrained set can only be trained next, so the only step suggested is the group's
    // training button.
    if (!bTrained) return s + (bMlp2 ? "\"Treniraj MLP2\"." : "\"Treniraj mrezu\".");
    if (bMlp2) return s + "\"Otvori datoteku\" pa \"Raspoznaj znak\", ili \"Klasificiraj znakove\".";
    return s + "\"Tablica sa slike...\", \"Raspoznaj tablicu\" ili \"Otvori datoteku\" pa \"Raspoznaj znak\".";
}

std::string WeightSetNotLoaded(bool bMlp2) { return Sentence(bMlp2, "skup tezina nije ucitan."); }

std::string TrainingEnded(bool bMlp2, RunEnd end, int nEpochs, const std::string& strFirst,
                          const std::string& strSecond, const std::string& strMeanLog) {
    // The capitalised or MLP2-prefixed opening shared by every ending; the remaining text is
    // chosen by end.
    const std::string strRun = Sentence(bMlp2, "treniranje ");
    const std::string strLog = " Zapis ucenja: " + strMeanLog;
    switch (end) {
    case RunEnd::Saved:
        return strRun + "zavrseno nakon " + Count(nEpochs, "epohe", "epohe", "epoha") + "; tezine su u " + strFirst +
               " i " + strSecond + "." + strLog;
    case RunEnd::NotSaved:
        return strRun + "zavrseno nakon " + Count(nEpochs, "epohe", "epohe", "epoha") +
               ", ali tezine nisu spremljene: mreza ih drzi do izlaska iz programa." + strLog;
    case RunEnd::Stopped:
        // A stopped run names its last epoch as an ordinal, "N. epohe", rather than through Count.
        return strRun + "prekinuto nakon " + std::to_string(nEpochs) +
               ". epohe; tezine nisu spremljene, mreza ima pocetne tezine." + strLog;
    case RunEnd::Failed: break;
    }
    // Failed falls through the switch, and its sentence omits the log path.
    return strRun + "nije uspjelo; mreza ima pocetne tezine.";
}

std::string TrainingProgress(int nEpoch, int nEpochLimit, double fElapsedSeconds) {
    std::string s = "epoha " + std::to_string(nEpoch) + " od " + std::to_string(nEpochLimit);
    // No estimate is given at epoch 0, at or past the limit, or when the elapsed time is not
    // positive; the negated test also rejects NaN.
    if (nEpoch <= 0 || nEpoch >= nEpochLimit || !(fElapsedSeconds > 0)) return s;
    // The pace so far is projected over the epochs left. Example: 30 s after epoch 10 of 100 gives
    // 30/10*90 = 270 s, shown as "4 min 30 s"; ceil rounds any fraction up.
    const double fLeft = fElapsedSeconds / nEpoch * (nEpochLimit - nEpoch);
    return s + ", preostalo oko " + Duration(std::lround(std::ceil(fLeft)));
}

std::string PictureOpened(const std::string& strPicture, const std::string& strPatternFile, bool bRecognizable) {
    // An empty pattern path means the picture was not written as a pattern, so no next step is
    // offered.
    if (strPatternFile.empty()) return "Otvorena slika " + strPicture + "; uzorak nije zapisan.";
    return "Otvorena slika " + strPicture + "; uzorak je u " + strPatternFile +
           (bRecognizable ? ". Sljedece: \"Raspoznaj znak\"."
                          : ". Za \"Raspoznaj znak\" najprije ucitajte podesene tezine.");
}

std::string PictureNotOpened(const std::string& strPicture) { return "Slika " + strPicture + " nije otvorena."; }

std::string CharRecognized(const std::string& strChar) {
    if (strChar.empty()) return "Znak nije raspoznat.";
    return "Uzorak iz pixels_val.txt raspoznat je kao znak " + strChar + ".";
}

std::string Converted(int nPictures, const std::string& strDir) {
    return "Konverzija zavrsena: " + Count(nPictures, "slika", "slike", "slika") + "; uzorci su u " + strDir;
}

std::string Classified(bool bMlp2, int nPictures, const std::string& strReport) {
    // Example: MLP2 with 5 pictures gives "MLP2: klasificirano: 5 slika".
    const std::string s = Sentence(bMlp2, "klasificirano: ") + Count(nPictures, "slika", "slike", "slika");
    return s + (strReport.empty() ? "; izvjestaj nije zapisan." : "; izvjestaj je u " + strReport);
}

std::string PlateRead(const std::string& strDir, int nPictures) {
    return "Tablica raspoznata iz " + Count(nPictures, "slike", "slike", "slika") + " u direktoriju " + strDir;
}

std::string PlatesRead(int nPlates, const std::string& strReport, bool bReportWritten, int nPassedOver) {
    std::string s = "Raspoznavanje tablica zavrseno: " + Count(nPlates, "tablica", "tablice", "tablica");
    // The default -1, like 0, leaves out the clause about skipped pictures.
    if (nPassedOver > 0) s += ", preskoceno " + Count(nPassedOver, "slika", "slike", "slika");
    return s + (bReportWritten ? "; izvjestaj je u " + strReport : "; izvjestaj " + strReport + " nije zapisan.");
}

std::string PlatePictureRead(const std::string& strPicture, const std::string& strPlate) {
    // An empty plate means no plate was found, which gets its own sentence rather than an empty
    // name.
    if (strPlate.empty()) return "Na slici " + strPicture + " nije raspoznata tablica.";
    return "Tablica " + strPlate + " raspoznata sa slike " + strPicture;
}

std::string PlatePictureNeedsWeights() {
    return "Tablica sa slike: najprije oznacite \"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\".";
}

std::string DialogCancelled() { return "Datoteka nije odabrana; naredba nije izvedena."; }

}  // namespace status
