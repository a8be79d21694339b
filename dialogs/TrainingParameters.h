#pragma once

#include <optional>
#include <string>

/// The four parameters of a training run, as the parameters dialog holds them.
struct TrainingParameters {
    int m_nSamplesPerChar = 0;
    float m_fLearningRate = 0.0f;
    float m_fMomentum = 0.0f;
    int m_nEpochs = 0;
};

/// Presets that every training command offers: 3 samples, rate 0.03,
/// momentum 0.02, 20 epochs.
TrainingParameters DefaultTrainingParameters();

/// Edit fields of the parameters dialog.
inline constexpr int kIdSamplesField = 1028;
inline constexpr int kIdRateField = 1029;
inline constexpr int kIdMomentumField = 1030;
inline constexpr int kIdEpochsField = 1031;

/// The texts of the four fields, in field order 1028, 1029, 1030, 1031.
struct TrainingFieldTexts {
    std::string strSamples;
    std::string strRate;
    std::string strMomentum;
    std::string strEpochs;
};

/// A field that did not pass: its identifier and the prompt to show.
struct FieldProblem {
    int nFieldId = 0;
    std::string strPrompt;
};

/// Texts of the fields for the given values (integers in decimal, floats
/// with at most six significant digits and no trailing zeros).
TrainingFieldTexts FormatTrainingFields(const TrainingParameters& params);

/// Parses and range-checks the fields in order 1028, 1029, 1030, 1031. On
/// success fills params; otherwise returns the first failing field, leaving
/// params with the values of the fields before it.
std::optional<FieldProblem> ParseTrainingFields(const TrainingFieldTexts& texts, TrainingParameters& params);
