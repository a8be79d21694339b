/*
 * Holds the Croatian tooltip text of each main-window command. One table maps a control id to what
 * the control does and, optionally, what enables it when greyed. ControlToolTip looks up the id
 * and adds at most one line chosen from TipState. A running training run takes precedence, then
 * the missing trained set for the plate-picture button, and otherwise the entry's enabling text
 * while the control is greyed. Ids missing from the table get an empty tip.
 */
#include "ToolTips.h"

#include "DialogTemplate.h"

namespace {

// One control's tip: its id, the sentence on what it does, and the condition line added only while
// the control is greyed.
struct Tip {
    int nId;
    const char* szDoes;
    const char* szEnabledBy;  ///< what makes it usable when greyed, or null
};

// Shared by the MLP classify and plate buttons, which a trained MLP set enables in the same way.
constexpr const char* kTrainedMlp =
    "Omogucuje ga ucitan istrenirani skup: oznacite \"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\" "
    "(ili zavrsite treniranje).";
// The MLP2 counterpart, used for MLP2 classification.
constexpr const char* kTrainedMlp2 =
    "Omogucuje ga ucitan istrenirani skup: oznacite \"Podeseni faktori\" i kliknite \"Inicijaliziraj MLP2\" "
    "(ili zavrsite treniranje MLP2).";

// Controls without an entry, such as static texts, get an empty tip from ControlToolTip.
constexpr Tip kTips[] = {
    {IDOK, "Zatvara program.", nullptr},
    {IDC_OPEN_PICTURE,
     "Otvara sliku jednog znaka (BMP ili JPEG), prikazuje je i zapisuje kao uzorak pixels_val.txt za "
     "\"Raspoznaj znak\".",
     nullptr},
    {IDC_INIT_NETWORK,
     "Ucitava u mrezu skup tezina oznacen ispod: \"Slucajne tezine\" (w12f.mlp, w23f.mlp) za treniranje ili "
     "\"Podesene tezine\" (trained_w12f.mlp, trained_w23f.mlp) za raspoznavanje.",
     "Mreza se inicijalizira jednom po pokretanju programa; bez datoteke mlp_s u radnom direktoriju nije moguce."},
    {IDC_TRAIN_NETWORK,
     "Trenira mrezu na uzorcima iz direktorija data (i testira na uzorcima iz test), zatim sprema tezine u "
     "trained_w12f.mlp i trained_w23f.mlp.",
     "Omogucuje ga pocetni skup: oznacite \"Slucajne tezine\" i kliknite \"Inicijaliziraj mrezu\". Nakon "
     "zavrsenog treniranja ostaje nedostupno do ponovnog pokretanja programa."},
    {IDC_RECOGNIZE_CHAR, "Raspoznaje znak na slici otvorenoj sa \"Otvori datoteku\" i pokazuje ga u poruci.",
     "Omogucuje ga ucitan istrenirani skup (\"Podesene tezine\", \"Inicijaliziraj mrezu\") i zatim slika znaka "
     "otvorena sa \"Otvori datoteku\"."},
    {IDC_RANDOM_WEIGHTS, "Odabire pocetni skup tezina (w12f.mlp, w23f.mlp): za treniranje mreze.",
     "Nedostupno nakon inicijalizacije mreze ili bez datoteke mlp_s."},
    {IDC_TRAINED_WEIGHTS,
     "Odabire istrenirani skup tezina (trained_w12f.mlp, trained_w23f.mlp): za raspoznavanje znakova i tablica.",
     "Nedostupno nakon inicijalizacije mreze ili bez datoteke mlp_s."},
    {IDC_CONVERT,
     "Pretvara svaku BMP sliku direktorija odabrane datoteke u datoteku uzorka u direktoriju konverzija.", nullptr},
    {IDC_CLASSIFY_SAMPLES,
     "Raspoznaje svaku BMP sliku direktorija odabrane datoteke i zapisuje koliko ih je koji znak u direktorij "
     "klasifikacija.",
     kTrainedMlp},
    {IDC_RECOGNIZE_PLATE,
     "Raspoznaje jednu tablicu: direktorij sa slikom svakog znaka (odaberite bilo koju datoteku u njemu). "
     "Slike cije ime sadrzi d daju oznaku drzave.",
     kTrainedMlp},
    {IDC_RECOGNIZE_PLATES,
     "Raspoznaje tablicu u svakom poddirektoriju direktorija odabrane datoteke i zapisuje izvjestaj "
     "klasif_tablica.txt u radni direktorij.",
     nullptr},
    {IDC_SYNTAX_CHECK, "Ispravlja slicne znakove (0 i O, 1 i I...) prema pravilima tablica poznatih drzava.", nullptr},
    {IDC_INIT_MLP2,
     "Ucitava u MLP2 skup oznacen ispod: \"Slucajni faktori\" (w12f.mlp2, w23f.mlp2) ili \"Podeseni faktori\" "
     "(trained_w12f.mlp2, trained_w23f.mlp2).",
     "MLP2 se inicijalizira jednom po pokretanju programa; bez datoteke mlp2_s.txt nije moguce."},
    {IDC_RANDOM_FACTORS, "Odabire pocetni skup tezina MLP2: za treniranje.",
     "Nedostupno nakon inicijalizacije MLP2 ili bez datoteke mlp2_s.txt."},
    {IDC_TRAINED_FACTORS, "Odabire istrenirani skup tezina MLP2: za raspoznavanje.",
     "Nedostupno nakon inicijalizacije MLP2 ili bez datoteke mlp2_s.txt."},
    {IDC_TRAIN_MLP2, "Trenira MLP2 na uzorcima iz direktorija dataMLP2 i sprema tezine u trained_w12f.mlp2 i "
                     "trained_w23f.mlp2.",
     "Omogucuje ga pocetni skup: oznacite \"Slucajni faktori\" i kliknite \"Inicijaliziraj MLP2\"."},
    {IDC_RECOGNIZE_CHAR_MLP2, "Raspoznaje znak otvorene slike mrezom MLP2 (znakovi 0 1 6 8 B D G I O R).",
     "Omogucuje ga ucitan istrenirani skup MLP2 i zatim slika znaka otvorena sa \"Otvori datoteku\"."},
    {IDC_CLASSIFY_MLP2, "Raspoznaje svaku BMP sliku direktorija odabrane datoteke mrezom MLP2 i zapisuje izvjestaj "
                        "u direktorij klasifikacija.",
     kTrainedMlp2},
    {IDC_STOP_TRAINING,
     "Zavrsava treniranje nakon tekuce epohe (kao i tipka Esc); tezine se ne spremaju, mreza vraca pocetne.",
     nullptr},
    {IDC_READ_PLATE_PICTURE,
     "Raspoznaje tablicu sa slike ili fotografije automobila (JPEG, PNG, BMP, TIFF, WebP...). Sliku mozete i "
     "ispustiti na prozor.",
     nullptr},
};

}  // namespace

std::string ControlToolTip(int nId, const TipState& state) {
    const Tip* pTip = nullptr;
    // The loop does not stop at the first match, so if an id were listed twice the later entry
    // would win.
    for (const Tip& tip : kTips)
        if (tip.nId == nId) pTip = &tip;
    if (!pTip) return {};
    std::string strTip = pTip->szDoes;
    // This line replaces the control's own enabling text, because during a run every control but
    // the stop button is greyed and that text would mislead.
    if (!state.bEnabled && state.bTraining) return strTip + "\nNedostupno dok traje treniranje.";
    // The plate-picture hint depends only on bTrainedWeights and is shown whether or not the
    // button is enabled; that entry has no enabling text of its own.
    if (nId == IDC_READ_PLATE_PICTURE && !state.bTrainedWeights)
        return strTip + "\nNajprije oznacite \"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\".";
    // Enabled controls and entries with a null szEnabledBy get only the sentence on what they do.
    if (!state.bEnabled && pTip->szEnabledBy) strTip += std::string("\n") + pTip->szEnabledBy;
    return strTip;
}
