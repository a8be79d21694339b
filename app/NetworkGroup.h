/*
 * Two constant tables, kMlpGroup and kMlp2Group, give each network its own control ids, weight
 * file pairs, class count, target values, directories, logs and texts, so code that takes a
 * NetworkGroup can serve either network.
 */
#pragma once

#include "CharacterClasses.h"
#include "DialogTemplate.h"

/// What tells the commands of the main network (MLP) from their twins of the
/// experimental network (MLP2): controls, files, classes and texts.
struct NetworkGroup {
    bool bMlp2;
    int nInitId, nRandomId, nTrainedId, nTrainId, nRecognizeId, nClassifyId;
    // The two files of one initial weight set; szTrainedWeights pairs with it in the same order.
    const char* szInitialWeights[2];
    const char* szTrainedWeights[2];
    const char* szNoChoiceMessage;
    int nClasses;
    float fTargetHigh, fTargetLow;
    const char* szDataDir;
    const char* szTestDir;
    const char* szMeanErrorLog;
    const char* szTestErrorLog;
    const char* szStartText;
};

// The main network's entry: bMlp2 is false and its files end in .mlp.
inline constexpr NetworkGroup kMlpGroup{
    false, IDC_INIT_NETWORK, IDC_RANDOM_WEIGHTS, IDC_TRAINED_WEIGHTS, IDC_TRAIN_NETWORK, IDC_RECOGNIZE_CHAR,
    IDC_CLASSIFY_SAMPLES,
    {"w12f.mlp", "w23f.mlp"}, {"trained_w12f.mlp", "trained_w23f.mlp"},
    "Odaberite pocetni skup tezina!",
    kMlpClassCount, kMlpTargetHigh, kMlpTargetLow,
    "data", "test", "sr_gr.txt", "test_err.txt", "Pocelo treniranje mreze!"};

// Every file and directory name here differs from kMlpGroup's, by the .mlp2 extension or the MLP2
// suffix, so the two networks' files never collide.
inline constexpr NetworkGroup kMlp2Group{
    true, IDC_INIT_MLP2, IDC_RANDOM_FACTORS, IDC_TRAINED_FACTORS, IDC_TRAIN_MLP2, IDC_RECOGNIZE_CHAR_MLP2,
    IDC_CLASSIFY_MLP2,
    {"w12f.mlp2", "w23f.mlp2"}, {"trained_w12f.mlp2", "trained_w23f.mlp2"},
    "Odaberite pocetni skup tezina za MLP2!",
    kMlp2ClassCount, kMlp2TargetHigh, kMlp2TargetLow,
    "dataMLP2", "testMLP2", "sr_grMLP2.txt", "test_errMLP2.txt", "Pocelo treniranje mreze MLP2!"};
