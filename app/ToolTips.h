#pragma once

#include <string>

/// The button that reads a plate from one picture of it, beside the
/// template's controls (the context menu and a drop do the same).
inline constexpr int IDC_READ_PLATE_PICTURE = 1046;
/// Its caption and place in dialog units, left of "Raspoznaj tablicu".
inline constexpr const char* kReadPlatePictureCaption = "Tablica sa slike...";
inline constexpr int kReadPlatePictureX = 298, kReadPlatePictureY = 130, kReadPlatePictureCx = 100,
                     kReadPlatePictureCy = 25;

/// The state a control's tip speaks of.
struct TipState {
    bool bEnabled;
    bool bTraining;        ///< a training run goes: every command waits for it
    bool bTrainedWeights;  ///< the MLP holds a trained set ("Raspoznaj tablicu" is enabled)
};

/// The tooltip of a control of the main window, in Croatian: what it does
/// and, while it is greyed, what makes it usable. Empty for controls that
/// have none (the static texts).
std::string ControlToolTip(int nId, const TipState& state);
