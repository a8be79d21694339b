// Initialisation and training of the two networks. The MLP and MLP2 buttons
// run the same code with their own NetworkGroup.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <new>
#include <vector>

#include <sys/stat.h>

#include "CharacterClasses.h"
#include "Cp1250.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "Projection.h"
#include "ReplacingFile.h"
#include "StatusTexts.h"
#include "TextItems.h"
#include "TrainingCurve.h"
#include "TrainingLog.h"
#include "TrainingRun.h"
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

// A button or check box: a control that runs a command.
bool IsCommandControl(const ControlTemplate& c) {
    return c.kind == ControlKind::DefaultButton || c.kind == ControlKind::Button || c.kind == ControlKind::CheckBox;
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
    // Never half of a set being put in place by another run.
    WeightSetLock lock;
    if (!LockWeightSets(lock, bMlp2, false)) return false;
    std::ifstream first = OpenForReading(strFirst);
    std::ifstream second = OpenForReading(strSecond);
    if (!first.is_open() || !second.is_open()) {
        Message(msg::kWeightFilesNotOpened + Utf8ToCp1250(strFirst) + "\n" + Utf8ToCp1250(strSecond));
        return false;
    }
    return Network(group).LoadWeights(first, second);
}

bool CVelmorDlg::LockWeightSets(WeightSetLock& lock, bool bMlp2, bool bExclusive) {
    const NetworkGroup& group = bMlp2 ? kMlp2Group : kMlpGroup;
    const std::string records[] = {CommitRecordPath(WorkPath(group.szInitialWeights[0])),
                                   CommitRecordPath(WorkPath(group.szTrainedWeights[0]))};
    const auto anyRecord = [&] {
        struct stat st{};
        for (const std::string& strRecord : records)
            if (lstat(strRecord.c_str(), &st) == 0) return true;
        return false;
    };
    if (lock.Acquire(m_strWorkDir, bMlp2, bExclusive || anyRecord()) == WorkDirLock::Result::Unavailable) {
        MessageAboutFile(msg::kLockUnavailable, WorkDirLock::PathIn(m_strWorkDir));
        return false;
    }
    // A record found only now was left by a run that died after the look
    // above; completing it needs the lock to oneself.
    if (!anyRecord()) return true;
    if (!bExclusive && lock.Acquire(m_strWorkDir, bMlp2, true) == WorkDirLock::Result::Unavailable) {
        MessageAboutFile(msg::kLockUnavailable, WorkDirLock::PathIn(m_strWorkDir));
        return false;
    }
    for (const std::string& strRecord : records) {
        if (FinishInterruptedCommit(strRecord) == CommitRecovery::Failed) {
            MessageAboutFile(msg::kCommitNotFinished, strRecord);
            return false;
        }
    }
    return true;
}

void CVelmorDlg::InitNetwork(const NetworkGroup& group) {
    const bool bInitial = m_controls.IsChecked(group.nRandomId);
    const bool bTrained = m_controls.IsChecked(group.nTrainedId);
    if (bInitial == bTrained) {  // the handlers never let both be ticked
        ShowStatus(group.szNoChoiceMessage);
        Message(group.szNoChoiceMessage);
        return;
    }
    const int nChoice = bInitial ? 1 : 2;
    SetWaitCursor(true);
    const char* const* names = nChoice == 1 ? group.szInitialWeights : group.szTrainedWeights;
    if (LoadWeightSet(nChoice, group.bMlp2)) {
        ShowStatus(status::WeightSetLoaded(group.bMlp2, nChoice == 2, names[0], names[1]));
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
        ShowStatus(status::WeightSetNotLoaded(group.bMlp2));
    }
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, true);
    SetWaitCursor(false);
}

void CVelmorDlg::TrainNetwork(const NetworkGroup& group) {
    TrainingParameters params = DefaultTrainingParameters();
    if (!m_prompts.EditTrainingParameters(params)) return;
    m_bLastRunStopped = false;
    m_bLastRunNotSaved = false;

    SetWaitCursor(true);
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, false);
    std::unique_ptr<TrainingRun> pRun = PrepareTraining(group, params);
    SetWaitCursor(false);
    if (!pRun) {
        for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, true);
        return;
    }

    // The window stays live during the epochs, but no other command may run
    // then, and no input waits for the run's end: every control but the stop
    // is disabled until the run has ended.
    for (const ControlTemplate& c : MainDialogTemplate()) {
        if (!IsCommandControl(c) || c.nId == IDC_STOP_TRAINING) continue;
        pRun->enabledBefore.emplace_back(c.nId, m_controls.IsControlEnabled(c.nId));
        m_controls.EnableControl(c.nId, false);
    }
    m_controls.EnableControl(IDC_STOP_TRAINING, true);
    m_controls.ShowControl(IDC_STOP_TRAINING, true);
    m_controls.TrainingStarted(group.bMlp2);

    TrainingRun* pEpochs = pRun.get();
    m_pRun = std::move(pRun);
    m_controls.RunInBackground([this, pEpochs](const ShowOnWindow& show) { RunEpochs(*pEpochs, show); },
                               [this] {
                                   FinishTraining();
                                   if (m_bLockHeldForRun) m_workDirLock.Release();
                                   m_bLockHeldForRun = false;
                               });
}

void CVelmorDlg::StopTraining() {
    if (m_pRun) m_pRun->bStopRequested = true;
}

bool CVelmorDlg::ConfirmClose() {
    if (!m_pRun) return true;
    if (!m_bCloseAfterRun && m_prompts.Ask(msg::kStopTrainingAndClose)) {
        m_bCloseAfterRun = true;
        StopTraining();
    }
    return false;
}

std::unique_ptr<CVelmorDlg::TrainingRun> CVelmorDlg::PrepareTraining(const NetworkGroup& group,
                                                                     const TrainingParameters& params) {
    CMlp& net = Network(group);
    if (std::string strProblem = TrainingShapeProblem(net, group); !strProblem.empty()) {
        Message(strProblem);
        return nullptr;
    }
    // Nothing is written before every file the run will write is known to
    // be a file: a pipe nobody reads would hang the run, a device swallow it.
    if (RefuseSpecialFiles({WorkPath(group.szTrainedWeights[0]), WorkPath(group.szTrainedWeights[1]),
                            WorkPath(group.szMeanErrorLog), WorkPath(group.szTestErrorLog)}) ||
        (group.bMlp2 && RefuseSpecialFiles({WorkPath(kProjectionFileName)})))
        return nullptr;
    // The trained set can be put in place at the end only with the lock; a
    // set a killed run left half replaced is completed now.
    {
        WeightSetLock probe;
        if (!LockWeightSets(probe, group.bMlp2, true)) return nullptr;
    }
    const int nSamples = params.m_nSamplesPerChar;
    const int nClasses = group.nClasses;
    const int nInputs = net.LayerSize(0);
    // A missing sample is found before the memory for all of them is taken.
    for (int c = 0; c < nClasses; ++c) {
        for (int s = 0; s < nSamples; ++s) {
            const std::string strPath = WorkPath(SampleName(group.szDataDir, c, s));
            if (ReadableFileError(strPath) != 0) {
                Message(msg::kSampleMissing + Utf8ToCp1250(strPath));
                return nullptr;
            }
        }
    }
    net.AllocTrainingArrays();

    // The whole training set in the order an epoch takes it, sample (c, s) at
    // (s * nClasses + c) * nInputs: read straight through, the processor
    // fetches each sample ahead of its step.
    std::vector<float> samples;
    try {
        samples.resize(static_cast<size_t>(nClasses) * nSamples * nInputs);
    } catch (const std::bad_alloc&) {
        Message("Nema dovoljno memorije za " + FormatInt(nClasses * nSamples) + " uzoraka od " + FormatInt(nInputs) +
                " ulaza!");
        return nullptr;
    }
    std::vector<float> pattern(kPatternSize);
    for (int c = 0; c < nClasses; ++c) {
        for (int s = 0; s < nSamples; ++s) {
            const std::string strPath = WorkPath(SampleName(group.szDataDir, c, s));
            std::ifstream in = OpenForReading(strPath);
            if (!in.is_open()) {
                Message(msg::kSampleMissing + Utf8ToCp1250(strPath));
                return nullptr;
            }
            float* pSample = &samples[(static_cast<size_t>(s) * nClasses + c) * nInputs];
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
    auto pRun = std::make_unique<TrainingRun>(group, params, WorkPath(group.szMeanErrorLog),
                                              WorkPath(group.szTestErrorLog));
    for (const TrainingLog* pLog : {&pRun->meanLog, &pRun->testLog}) {
        if (!pLog->IsOpen()) {
            Message(msg::kFileNotWritten + Utf8ToCp1250(pLog->Path()));
            return nullptr;
        }
    }
    pRun->nInputs = nInputs;
    pRun->samples = std::move(samples);
    pRun->weightsBefore = net.Weights();

    m_strPicturePath = group.szStartText;
    UpdateData();
    m_controls.PaintNow();

    TrainingLog& meanLog = pRun->meanLog;
    TrainingLog& testLog = pRun->testLog;
    for (TrainingLog* pLog : {&meanLog, &testLog}) {
        const bool bStarted =
            pLog->Start() &&
            pLog->Write(pLog == &meanLog ? "Broj uzoraka pojedinog znaka: " + FormatInt(nSamples) + ", broj epoha: " +
                                               FormatInt(params.m_nEpochs) + ",\nmoment u\xE8" "enja: " +
                                               FormatFixed(params.m_fMomentum) + ", faktor brzine u\xE8" "enja: " +
                                               FormatFixed(params.m_fLearningRate) + "\n"
                                         : std::string("Gre\x9Aka raspoznavanja TESTNOG SKUPA UZORAKA\n"));
        if (!bStarted) {
            Message(msg::kFileNotWritten + Utf8ToCp1250(pLog->Path()));
            return nullptr;
        }
    }
    return pRun;
}

void CVelmorDlg::RunEpochs(TrainingRun& run, const ShowOnWindow& show) {
    const NetworkGroup& group = run.group;
    const TrainingParameters& params = run.params;
    CMlp& net = Network(group);
    const int nSamples = params.m_nSamplesPerChar;
    const int nClasses = group.nClasses;
    // A log that cannot take its next line, or a projection that cannot be
    // written for the test, ends the run: nothing is reported as trained.
    const auto fail = [&run](const std::string& strPath) { run.strFailure = msg::kFileNotWritten + Utf8ToCp1250(strPath); };
    std::vector<float> target(static_cast<size_t>(nClasses), group.fTargetLow);
    float fTestError = 1.0f;
    float fMean = 0.0f;
    run.start = std::time(nullptr);
    const auto started = std::chrono::steady_clock::now();
    bool bGoOn = true;
    do {
        const int nEpoch = ++run.nEpoch;
        const float fPrevious = fMean;
        float fSum = 0.0f;
        int nCount = 0;
        for (int s = 0; s < nSamples; ++s) {
            for (int c = 0; c < nClasses; ++c) {
                target[c] = group.fTargetHigh;
                fSum += net.TrainStep(&run.samples[(static_cast<size_t>(s) * nClasses + c) * run.nInputs],
                                      target.data(), params.m_fLearningRate, params.m_fMomentum);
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
                    if (bProjectionNotWritten) return fail(WorkPath(kProjectionFileName));
                }
            }
            fTestError = static_cast<float>(1.0 - static_cast<double>(nCorrect) / (nClasses * kTestSamplesPerClass));
            strTestText = "\nGreska raspoznavanja testnih uzoraka: " + FormatFixed(fTestError);
            std::string strTestLine(1, '\n');
            strTestLine += FormatInt(nEpoch) + " epoha : " + FormatFixed(fTestError);
            if (!run.testLog.Write(strTestLine)) return fail(run.testLog.Path());
        }

        fMean = fSum / static_cast<float>(nCount);
        const float fDifference = std::fabs(fPrevious - fMean);
        const std::string strProgress = "Srednja greska " + FormatInt(nEpoch) + ". epohe ucenja je " +
                                        FormatFixed(fMean) + " \nRazlika u odnosu na prethodnu epohu iznosi " +
                                        FormatFixed(fDifference) + strTestText;
        // The line is on disk before the epoch is shown, so whoever watches
        // the window finds the log as far as the window.
        if (!run.meanLog.Write(FormatFixed(fMean) + "\n")) return fail(run.meanLog.Path());
        const EpochReport report{nEpoch, params.m_nEpochs, fMean, fTestError, bTest,
                                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()};
        show([&] { ShowEpoch(strProgress, report); });
        bGoOn = nEpoch < params.m_nEpochs && !(static_cast<double>(fTestError) < kTestErrorGoal);
        // A stop asked for during the epoch takes effect at its end.
        if (bGoOn && run.bStopRequested) run.bStopped = true;
    } while (bGoOn && !run.bStopped);
}

void CVelmorDlg::ShowEpoch(const std::string& strProgress, const EpochReport& report) {
    m_strPicturePath = strProgress;
    UpdateData();
    m_controls.PaintNow();
    ShowStatus(std::string(m_pRun && m_pRun->group.bMlp2 ? "MLP2: treniranje, " : "Treniranje, ") +
               status::TrainingProgress(report.nEpoch, report.nEpochLimit, report.fElapsedSeconds));
    m_controls.EpochShown(report);
    if (m_epochObserver) m_epochObserver(report);
}

void CVelmorDlg::FinishTraining() {
    const std::unique_ptr<TrainingRun> pRun = std::move(m_pRun);
    const NetworkGroup& group = pRun->group;
    for (const auto& [nId, bEnabled] : pRun->enabledBefore) m_controls.EnableControl(nId, bEnabled);
    m_controls.ShowControl(IDC_STOP_TRAINING, false);
    m_controls.TrainingEnded();
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) m_controls.EnableControl(nId, true);

    // The set is saved before the run is called a success, which it is not
    // when the set stays unwritten. A set that cannot be written still leaves
    // a trained network: it stays loaded and usable, and the log says that
    // the weights were not saved. Weights that are not finite are of no use,
    // so such a run, like a failed one, puts back the weights of before.
    bool bFailed = !pRun->strFailure.empty();
    bool bNotSaved = false;
    if (bFailed) {
        Message(pRun->strFailure);
    } else if (!pRun->bStopped) {
        switch (SaveTrainedSet(group)) {
        case SaveStatus::Ok: break;
        case SaveStatus::NotWritten: bNotSaved = true; break;
        case SaveStatus::NotFinite: bFailed = true; break;
        }
    }
    const long nElapsed = static_cast<long>(std::difftime(std::time(nullptr), pRun->start));
    std::string strFinal;
    if (pRun->bStopped)
        strFinal = "Treniranje prekinuto nakon " + FormatInt(pRun->nEpoch) + ". epohe!\n" + ElapsedText(nElapsed) +
                   "\nTezine nisu spremljene; mreza ima pocetne tezine.";
    else if (bNotSaved)
        strFinal = "Treniranje zavrseno!\n" + ElapsedText(nElapsed) + "\nUkupno " + FormatInt(pRun->nEpoch) +
                   " epoha\n" + msg::kTrainedWeightsNotSaved;
    else
        strFinal = "Treniranje uspjesno zavrseno!\n" + ElapsedText(nElapsed) + "\nUkupno " +
                   FormatInt(pRun->nEpoch) + " epoha";
    if (!bFailed) {
        for (TrainingLog* pLog : {&pRun->meanLog, &pRun->testLog}) {
            const bool bClosed = (pLog != &pRun->meanLog || pLog->Write("\n" + strFinal)) && pLog->Close();
            if (!bClosed) {
                Message(msg::kFileNotWritten + Utf8ToCp1250(pLog->Path()));
                // The trained network is kept all the same when it is the only copy.
                bFailed = !bNotSaved;
                break;
            }
        }
    }
    // A run that did not end as its own leaves the network as it found it,
    // ready to train again.
    if (bFailed || pRun->bStopped) Network(group).SetWeights(pRun->weightsBefore);
    m_bLastRunStopped = pRun->bStopped && !bFailed;
    m_bLastRunNotSaved = bNotSaved;
    const status::RunEnd end = bFailed          ? status::RunEnd::Failed
                               : pRun->bStopped ? status::RunEnd::Stopped
                               : bNotSaved      ? status::RunEnd::NotSaved
                                                : status::RunEnd::Saved;
    ShowStatus(status::TrainingEnded(group.bMlp2, end, pRun->nEpoch, group.szTrainedWeights[0],
                                     group.szTrainedWeights[1], WorkPath(group.szMeanErrorLog)));
    if (bFailed) return;

    m_strPicturePath = strFinal;
    UpdateData();
    RequestRepaint();
    if (pRun->bStopped) return;
    m_controls.EnableControl(group.nTrainId, false);
    m_controls.EnableControl(group.nClassifyId, true);
    if (!group.bMlp2) m_controls.EnableControl(IDC_RECOGNIZE_PLATE, true);
}

SaveStatus CVelmorDlg::SaveTrainedSet(const NetworkGroup& group) {
    std::string strFailed;
    WeightSetLock lock;  // readers wait while the pair is put in place, not longer
    const SaveStatus status = Network(group).SaveWeightSet(
        WorkPath(group.szTrainedWeights[0]), WorkPath(group.szTrainedWeights[1]), strFailed,
        [&](std::string& strReason) {
            strReason.clear();  // the lock's own message names the file
            return LockWeightSets(lock, group.bMlp2, true);
        });
    switch (status) {
    case SaveStatus::Ok: break;
    case SaveStatus::NotFinite: Message(msg::kWeightsNotFinite); break;
    case SaveStatus::NotWritten:
        if (!strFailed.empty()) Message(msg::kFileNotWritten + Utf8ToCp1250(strFailed));
        break;
    }
    return status;
}

bool CVelmorDlg::ReadCurveFromLogs(bool bMlp2, TrainingCurve& curve) {
    const NetworkGroup& group = bMlp2 ? kMlp2Group : kMlpGroup;
    std::string strFailed;
    switch (ReadTrainingLogs(WorkPath(group.szMeanErrorLog), WorkPath(group.szTestErrorLog), curve, strFailed)) {
    case LogStatus::Ok: return true;
    case LogStatus::Missing: Message(msg::kLogNotOpened + Utf8ToCp1250(strFailed)); return false;
    case LogStatus::NotALog: Message(msg::kNotATrainingLog + Utf8ToCp1250(strFailed)); return false;
    }
    return false;
}
