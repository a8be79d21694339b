#pragma once

#include <span>

// Identifiers of the main window's controls.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_OPEN_PICTURE = 1000;
inline constexpr int IDC_PICTURE_PATH = 1003;
inline constexpr int IDC_INIT_NETWORK = 1023;
inline constexpr int IDC_TRAIN_NETWORK = 1024;
inline constexpr int IDC_RECOGNIZE_CHAR = 1025;
inline constexpr int IDC_RANDOM_WEIGHTS = 1026;
inline constexpr int IDC_TRAINED_WEIGHTS = 1027;
inline constexpr int IDC_CONVERT = 1030;
inline constexpr int IDC_CLASSIFY_SAMPLES = 1031;
inline constexpr int IDC_COUNTRY_CODE = 1032;
inline constexpr int IDC_REGISTRATION = 1033;
inline constexpr int IDC_RECOGNIZE_PLATE = 1034;
inline constexpr int IDC_RECOGNIZE_PLATES = 1036;
inline constexpr int IDC_SYNTAX_CHECK = 1037;
inline constexpr int IDC_INIT_MLP2 = 1038;
inline constexpr int IDC_RANDOM_FACTORS = 1039;
inline constexpr int IDC_TRAINED_FACTORS = 1040;
inline constexpr int IDC_TRAIN_MLP2 = 1041;
inline constexpr int IDC_RECOGNIZE_CHAR_MLP2 = 1042;
inline constexpr int IDC_CLASSIFY_MLP2 = 1043;
inline constexpr int IDC_MLP2_GROUP = 1044;
/// Shown only while a training run goes: ends it after the current epoch.
inline constexpr int IDC_STOP_TRAINING = 1045;

enum class ControlKind { DefaultButton, Button, CheckBox, StaticLeft, StaticCentred, GroupBox, Label };

/// One control of the main window's template (dialog 140), in dialog units.
struct ControlTemplate {
    int nId;  ///< 0 for the unnumbered labels and group box
    ControlKind kind;
    const char* szCaption;  ///< empty for the static texts bound to strings
    int x, y, cx, cy;
    bool bEnabled;
    bool bVisible;
};

/// Every control of dialog 140 with its state in the template.
std::span<const ControlTemplate> MainDialogTemplate();

/// The template entry of a numbered control, or null.
const ControlTemplate* FindControlTemplate(int nId);

/// Caption of the main window (with its trailing blank) and its size in dialog units.
inline constexpr const char* kMainDialogCaption =
    "Velmor - raspoznavanje znakova registarskih tablica i oznaka drzava ";
inline constexpr int kMainDialogWidth = 522;
inline constexpr int kMainDialogHeight = 366;
