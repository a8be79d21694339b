// Initialisation and training of the two networks. The MLP and MLP2 buttons
// run the same code with their own NetworkGroup.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <new>
#include <vector>

#include "CharacterClasses.h"
#include "Cp1250.h"
#include "Messages.h"
#include "Projection.h"
#include "ReplacingFile.h"
#include "TextItems.h"
#include "TrainingLog.h"
#include "VelmorDlg.h"

namespace {

constexpr int kTestSamplesPerClass = 10;
constexpr int kTestInterval = 100;
constexpr double kTestErrorGoal = 0.05;

std::string SampleName(const char* szDir, int nClass, int nNumber) {
    return std::string(szDir) + "/" + std::to_string(nClass) + "_" + std::to_string(nNumber) + ".txt";
}

std::string FormatInt(int n) { return std::to_string(n); }

// Why the network cannot be trained by this group's run, or empty.
std::string TrainingShapeProblem(const CMlp& net, const NetworkGroup& group) {
    if (!net.IsWired() || net.LayerCount() != 3)
        return "Mreza nije spremna za treniranje: nije ucitan skup tezina troslojne mreze!";
    if (group.bMlp2) {
        if (net.LayerSize(0) != kProjectionSize || net.LayerSize(2) != group.nClasses)
            return "Opis mreze MLP2 ne odgovara treniranju: ulazni sloj mora imati 52, a izlazni 10 cvorova!";
    } else {
        // Any input count trains: each sample file supplies as many items as there are input nodes.
        if (net.LayerSize(2) != group.nClasses)
            return "Opis mreze ne odgovara treniranju: izlazni sloj mora imati 38 cvorova!";
    }
    return {};
}

std::string ElapsedText(long nSeconds) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Ucenje je trajalo: %02ld sati, %02ld minuta i %02ld sekundi",
                  (nSeconds / 3600) % 24, (nSeconds / 60) % 60, nSeconds % 60);
    return buf;
}

}  // namespace

void CVelmorDlg::OnRandomWeights() { m_controls.SetCheck(IDC_TRAINED_WEIGHTS, false); }
void CVelmorDlg::OnTrainedWeights() { m_controls.SetCheck(IDC_RANDOM_WEIGHTS, false); }
void CVelmorDlg::OnRandomFactors() { m_controls.SetCheck(IDC_TRAINED_FACTORS, false); }
void CVelmorDlg::OnTrainedFactors() { m_controls.SetCheck(IDC_RANDOM_FACTORS, false); }

void CVelmorDlg::OnInitNetwork() { InitNetwork(kMlpGroup); }
void CVelmorDlg::OnInitMlp2() { InitNetwork(kMlp2Group); }
void CVelmorDlg::OnTrainNetwork() { TrainNetwork(kMlpGroup); }
void CVelmorDlg::OnTrainMlp2() { TrainNetwork(kMlp2Group); }

bool CVelmorDlg::LoadWeightSet(int nChoice, bool bMlp2) {
    const NetworkGroup& group = bMlp2 ? kMlp2Group : kMlpGroup;
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, false);
    const char* const* names = nChoice == 1 ? group.szInitialWeights : group.szTrainedWeights;
    const std::string strFirst = WorkPath(names[0]);
    const std::string strSecond = WorkPath(names[1]);
    std::ifstream first = OpenForReading(strFirst);
    std::ifstream second = OpenForReading(strSecond);
    if (!first.is_open() || !second.is_open()) {
        Message(msg::kWeightFilesNotOpened + Utf8ToCp1250(strFirst) + "\n" + Utf8ToCp1250(strSecond));
        return false;
    }
    return Network(group).LoadWeights(first, second);
}

void CVelmorDlg::InitNetwork(const NetworkGroup& group) {
    const bool bInitial = m_controls.IsChecked(group.nRandomId);
    const bool bTrained = m_controls.IsChecked(group.nTrainedId);
    if (bInitial == bTrained) {  // the handlers never let both be ticked
        Message(group.szNoChoiceMessage);
        return;
    }
    const int nChoice = bInitial ? 1 : 2;
    m_controls.SetWaitCursor(true);
    if (LoadWeightSet(nChoice, group.bMlp2)) {
        for (int nId : {group.nInitId, group.nRandomId, group.nTrainedId}) m_controls.EnableControl(nId, false);
        if (nChoice == 1) {
            m_controls.EnableControl(group.nTrainId, true);
        } else {
            m_controls.EnableControl(group.nTrainId, false);
            m_controls.EnableControl(group.nClassifyId, true);
            if (!group.bMlp2) m_controls.EnableControl(IDC_RECOGNIZE_PLATE, true);
        }
    } else {
        Message(msg::kInitFailed);
    }
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, true);
    m_controls.SetWaitCursor(false);
}

void CVelmorDlg::TrainNetwork(const NetworkGroup& group) {
    TrainingParameters params = DefaultTrainingParameters();
    if (!m_prompts.EditTrainingParameters(params)) return;

    m_controls.SetWaitCursor(true);
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, false);
    const bool bTrained = RunTraining(group, params);
    m_controls.SetWaitCursor(false);
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, true);
    if (bTrained) {
        m_controls.EnableControl(group.nTrainId, false);
        m_controls.EnableControl(group.nClassifyId, true);
        if (!group.bMlp2) m_controls.EnableControl(IDC_RECOGNIZE_PLATE, true);
    }
}

bool CVelmorDlg::RunTraining(const NetworkGroup& group, const TrainingParameters& params) {
    CMlp& net = Network(group);
    if (std::string strProblem = TrainingShapeProblem(net, group); !strProblem.empty()) {
        Message(strProblem);
        return false;
    }
    const int nSamples = params.m_nSamplesPerChar;
    const int nClasses = group.nClasses;
    const int nInputs = net.LayerSize(0);
    net.AllocTrainingArrays();

    // The whole training set, sample (c, s) at (c * nSamples + s) * nInputs.
    std::vector<float> samples;
    try {
        samples.resize(static_cast<size_t>(nClasses) * nSamples * nInputs);
    } catch (const std::bad_alloc&) {
        Message("Nema dovoljno memorije za " + FormatInt(nClasses * nSamples) + " uzoraka od " + FormatInt(nInputs) +
                " ulaza!");
        return false;
    }
    std::vector<float> pattern(kPatternSize);
    for (int c = 0; c < nClasses; ++c) {
        for (int s = 0; s < nSamples; ++s) {
            const std::string strPath = WorkPath(SampleName(group.szDataDir, c, s));
            std::ifstream in = OpenForReading(strPath);
            if (!in.is_open()) {
                Message(msg::kSampleMissing + Utf8ToCp1250(strPath));
                return false;
            }
            float* pSample = &samples[(static_cast<size_t>(c) * nSamples + s) * nInputs];
            if (group.bMlp2) {
                ReadPatternItems(in, pattern.data(), kPatternSize);
                ComputeProjection(pattern.data(), pSample);
            } else {
                ReadPatternItems(in, pSample, nInputs);
            }
        }
    }

    // Both logs must open before either is emptied, so a run refused here
    // leaves the previous run's logs as they were.
    TrainingLog meanLog(WorkPath(group.szMeanErrorLog));
    TrainingLog testLog(WorkPath(group.szTestErrorLog));
    for (const TrainingLog* pLog : {&meanLog, &testLog}) {
        if (!pLog->IsOpen()) {
            Message(msg::kFileNotWritten + Utf8ToCp1250(pLog->Path()));
            return false;
        }
    }
    // A log that cannot take its next line ends the run: nothing is reported
    // as trained and the trained weight files keep what they held.
    const auto logFailed = [this](const TrainingLog& log) {
        Message(msg::kFileNotWritten + Utf8ToCp1250(log.Path()));
        return false;
    };

    m_strPicturePath = group.szStartText;
    UpdateData();
    m_controls.PaintNow();

    if (!meanLog.Start() ||
        !meanLog.Write("Broj uzoraka pojedinog znaka: " + FormatInt(nSamples) + ", broj epoha: " +
                       FormatInt(params.m_nEpochs) + ",\nmoment u\xE8" "enja: " + FormatFixed(params.m_fMomentum) +
                       ", faktor brzine u\xE8" "enja: " + FormatFixed(params.m_fLearningRate) + "\n"))
        return logFailed(meanLog);
    if (!testLog.Start() || !testLog.Write("Gre\x9Aka raspoznavanja TESTNOG SKUPA UZORAKA\n")) return logFailed(testLog);

    std::vector<float> target(static_cast<size_t>(nClasses), group.fTargetLow);
    float fTestError = 1.0f;
    float fMean = 0.0f;
    int nEpoch = 0;
    const std::time_t start = std::time(nullptr);
    do {
        ++nEpoch;
        const float fPrevious = fMean;
        float fSum = 0.0f;
        int nCount = 0;
        for (int s = 0; s < nSamples; ++s) {
            for (int c = 0; c < nClasses; ++c) {
                target[c] = group.fTargetHigh;
                fSum += net.TrainStep(&samples[(static_cast<size_t>(c) * nSamples + s) * nInputs], target.data(),
                                      params.m_fLearningRate, params.m_fMomentum);
                ++nCount;
                target[c] = group.fTargetLow;
            }
        }

        std::string strTestText;
        const bool bTest = nEpoch % kTestInterval == 0;
        if (bTest) {
            int nCorrect = 0;
            for (int k = 0; k < kTestSamplesPerClass; ++k) {
                for (int c = 0; c < nClasses; ++c) {
                    // A missing or unreadable test sample counts as a wrong answer; a
                    // projection that cannot be written would make every answer wrong.
                    bool bProjectionNotWritten = false;
                    if (ClassifyPatternFile(group, WorkPath(SampleName(group.szTestDir, c, k)),
                                            &bProjectionNotWritten) == c)
                        ++nCorrect;
                    if (bProjectionNotWritten) {
                        Message(msg::kFileNotWritten + Utf8ToCp1250(WorkPath(kProjectionFileName)));
                        return false;
                    }
                }
            }
            fTestError = static_cast<float>(1.0 - static_cast<double>(nCorrect) / (nClasses * kTestSamplesPerClass));
            strTestText = "\nGreska raspoznavanja testnih uzoraka: " + FormatFixed(fTestError);
            if (!testLog.Write("\n" + FormatInt(nEpoch) + " epoha : " + FormatFixed(fTestError)))
                return logFailed(testLog);
        }

        fMean = fSum / static_cast<float>(nCount);
        const float fDifference = std::fabs(fPrevious - fMean);
        m_strPicturePath = "Srednja greska " + FormatInt(nEpoch) + ". epohe ucenja je " + FormatFixed(fMean) +
                           " \nRazlika u odnosu na prethodnu epohu iznosi " + FormatFixed(fDifference) +
                           strTestText;
        UpdateData();
        m_controls.PaintNow();
        if (!meanLog.Write(FormatFixed(fMean) + "\n")) return logFailed(meanLog);
        if (m_epochObserver) m_epochObserver({nEpoch, params.m_nEpochs, fMean, fTestError, bTest});
    } while (nEpoch < params.m_nEpochs && !(static_cast<double>(fTestError) < kTestErrorGoal));

    const long nElapsed = static_cast<long>(std::difftime(std::time(nullptr), start));
    // The set is saved before the run is called a success, which it is not
    // when the set stays unwritten; the logs then end without the final text.
    if (!SaveTrainedSet(group)) {
        meanLog.Close();
        testLog.Close();
        return false;
    }
    const std::string strFinal =
        "Treniranje uspjesno zavrseno!\n" + ElapsedText(nElapsed) + "\nUkupno " + FormatInt(nEpoch) + " epoha";
    if (!meanLog.Write("\n" + strFinal) || !meanLog.Close()) return logFailed(meanLog);
    if (!testLog.Close()) return logFailed(testLog);
    m_strPicturePath = strFinal;
    UpdateData();
    RequestRepaint();
    return true;
}

bool CVelmorDlg::SaveTrainedSet(const NetworkGroup& group) {
    std::string strFailed;
    switch (Network(group).SaveWeightSet(WorkPath(group.szTrainedWeights[0]), WorkPath(group.szTrainedWeights[1]),
                                         strFailed)) {
    case SaveStatus::Ok: return true;
    case SaveStatus::NotFinite: Message(msg::kWeightsNotFinite); return false;
    case SaveStatus::NotWritten: Message(msg::kFileNotWritten + Utf8ToCp1250(strFailed)); return false;
    }
    return false;
}

