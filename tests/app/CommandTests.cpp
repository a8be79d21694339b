/*
 * Tests of the MLP and MLP2 initialisation commands of the main window. SetUp writes the
 * description and both weight sets (an initial set and a trained_ set) into the working directory
 * before Start. Each test then ticks a weight-set box and clicks an init button. It checks the
 * prompts recorded by m_prompts, which controls are enabled and, through Dlg().Mlp(), whether the
 * network was wired and which file a loaded weight came from. The initial and trained files use
 * different base values, so a single weight shows which set was read.
 */
#include "AppFixture.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "TextItems.h"

namespace {

// Weight files for the 4-3-38 network of WriteDescriptions: weight k of node
// j gets a value that tells the two files and the nodes apart.
std::string WeightText(int nNodes, int nInputs, float fBase) {
    // One line per node with its nInputs values separated by spaces. For fBase 0.1, node 2, weight
    // 3 the value is 0.1 + 0.02 + 0.003 = 0.123.
    std::string s;
    for (int j = 0; j < nNodes; ++j) {
        for (int k = 0; k < nInputs; ++k) s += FormatFixed(fBase + 0.01f * j + 0.001f * k) + " ";
        s += "\n";
    }
    return s;
}

class InitCommand : public AppTest {
protected:
    void SetUp() override {
        WriteDescriptions();
        // The initial and trained sets differ only in fBase: 0.1 against 0.5 for the first layer,
        // and -0.2 against 0.3 for the second.
        WriteFile(m_dir / "w12f.mlp", WeightText(3, 4, 0.1f));
        WriteFile(m_dir / "w23f.mlp", WeightText(38, 3, -0.2f));
        WriteFile(m_dir / "trained_w12f.mlp", WeightText(3, 4, 0.5f));
        WriteFile(m_dir / "trained_w23f.mlp", WeightText(38, 3, 0.3f));
        Start();
    }
    bool Enabled(int nId) { return Window().IsControlEnabled(nId); }
};

// With neither box ticked, the init command only prompts; the network stays unwired and training
// stays off.
TEST_F(InitCommand, WithNothingTickedAsksForAWeightSet) {
    Click(IDC_INIT_NETWORK);
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{"Odaberite pocetni skup tezina!"});
    EXPECT_TRUE(Enabled(IDC_INIT_NETWORK));
    EXPECT_FALSE(Enabled(IDC_TRAIN_NETWORK));
    EXPECT_FALSE(Dlg().Mlp().IsWired());
}

TEST_F(InitCommand, CheckBoxesExcludeEachOther) {
    Click(IDC_TRAINED_WEIGHTS);
    Click(IDC_RANDOM_WEIGHTS);
    EXPECT_TRUE(Window().IsChecked(IDC_RANDOM_WEIGHTS));
    EXPECT_FALSE(Window().IsChecked(IDC_TRAINED_WEIGHTS));
    Click(IDC_RANDOM_WEIGHTS);  // unticking leaves neither ticked
    EXPECT_FALSE(Window().IsChecked(IDC_RANDOM_WEIGHTS));
    EXPECT_FALSE(Window().IsChecked(IDC_TRAINED_WEIGHTS));
    Click(IDC_INIT_NETWORK);
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{"Odaberite pocetni skup tezina!"});
}

// Only w23f.mlp is missing, yet the message names both files. Initialisation failure follows, and
// the controls stay enabled for another try.
TEST_F(InitCommand, MissingFileNamesBothFilesThenFails) {
    std::filesystem::remove(m_dir.Path() / "w23f.mlp");
    Click(IDC_RANDOM_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    const std::vector<std::string> expected = {
        std::string(msg::kWeightFilesNotOpened) + (m_dir / "w12f.mlp") + "\n" + (m_dir / "w23f.mlp"),
        msg::kInitFailed};
    EXPECT_EQ(m_prompts.Messages(), expected);
    for (int nId : {IDC_INIT_NETWORK, IDC_RANDOM_WEIGHTS, IDC_TRAINED_WEIGHTS, IDOK, IDC_OPEN_PICTURE})
        EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(IDC_TRAIN_NETWORK));
    EXPECT_FALSE(Dlg().Mlp().IsWired());
}

// After a successful initial-set init, the init controls lock and only training is offered;
// classification and plate recognition stay off.
TEST_F(InitCommand, InitialSetOffersTraining) {
    Click(IDC_RANDOM_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    EXPECT_TRUE(m_prompts.Messages().empty());
    for (int nId : {IDC_INIT_NETWORK, IDC_RANDOM_WEIGHTS, IDC_TRAINED_WEIGHTS}) EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_TRUE(Enabled(IDC_TRAIN_NETWORK));
    EXPECT_FALSE(Enabled(IDC_CLASSIFY_SAMPLES));
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_PLATE));
    for (int nId : {IDOK, IDC_OPEN_PICTURE}) EXPECT_TRUE(Enabled(nId)) << nId;
    // Layer 1, node 2, weight 3 of the initial file: 0.1 + 0.01 x 2 + 0.001 x 3.
    EXPECT_FLOAT_EQ(Dlg().Mlp().Node(1, 2).m_pWeight[3], 0.1f + 0.02f + 0.003f);
    EXPECT_FALSE(Window().WaitCursorShown());
}

// No picture is open in this test, so character recognition is expected off even with trained
// weights.
TEST_F(InitCommand, TrainedSetOffersClassificationAndPlates) {
    Click(IDC_TRAINED_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_FALSE(Enabled(IDC_TRAIN_NETWORK));
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));
    EXPECT_TRUE(Enabled(IDC_CLASSIFY_SAMPLES));
    EXPECT_TRUE(Enabled(IDC_RECOGNIZE_PLATE));
    // Layer 2, node 37, weight 0 of the trained file: 0.3 + 0.01 x 37 + 0 = 0.67.
    EXPECT_FLOAT_EQ(Dlg().Mlp().Node(2, 37).m_pWeight[0], 0.3f + 0.37f);
}

// Two values where 38 x 3 are expected: only the init failure is reported, with no message naming
// files.
TEST_F(InitCommand, ShortWeightFileFailsAndKeepsTheNetworkUnwired) {
    WriteFile(m_dir / "w23f.mlp", "0.5 0.5\n");
    Click(IDC_RANDOM_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kInitFailed});
    EXPECT_TRUE(Enabled(IDC_INIT_NETWORK));
    EXPECT_FALSE(Dlg().Mlp().IsWired());
}

// Only the initial MLP2 files are written (4 x 52 and 10 x 4), so the trained factors fail by
// naming both trained_ files, and the random factors succeed.
TEST_F(InitCommand, Mlp2GroupIsIndependent) {
    WriteFile(m_dir / "w12f.mlp2", WeightText(4, 52, 0.1f));
    WriteFile(m_dir / "w23f.mlp2", WeightText(10, 4, 0.1f));
    WriteFile(m_dir / "cntrl.txt", "");
    Start();
    Click(IDC_RANDOM_WEIGHTS);
    Click(IDC_TRAINED_FACTORS);
    EXPECT_TRUE(Window().IsChecked(IDC_RANDOM_WEIGHTS));  // ticking one group's box leaves the other's alone
    Click(IDC_INIT_MLP2);
    const std::vector<std::string> expected = {
        std::string(msg::kWeightFilesNotOpened) + (m_dir / "trained_w12f.mlp2") + "\n" + (m_dir / "trained_w23f.mlp2"),
        msg::kInitFailed};
    EXPECT_EQ(m_prompts.Messages(), expected);
    m_prompts.ClearMessages();
    Click(IDC_RANDOM_FACTORS);
    Click(IDC_INIT_MLP2);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_TRUE(Enabled(IDC_TRAIN_MLP2));
    EXPECT_FALSE(Enabled(IDC_INIT_MLP2));
    EXPECT_TRUE(Enabled(IDC_INIT_NETWORK));  // the MLP group is untouched
    EXPECT_FALSE(Enabled(IDC_TRAIN_NETWORK));
    EXPECT_TRUE(Dlg().Mlp2().IsWired());
}

}  // namespace
