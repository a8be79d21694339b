/*
 * Holds every control of the main dialog as one constexpr table in template order and serves it
 * either whole or by numeric id. Each entry gives the control's kind, caption, rectangle in dialog
 * units and starting enabled and visible state. Both the in-memory panel and the Qt window take
 * their initial control states from this table. The window also builds its widgets and layout from
 * it.
 */
#include "DialogTemplate.h"

#include <algorithm>
#include <array>

namespace {

using K = ControlKind;

// std::array deduces its element type and size from the initialisers, so adding an entry needs no
// count. IDCANCEL and IDC_STOP_TRAINING share one rectangle, and both start hidden. The three
// entries with id 0 get no panel state and cannot be found by id.
constexpr std::array kControls = {
    ControlTemplate{IDOK, K::DefaultButton, "Izlaz", 305, 325, 55, 20, true, true},
    ControlTemplate{IDCANCEL, K::Button, "Cancel", 375, 325, 55, 20, true, false},
    ControlTemplate{IDC_OPEN_PICTURE, K::Button, "Otvori datoteku", 298, 190, 67, 25, true, true},
    ControlTemplate{IDC_PICTURE_PATH, K::StaticLeft, "", 12, 186, 278, 34, true, true},
    ControlTemplate{IDC_INIT_NETWORK, K::DefaultButton, "Inicijaliziraj mrezu", 12, 230, 74, 25, true, true},
    ControlTemplate{IDC_TRAIN_NETWORK, K::Button, "Treniraj mrezu", 110, 230, 77, 25, false, true},
    ControlTemplate{IDC_RECOGNIZE_CHAR, K::Button, "Raspoznaj znak", 210, 230, 75, 25, false, true},
    ControlTemplate{IDC_RANDOM_WEIGHTS, K::CheckBox, "Slucajne tezine", 15, 260, 65, 13, true, true},
    ControlTemplate{IDC_TRAINED_WEIGHTS, K::CheckBox, "Podesene tezine", 15, 275, 67, 11, true, true},
    ControlTemplate{IDC_CONVERT, K::Button, "Konverzija", 425, 265, 75, 23, true, true},
    ControlTemplate{IDC_CLASSIFY_SAMPLES, K::Button, "Klasifikacija uzoraka", 425, 230, 75, 23, false, true},
    ControlTemplate{IDC_COUNTRY_CODE, K::StaticCentred, "", 408, 46, 82, 21, true, true},
    ControlTemplate{IDC_REGISTRATION, K::StaticCentred, "", 409, 81, 80, 22, true, true},
    ControlTemplate{IDC_RECOGNIZE_PLATE, K::Button, "Raspoznaj tablicu", 403, 130, 110, 25, false, true},
    ControlTemplate{IDC_RECOGNIZE_PLATES, K::Button, "Raspoznavanje tablica", 404, 180, 110, 24, true, true},
    ControlTemplate{IDC_SYNTAX_CHECK, K::CheckBox, "Provjera sintakse", 421, 161, 75, 9, true, true},
    ControlTemplate{IDC_INIT_MLP2, K::Button, "Inicijaliziraj MLP2", 15, 310, 70, 16, true, false},
    ControlTemplate{IDC_RANDOM_FACTORS, K::CheckBox, "Slucajni faktori", 15, 332, 73, 8, true, false},
    ControlTemplate{IDC_TRAINED_FACTORS, K::CheckBox, "Podeseni faktori", 15, 345, 69, 8, true, false},
    ControlTemplate{IDC_TRAIN_MLP2, K::Button, "Treniraj MLP2", 110, 310, 76, 16, false, false},
    ControlTemplate{IDC_RECOGNIZE_CHAR_MLP2, K::Button, "Raspoznaj znak", 210, 310, 75, 16, false, false},
    ControlTemplate{IDC_CLASSIFY_MLP2, K::Button, "Klasificiraj znakove", 210, 335, 75, 16, false, false},
    ControlTemplate{IDC_MLP2_GROUP, K::GroupBox, "  MLP2 eksperiment  ", 5, 295, 290, 65, true, false},
    ControlTemplate{IDC_STOP_TRAINING, K::Button, "Prekini treniranje", 375, 325, 110, 20, true, false},
    ControlTemplate{0, K::GroupBox, "", 328, 20, 187, 94, true, true},
    // The labels end where the static texts beside them begin.
    ControlTemplate{0, K::Label, "OZNAKA DRZAVE", 340, 50, 66, 8, true, true},
    ControlTemplate{0, K::Label, "ZNAKOVI REGISTRACIJE", 339, 85, 70, 8, true, true},
};

}  // namespace

// The span views static storage, so it stays valid for the whole run of the program.
std::span<const ControlTemplate> MainDialogTemplate() { return kControls; }

const ControlTemplate* FindControlTemplate(int nId) {
    // Id 0 is refused up front, because several unnumbered entries carry it and a search would
    // simply return the first of them.
    if (nId == 0) return nullptr;
    // A linear search in which the first match wins, so numbered ids must stay unique in the
    // table.
    auto it = std::find_if(kControls.begin(), kControls.end(),
                           [nId](const ControlTemplate& c) { return c.nId == nId; });
    return it == kControls.end() ? nullptr : &*it;
}
