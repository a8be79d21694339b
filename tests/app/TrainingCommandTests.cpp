// The training commands of both networks, run on small work directories.
// Expected logs come from an independent run: a second network loaded from
// the same files and trained with TrainStep in the presentation order.

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include "AppFixture.h"
#include "CharacterClasses.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "NetworkGroup.h"
#include "TextItems.h"
#include "TrainingCurveWindow.h"
#include "WorkDirLock.h"
#include "mlp.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPixels = 640;
constexpr int kTestsPerClass = 10;
const std::string kMeanLogHeaderStart = "Broj uzoraka pojedinog znaka: ";
const std::string kTestLogHeader = "Gre\x9A" "ka raspoznavanja TESTNOG SKUPA UZORAKA\n";

// Deterministic pseudo-random numbers, so every run sees the same files.
class Lcg {
public:
    explicit Lcg(std::uint32_t nSeed) : m_nState(nSeed * 2654435761u + 12345u) {}
    std::uint32_t Next() {
        m_nState = m_nState * 1664525u + 1013904223u;
        return m_nState >> 8;
    }

private:
    std::uint32_t m_nState;
};

/// A sample file: the text written and the 640 values it must be read as.
struct Sample {
    std::string strText;
    std::vector<float> values;
};

// 20 tokens per line, as the picture commands write pattern files.
std::string PatternText(const std::vector<std::string>& tokens) {
    std::string s;
    for (size_t i = 0; i < tokens.size(); ++i) {
        s += tokens[i] + " ";
        if (i % 20 == 19) s += "\n";
    }
    return s;
}

Sample SampleOf(const std::vector<int>& pixels) {
    Sample sample;
    std::vector<std::string> tokens;
    for (int v : pixels) {
        tokens.push_back(std::to_string(v));
        sample.values.push_back(static_cast<float>(v));
    }
    sample.strText = PatternText(tokens);
    return sample;
}

// Mostly white, about one pixel in six black.
std::vector<int> RandomPixels(std::uint32_t nSeed) {
    Lcg rng(nSeed);
    std::vector<int> pixels(kPixels);
    for (int& v : pixels) v = rng.Next() % 6 == 0 ? 1 : 0;
    return pixels;
}

Sample RandomSample(std::uint32_t nSeed) { return SampleOf(RandomPixels(nSeed)); }

// A sample with black pixels at the given indices.
Sample PixelsSample(std::initializer_list<int> black) {
    std::vector<int> pixels(kPixels, 0);
    for (int i : black) pixels[static_cast<size_t>(i)] = 1;
    return SampleOf(pixels);
}

// The pixels with some written as colour tokens "r.g.b", which read as 0, and
// some as the plain integer 2, which reads as 2 but is not black.
Sample ColouredSample(const std::vector<int>& pixels) {
    Sample sample;
    std::vector<std::string> tokens;
    for (size_t i = 0; i < pixels.size(); ++i) {
        int nValue = pixels[i];
        if (i % 7 == 3) {
            tokens.push_back(i % 2 ? "1.1.1" : "1.0.255");
            nValue = 0;
        } else {
            if (i % 97 == 5) nValue = 2;
            tokens.push_back(std::to_string(nValue));
        }
        sample.values.push_back(static_cast<float>(nValue));
    }
    sample.strText = PatternText(tokens);
    return sample;
}

// A file that ends after nTokens black pixels; the rest reads as white.
Sample ShortSample(int nTokens) {
    Sample sample{PatternText(std::vector<std::string>(static_cast<size_t>(nTokens), "1")),
                  std::vector<float>(kPixels, 0.0f)};
    std::fill_n(sample.values.begin(), nTokens, 1.0f);
    return sample;
}

// The projection of 640 pixel values: 32 row ratios, then 20 column ratios.
std::vector<float> ProjectionOf(const std::vector<float>& pixels) {
    std::vector<float> projection(52, 0.0f);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 20; ++j)
            if (pixels[static_cast<size_t>(20 * i + j)] == 1.0f) {
                projection[static_cast<size_t>(i)] += 1.0f;
                projection[static_cast<size_t>(32 + j)] += 1.0f;
            }
    for (int i = 0; i < 32; ++i) projection[static_cast<size_t>(i)] /= 20.0f;
    for (int j = 0; j < 20; ++j) projection[static_cast<size_t>(32 + j)] /= 32.0f;
    return projection;
}

/// A description with its two weight files.
struct NetFiles {
    int nInputs, nHidden, nOutputs;
    std::string strHidden, strOutput;
    std::string Description() const {
        return "#3\n" + std::to_string(nInputs) + "\n" + std::to_string(nHidden) + "\n" + std::to_string(nOutputs) +
               "\n";
    }
};

std::string WeightRows(int nNodes, int nFanIn, const std::function<float(int, int)>& weight) {
    std::string s;
    for (int j = 0; j < nNodes; ++j) {
        for (int k = 0; k < nFanIn; ++k) s += FormatFixed(weight(j, k)) + " ";
        s += "\n";
    }
    return s;
}

NetFiles RandomNet(int nInputs, int nHidden, int nOutputs, std::uint32_t nSeed) {
    Lcg rng(nSeed);
    auto weight = [&rng](int, int) { return static_cast<float>(static_cast<int>(rng.Next() % 601) - 300) / 1000.0f; };
    std::string strHidden = WeightRows(nHidden, nInputs, weight);
    return {nInputs, nHidden, nOutputs, strHidden, WeightRows(nOutputs, nHidden, weight)};
}

// A network that recognises class c from input c being 1 among the first
// nClasses inputs (the others 0) by construction: hidden node c turns on,
// hidden node c excites output c and inhibits the rest. Training towards the
// usual targets only strengthens this, so its test answers are known.
NetFiles OneHotNet(int nInputs, int nClasses) {
    auto hidden = [nClasses](int j, int k) { return k == j ? 4.0f : k < nClasses ? -4.0f : 0.0f; };
    auto output = [](int j, int k) { return k == j ? 8.0f : -1.0f; };
    return {nInputs, nClasses, nClasses, WeightRows(nClasses, nInputs, hidden), WeightRows(nClasses, nClasses, output)};
}

// One-hot samples of the two groups: MLP class c blackens pixel c, MLP2
// class c blackens row c (row ratio c is then 1, the others 0).
Sample OneHotSample(const NetworkGroup& group, int c) {
    if (!group.bMlp2) return PixelsSample({c});
    std::vector<int> pixels(kPixels, 0);
    std::fill_n(pixels.begin() + 20 * c, 20, 1);
    return SampleOf(pixels);
}

std::vector<float> Weights(const CMlp& net) {
    std::vector<float> weights;
    for (int l = 1; l < 3; ++l)
        for (int j = 0; j < net.LayerSize(l); ++j) {
            const CCvor& node = net.Node(l, j);
            weights.insert(weights.end(), node.m_pWeight.get(), node.m_pWeight.get() + node.m_nInputs);
        }
    return weights;
}

// A weight after a round trip through a weight file's six decimals.
float RoundedAsSaved(float fWeight) {
    std::istringstream in(FormatFixed(fWeight));
    float fValue = 0.0f;
    ReadFloatItem(in, fValue);
    return fValue;
}

TrainingParameters Params(int nSamples, float fRate, float fMomentum, int nEpochs) {
    TrainingParameters p;
    p.m_nSamplesPerChar = nSamples;
    p.m_fLearningRate = fRate;
    p.m_fMomentum = fMomentum;
    p.m_nEpochs = nEpochs;
    return p;
}

std::string MeanLogHeader(const TrainingParameters& p) {
    return kMeanLogHeaderStart + std::to_string(p.m_nSamplesPerChar) + ", broj epoha: " +
           std::to_string(p.m_nEpochs) + ",\nmoment u\xE8" "enja: " + FormatFixed(p.m_fMomentum) +
           ", faktor brzine u\xE8" "enja: " + FormatFixed(p.m_fLearningRate) + "\n";
}

std::string EpochText(int nEpoch, float fMean, float fDifference) {
    return "Srednja greska " + std::to_string(nEpoch) + ". epohe ucenja je " + FormatFixed(fMean) +
           " \nRazlika u odnosu na prethodnu epohu iznosi " + FormatFixed(fDifference);
}

int CountLines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Line breaks in a mean-error log of nEpochs epochs: two in the header, one
// per epoch, the empty line and two inside the final text.
int MeanLogBreaks(int nEpochs) { return 2 + nEpochs + 1 + 2; }

/// The training run done by hand: the network loaded from the same files,
/// every sample presented through TrainStep in order (for each sample number,
/// every class), tested every 100 epochs on inputs held in memory.
struct ReferenceRun {
    std::vector<float> means;       ///< mean error of every epoch
    std::vector<int> correct;       ///< correct test answers of epochs 100, 200, ...
    std::unique_ptr<CMlp> pNet;

    ReferenceRun(const NetFiles& files, const NetworkGroup& group, const TrainingParameters& p,
                 const std::vector<std::vector<float>>& inputs,  // class-major: [c * n + s]
                 const std::vector<std::optional<std::vector<float>>>& tests) {  // [k * classes + c]
        std::istringstream description(files.Description()), hidden(files.strHidden), output(files.strOutput);
        DescriptionStatus status = DescriptionStatus::Ok;
        pNet = std::make_unique<CMlp>(description, status);
        EXPECT_TRUE(pNet->LoadWeights(hidden, output));
        pNet->AllocTrainingArrays();
        const int nClasses = group.nClasses;
        std::vector<float> target(static_cast<size_t>(nClasses), group.fTargetLow);
        for (int e = 1; e <= p.m_nEpochs; ++e) {
            float fSum = 0.0f;
            for (int s = 0; s < p.m_nSamplesPerChar; ++s)
                for (int c = 0; c < nClasses; ++c) {
                    target[static_cast<size_t>(c)] = group.fTargetHigh;
                    fSum += pNet->TrainStep(inputs[static_cast<size_t>(c * p.m_nSamplesPerChar + s)].data(),
                                            target.data(), p.m_fLearningRate, p.m_fMomentum);
                    target[static_cast<size_t>(c)] = group.fTargetLow;
                }
            means.push_back(fSum / static_cast<float>(nClasses * p.m_nSamplesPerChar));
            if (e % 100 == 0) correct.push_back(CountCorrect(tests, nClasses));
        }
    }

    int CountCorrect(const std::vector<std::optional<std::vector<float>>>& tests, int nClasses) {
        int nCorrect = 0;
        for (size_t t = 0; t < tests.size(); ++t) {
            if (!tests[t]) continue;
            for (int i = 0; i < pNet->LayerSize(0); ++i)
                pNet->Node(0, i).m_pInput[0] = (*tests[t])[static_cast<size_t>(i)];
            pNet->Propagate();
            if (pNet->Winner() == static_cast<int>(t) % nClasses) ++nCorrect;
        }
        return nCorrect;
    }
};

// Records the text of static 1003 each time it is painted, skipping repeats.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* pLabel) : m_pLabel(pLabel) { pLabel->installEventFilter(this); }
    ~PaintedTexts() override {
        if (m_pLabel) m_pLabel->removeEventFilter(this);  // the window may have gone first
    }
    bool eventFilter(QObject*, QEvent* pEvent) override {
        // Other events reach the filter while the label is being destroyed.
        if (pEvent->type() != QEvent::Paint) return false;
        const std::string strText = m_pLabel->text().toStdString();
        if (texts.empty() || texts.back() != strText) texts.push_back(strText);
        return false;
    }
    /// Serves the window until more than nTexts were painted, for a while at
    /// most; the count then.
    size_t WaitForMore(size_t nTexts) {
        for (int i = 0; i < 200 && texts.size() <= nTexts; ++i) QTest::qWait(10);
        return texts.size();
    }
    std::vector<std::string> texts;

private:
    QPointer<QLabel> m_pLabel;
};

class TrainingTest : public AppTest {
protected:
    /// Both descriptions with their initial weight files; the MLP2 controls
    /// are shown.
    void WriteNets(const NetFiles& mlp, const NetFiles& mlp2) {
        WriteFile(m_dir / "mlp_s", mlp.Description());
        WriteFile(m_dir / "w12f.mlp", mlp.strHidden);
        WriteFile(m_dir / "w23f.mlp", mlp.strOutput);
        WriteFile(m_dir / "mlp2_s.txt", mlp2.Description());
        WriteFile(m_dir / "w12f.mlp2", mlp2.strHidden);
        WriteFile(m_dir / "w23f.mlp2", mlp2.strOutput);
        WriteFile(m_dir / "cntrl.txt", "");
        for (const char* szDir : {"data", "test", "dataMLP2", "testMLP2"}) fs::create_directory(m_dir.Path() / szDir);
    }

    /// The small nets used when the run itself is not under test.
    void WriteOneHotNets() { WriteNets(OneHotNet(38, 38), OneHotNet(52, 10)); }

    static std::string SampleName(const char* szDir, int c, int n) {
        return std::string(szDir) + "/" + std::to_string(c) + "_" + std::to_string(n) + ".txt";
    }
    void WriteSample(const char* szDir, int c, int n, const Sample& sample) {
        WriteFile(m_dir / SampleName(szDir, c, n), sample.strText);
    }

    /// One-hot training and test samples for every class of the group.
    void WriteOneHotSamples(const NetworkGroup& group, int nSamples) {
        for (int c = 0; c < group.nClasses; ++c) {
            for (int s = 0; s < nSamples; ++s) WriteSample(group.szDataDir, c, s, OneHotSample(group, c));
            for (int k = 0; k < kTestsPerClass; ++k) WriteSample(group.szTestDir, c, k, OneHotSample(group, c));
        }
    }

    /// Initialises the group with the initial weight set.
    void Initialise(const NetworkGroup& group) {
        Click(group.nRandomId);
        Click(group.nInitId);
        ASSERT_TRUE(Enabled(group.nTrainId));
        ASSERT_TRUE(m_prompts.Messages().empty());
    }

    /// Clicks the group's training button, answering the dialog with p; returns
    /// the whole seconds that the click took.
    long Train(const NetworkGroup& group, const std::optional<TrainingParameters>& p) {
        m_prompts.AnswerParameters(p);
        const std::time_t before = std::time(nullptr);
        Click(group.nTrainId);
        WaitForTheRun();
        return static_cast<long>(std::time(nullptr) - before);
    }

    /// Serves the window until the training run, if one started, has ended.
    void WaitForTheRun() {
        if (!Dlg().IsTraining()) return;
        QSignalSpy finished(&Window(), &MainWindow::TrainingFinished);
        ASSERT_TRUE(finished.wait(60000)) << "the run did not end";
        EXPECT_FALSE(Dlg().IsTraining());
    }

    CMlp& Net(const NetworkGroup& group) { return group.bMlp2 ? Dlg().Mlp2() : Dlg().Mlp(); }
    bool Enabled(int nId) { return Window().IsControlEnabled(nId); }
    QLabel* Static1003() { return Window().findChild<QLabel*>(QStringLiteral("control1003")); }
    std::string Text1003() { return Static1003()->text().toStdString(); }
    std::string Read(const std::string& strName) { return ReadFile(m_dir / strName); }
    bool Exists(const std::string& strName) { return fs::exists(m_dir.Path() / strName); }

    /// Entries of the working directory left behind by an unfinished write.
    std::vector<std::string> TemporaryFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            if (entry.path().filename().string().find(".tmp") != std::string::npos ||
                entry.path().filename().string().find(".old-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    /// Enabled states of the given controls.
    std::vector<bool> States(std::initializer_list<int> ids) {
        std::vector<bool> states;
        for (int nId : ids) states.push_back(Enabled(nId));
        return states;
    }
};

// --- The MLP -----------------------------------------------------------------

// The command with the default-sized problem reduced to a 640-8-38 network,
// two samples per class (some of them coloured or cut short), 100 epochs and
// one test: logs and progress texts byte for byte against the reference.
TEST_F(TrainingTest, MlpLogsAndProgressFollowAnIndependentRun) {
    const NetFiles net = RandomNet(640, 8, 38, 7);
    WriteNets(net, OneHotNet(52, 10));
    const TrainingParameters p = Params(2, 0.2f, 0.5f, 100);
    std::vector<Sample> samples;  // class-major
    for (int c = 0; c < 38; ++c)
        for (int s = 0; s < 2; ++s) {
            const std::uint32_t nSeed = 1000 + 2 * c + s;
            samples.push_back(c == 3 && s == 1    ? ShortSample(45)
                              : c == 20 && s == 0 ? ColouredSample(RandomPixels(nSeed))
                                                  : RandomSample(nSeed));
            WriteSample("data", c, s, samples.back());
        }
    std::vector<std::vector<float>> inputs;
    for (const Sample& sample : samples) inputs.push_back(sample.values);
    std::vector<std::optional<std::vector<float>>> tests;
    for (int k = 0; k < kTestsPerClass; ++k)
        for (int c = 0; c < 38; ++c) {
            // Some test files repeat training samples, so the test finds a few right answers.
            const Sample sample = k < 2 ? samples[static_cast<size_t>(2 * c + k)] : RandomSample(5000 + 38 * k + c);
            WriteSample("test", c, k, sample);
            tests.push_back(sample.values);
        }
    const ReferenceRun ref(net, kMlpGroup, p, inputs, tests);
    ASSERT_EQ(ref.correct.size(), 1u);
    const float fTestError = static_cast<float>(1.0 - ref.correct[0] / 380.0);
    ASSERT_GE(fTestError, 0.05f) << "the reference run would stop early; pick other data";

    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlpGroup));
    PaintedTexts painted(Static1003());
    const long nSeconds = Train(kMlpGroup, p);

    EXPECT_TRUE(m_prompts.Messages().empty());
    const std::string strFinal = Dlg().PicturePath();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(strFinal, m,
                                 std::regex("Treniranje uspjesno zavrseno!\nUcenje je trajalo: (\\d\\d) sati, "
                                            "(\\d\\d) minuta i (\\d\\d) sekundi\nUkupno 100 epoha")))
        << strFinal;
    EXPECT_LE(std::stol(m[1]) * 3600 + std::stol(m[2]) * 60 + std::stol(m[3]), nSeconds);
    EXPECT_EQ(Text1003(), strFinal);

    std::string strMeanLog = MeanLogHeader(p);
    for (float fMean : ref.means) strMeanLog += FormatFixed(fMean) + "\n";
    EXPECT_EQ(Read("sr_gr.txt"), strMeanLog + "\n" + strFinal);
    EXPECT_EQ(Read("test_err.txt"), kTestLogHeader + "\n100 epoha : " + FormatFixed(fTestError));

    // What the window showed: the start, then every epoch once (only the
    // test epoch has the third line), then the final text.
    ASSERT_EQ(painted.WaitForMore(101), 102u);
    EXPECT_EQ(painted.texts[101], strFinal);
    EXPECT_EQ(painted.texts[0], "Pocelo treniranje mreze!");
    for (int e = 1; e <= 100; ++e) {
        const float fPrevious = e == 1 ? 0.0f : ref.means[static_cast<size_t>(e - 2)];  // epoch 1: the mean itself
        const float fMean = ref.means[static_cast<size_t>(e - 1)];
        std::string strWant = EpochText(e, fMean, std::fabs(fPrevious - fMean));
        if (e == 100) strWant += "\nGreska raspoznavanja testnih uzoraka: " + FormatFixed(fTestError);
        EXPECT_EQ(painted.texts[static_cast<size_t>(e)], strWant) << "epoch " << e;
    }

    // The window keeps the trained weights in memory.
    EXPECT_EQ(Weights(Dlg().Mlp()), Weights(*ref.pNet));
}

// Twenty epochs (the fewest the dialog allows): no test runs, the buttons
// move on, and the trained set initialises a fresh window.
TEST_F(TrainingTest, MlpShortRunEnablesTheTrainedCommandsAndItsWeightsLoadBack) {
    WriteNets(RandomNet(640, 8, 38, 11), OneHotNet(52, 10));
    for (int c = 0; c < 38; ++c) WriteSample("data", c, 0, RandomSample(300 + c));
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlpGroup));
    const std::vector<bool> mlp2Before = States({IDC_INIT_MLP2, IDC_TRAIN_MLP2, IDC_CLASSIFY_MLP2});
    Train(kMlpGroup, Params(1, 0.1f, 0.02f, 20));

    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(CountLines(Read("sr_gr.txt")), MeanLogBreaks(20));
    EXPECT_EQ(Read("test_err.txt"), kTestLogHeader);
    EXPECT_TRUE(std::regex_match(Text1003(), std::regex("Treniranje uspjesno zavrseno!\nUcenje je trajalo: 00 sati, "
                                                         "00 minuta i \\d\\d sekundi\nUkupno 20 epoha")))
        << Text1003();
    EXPECT_FALSE(Enabled(IDC_TRAIN_NETWORK));
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE, IDC_CLASSIFY_SAMPLES, IDC_RECOGNIZE_PLATE})
        EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));  // waits for a picture
    EXPECT_FALSE(Window().WaitCursorShown());
    EXPECT_EQ(States({IDC_INIT_MLP2, IDC_TRAIN_MLP2, IDC_CLASSIFY_MLP2}), mlp2Before);
    EXPECT_FALSE(Exists("sr_grMLP2.txt"));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

    const std::vector<float> trained = Weights(Dlg().Mlp());
    Start();
    Click(IDC_TRAINED_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    EXPECT_TRUE(m_prompts.Messages().empty());
    const std::vector<float> loaded = Weights(Dlg().Mlp());
    ASSERT_EQ(loaded.size(), trained.size());
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], RoundedAsSaved(trained[i])) << "weight " << i;
    EXPECT_TRUE(Enabled(IDC_CLASSIFY_SAMPLES));
}

TEST_F(TrainingTest, CancelInTheParametersDialogChangesNothing) {
    WriteOneHotNets();
    WriteOneHotSamples(kMlpGroup, 3);
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlpGroup));
    const std::vector<float> before = Weights(Dlg().Mlp());
    const std::initializer_list<int> ids = {IDOK, IDCANCEL, IDC_OPEN_PICTURE, IDC_TRAIN_NETWORK,
                                            IDC_CLASSIFY_SAMPLES, IDC_RECOGNIZE_PLATE, IDC_RECOGNIZE_CHAR};
    const std::vector<bool> states = States(ids);
    Train(kMlpGroup, std::nullopt);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(States(ids), states);
    EXPECT_EQ(Weights(Dlg().Mlp()), before);
    EXPECT_EQ(Dlg().PicturePath(), "");
    EXPECT_FALSE(Window().WaitCursorShown());
    for (const char* szName : {"sr_gr.txt", "test_err.txt", "trained_w12f.mlp", "trained_w23f.mlp"})
        EXPECT_FALSE(Exists(szName)) << szName;
}

// The logs are started anew when the epochs begin and every line reaches the
// file as it is made: after each epoch the files hold exactly what the run
// has logged so far, never the previous run's text.
TEST_F(TrainingTest, LogsGrowOnDiskLineByLine) {
    WriteOneHotNets();
    WriteOneHotSamples(kMlpGroup, 1);
    WriteFile(m_dir / "sr_gr.txt", "earlier run\n0.5\n");
    WriteFile(m_dir / "test_err.txt", "earlier run\n\n100 epoha : 0.5");
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlpGroup));
    const TrainingParameters p = Params(1, 0.1f, 0.1f, 150);
    std::vector<std::string> meanLogs, testLogs;
    Dlg().SetEpochObserver([&](const CVelmorDlg::EpochReport&) {
        meanLogs.push_back(Read("sr_gr.txt"));
        testLogs.push_back(Read("test_err.txt"));
    });
    Train(kMlpGroup, p);

    EXPECT_TRUE(m_prompts.Messages().empty());
    ASSERT_EQ(meanLogs.size(), 100u);  // the one-hot network passes the test of epoch 100
    for (size_t e = 0; e < meanLogs.size(); ++e) {
        EXPECT_TRUE(meanLogs[e].starts_with(MeanLogHeader(p))) << "epoch " << e + 1;
        EXPECT_EQ(CountLines(meanLogs[e]), 2 + static_cast<int>(e) + 1) << "epoch " << e + 1;
        EXPECT_EQ(testLogs[e], e + 1 < 100 ? kTestLogHeader : Read("test_err.txt")) << "epoch " << e + 1;
    }
    EXPECT_EQ(Read("test_err.txt"), kTestLogHeader + "\n100 epoha : 0.000000");
    EXPECT_EQ(Read("sr_gr.txt"), meanLogs.back() + "\n" + Dlg().PicturePath());
}

// The MLP reads as many items from each sample file as it has input nodes,
// beyond the 640 pixels of a character picture too.
TEST_F(TrainingTest, MlpWithMoreThan640InputsTrains) {
    constexpr int kInputs = 700;
    const NetFiles net = RandomNet(kInputs, 4, 38, 3);
    WriteNets(net, OneHotNet(52, 10));
    const TrainingParameters p = Params(1, 0.2f, 0.1f, 20);
    std::vector<std::vector<float>> inputs;
    for (int c = 0; c < 38; ++c) {
        Lcg rng(400 + c);
        std::vector<std::string> tokens;
        std::vector<float> values;
        for (int i = 0; i < kInputs; ++i) {
            const int v = rng.Next() % 5 == 0 ? 1 : 0;
            tokens.push_back(std::to_string(v));
            values.push_back(static_cast<float>(v));
        }
        WriteSample("data", c, 0, Sample{PatternText(tokens), values});
        inputs.push_back(values);
    }
    const ReferenceRun ref(net, kMlpGroup, p, inputs, {});
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlpGroup));
    Train(kMlpGroup, p);

    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_TRUE(Text1003().starts_with("Treniranje uspjesno zavrseno!\n")) << Text1003();
    EXPECT_EQ(Weights(Dlg().Mlp()), Weights(*ref.pNet));
    const std::string strHidden = Read("trained_w12f.mlp");
    EXPECT_EQ(CountLines(strHidden), 4);
    EXPECT_EQ(std::count(strHidden.begin(), strHidden.end(), ' '), 4 * kInputs);
}

enum class LogFault { ReadOnly, FullDevice, FullMidRun };

struct LogFaultCase {
    const char* name;
    bool bMlp2;
    bool bMeanLog;  ///< the mean-error log fails, else the test-error log
    LogFault fault;
};
void PrintTo(const LogFaultCase& c, std::ostream* os) { *os << c.name; }

class FailingLog : public TrainingTest, public ::testing::WithParamInterface<LogFaultCase> {};

// A log that cannot be opened or stops taking lines ends the run with a
// message naming it: nothing is reported as trained, the trained weight files
// keep their contents and the command can be run again.
TEST_P(FailingLog, EndsTheRunWithoutSuccess) {
    const LogFaultCase& c = GetParam();
    const NetworkGroup& group = c.bMlp2 ? kMlp2Group : kMlpGroup;
    const std::string strLog = c.bMeanLog ? group.szMeanErrorLog : group.szTestErrorLog;
    WriteOneHotNets();
    WriteOneHotSamples(group, 2);
    for (const char* szName : group.szTrainedWeights) WriteFile(m_dir / szName, std::string("earlier ") + szName);
    switch (c.fault) {
    case LogFault::ReadOnly:
        WriteFile(m_dir / strLog, "earlier log");
        fs::permissions(m_dir / strLog, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
    case LogFault::FullDevice: fs::create_symlink("/dev/full", m_dir / strLog); break;
    case LogFault::FullMidRun: break;
    }
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(group));
    {
        // About 20 epochs' lines fit in the mean-error log.
        std::optional<FileSizeLimit> limit;
        if (c.fault == LogFault::FullMidRun) limit.emplace(300);
        Train(group, Params(2, 0.1f, 0.1f, 60));
    }

    // A device in the log's place is refused as such before the run starts.
    const std::string strMessage = c.fault == LogFault::FullDevice
                                       ? std::string(msg::kNotARegularFile) + "\n" + (m_dir / strLog)
                                       : msg::kFileNotWritten + (m_dir / strLog);
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{strMessage});
    EXPECT_EQ(Text1003().find("uspjesno"), std::string::npos) << Text1003();
    for (const char* szName : group.szTrainedWeights) EXPECT_EQ(Read(szName), std::string("earlier ") + szName);
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE, group.nTrainId}) EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(group.nClassifyId));
    EXPECT_FALSE(Window().WaitCursorShown());
    switch (c.fault) {
    case LogFault::ReadOnly:
        EXPECT_EQ(Read(strLog), "earlier log");
        EXPECT_FALSE(Text1003().starts_with("Srednja greska")) << "no epoch may run";
        break;
    case LogFault::FullDevice: break;
    case LogFault::FullMidRun:
        // The lines up to the full disk are there, the last one cut at the limit.
        EXPECT_EQ(Read(strLog).size(), 300u);
        EXPECT_TRUE(Read(strLog).starts_with(kMeanLogHeaderStart));
        EXPECT_TRUE(Text1003().starts_with("Srednja greska")) << Text1003();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Training, FailingLog, ::testing::Values(
    LogFaultCase{"MeanLogReadOnly", false, true, LogFault::ReadOnly},
    LogFaultCase{"TestLogReadOnly", false, false, LogFault::ReadOnly},
    LogFaultCase{"MeanLogOnAFullDevice", false, true, LogFault::FullDevice},
    LogFaultCase{"TestLogOnAFullDevice", false, false, LogFault::FullDevice},
    LogFaultCase{"MeanLogFillsTheDiskMidRun", false, true, LogFault::FullMidRun},
    LogFaultCase{"Mlp2TestLogReadOnly", true, false, LogFault::ReadOnly},
    LogFaultCase{"Mlp2MeanLogFillsTheDiskMidRun", true, true, LogFault::FullMidRun}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Both groups ---------------------------------------------------------------

struct StopCase {
    const char* name;
    bool bMlp2;
    int nMissing;      ///< test files removed
    bool bDirectories; ///< test number 9 of every class is a directory
    int nWantEpochs;
    const char* wantTestError;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class TrainingStop : public TrainingTest, public ::testing::WithParamInterface<StopCase> {};

// With the epoch limit at 101 the run ends after the test of epoch 100 only
// when the test error is below 0.05; a test file that cannot be read is a
// wrong answer.
TEST_P(TrainingStop, EndsAfterTheTestOnlyBelowFivePercent) {
    const StopCase& c = GetParam();
    const NetworkGroup& group = c.bMlp2 ? kMlp2Group : kMlpGroup;
    WriteOneHotNets();
    WriteOneHotSamples(group, 1);
    for (int i = 0; i < c.nMissing; ++i)
        fs::remove(m_dir.Path() / SampleName(group.szTestDir, i % group.nClasses, i % kTestsPerClass));
    if (c.bDirectories)
        for (int k = 0; k < group.nClasses; ++k) {
            const fs::path dir = m_dir.Path() / SampleName(group.szTestDir, k, 9);
            fs::remove(dir);
            fs::create_directory(dir);
        }
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(group));
    Train(group, Params(1, 0.1f, 0.1f, 101));

    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(Read(group.szTestErrorLog), kTestLogHeader + "\n100 epoha : " + c.wantTestError);
    EXPECT_EQ(CountLines(Read(group.szMeanErrorLog)), MeanLogBreaks(c.nWantEpochs));
    EXPECT_TRUE(Text1003().ends_with("\nUkupno " + std::to_string(c.nWantEpochs) + " epoha")) << Text1003();
    EXPECT_FALSE(Enabled(group.nTrainId));
}

INSTANTIATE_TEST_SUITE_P(Training, TrainingStop, ::testing::Values(
    StopCase{"Mlp361Of380GoesOn", false, 19, false, 101, "0.050000"},
    StopCase{"Mlp362Of380Stops", false, 18, false, 100, "0.047368"},
    StopCase{"MlpDirectoryInPlaceOfATestFileIsWrong", false, 0, true, 101, "0.100000"},
    StopCase{"Mlp2Of100With95GoesOn", true, 5, false, 101, "0.050000"},
    StopCase{"Mlp2Of100With96Stops", true, 4, false, 100, "0.040000"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing training file stops the command before anything is trained or
// written; once supplied, the same button trains.
class MissingSample : public TrainingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingSample, NamesTheFirstMissingFileAndTouchesNothing) {
    const NetworkGroup& group = GetParam() ? kMlp2Group : kMlpGroup;
    WriteOneHotNets();
    WriteOneHotSamples(group, 2);
    // Loading goes class by class: 5_1 comes before 6_0, though not by sample number.
    fs::remove(m_dir.Path() / SampleName(group.szDataDir, 6, 0));
    fs::remove(m_dir.Path() / SampleName(group.szDataDir, 5, 1));
    const std::vector<std::string> logs = {group.szMeanErrorLog, group.szTestErrorLog, group.szTrainedWeights[0],
                                           group.szTrainedWeights[1]};
    for (const std::string& strName : logs) WriteFile(m_dir / strName, "earlier " + strName);
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(group));
    const std::vector<float> before = Weights(Net(group));
    Train(group, Params(2, 0.1f, 0.1f, 20));

    EXPECT_EQ(m_prompts.Messages(),
              std::vector<std::string>{msg::kSampleMissing + (m_dir / SampleName(group.szDataDir, 5, 1))});
    for (const std::string& strName : logs) EXPECT_EQ(Read(strName), "earlier " + strName);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_EQ(Weights(Net(group)), before);
    EXPECT_EQ(Text1003(), "");
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE, group.nTrainId}) EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(group.nClassifyId));
    EXPECT_FALSE(Window().WaitCursorShown());

    m_prompts.ClearMessages();
    WriteSample(group.szDataDir, 5, 1, OneHotSample(group, 5));
    WriteSample(group.szDataDir, 6, 0, OneHotSample(group, 6));
    Train(group, Params(2, 0.1f, 0.1f, 20));
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_FALSE(Enabled(group.nTrainId));
    EXPECT_TRUE(Enabled(group.nClassifyId));
    EXPECT_TRUE(Read(group.szMeanErrorLog).starts_with(kMeanLogHeaderStart + "2, broj epoha: 20,\n"));
}

INSTANTIATE_TEST_SUITE_P(Training, MissingSample, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mlp2" : "Mlp"; });

struct BlockedCase {
    const char* name;
    bool bMlp2;
    const char* blocked;  ///< made a directory, so it cannot be created
};
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

class BlockedLog : public TrainingTest, public ::testing::WithParamInterface<BlockedCase> {};

// A log that cannot be created is named before any epoch runs.
TEST_P(BlockedLog, IsNamedAndNothingIsTrained) {
    const BlockedCase& c = GetParam();
    const NetworkGroup& group = c.bMlp2 ? kMlp2Group : kMlpGroup;
    WriteOneHotNets();
    WriteOneHotSamples(group, 1);
    fs::create_directory(m_dir.Path() / c.blocked);
    const std::string strOther =
        c.blocked == std::string(group.szMeanErrorLog) ? group.szTestErrorLog : group.szMeanErrorLog;
    WriteFile(m_dir / strOther, "earlier");
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(group));
    CMlp& net = Net(group);
    const std::vector<float> before = Weights(net);
    Train(group, Params(1, 0.1f, 0.1f, 20));

    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kFileNotWritten + (m_dir / c.blocked)});
    EXPECT_EQ(Weights(net), before);
    EXPECT_EQ(Read(strOther), "earlier");
    EXPECT_FALSE(Exists(group.szTrainedWeights[0]));
    EXPECT_FALSE(Exists(group.szTrainedWeights[1]));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_EQ(Text1003(), "");
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE, group.nTrainId}) EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(group.nClassifyId));
}

INSTANTIATE_TEST_SUITE_P(Training, BlockedLog, ::testing::Values(
    BlockedCase{"MeanLog", false, "sr_gr.txt"},
    BlockedCase{"TestLog", false, "test_err.txt"},
    BlockedCase{"Mlp2MeanLog", true, "sr_grMLP2.txt"},
    BlockedCase{"Mlp2TestLog", true, "test_errMLP2.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Blocker { Directory, ReadOnly, FullDisk };

struct BlockedWeightsCase {
    const char* name;
    bool bMlp2;
    int nLayer;  ///< the file of this layer (1 or 2) cannot be written
    Blocker blocker;
};
void PrintTo(const BlockedWeightsCase& c, std::ostream* os) { *os << c.name; }

class BlockedWeights : public TrainingTest, public ::testing::WithParamInterface<BlockedWeightsCase> {};

// The trained pair is one set: when either file cannot be written, the file
// is named, neither old file changes and no temporary file stays. The run is
// not called a success, yet its network stays loaded and usable (the very
// weights an unblocked run saves), the controls as after a run, and the log
// ends saying that the weights were not saved.
TEST_P(BlockedWeights, KeepTheOldPairAndTheTrainedNetwork) {
    const BlockedWeightsCase& c = GetParam();
    const NetworkGroup& group = c.bMlp2 ? kMlp2Group : kMlpGroup;
    WriteOneHotNets();
    WriteOneHotSamples(group, 1);
    const std::string strBlocked = group.szTrainedWeights[c.nLayer - 1];
    const std::string strOther = group.szTrainedWeights[2 - c.nLayer];
    WriteFile(m_dir / strOther, "old other layer\n");
    if (c.blocker == Blocker::Directory) {
        fs::create_directory(m_dir.Path() / strBlocked);
    } else {
        WriteFile(m_dir / strBlocked, "old blocked layer\n");
        if (c.blocker == Blocker::ReadOnly) fs::permissions(m_dir.Path() / strBlocked, fs::perms::owner_read);
    }
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(group));
    const std::vector<float> initial = Weights(Net(group));
    {
        // Room for the logs, not for the first weight file.
        std::optional<FileSizeLimit> limit;
        if (c.blocker == Blocker::FullDisk) limit.emplace(2048);
        Train(group, Params(1, 0.1f, 0.1f, 20));
    }

    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kFileNotWritten + (m_dir / strBlocked)});
    EXPECT_EQ(Read(strOther), "old other layer\n");
    if (c.blocker == Blocker::Directory)
        EXPECT_TRUE(fs::is_directory(m_dir.Path() / strBlocked));
    else
        EXPECT_EQ(Read(strBlocked), "old blocked layer\n");
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    const std::string strLog = Read(group.szMeanErrorLog);
    EXPECT_EQ(strLog.find("uspjesno"), std::string::npos);
    EXPECT_EQ(strLog.substr(strLog.rfind('\n') + 1), msg::kTrainedWeightsNotSaved);
    EXPECT_EQ(Text1003().substr(Text1003().rfind('\n') + 1), msg::kTrainedWeightsNotSaved);
    EXPECT_FALSE(Enabled(group.nTrainId));
    EXPECT_TRUE(Enabled(group.nClassifyId));
    EXPECT_EQ(Enabled(IDC_RECOGNIZE_PLATE), !c.bMlp2);
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE}) EXPECT_TRUE(Enabled(nId)) << nId;
    const std::vector<float> kept = Weights(Net(group));
    EXPECT_NE(kept, initial);

    // The same run with room to save trains the same network.
    fs::remove_all(m_dir.Path() / strBlocked);
    m_prompts.ClearMessages();
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(group));
    Train(group, Params(1, 0.1f, 0.1f, 20));
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(Weights(Net(group)), kept);
}

INSTANTIATE_TEST_SUITE_P(Training, BlockedWeights, ::testing::Values(
    BlockedWeightsCase{"HiddenLayerIsADirectory", false, 1, Blocker::Directory},
    BlockedWeightsCase{"OutputLayerIsADirectory", false, 2, Blocker::Directory},
    BlockedWeightsCase{"OutputLayerIsReadOnly", false, 2, Blocker::ReadOnly},
    BlockedWeightsCase{"DiskFullAtHiddenLayer", false, 1, Blocker::FullDisk},
    BlockedWeightsCase{"Mlp2HiddenLayerIsReadOnly", true, 1, Blocker::ReadOnly},
    BlockedWeightsCase{"Mlp2OutputLayerIsADirectory", true, 2, Blocker::Directory},
    BlockedWeightsCase{"Mlp2DiskFullAtHiddenLayer", true, 1, Blocker::FullDisk}),
    [](const auto& info) { return std::string(info.param.name); });

// Weights that overflow in training are not saved: the old pair stays and the
// run fails with its message. A weight file holding nan or inf is refused at
// load and leaves the network as it was.
TEST_F(TrainingTest, NonFiniteWeightsAreNeverWrittenNorLoaded) {
    // Hidden outputs of exactly 0 under output weights so large that the
    // back-propagated sum overflows: 0 times infinity is NaN.
    NetFiles huge = OneHotNet(38, 38);
    huge.strHidden = WeightRows(38, 38, [](int, int) { return -3e38f; });
    huge.strOutput = WeightRows(38, 38, [](int, int) { return 3e38f; });
    WriteNets(huge, OneHotNet(52, 10));
    WriteOneHotSamples(kMlpGroup, 1);
    WriteFile(m_dir / "trained_w12f.mlp", "old 1\n");
    WriteFile(m_dir / "trained_w23f.mlp", "old 2\n");
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlpGroup));
    Train(kMlpGroup, Params(1, 1.0f, 1.0f, 20));
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kWeightsNotFinite});
    EXPECT_EQ(Read("trained_w12f.mlp"), "old 1\n");
    EXPECT_EQ(Read("trained_w23f.mlp"), "old 2\n");
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_TRUE(Enabled(IDC_TRAIN_NETWORK));

    for (const char* szBad : {"nan", "inf", "-inf", "1e999"}) {
        const NetFiles good = OneHotNet(38, 38);
        WriteFile(m_dir / "trained_w12f.mlp", good.strHidden);
        WriteFile(m_dir / "trained_w23f.mlp", good.strOutput.substr(0, good.strOutput.size() - 10) + szBad + " \n");
        m_prompts.ClearMessages();
        Start();
        Click(IDC_TRAINED_WEIGHTS);
        Click(IDC_INIT_NETWORK);
        EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kInitFailed}) << szBad;
        EXPECT_FALSE(Dlg().Mlp().IsWired()) << szBad;
        EXPECT_TRUE(Enabled(IDC_INIT_NETWORK)) << szBad;
    }
}

struct ShapeCase {
    const char* name;
    bool bMlp2;
    int nInputs, nOutputs;
    const char* wantMentioned;  ///< the node count the message must give
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class TrainingShape : public TrainingTest, public ::testing::WithParamInterface<ShapeCase> {};

// A description that does not fit the samples or the classes is refused with
// one message before any epoch; the network is left as initialised.
TEST_P(TrainingShape, IsRefusedBeforeTraining) {
    const ShapeCase& c = GetParam();
    const NetworkGroup& group = c.bMlp2 ? kMlp2Group : kMlpGroup;
    const NetFiles odd = RandomNet(c.nInputs, 3, c.nOutputs, 5);
    if (c.bMlp2)
        WriteNets(OneHotNet(38, 38), odd);
    else
        WriteNets(odd, OneHotNet(52, 10));
    WriteOneHotSamples(group, 1);
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(group));
    CMlp& net = Net(group);
    const std::vector<float> before = Weights(net);
    Train(group, Params(1, 0.1f, 0.1f, 20));

    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_NE(m_prompts.Messages()[0].find(c.wantMentioned), std::string::npos) << m_prompts.Messages()[0];
    EXPECT_EQ(Weights(net), before);
    EXPECT_FALSE(Exists(group.szMeanErrorLog));
    EXPECT_FALSE(Exists(group.szTrainedWeights[0]));
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE, group.nTrainId}) EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Window().WaitCursorShown());
}

INSTANTIATE_TEST_SUITE_P(Training, TrainingShape, ::testing::Values(
    ShapeCase{"MlpWith37Outputs", false, 640, 37, "38"},
    ShapeCase{"MlpWith39Outputs", false, 640, 39, "38"},
    ShapeCase{"Mlp2With51Inputs", true, 51, 10, "52"},
    ShapeCase{"Mlp2With53Inputs", true, 53, 10, "52"},
    ShapeCase{"Mlp2With11Outputs", true, 52, 11, "10"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- MLP2 --------------------------------------------------------------------

// MLP2 learns the projections of its samples (computed here from the pixels,
// coloured and short files included), with its own targets, logs, start text
// and weight files, and leaves the MLP group alone.
TEST_F(TrainingTest, Mlp2LearnsProjectionsWithItsOwnFilesAndTexts) {
    const NetFiles net = RandomNet(52, 6, 10, 23);
    WriteNets(RandomNet(640, 3, 38, 1), net);
    const TrainingParameters p = Params(3, 0.3f, 0.25f, 100);
    std::vector<std::vector<float>> inputs;
    for (int c = 0; c < 10; ++c)
        for (int s = 0; s < 3; ++s) {
            // A row of ink in every sample keeps the projections apart.
            std::vector<int> pixels = RandomPixels(700 + 3 * c + s);
            std::fill_n(pixels.begin() + 20 * (c + 3 * s), 20, 1);
            const Sample sample = c == 4 && s == 2   ? ShortSample(70)
                                  : c == 7 && s == 0 ? ColouredSample(pixels)
                                                     : SampleOf(pixels);
            WriteSample("dataMLP2", c, s, sample);
            inputs.push_back(ProjectionOf(sample.values));
        }
    std::vector<std::optional<std::vector<float>>> tests;
    Sample last;
    for (int k = 0; k < kTestsPerClass; ++k)
        for (int c = 0; c < 10; ++c) {
            const Sample sample = RandomSample(9000 + 10 * k + c);
            WriteSample("testMLP2", c, k, sample);
            tests.push_back(ProjectionOf(sample.values));
            last = sample;
        }
    const ReferenceRun ref(net, kMlp2Group, p, inputs, tests);
    ASSERT_EQ(ref.correct.size(), 1u);
    const float fTestError = static_cast<float>(1.0 - ref.correct[0] / 100.0);
    ASSERT_GE(fTestError, 0.05f) << "the reference run would stop early; pick other data";

    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlp2Group));
    const std::initializer_list<int> mlpIds = {IDC_INIT_NETWORK, IDC_RANDOM_WEIGHTS, IDC_TRAINED_WEIGHTS,
                                               IDC_TRAIN_NETWORK, IDC_RECOGNIZE_CHAR, IDC_CLASSIFY_SAMPLES,
                                               IDC_RECOGNIZE_PLATE};
    const std::vector<bool> mlpBefore = States(mlpIds);
    PaintedTexts painted(Static1003());
    Train(kMlp2Group, p);

    EXPECT_TRUE(m_prompts.Messages().empty());
    const std::string strFinal = Dlg().PicturePath();
    EXPECT_TRUE(strFinal.starts_with("Treniranje uspjesno zavrseno!\n")) << strFinal;
    EXPECT_TRUE(strFinal.ends_with("\nUkupno 100 epoha")) << strFinal;
    std::string strMeanLog = MeanLogHeader(p);
    for (float fMean : ref.means) strMeanLog += FormatFixed(fMean) + "\n";
    EXPECT_EQ(Read("sr_grMLP2.txt"), strMeanLog + "\n" + strFinal);
    EXPECT_EQ(Read("test_errMLP2.txt"), kTestLogHeader + "\n100 epoha : " + FormatFixed(fTestError));
    ASSERT_EQ(painted.WaitForMore(101), 102u);
    EXPECT_EQ(painted.texts[0], "Pocelo treniranje mreze MLP2!");
    EXPECT_EQ(painted.texts[100], EpochText(100, ref.means[99], std::fabs(ref.means[98] - ref.means[99])) +
                                      "\nGreska raspoznavanja testnih uzoraka: " + FormatFixed(fTestError));
    EXPECT_EQ(Weights(Dlg().Mlp2()), Weights(*ref.pNet));

    // The test went through the projection file: it holds the last test sample's.
    std::string strProjection;
    for (float v : ProjectionOf(last.values)) strProjection += FormatFixed(v) + " ";
    EXPECT_EQ(Read("projekcija.txt"), strProjection);

    EXPECT_FALSE(Enabled(IDC_TRAIN_MLP2));
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE, IDC_CLASSIFY_MLP2}) EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_EQ(States(mlpIds), mlpBefore);
    for (const char* szName : {"sr_gr.txt", "test_err.txt", "trained_w12f.mlp", "trained_w23f.mlp"})
        EXPECT_FALSE(Exists(szName)) << szName;

    const std::vector<float> trained = Weights(Dlg().Mlp2());
    Start();
    Click(IDC_TRAINED_FACTORS);
    Click(IDC_INIT_MLP2);
    EXPECT_TRUE(m_prompts.Messages().empty());
    const std::vector<float> loaded = Weights(Dlg().Mlp2());
    ASSERT_EQ(loaded.size(), trained.size());
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], RoundedAsSaved(trained[i])) << "weight " << i;
}


// The test of MLP2 goes through projekcija.txt; when that cannot be written
// every answer would be wrong, so the run stops there and names the file.
TEST_F(TrainingTest, Mlp2StopsWhenTheProjectionCannotBeWritten) {
    WriteOneHotNets();
    WriteOneHotSamples(kMlp2Group, 1);
    for (const char* szName : kMlp2Group.szTrainedWeights) WriteFile(m_dir / szName, "earlier");
    fs::create_directory(m_dir.Path() / "projekcija.txt");
    Start();
    ASSERT_NO_FATAL_FAILURE(Initialise(kMlp2Group));
    Train(kMlp2Group, Params(1, 0.1f, 0.1f, 300));

    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kFileNotWritten + (m_dir / "projekcija.txt")});
    EXPECT_EQ(CountLines(Read("sr_grMLP2.txt")), 2 + 99);  // stopped in the test of epoch 100
    EXPECT_EQ(Read("test_errMLP2.txt"), kTestLogHeader);
    EXPECT_EQ(Text1003().find("uspjesno"), std::string::npos) << Text1003();
    for (const char* szName : kMlp2Group.szTrainedWeights) EXPECT_EQ(Read(szName), "earlier");
    EXPECT_TRUE(Enabled(IDC_TRAIN_MLP2));
    EXPECT_FALSE(Enabled(IDC_CLASSIFY_MLP2));
}

}  // namespace

// --- A window that stays with the user during a run ----------------------------

namespace {

const std::string kStopTextStart = "Treniranje prekinuto nakon ";

class LiveRun : public TrainingTest {
protected:
    /// One-hot nets and samples with no test files, so no test stops the run;
    /// earlier trained files of both groups that a stopped run must not touch.
    void SetUpRun(const NetworkGroup& group) {
        WriteOneHotNets();
        for (int c = 0; c < group.nClasses; ++c) WriteSample(group.szDataDir, c, 0, OneHotSample(group, c));
        for (const char* szName : group.szTrainedWeights) WriteFile(m_dir / szName, std::string("earlier ") + szName);
        Start();
        ASSERT_NO_FATAL_FAILURE(Initialise(group));
        // Taken as the window takes them, without handing out a node, so the
        // run keeps its newest weights packed; they are read back through the nodes.
        m_before = Net(group).Weights();
    }

    /// Runs fn on the window's thread after epoch nEpoch has been shown.
    void AtEpoch(int nEpoch, std::function<void()> fn) {
        Dlg().SetEpochObserver([nEpoch, fn = std::move(fn)](const EpochReport& report) {
            if (report.nEpoch == nEpoch) fn();
        });
    }

    /// Queues a click on a control as the window system would deliver it.
    void PostClick(int nId) {
        QWidget* pWidget = Window().findChild<QWidget*>(QStringLiteral("control%1").arg(nId));
        const QPointF centre = QRectF(pWidget->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(pWidget, new QMouseEvent(type, centre, pWidget->mapToGlobal(centre),
                                                                 Qt::LeftButton, type == QEvent::MouseButtonPress
                                                                                     ? Qt::LeftButton
                                                                                     : Qt::NoButton,
                                                                 Qt::NoModifier));
    }

    void PostEscape(QWidget* pTarget) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(pTarget, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
    }

    /// Epoch lines in the group's mean-error log.
    int LoggedEpochs(const NetworkGroup& group) { return CountLines(Read(group.szMeanErrorLog)) - 5; }

    std::vector<float> m_before;
};

// Clicks and an Escape made while the epochs go reach the window at once: the
// commands are disabled then, the Escape stops the run, and nothing is left
// over to act on when it has ended.
TEST_F(LiveRun, InputDuringARunIsNotActedOnAfterIt) {
    ASSERT_NO_FATAL_FAILURE(SetUpRun(kMlpGroup));
    const bool bSyntax = Window().IsChecked(IDC_SYNTAX_CHECK);
    std::vector<int> enabledDuringRun;
    WorkDirLock other;
    WorkDirLock::Result lockDuringRun = WorkDirLock::Result::Held;
    AtEpoch(5, [&] {
        lockDuringRun = other.TryAcquire(m_dir.Path().string());
        for (const ControlTemplate& c : MainDialogTemplate())
            if (c.nId != 0 && Enabled(c.nId)) enabledDuringRun.push_back(c.nId);
        for (int nId : {IDC_CONVERT, IDC_RECOGNIZE_PLATES, IDC_OPEN_PICTURE, IDC_SYNTAX_CHECK, IDOK}) PostClick(nId);
        PostEscape(&Window());
    });
    Train(kMlpGroup, Params(1, 0.1f, 0.1f, 300));

    // Of the commands only the stop; the texts stay as they are, not greyed.
    EXPECT_EQ(enabledDuringRun, (std::vector<int>{IDC_PICTURE_PATH, IDC_COUNTRY_CODE, IDC_REGISTRATION, IDC_MLP2_GROUP,
                                                  IDC_STOP_TRAINING}));
    // The working directory stays locked from the click to the end of the run.
    EXPECT_EQ(lockDuringRun, WorkDirLock::Result::Busy);
    EXPECT_EQ(other.TryAcquire(m_dir.Path().string()), WorkDirLock::Result::Held);
    other.Release();
    EXPECT_TRUE(m_prompts.FileRequests().empty());
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(Window().IsChecked(IDC_SYNTAX_CHECK), bSyntax);
    EXPECT_TRUE(Window().isVisible());
    // The Escape stopped the run at the end of the epoch it came in.
    EXPECT_TRUE(Text1003().starts_with(kStopTextStart)) << Text1003();
    EXPECT_TRUE(LoggedEpochs(kMlpGroup) == 5 || LoggedEpochs(kMlpGroup) == 6) << LoggedEpochs(kMlpGroup);

    // After the run the same input works as it always did.
    m_prompts.AnswerFileDialog(std::nullopt);
    Click(IDC_CONVERT);
    EXPECT_EQ(m_prompts.FileRequests().size(), 1u);
    QTest::keyClick(&Window(), Qt::Key_Escape);
    EXPECT_FALSE(Window().isVisible());
}

enum class StopBy { Button, Escape, EscapeInCurveWindow };
struct StopByCase {
    const char* name;
    bool bMlp2;
    StopBy by;
};
void PrintTo(const StopByCase& c, std::ostream* os) { *os << c.name; }

class StoppedRun : public LiveRun, public ::testing::WithParamInterface<StopByCase> {};

// Stopped in epoch 120, past a test: the logs keep the 120 epochs and the
// test, the trained files stay byte for byte, the network gets its weights
// back and can be trained again.
TEST_P(StoppedRun, EndsAtTheEpochBoundaryAndKeepsTheTrainedFiles) {
    const StopByCase& c = GetParam();
    const NetworkGroup& group = c.bMlp2 ? kMlp2Group : kMlpGroup;
    ASSERT_NO_FATAL_FAILURE(SetUpRun(group));
    bool bStopShown = false;
    AtEpoch(120, [&] {
        bStopShown = Window().IsControlVisible(IDC_STOP_TRAINING) && Enabled(IDC_STOP_TRAINING);
        switch (c.by) {
        case StopBy::Button: Click(IDC_STOP_TRAINING); break;
        case StopBy::Escape: QTest::keyClick(&Window(), Qt::Key_Escape); break;
        case StopBy::EscapeInCurveWindow: QTest::keyClick(&Window().CurveWindow(), Qt::Key_Escape); break;
        }
    });
    Train(group, Params(1, 0.1f, 0.1f, 300));

    EXPECT_TRUE(bStopShown);
    EXPECT_FALSE(Window().IsControlVisible(IDC_STOP_TRAINING));
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_TRUE(std::regex_match(Text1003(), std::regex(kStopTextStart + "120\\. epohe!\nUcenje je trajalo: 00 sati, "
                                                                          "00 minuta i \\d\\d sekundi\n.+")))
        << Text1003();
    EXPECT_EQ(Dlg().StatusLine(), std::string(c.bMlp2 ? "MLP2: treniranje" : "Treniranje") +
                                      " prekinuto nakon 120. epohe; tezine nisu spremljene, mreza ima pocetne "
                                      "tezine. Zapis ucenja: " + (m_dir / group.szMeanErrorLog));
    const std::string strMeanLog = Read(group.szMeanErrorLog);
    EXPECT_EQ(LoggedEpochs(group), 120);
    EXPECT_TRUE(strMeanLog.ends_with("\n\n" + Text1003())) << strMeanLog.substr(strMeanLog.size() - 200);
    EXPECT_EQ(Read(group.szTestErrorLog), kTestLogHeader + "\n100 epoha : 1.000000");
    for (const char* szName : group.szTrainedWeights) EXPECT_EQ(Read(szName), std::string("earlier ") + szName);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_EQ(Weights(Net(group)), m_before);
    for (int nId : {IDOK, IDCANCEL, IDC_OPEN_PICTURE, group.nTrainId}) EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(group.nClassifyId));
    EXPECT_TRUE(Window().isVisible());

    Dlg().SetEpochObserver(nullptr);
    Train(group, Params(1, 0.1f, 0.1f, 20));
    EXPECT_TRUE(Text1003().ends_with("\nUkupno 20 epoha")) << Text1003();
    EXPECT_NE(Read(group.szTrainedWeights[0]), std::string("earlier ") + group.szTrainedWeights[0]);
    EXPECT_FALSE(Enabled(group.nTrainId));
}

INSTANTIATE_TEST_SUITE_P(Training, StoppedRun, ::testing::Values(
    StopByCase{"MlpByTheStopButton", false, StopBy::Button},
    StopByCase{"MlpByEscape", false, StopBy::Escape},
    StopByCase{"MlpByEscapeInTheCurveWindow", false, StopBy::EscapeInCurveWindow},
    StopByCase{"Mlp2ByTheStopButton", true, StopBy::Button},
    StopByCase{"Mlp2ByEscape", true, StopBy::Escape}),
    [](const auto& info) { return std::string(info.param.name); });

// The curve gets every epoch as it is shown, and reads back the same from the
// logs through the context menu once the run has ended.
TEST_F(LiveRun, TheCurveReceivesOnePointPerEpoch) {
    ASSERT_NO_FATAL_FAILURE(SetUpRun(kMlpGroup));
    std::vector<size_t> pointsAtEpoch;
    QString progressAt100, statusAt100, greyedTipAt100;
    Dlg().SetEpochObserver([&](const EpochReport& report) {
        pointsAtEpoch.push_back(Window().CurveWindow().Curve().meanErrors.size());
        if (report.nEpoch != 100) return;
        progressAt100 = Window().CurveWindow().ProgressText();
        statusAt100 = Window().StatusLineText();
        greyedTipAt100 = Window().findChild<QWidget*>(QStringLiteral("control%1").arg(IDC_CONVERT))->toolTip();
    });
    Train(kMlpGroup, Params(1, 0.1f, 0.1f, 201));

    // How far the run is, in the curve window and in the status line.
    const QRegularExpression progress(QStringLiteral("^epoha 100 od 201, preostalo oko \\d+ s$"));
    EXPECT_TRUE(progress.match(progressAt100).hasMatch()) << progressAt100.toStdString();
    EXPECT_EQ(statusAt100, QStringLiteral("Treniranje, ") + progressAt100);
    EXPECT_TRUE(greyedTipAt100.contains(QStringLiteral("Nedostupno dok traje treniranje."))) << greyedTipAt100.toStdString();
    EXPECT_EQ(Window().CurveWindow().ProgressText(), QStringLiteral("epoha 201 od 201"));
    EXPECT_EQ(Dlg().StatusLine(), "Treniranje zavrseno nakon 201 epohe; tezine su u trained_w12f.mlp i "
                                  "trained_w23f.mlp. Zapis ucenja: " + (m_dir / "sr_gr.txt"));
    EXPECT_FALSE(Window().findChild<QWidget*>(QStringLiteral("control%1").arg(IDC_CONVERT))->toolTip().contains(
        QStringLiteral("Nedostupno")));

    ASSERT_EQ(pointsAtEpoch.size(), 201u);
    for (size_t i = 0; i < pointsAtEpoch.size(); ++i) ASSERT_EQ(pointsAtEpoch[i], i + 1);
    const TrainingCurveWindow& curveWindow = Window().CurveWindow();
    EXPECT_TRUE(curveWindow.isVisible());
    EXPECT_EQ(curveWindow.windowTitle(), "Krivulja ucenja MLP");
    const TrainingCurve live = curveWindow.Curve();
    ASSERT_EQ(live.tests.size(), 2u);
    EXPECT_EQ(live.tests[1].nEpoch, 200);

    Window().CurveWindow().close();
    std::unique_ptr<QMenu> menu = Window().ContextMenu();
    QAction* pMlpCurve = nullptr;
    for (QAction* pAction : menu->actions())
        if (pAction->text().startsWith("Krivulja ucenja MLP ")) pMlpCurve = pAction;
    ASSERT_NE(pMlpCurve, nullptr);
    pMlpCurve->trigger();
    EXPECT_TRUE(curveWindow.isVisible());
    const TrainingCurve& logged = curveWindow.Curve();
    ASSERT_EQ(logged.meanErrors.size(), live.meanErrors.size());
    for (size_t i = 0; i < logged.meanErrors.size(); ++i)
        EXPECT_EQ(FormatFixed(logged.meanErrors[i]), FormatFixed(live.meanErrors[i])) << "epoch " << i + 1;
    ASSERT_EQ(logged.tests.size(), 2u);
    EXPECT_EQ(logged.tests[1].nEpoch, 200);
    EXPECT_EQ(FormatFixed(logged.tests[1].fError), FormatFixed(live.tests[1].fError));
}

// The MLP2 entry reads the MLP2 logs; a log that is missing or no log is named.
TEST_F(LiveRun, TheContextMenuNamesALogItCannotRead) {
    WriteOneHotNets();
    Start();
    auto trigger = [&](const QString& strStart) {
        std::unique_ptr<QMenu> menu = Window().ContextMenu();
        for (QAction* pAction : menu->actions())
            if (pAction->text().startsWith(strStart)) return pAction->trigger(), true;
        return false;
    };
    ASSERT_TRUE(trigger("Krivulja ucenja MLP2"));
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kLogNotOpened + (m_dir / "sr_grMLP2.txt")});
    WriteFile(m_dir / "sr_grMLP2.txt", MeanLogHeader(Params(1, 0.1f, 0.1f, 300)) + "0.5\n0.4\n0.3\n");
    WriteFile(m_dir / "test_errMLP2.txt", "garbage");
    m_prompts.ClearMessages();
    ASSERT_TRUE(trigger("Krivulja ucenja MLP2"));
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kNotATrainingLog + (m_dir / "test_errMLP2.txt")});
    EXPECT_FALSE(Window().CurveWindow().isVisible());
    WriteFile(m_dir / "test_errMLP2.txt", kTestLogHeader + "\n100 epoha : 0.5\n200 epoha : 0.25");
    m_prompts.ClearMessages();
    ASSERT_TRUE(trigger("Krivulja ucenja MLP2"));
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(Window().CurveWindow().Curve().meanErrors, (std::vector<float>{0.5f, 0.4f, 0.3f}));
    EXPECT_EQ(Window().CurveWindow().Curve().tests.size(), 2u);
    EXPECT_EQ(Window().CurveWindow().windowTitle(), "Krivulja ucenja MLP2");
}

class CloseDuringRun : public LiveRun, public ::testing::WithParamInterface<bool> {};

// Closing the window while the epochs go asks first: No lets the run go on to
// its end, Yes stops it after the epoch and closes the window once it ended.
TEST_P(CloseDuringRun, AsksFirst) {
    const bool bYes = GetParam();
    ASSERT_NO_FATAL_FAILURE(SetUpRun(kMlpGroup));
    m_prompts.AnswerQuestion(bYes);
    AtEpoch(10, [&] { Window().close(); });
    Train(kMlpGroup, Params(1, 0.1f, 0.1f, 40));

    EXPECT_EQ(m_prompts.Questions(), std::vector<std::string>{msg::kStopTrainingAndClose});
    EXPECT_EQ(Window().isVisible(), !bYes);
    EXPECT_EQ(LoggedEpochs(kMlpGroup), bYes ? 10 : 40);
    EXPECT_EQ(Read(kMlpGroup.szTrainedWeights[0]) == "earlier trained_w12f.mlp", bYes);
}

INSTANTIATE_TEST_SUITE_P(Training, CloseDuringRun, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

struct PlaceCase {
    const char* name;
    QRect screen, main;
    QRect want;
    QPoint wantMain;  ///< where the main window's frame goes
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CurvePlace : public ::testing::TestWithParam<PlaceCase> {};

const QSize kCurveSize(560, 380), kCurveMinimum(320, 220);

QRect FreeAreaOf(const QRect& main) { return QRect(main.topLeft() + QPoint(0, 30), QSize(430, 300)); }

TEST_P(CurvePlace, BesideTheMainWindowAndNeverOverIt) {
    const PlaceCase& c = GetParam();
    const CurvePlacement place = PlaceCurveWindow(c.screen, c.main, kCurveSize, kCurveMinimum, FreeAreaOf(c.main));
    EXPECT_EQ(place.curve, c.want);
    EXPECT_EQ(place.mainTopLeft, c.wantMain);
}

// Main frames as the window measures under DejaVu Sans and Noto Sans.
INSTANTIATE_TEST_SUITE_P(Curves, CurvePlace, ::testing::Values(
    PlaceCase{"RightOfIt", {0, 0, 1920, 1080}, {100, 100, 800, 620}, {908, 100, 560, 380}, {100, 100}},
    PlaceCase{"LeftOfItAtTheRightEdge", {0, 0, 1920, 1080}, {1100, 50, 800, 620}, {532, 50, 560, 380}, {1100, 50}},
    PlaceCase{"SlidUpToStayOnTheScreen", {0, 0, 1920, 1080}, {100, 900, 800, 170}, {908, 700, 560, 380}, {100, 900}},
    PlaceCase{"BelowIt", {0, 0, 1024, 1200}, {0, 0, 800, 620}, {0, 628, 560, 380}, {0, 0}},
    PlaceCase{"AboveIt", {0, 0, 1024, 1200}, {0, 560, 800, 620}, {0, 172, 560, 380}, {0, 560}},
    PlaceCase{"NarrowerBesideItWhenNoSideHoldsItWhole", {0, 0, 1600, 1000}, {336, 120, 910, 720},
              {1254, 120, 346, 380}, {336, 120}},
    // Centred on a laptop screen neither side has room: the main window
    // moves to the left edge and the curve takes the right.
    PlaceCase{"MainMovesLeftOnA1366x768Screen", {0, 0, 1366, 740}, {225, 10, 915, 725}, {923, 10, 443, 380},
              {0, 10}},
    PlaceCase{"MainMovesLeftOnAScreenWithAPanelBeside", {60, 0, 1306, 768}, {300, 20, 900, 700},
              {968, 20, 398, 380}, {60, 20}},
    PlaceCase{"OverItsFreeAreaOnlyWhenTheScreenCannotHoldBoth", {0, 0, 1024, 768}, {0, 0, 800, 620},
              {0, 30, 430, 300}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Wherever the main window stands on the common screens, the curve lands
// wholly on the screen, beside the main window and at least at its minimum.
TEST(CurvePlaceEverywhere, NeverCoversTheMainWindow) {
    const QRect screens[] = {{0, 0, 1366, 768}, {0, 0, 1366, 740}, {0, 0, 1600, 1000}, {0, 0, 1920, 1080},
                             {0, 0, 1280, 1024}, {1920, 0, 1920, 1080}};
    const QSize mains[] = {{915, 725}, {900, 690}, {1000, 730}};
    for (const QRect& screen : screens) {
        for (const QSize& mainSize : mains) {
            for (int x = screen.left(); x + mainSize.width() <= screen.right() + 1; x += 37) {
                for (int y = screen.top(); y + mainSize.height() <= screen.bottom() + 1; y += 13) {
                    const QRect main(QPoint(x, y), mainSize);
                    const CurvePlacement place =
                        PlaceCurveWindow(screen, main, kCurveSize, kCurveMinimum, FreeAreaOf(main));
                    const QRect moved(place.mainTopLeft, mainSize);
                    ASSERT_TRUE(screen.contains(place.curve)) << x << "," << y << " on " << screen.width();
                    ASSERT_TRUE(screen.contains(moved)) << x << "," << y << " on " << screen.width();
                    ASSERT_FALSE(place.curve.intersects(moved)) << x << "," << y << " on " << screen.width();
                    ASSERT_GE(place.curve.width(), kCurveMinimum.width());
                    ASSERT_GE(place.curve.height(), kCurveMinimum.height());
                    // The main window stays where it is whenever a side has room.
                    if (place.mainTopLeft != main.topLeft()) {
                        ASSERT_LT(std::max(screen.right() - main.right(), main.left() - screen.left()) - 8,
                                  kCurveMinimum.width());
                    }
                }
            }
        }
    }
}

}  // namespace
