// End-to-end tests of velmor-cli: the built tool runs as a process on real
// working directories, and what it writes is compared with what the window's
// own code writes for the same input.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "ControlPanel.h"
#include "Cp1250.h"
#include "DialogTemplate.h"
#include "Evaluation.h"
#include "Prompts.h"
#include "TestFiles.h"
#include "VelmorDlg.h"
#include "WorkDirLock.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

// Single-quotes an argument for the shell.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// strShellPrefix runs in the shell first (limits for the tool, for example).
RunResult RunCli(const std::vector<std::string>& args, const TempDir& scratch, const std::string& strShellPrefix = "") {
    std::string command = strShellPrefix + Quote(VELMOR_CLI_PATH);
    for (const std::string& a : args) command.append(" ").append(Quote(a));
    const std::string strOutPath = scratch / "stdout.txt";
    const std::string strErrPath = scratch / "stderr.txt";
    command += " >" + Quote(strOutPath) + " 2>" + Quote(strErrPath);
    RunResult result;
    const int nRaw = std::system(command.c_str());
    result.nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
    result.strOut = ReadFile(strOutPath);
    result.strErr = ReadFile(strErrPath);
    return result;
}

// Pattern of class c, sample s: a band of rows that moves with the class,
// with a little variation per sample, so a small network can learn it.
std::string ClassMask(int c, int s) {
    std::string mask(640, '0');
    const int nTop = c % 19;
    const int nLeft = (c / 19) * 10;
    for (int r = nTop; r < nTop + 12; ++r)
        for (int col = nLeft; col < nLeft + 10; ++col)
            if ((r * 20 + col + s) % 7 != 0) mask[static_cast<size_t>(r * 20 + col)] = '1';
    return mask;
}

std::string PatternText(const std::string& mask) {
    std::string text;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 20; ++c) text += mask[static_cast<size_t>(r * 20 + c)] == '1' ? "1 " : "0 ";
        text += "\n";
    }
    return text;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        m_work = m_root.Path() / "work";
        for (const char* szDir : {"work", "work/data", "work/test", "work/klasifikacija", "work/konverzija", "pictures",
                                  "plates", "plates/p1", "plates/p2"})
            fs::create_directories(m_root.Path() / szDir);
        WriteFile(Work("mlp_s"), "#3\n640\n6\n38\n");
        for (int c = 0; c < 38; ++c) {
            for (int s = 0; s < 3; ++s) WriteFile(Work("data/" + std::to_string(c) + "_" + std::to_string(s) + ".txt"),
                                                  PatternText(ClassMask(c, s)));
        }
        for (int c : {0, 10, 13, 27}) WriteBmp24(m_root / ("pictures/c" + std::to_string(c) + ".bmp"), 20, 32,
                                                 PixelsFromMask(ClassMask(c, 0)));
        WriteBmp24(m_root / "plates/p1/d1.bmp", 20, 32, PixelsFromMask(ClassMask(17, 0)));
        WriteBmp24(m_root / "plates/p1/1.bmp", 20, 32, PixelsFromMask(ClassMask(36, 0)));
        WriteBmp24(m_root / "plates/p1/2.bmp", 20, 32, PixelsFromMask(ClassMask(1, 0)));
    }

    std::string Work(const std::string& strName) const { return (m_work / strName).string(); }

    RunResult Run(std::vector<std::string> args, const std::string& strShellPrefix = "") {
        args.insert(args.begin(), {"-C", m_work.string()});
        return RunCli(args, m_scratch, strShellPrefix);
    }

    /// Names in the working directory left by replacing writes.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_work)) {
            const std::string strName = entry.path().filename().string();
            if (strName.find(".tmp-") != std::string::npos || strName.find(".old-") != std::string::npos)
                names.push_back(strName);
        }
        return names;
    }

    void Train() {
        ASSERT_EQ(Run({"init-weights", "--seed", "7"}).nStatus, 0);
        RunResult trained = Run({"train", "--epochs", "20"});
        ASSERT_EQ(trained.nStatus, 0) << trained.strErr;
    }

    TempDir m_root;
    TempDir m_scratch;
    fs::path m_work;
};

TEST_F(Cli, InitWeightsIsSeededAndRefusesToOverwrite) {
    RunResult first = Run({"init-weights", "--seed", "7"});
    ASSERT_EQ(first.nStatus, 0) << first.strErr;
    const std::string strHidden = ReadFile(Work("w12f.mlp"));
    EXPECT_EQ(std::count(strHidden.begin(), strHidden.end(), '\n'), 6);
    EXPECT_EQ(std::count(strHidden.begin(), strHidden.end(), ' '), 6 * 640);
    const std::string strOutput = ReadFile(Work("w23f.mlp"));
    EXPECT_EQ(std::count(strOutput.begin(), strOutput.end(), '\n'), 38);

    RunResult again = Run({"init-weights", "--seed", "7"});
    EXPECT_EQ(again.nStatus, 1);
    EXPECT_NE(again.strErr.find("--force"), std::string::npos);

    ASSERT_EQ(Run({"init-weights", "--seed", "8", "--force"}).nStatus, 0);
    EXPECT_NE(ReadFile(Work("w12f.mlp")), strHidden);
    ASSERT_EQ(Run({"init-weights", "--seed", "7", "--force"}).nStatus, 0);
    EXPECT_EQ(ReadFile(Work("w12f.mlp")), strHidden);
}

TEST_F(Cli, TrainWritesWhatTheWindowWrites) {
    Train();
    // The same run through the window's code on a copy of the directory.
    TempDir copy;
    fs::copy(m_work, copy.Path(), fs::copy_options::recursive);
    for (const char* szName : {"sr_gr.txt", "test_err.txt", "trained_w12f.mlp", "trained_w23f.mlp"})
        fs::remove(copy.Path() / szName);
    HeadlessPanel panel;
    ScriptedPrompts prompts;
    CVelmorDlg dlg(panel, prompts);
    dlg.OnInitDialog(copy.Path().string());
    panel.SetCheck(IDC_RANDOM_WEIGHTS, true);
    dlg.OnCommand(IDC_INIT_NETWORK);
    prompts.AnswerParameters(TrainingParameters{3, 0.03f, 0.02f, 20});
    dlg.OnCommand(IDC_TRAIN_NETWORK);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Nije uspjelo otvaranje datoteke 'mlp2_s.txt'!"});
    for (const char* szName : {"trained_w12f.mlp", "trained_w23f.mlp", "test_err.txt"})
        EXPECT_EQ(ReadFile(Work(szName)), ReadFile(copy / szName)) << szName;
    // The mean-error logs differ only in the elapsed time of their last lines.
    const std::string strCli = ReadFile(Work("sr_gr.txt"));
    const std::string strWindow = ReadFile(copy / "sr_gr.txt");
    EXPECT_EQ(strCli.substr(0, strCli.find("Ucenje")), strWindow.substr(0, strWindow.find("Ucenje")));
    EXPECT_NE(strCli.find("Ukupno 20 epoha"), std::string::npos);
}

struct LogFailureCase {
    const char* name;
    const char* log;
    std::function<void(const fs::path&)> prepare;
    const char* shellPrefix;
};
void PrintTo(const LogFailureCase& c, std::ostream* os) { *os << c.name; }

class TrainLogFailure : public Cli, public ::testing::WithParamInterface<LogFailureCase> {};

// A log that cannot be written, at the start or in the middle of the run,
// fails the command: exit 1, the file named, no success text, and the trained
// weights of the earlier run kept.
TEST_P(TrainLogFailure, ExitsWithOneAndKeepsTheTrainedWeights) {
    const LogFailureCase& c = GetParam();
    Train();
    const std::string strHidden = ReadFile(Work("trained_w12f.mlp"));
    const std::string strOutput = ReadFile(Work("trained_w23f.mlp"));
    fs::remove(Work(c.log));
    c.prepare(Work(c.log));
    const RunResult result = Run({"train", "--epochs", "100"}, c.shellPrefix);

    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("Nije uspjelo otvaranje datoteke:\n" + Work(c.log)), std::string::npos)
        << result.strErr;
    EXPECT_EQ(result.strOut.find("uspjesno"), std::string::npos) << result.strOut;
    EXPECT_EQ(ReadFile(Work("trained_w12f.mlp")), strHidden);
    EXPECT_EQ(ReadFile(Work("trained_w23f.mlp")), strOutput);
}

INSTANTIATE_TEST_SUITE_P(Logs, TrainLogFailure, ::testing::Values(
    LogFailureCase{"ReadOnlyMeanLog", "sr_gr.txt",
                   [](const fs::path& log) {
                       WriteFile(log, "earlier");
                       fs::permissions(log, fs::perms::owner_read);
                   }, ""},
    LogFailureCase{"DirectoryInPlaceOfTheTestLog", "test_err.txt",
                   [](const fs::path& log) { fs::create_directory(log); }, ""},
    // 512 bytes hold the header and some 45 epochs' lines.
    LogFailureCase{"DiskFullInTheMiddleOfTheMeanLog", "sr_gr.txt", [](const fs::path&) {},
                   "trap '' XFSZ; ulimit -f 1; "}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Blocker { Directory, ReadOnly, FullDisk };

struct WriteFailure {
    const char* name;
    const char* file;  ///< the file that cannot be written
    Blocker blocker;
};
void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class CliWriteFailure : public Cli, public ::testing::WithParamInterface<WriteFailure> {
protected:
    /// Puts the blocker in place of the file; the shell prefix that fills the disk.
    std::string Block(const WriteFailure& c) {
        if (c.blocker == Blocker::Directory) {
            fs::remove(Work(c.file));
            fs::create_directory(Work(c.file));
        } else if (c.blocker == Blocker::ReadOnly) {
            fs::permissions(Work(c.file), fs::perms::owner_read);
        }
        // Files stop growing at 16 KiB, as on a disk that is full; the logs
        // and the output layer fit, the hidden layer does not.
        return c.blocker == Blocker::FullDisk ? "trap '' XFSZ; ulimit -f 32; " : "";
    }
};

// A trained set that cannot be written: exit 1, the file named, no success
// text but the run's end saying so, both old files unchanged, no temporary
// file left.
TEST_P(CliWriteFailure, TrainKeepsTheOldSet) {
    const WriteFailure& c = GetParam();
    Train();
    const std::string strOld1 = ReadFile(Work("trained_w12f.mlp"));
    const std::string strOld2 = ReadFile(Work("trained_w23f.mlp"));
    const std::string strPrefix = Block(c);
    const RunResult result = Run({"train", "--epochs", "20", "--rate", "0.5"}, strPrefix);
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("Nije uspjelo otvaranje datoteke:\n" + Work(c.file)), std::string::npos)
        << result.strErr;
    EXPECT_EQ(result.strOut.find("uspjesno"), std::string::npos) << result.strOut;
    EXPECT_NE(result.strErr.find("\nTezine nisu spremljene!\n"), std::string::npos) << result.strErr;
    if (c.blocker != Blocker::Directory) {
        EXPECT_EQ(ReadFile(Work("trained_w12f.mlp")), strOld1);
        EXPECT_EQ(ReadFile(Work("trained_w23f.mlp")), strOld2);
    } else {
        EXPECT_EQ(ReadFile(Work(c.file == std::string("trained_w12f.mlp") ? "trained_w23f.mlp" : "trained_w12f.mlp")),
                  c.file == std::string("trained_w12f.mlp") ? strOld2 : strOld1);
    }
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, CliWriteFailure, ::testing::Values(
    WriteFailure{"HiddenLayerIsADirectory", "trained_w12f.mlp", Blocker::Directory},
    WriteFailure{"OutputLayerIsReadOnly", "trained_w23f.mlp", Blocker::ReadOnly},
    WriteFailure{"DiskFull", "trained_w12f.mlp", Blocker::FullDisk}),
    [](const auto& info) { return std::string(info.param.name); });

// init-weights writes its pair as one set too.
TEST_F(Cli, InitWeightsKeepsTheOldPairWhenOneCannotBeWritten) {
    ASSERT_EQ(Run({"init-weights", "--seed", "7"}).nStatus, 0);
    const std::string strOld1 = ReadFile(Work("w12f.mlp"));
    fs::permissions(Work("w23f.mlp"), fs::perms::owner_read);
    const std::string strOld2 = ReadFile(Work("w23f.mlp"));
    const RunResult result = Run({"init-weights", "--seed", "8", "--force"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "velmor-cli: replacing the initial weights w12f.mlp and w23f.mlp\n"
                             "Nije uspjelo otvaranje datoteke:\n" + Work("w23f.mlp") + "\n");
    EXPECT_EQ(ReadFile(Work("w12f.mlp")), strOld1);
    EXPECT_EQ(ReadFile(Work("w23f.mlp")), strOld2);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// A declared network whose weight file would be gigabytes is refused with a
// message, before anything is built or written.
TEST_F(Cli, InitWeightsRefusesAbsurdShapes) {
    WriteFile(Work("mlp_s"), "#3\n640\n1000000\n38\n");
    const RunResult result = Run({"init-weights"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("640000000 weights"), std::string::npos) << result.strErr;
    EXPECT_FALSE(fs::exists(Work("w12f.mlp")));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// A classification whose pattern file cannot be written classifies nothing:
// exit 1, the file named, the earlier report kept, no temporary file left.
TEST_F(Cli, ClassifyFailsWhenThePatternFileCannotBeWritten) {
    Train();
    for (const char* szBlocker : {"directory", "read-only", "full disk"}) {
        const std::string strBlocker = szBlocker;
        WriteFile(Work("pixel_values.txt"), "earlier pattern\n");
        std::string strPrefix;
        if (strBlocker == "directory") {
            fs::remove(Work("pixel_values.txt"));
            fs::create_directory(Work("pixel_values.txt"));
        } else if (strBlocker == "read-only") {
            fs::permissions(Work("pixel_values.txt"), fs::perms::owner_read);
        } else {
            strPrefix = "trap '' XFSZ; ulimit -f 1; ";  // 512 bytes: less than one pattern
        }
        WriteFile(Work("klasifikacija/pictures.txt"), "earlier report\n");
        const RunResult result = Run({"classify", (m_root / "pictures")}, strPrefix);
        EXPECT_EQ(result.nStatus, 1) << szBlocker;
        EXPECT_TRUE(result.strErr.ends_with("Nije uspjelo otvaranje datoteke:\n" + Work("pixel_values.txt") + "\n"))
            << szBlocker << ": " << result.strErr;
        EXPECT_EQ(result.strOut, "") << szBlocker;
        EXPECT_EQ(ReadFile(Work("klasifikacija/pictures.txt")), "earlier report\n") << szBlocker;
        if (strBlocker != "directory") {
            EXPECT_EQ(ReadFile(Work("pixel_values.txt")), "earlier pattern\n") << szBlocker;
        }
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{}) << szBlocker;
        fs::permissions(Work("pixel_values.txt"), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Work("pixel_values.txt"));
    }
}

// Pipes named like pictures, weight files, reports or the control file never
// make a command wait: each is refused like a file that does not open.
TEST_F(Cli, PipesNeverBlock) {
    Train();
    ASSERT_EQ(mkfifo((m_root / "plates/p1/x.bmp").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((m_root / "pictures/pipe.bmp").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Work("cntrl.txt").c_str(), 0644), 0);
    const std::string strTimeout = "timeout 20 ";  // a hang fails the test instead of stopping it
    const std::string strPipeError = "File open error: Not a regular file!\n";

    // The plate commands name the picture they passed over and fail.
    RunResult result = Run({"plates", (m_root / "plates")}, strTimeout);
    EXPECT_EQ(result.nStatus, 1) << result.strErr;
    EXPECT_EQ(result.strErr, strPipeError + (m_root / "plates/p1/x.bmp") +
                                 "\nSlike koje se nisu mogle ucitati preskocene su:\n" + (m_root / "plates/p1/x.bmp") + "\n");
    result = Run({"plate", (m_root / "plates/p1")}, strTimeout);
    EXPECT_EQ(result.nStatus, 1) << result.strErr;
    EXPECT_NE(result.strErr.find(strPipeError + (m_root / "plates/p1/x.bmp")), std::string::npos) << result.strErr;
    result = Run({"classify", (m_root / "pictures")}, strTimeout);
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_NE(result.strErr.find(strPipeError + (m_root / "pictures/pipe.bmp")), std::string::npos) << result.strErr;
    result = Run({"recognize", (m_root / "pictures/pipe.bmp")}, strTimeout);
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr.rfind(strPipeError, 0), 0u) << result.strErr;

    fs::remove(Work("klasif_tablica.txt"));
    ASSERT_EQ(mkfifo(Work("klasif_tablica.txt").c_str(), 0644), 0);
    result = Run({"plates", (m_root / "plates")}, strTimeout);
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("u nju se ne pise:\n" + Work("klasif_tablica.txt")), std::string::npos)
        << result.strErr;

    fs::remove(Work("trained_w23f.mlp"));
    ASSERT_EQ(mkfifo(Work("trained_w23f.mlp").c_str(), 0644), 0);
    result = Run({"recognize", (m_root / "pictures/c13.bmp")}, strTimeout);
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("Neuspjesna inicijalizacija cvorova mreze!"), std::string::npos) << result.strErr;
}

// Starts the tool in the background, its output going to the two files.
pid_t StartCli(const std::vector<std::string>& args, const std::string& strOut, const std::string& strErr) {
    std::string command = "exec ";
    command += Quote(VELMOR_CLI_PATH);
    for (const std::string& a : args) command.append(" ").append(Quote(a));
    command += " >" + Quote(strOut) + " 2>" + Quote(strErr);
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

int WaitForCli(pid_t pid) {
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// Runs of the tool on a working directory started while its lock is held,
// so that every one of them is under way before any works: each run's
// result by its name, once the lock is let go and all have ended.
std::map<std::string, RunResult> RunWhileHeld(const fs::path& work, const TempDir& scratch,
                                              const std::map<std::string, std::vector<std::string>>& runs) {
    WorkDirLock held;
    if (held.TryAcquire(work.string()) != WorkDirLock::Result::Held) {
        ADD_FAILURE() << "the working directory's lock could not be held";
        return {};
    }
    std::map<std::string, pid_t> pids;
    for (const auto& [strName, args] : runs) {
        std::vector<std::string> all{"-C", work.string()};
        all.insert(all.end(), args.begin(), args.end());
        pids[strName] = StartCli(all, scratch / (strName + ".out"), scratch / (strName + ".err"));
    }
    auto allWaiting = [&] {
        return std::all_of(runs.begin(), runs.end(), [&](const auto& run) {
            return ReadFile(scratch / (run.first + ".err")).find("waiting") != std::string::npos;
        });
    };
    for (int i = 0; i < 200 && !allWaiting(); ++i) usleep(50000);
    EXPECT_TRUE(allWaiting()) << "every run waits for the held lock";
    held.Release();
    std::map<std::string, RunResult> results;
    for (const auto& [strName, pid] : pids) {
        RunResult& result = results[strName];
        result.nStatus = WaitForCli(pid);
        result.strOut = ReadFile(scratch / (strName + ".out"));
        result.strErr = ReadFile(scratch / (strName + ".err"));
    }
    return results;
}

// Ctrl-C stops a run after its epoch: exit 130, the trained set of before kept.
TEST_F(Cli, TrainStopsAfterTheEpochOnInterrupt) {
    ASSERT_EQ(Run({"init-weights", "--seed", "7"}).nStatus, 0);
    for (const char* szName : {"trained_w12f.mlp", "trained_w23f.mlp"}) WriteFile(Work(szName), szName);
    const pid_t pid = StartCli({"-C", m_work.string(), "train", "--epochs", "10000"}, m_scratch / "stdout.txt",
                               m_scratch / "stderr.txt");
    ASSERT_GT(pid, 0);
    // The epochs have begun once the log has lines.
    for (int i = 0; i < 3000 && ReadFile(Work("sr_gr.txt")).size() < 200; ++i) usleep(10000);
    ASSERT_EQ(kill(pid, SIGINT), 0);
    EXPECT_EQ(WaitForCli(pid), 130);
    for (const char* szName : {"trained_w12f.mlp", "trained_w23f.mlp"}) EXPECT_EQ(ReadFile(Work(szName)), szName);
    const std::string strErr = ReadFile(m_scratch / "stderr.txt");
    const std::string strNotice = "velmor-cli: this run replaces the trained network in trained_w12f.mlp and trained_w23f.mlp\n";
    EXPECT_EQ(strErr.rfind(strNotice + "Treniranje prekinuto nakon ", 0), 0u) << strErr;
    const std::string strLog = ReadFile(Work("sr_gr.txt"));
    EXPECT_NE(strLog.find("\n\nTreniranje prekinuto nakon "), std::string::npos) << strLog.substr(0, 300);
    EXPECT_EQ(ReadFile(m_scratch / "stdout.txt"), "");
}

// Two classifications of different pictures at once in one working directory
// take turns on its working files: each reports exactly what it reports alone.
TEST_F(Cli, ConcurrentClassificationsGetTheirOwnCounts) {
    Train();
    const std::map<std::string, std::vector<int>> sets = {{"set-a", {0, 0, 10}}, {"set-b", {13, 27, 27, 27}}};
    std::map<std::string, std::string> alone;
    for (const auto& [strName, classes] : sets) {
        fs::create_directory(m_root.Path() / strName);
        for (size_t i = 0; i < classes.size(); ++i)
            WriteBmp24(m_root / (strName + "/" + std::to_string(i) + ".bmp"), 20, 32,
                       PixelsFromMask(ClassMask(classes[i], static_cast<int>(i))));
        const RunResult result = Run({"classify", (m_root / strName)});
        ASSERT_EQ(result.nStatus, 0) << result.strErr;
        alone[strName] = result.strOut;
    }
    ASSERT_NE(alone["set-a"], alone["set-b"]);

    const std::string strWaiting = "velmor-cli: waiting for another run in " + m_work.string() + " to finish (it holds " +
                                   Work("velmor_lock") + ")\n";
    std::map<std::string, std::vector<std::string>> runs;
    for (const auto& [strName, classes] : sets) runs[strName] = {"classify", m_root / strName};
    const auto results = RunWhileHeld(m_work, m_scratch, runs);
    ASSERT_EQ(results.size(), sets.size());
    for (const auto& [strName, result] : results) {
        EXPECT_EQ(result.nStatus, 0) << strName;
        EXPECT_EQ(result.strErr, strWaiting) << strName;
        EXPECT_EQ(result.strOut, alone[strName]) << strName;
    }
}

// Names are bytes: a working directory, a picture directory and a picture
// whose names are not UTF-8 (Latin-2 bytes of an old disk) work as given.
TEST_F(Cli, ArgumentsThatAreNotUtf8AreUsedByteForByte) {
    Train();
    const fs::path work = m_root.Path() / "radni-\xE8";  // "radni-č" in ISO 8859-2
    fs::copy(m_work, work, fs::copy_options::recursive);
    const fs::path pictures = m_root.Path() / "slike-\xB9\xFF";
    fs::create_directory(pictures);
    fs::copy_file(m_root.Path() / "pictures/c13.bmp", pictures / "\xE8\xE6.bmp");
    const RunResult alone = Run({"recognize", (m_root / "pictures/c13.bmp")});
    ASSERT_EQ(alone.nStatus, 0) << alone.strErr;

    RunResult result = RunCli({"-C", work.string(), "recognize", (pictures / "\xE8\xE6.bmp").string()}, m_scratch);
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strOut, alone.strOut);
    result = RunCli({"-C", work.string(), "classify", pictures.string()}, m_scratch);
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(ReadFile((work / "klasifikacija/slike-\xB9\xFF.txt").string()), Utf8ToCp1250(result.strOut));
}

TEST_F(Cli, TrainRefusesParametersOutsideTheDialogsRanges) {
    // Generated sets are larger than the dialog's 20 samples per character.
    for (const char* szSamples : {"0", "5001", "x", "-3", "12a"}) {
        RunResult result = Run({"train", "--samples", szSamples});
        EXPECT_EQ(result.nStatus, 2) << szSamples;
        EXPECT_NE(result.strErr.find("--samples: Please enter an integer between 1 and 5000."), std::string::npos) << szSamples;
    }
    RunResult result = Run({"train", "--epochs", "19"});
    EXPECT_EQ(result.nStatus, 2);
    result = Run({"train", "--momentum", "x"});
    EXPECT_EQ(result.nStatus, 2);
    EXPECT_NE(result.strErr.find("Please enter a number."), std::string::npos);
}

TEST_F(Cli, TrainTakesMoreSamplesThanTheDialogOffers) {
    for (int c = 0; c < 38; ++c)
        for (int s = 3; s < 25; ++s)
            WriteFile(Work("data/" + std::to_string(c) + "_" + std::to_string(s) + ".txt"), PatternText(ClassMask(c, s)));
    ASSERT_EQ(Run({"init-weights", "--seed", "7"}).nStatus, 0);
    RunResult trained = Run({"train", "--samples", "25", "--epochs", "20"});
    ASSERT_EQ(trained.nStatus, 0) << trained.strErr;
    EXPECT_EQ(ReadFile(Work("sr_gr.txt")).rfind("Broj uzoraka pojedinog znaka: 25, broj epoha: 20,", 0), 0u);

    RunResult missing = Run({"train", "--samples", "26", "--epochs", "20"});
    EXPECT_EQ(missing.nStatus, 1);
    // Loading goes class by class: class 0 is the first to run short.
    EXPECT_NE(missing.strErr.find(Work("data/0_25.txt")), std::string::npos) << missing.strErr;
}

TEST_F(Cli, EvaluateCountsWhatRecognitionReadsPerClassWithItsConfusions) {
    Train();
    const fs::path eval = m_root / "eval";
    fs::create_directories(eval);
    // The window's own recognition of each class's mask is the reference.
    std::map<int, std::string> read;
    for (int c : {0, 10, 13, 27}) {
        RunResult result = Run({"recognize", (m_root / ("pictures/c" + std::to_string(c) + ".bmp"))});
        ASSERT_EQ(result.nStatus, 0) << result.strErr;
        const std::string strPrefix = "Uzorak je raspoznat kao znak:  ";
        read[c] = result.strOut.substr(strPrefix.size(), result.strOut.find(' ', strPrefix.size()) - strPrefix.size());
    }
    // Each mask under its class index as a pattern file, and as a picture
    // named by the character; the mask of A once more, labelled 5.
    const std::map<int, std::string> labels = {{0, "0"}, {10, "A"}, {13, "C-caron"}, {27, "R"}};
    for (const auto& [c, strLabel] : labels) {
        WriteFile((eval / (std::to_string(c) + "_0.txt")).string(), PatternText(ClassMask(c, 0)));
        fs::copy_file(m_root / ("pictures/c" + std::to_string(c) + ".bmp"), eval / (strLabel + "_1.bmp"));
    }
    WriteFile((eval / "5_0.txt").string(), PatternText(ClassMask(10, 0)));
    WriteFile((eval / "notes.txt").string(), "not a sample");
    WriteFile((eval / "Q_0.txt").string(), PatternText(ClassMask(10, 0)));

    RunResult result = Run({"evaluate", eval.string()});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const std::map<int, std::string> chars = {{0, "0"}, {10, "A"}, {13, "Č"}, {27, "R"}};
    int nRight = 0;
    std::map<std::string, int> confusions;
    for (const auto& [c, strChar] : chars) {
        const int nClassRight = read[c] == strChar ? 2 : 0;
        nRight += nClassRight;
        EXPECT_NE(result.strOut.find("\n  " + strChar + " : " + std::to_string(nClassRight) + " of 2 ("), std::string::npos)
            << strChar << "\n" << result.strOut;
        if (!nClassRight) confusions[strChar + " read as " + read[c]] += 2;
    }
    nRight += read[10] == "5";
    if (read[10] != "5") confusions["5 read as " + read[10]] += 1;
    char szAccuracy[64];
    std::snprintf(szAccuracy, sizeof szAccuracy, "accuracy: %d of 9 (%.1f %%)\n", nRight, 100.0 * nRight / 9);
    EXPECT_EQ(result.strOut.rfind(szAccuracy, 0), 0u) << result.strOut;
    for (const auto& [strConfusion, nCount] : confusions)
        EXPECT_NE(result.strOut.find("  " + strConfusion + ": " + std::to_string(nCount) + "\n"), std::string::npos)
            << strConfusion << "\n" << result.strOut;
    if (confusions.empty()) {
        EXPECT_NE(result.strOut.find("confusions:\n  none\n"), std::string::npos);
    }

    EXPECT_EQ(Run({"evaluate"}).nStatus, 2);
    EXPECT_EQ(Run({"evaluate", (m_root / "nowhere")}).nStatus, 1);
}

TEST(EvaluateNames, ClassComesFromTheNameByIndexOrCharacter) {
    struct Case {
        const char* szName;
        bool bMlp2;
        int nClass;
    };
    for (const Case& c : {Case{"13_0.txt", false, 13}, Case{"37_19.TXT", false, 37}, Case{"38_0.txt", false, -1},
                          Case{"A_3.bmp", false, 10}, Case{"C-caron_0.jpg", false, 13}, Case{"Ž_2.jpeg", false, 37},
                          Case{"8_0.bmp", false, 8}, Case{"Q_0.bmp", false, -1}, Case{"A_x.bmp", false, -1},
                          Case{"A_1.png", false, -1}, Case{"_1.txt", false, -1}, Case{"A1.txt", false, -1},
                          Case{"9_0.txt", true, 9}, Case{"10_0.txt", true, -1}, Case{"R_0.bmp", true, 9},
                          Case{"A_0.bmp", true, -1}, Case{"007_0.txt", false, -1}}) {
        EXPECT_EQ(c.nClass, ClassOfSampleName(c.szName, c.bMlp2)) << c.szName << (c.bMlp2 ? " (MLP2)" : "");
    }
}

TEST_F(Cli, CommandsNeedingWeightsFailWithTheWindowsMessages) {
    RunResult result = Run({"plates", (m_root / "plates")});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("Nije uspjelo otvaranje datoteka:\n" + Work("trained_w12f.mlp")), std::string::npos);
    EXPECT_NE(result.strErr.find("Neuspjesna inicijalizacija cvorova mreze!"), std::string::npos);
    EXPECT_FALSE(fs::exists(Work("klasif_tablica.txt")));
}

// No report of junk: both plate commands say that the network holds no
// weights, and the last report stays.
TEST_F(Cli, PlateCommandsWithoutWeightsSaySoAndKeepTheReport) {
    WriteFile(Work("klasif_tablica.txt"), "an earlier report\n");
    WriteFile(Work("trained_w12f.mlp"), "0.5 garbage");
    WriteFile(Work("trained_w23f.mlp"), "0.5");
    for (const char* szCommand : {"plates", "plate"}) {
        const RunResult result = Run({szCommand, (m_root / "plates/p1")});
        EXPECT_EQ(result.nStatus, 1) << szCommand;
        EXPECT_EQ(result.strErr, "Neuspjesna inicijalizacija cvorova mreze!\n"
                                 "Mreza jos nema ucitanih tezina: inicijalizirajte je prije raspoznavanja tablica!\n")
            << szCommand;
        EXPECT_EQ(result.strOut, "") << szCommand;
    }
    EXPECT_EQ(ReadFile(Work("klasif_tablica.txt")), "an earlier report\n");
}

TEST_F(Cli, RecognizePrintsTheWindowsMessage) {
    Train();
    RunResult result = Run({"recognize", (m_root / "pictures/c13.bmp")});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strOut.rfind("Uzorak je raspoznat kao znak:  ", 0), 0u) << result.strOut;
    EXPECT_EQ(ReadFile(Work("pixels_val.txt")), PatternText(ClassMask(13, 0)));

    // A picture that does not open has the window's message; a missing one is said to be missing.
    fs::create_directory(m_root / "pictures/folder.bmp");
    RunResult unopened = Run({"recognize", (m_root / "pictures/folder.bmp")});
    EXPECT_EQ(unopened.nStatus, 1);
    EXPECT_EQ(unopened.strErr, "File open error: Is a directory!\n" + (m_root / "pictures/folder.bmp") + "\n"
                               "Please select .BMP or .JPG (.JPEG) file! Other picture formats unsupported!\n");
}

TEST_F(Cli, ClassifyAndPlatesPrintTheirReports) {
    Train();
    RunResult classify = Run({"classify", (m_root / "pictures")});
    ASSERT_EQ(classify.nStatus, 0) << classify.strErr;
    const std::string strReport = ReadFile(Work("klasifikacija/pictures.txt"));
    EXPECT_EQ(std::count(strReport.begin(), strReport.end(), '\n'), 38);
    EXPECT_NE(strReport.find("\xC8    :    "), std::string::npos);  // the file keeps code page 1250
    EXPECT_NE(classify.strOut.find("Č    :    "), std::string::npos);  // the terminal gets UTF-8

    RunResult plates = Run({"plates", (m_root / "plates")});
    ASSERT_EQ(plates.nStatus, 0) << plates.strErr;
    const std::string strPlates = ReadFile(Work("klasif_tablica.txt"));
    EXPECT_EQ(strPlates.rfind("Rezultati raspoznavanja tablica\n\nnaziv direktorija : oznaka drzave : registracija\n", 0),
              0u);
    EXPECT_NE(strPlates.find("\np2 :  : \n"), std::string::npos);  // a plate without pictures

    RunResult plate = Run({"plate", (m_root / "plates/p1")});
    ASSERT_EQ(plate.nStatus, 0) << plate.strErr;
    const size_t nLine = strPlates.find("p1 : ");
    ASSERT_NE(nLine, std::string::npos);
    const std::string strLine = strPlates.substr(nLine + 5, strPlates.find('\n', nLine) - nLine - 5);
    EXPECT_EQ(plate.strOut, Cp1250ToUtf8(strLine) + "\n");  // the same strings as the report

    RunResult empty = Run({"plate", (m_root / "plates/p2")});
    EXPECT_EQ(empty.strOut, "n / a : \n");
}

// The window's exact message, then the tool's own line naming the report.
TEST_F(Cli, ClassifyFailsWhenItsReportCannotBeWritten) {
    Train();
    fs::remove(Work("klasifikacija"));
    RunResult result = Run({"classify", (m_root / "pictures")});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "Nije uspjelo otvaranje datoteke!\nvelmor-cli: the report " +
                                 Work("klasifikacija/pictures.txt") + " could not be written\n");
    EXPECT_EQ(result.strOut, "");
}

TEST_F(Cli, SyntaxPrintsTheCorrectedStrings) {
    EXPECT_EQ(Run({"syntax", "H3", "0G123AB"}).strOut, "HR : OG123AB\n");
    EXPECT_EQ(Run({"syntax", "HR", "ZG123ČŽ"}).strOut, "HR : ZG123CZ\n");
    EXPECT_EQ(Run({"syntax", "", "ZG12O4AB"}).strOut, " : ZG1204AB\n");
}

TEST_F(Cli, UsageErrorsExitWithTwo) {
    EXPECT_EQ(Run({}).nStatus, 2);
    EXPECT_EQ(Run({"frobnicate"}).nStatus, 2);
    EXPECT_EQ(Run({"syntax", "HR"}).nStatus, 2);
    EXPECT_EQ(Run({"recognize", "--weights", "best", "x.bmp"}).nStatus, 2);
    EXPECT_EQ(Run({"classify"}).nStatus, 2);
    RunResult help = Run({"plates", "--help"});
    EXPECT_EQ(help.nStatus, 0);
    EXPECT_NE(help.strOut.find("--syntax"), std::string::npos);
    // The window never recognises with the initial set; the help says what it is for.
    help = Run({"recognize", "--help"});
    EXPECT_EQ(help.nStatus, 0);
    const std::string strFlowing = std::regex_replace(help.strOut, std::regex("\\s+"), " ");
    EXPECT_NE(strFlowing.find("initial to see what the network answers before training"), std::string::npos)
        << help.strOut;
}

TEST_F(Cli, MissingFilesAndDirectoriesAreSaidToBeMissing) {
    Train();
    const std::string strNone = m_root / "none.bmp", strNowhere = m_root / "nowhere";
    const std::string strFile = m_root / "pictures/c0.bmp";
    const struct {
        std::vector<std::string> args;
        std::string strErr;
    } kCases[] = {
        {{"recognize", strNone}, "velmor-cli: no such file: " + strNone + "\n"},
        {{"plate", strNone}, "velmor-cli: no such file: " + strNone + "\n"},
        {{"plate", strFile, strNone}, "velmor-cli: no such file: " + strNone + "\n"},
        {{"segment", strNone, strNowhere}, "velmor-cli: no such file: " + strNone + "\n"},
        {{"convert", strNowhere}, "velmor-cli: no such directory: " + strNowhere + "\n"},
        {{"classify", strNowhere}, "velmor-cli: no such directory: " + strNowhere + "\n"},
        {{"evaluate", strNowhere}, "velmor-cli: no such directory: " + strNowhere + "\n"},
        {{"plates", strNowhere}, "velmor-cli: no such directory: " + strNowhere + "\n"},
        {{"convert", strFile}, "velmor-cli: not a directory: " + strFile + "\n"},
    };
    for (const auto& c : kCases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.nStatus, 1) << c.args.front();
        EXPECT_EQ(result.strErr, c.strErr);
        EXPECT_EQ(result.strOut, "");
    }
    EXPECT_FALSE(fs::exists(strNowhere));
    const RunResult noWorkDir = RunCli({"-C", strNowhere, "syntax", "HR", "ZG"}, m_scratch);
    EXPECT_EQ(noWorkDir.nStatus, 1);
    EXPECT_EQ(noWorkDir.strErr, "velmor-cli: no such directory: " + strNowhere + "\n");
}

const char* const kCommandNames[] = {"init-weights", "train", "recognize", "plate", "plates", "classify",
                                     "evaluate", "convert", "segment", "syntax", "curve"};

// The tool's help gives each command one line; a command's help names the
// command in its usage line and says what it prints. Qt's own help options
// show nowhere.
TEST_F(Cli, HelpGivesEveryCommandALineAndItsOwnUsage) {
    const RunResult help = Run({"--help"});
    ASSERT_EQ(help.nStatus, 0);
    EXPECT_EQ(help.strOut.find("help-all"), std::string::npos) << help.strOut;
    EXPECT_NE(help.strOut.find("-C WORKDIR"), std::string::npos);
    for (const char* szCommand : kCommandNames) {
        const std::string strName = szCommand;
        std::istringstream lines(help.strOut);
        int nLines = 0;
        for (std::string strLine; std::getline(lines, strLine);)
            if (std::regex_match(strLine, std::regex("  " + strName + " +[a-z].{20,}"))) ++nLines;
        EXPECT_EQ(nLines, 1) << strName << " has no line of its own:\n" << help.strOut;
        const RunResult own = Run({szCommand, "--help"});
        EXPECT_EQ(own.nStatus, 0);
        EXPECT_TRUE(std::regex_search(own.strOut, std::regex("^usage: velmor-cli \\[-C WORKDIR\\] " + strName + "[ \n]")))
            << own.strOut;
        EXPECT_NE(own.strOut.find("Prints"), std::string::npos) << own.strOut;
        EXPECT_EQ(own.strOut.find("help-all"), std::string::npos) << own.strOut;
    }
    EXPECT_EQ(Run({"--help-all"}).nStatus, 2);
    // A usage error shows the command's own usage line.
    const RunResult wrong = Run({"train", "--bogus"});
    EXPECT_EQ(wrong.nStatus, 2);
    EXPECT_NE(wrong.strErr.find("usage: velmor-cli [-C WORKDIR] train [--mlp2]"), std::string::npos) << wrong.strErr;
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.nStatus, 0);
    EXPECT_TRUE(std::regex_match(version.strOut, std::regex("velmor-cli [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << version.strOut;
}

// A run that would replace a trained network, or the weights it grew from,
// says so before it starts; a first run has nothing to say.
TEST_F(Cli, TrainAndInitWeightsSayWhatTheyReplace) {
    const RunResult first = Run({"init-weights", "--seed", "7"});
    ASSERT_EQ(first.nStatus, 0);
    EXPECT_EQ(first.strErr, "");
    const RunResult firstTraining = Run({"train", "--epochs", "20"});
    ASSERT_EQ(firstTraining.nStatus, 0);
    EXPECT_EQ(firstTraining.strErr, "");
    const RunResult again = Run({"train", "--epochs", "20"});
    ASSERT_EQ(again.nStatus, 0);
    EXPECT_EQ(again.strErr, "velmor-cli: this run replaces the trained network in trained_w12f.mlp and trained_w23f.mlp\n");
    const RunResult reinitialised = Run({"init-weights", "--seed", "8", "--force"});
    ASSERT_EQ(reinitialised.nStatus, 0);
    EXPECT_EQ(reinitialised.strErr, "velmor-cli: replacing the initial weights w12f.mlp and w23f.mlp; the trained "
                                    "network stays until train replaces it\n");
}

// What the tool writes on standard error when that is a terminal: it runs on
// a pseudo-terminal, its standard output to /dev/null.
std::string StandardErrorAtTerminal(const std::vector<std::string>& args) {
    const int nMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (nMaster < 0 || grantpt(nMaster) != 0 || unlockpt(nMaster) != 0) return "no pseudo-terminal";
    const std::string strTerminal = ptsname(nMaster);
    std::vector<std::string> argv = {VELMOR_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        const int nTerminal = open(strTerminal.c_str(), O_RDWR);
        const int nNull = open("/dev/null", O_WRONLY);
        dup2(nTerminal, STDERR_FILENO);
        dup2(nNull, STDOUT_FILENO);
        std::vector<char*> pointers;
        for (std::string& strArg : argv) pointers.push_back(strArg.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    std::string strGot;
    char buffer[4096];
    for (ssize_t n; (n = read(nMaster, buffer, sizeof buffer)) > 0;) strGot.append(buffer, static_cast<size_t>(n));
    close(nMaster);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return strGot;
}

TEST_F(Cli, LongCommandsCountTheirWorkAtATerminalOnly) {
    Train();
    const struct {
        std::vector<std::string> args;
        std::string strFinal;
    } kCases[] = {
        {{"plates", m_root / "plates"}, "3 of 3 pictures"},
        {{"classify", m_root / "pictures"}, "4 of 4 pictures"},
        {{"evaluate", Work("data")}, "114 of 114 samples"},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> args = {"-C", m_work.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string strTerminal = StandardErrorAtTerminal(args);
        EXPECT_NE(strTerminal.find("\r" + c.strFinal), std::string::npos) << c.args.front() << ": " << strTerminal;
        // The line is taken away before the results come.
        EXPECT_NE(strTerminal.find("\r\033[K"), std::string::npos) << c.args.front();
        EXPECT_EQ(Run(c.args).strErr, "") << c.args.front() << " counts into a file";
    }
}

TEST_F(Cli, ConvertWritesPatternFiles) {
    RunResult result = Run({"convert", (m_root / "pictures")});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(ReadFile(Work("konverzija/c27.txt")), PatternText(ClassMask(27, 0)));

    // A pattern file that cannot be written is named; the others are written.
    fs::remove(Work("konverzija/c13.txt"));
    fs::create_directory(Work("konverzija/c13.txt"));
    fs::remove(Work("konverzija/c27.txt"));
    result = Run({"convert", (m_root / "pictures")});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "Nije uspjelo otvaranje datoteke!\n" + Work("konverzija/c13.txt") + "\n");
    EXPECT_EQ(ReadFile(Work("konverzija/c27.txt")), PatternText(ClassMask(27, 0)));
}

}  // namespace

// The bundled demo's trained network is what a new user meets first: it must
// read every demo plate exactly, as its generator meant them.
TEST(ShippedDemo, ReadsEveryDemoPlateExactlyWithTheSyntaxCheck) {
    TempDir root, scratch;
    const fs::path work = root.Path() / "demo";
    fs::copy(VELMOR_DEMO_DIR, work, fs::copy_options::recursive);
    const RunResult plates = RunCli({"-C", work.string(), "plates", (work / "plates").string(), "--syntax"}, scratch);
    ASSERT_EQ(plates.nStatus, 0) << plates.strErr;
    const std::string strHeader = "Rezultati raspoznavanja tablica\n\nnaziv direktorija : oznaka drzave : registracija\n";
    ASSERT_EQ(plates.strOut.rfind(strHeader, 0), 0u) << plates.strOut;
    EXPECT_EQ(plates.strOut.substr(strHeader.size()), ReadFile((work / "plates/expected.txt").string()));
}

// The demo's photos are a new user's first plate photos: the shipped network
// reads each as its generator drew it, printed as expected.txt lists them.
TEST(ShippedDemo, ReadsTheDemoPhotosWithTheSyntaxCheck) {
    TempDir root, scratch;
    const fs::path work = root.Path() / "demo";
    fs::copy(VELMOR_DEMO_DIR, work, fs::copy_options::recursive);
    const RunResult read = RunCli({"-C", work.string(), "plate", "--syntax", (work / "photos").string()}, scratch);
    ASSERT_EQ(read.nStatus, 0) << read.strErr;
    // Each line "FILE: CODE : REG"; expected.txt has "NAME : CODE : REG".
    std::istringstream expected(ReadFile((work / "photos/expected.txt").string()));
    std::string strWant;
    for (std::string strLine; std::getline(expected, strLine);)
        strWant += (work / "photos").string() + "/" + strLine.replace(strLine.find(" : "), 3, ": ") + "\n";
    EXPECT_EQ(read.strOut, strWant);
}

// The training curve drawn headless from the demo's logs, for both networks.
TEST(CurveCommand, DrawsPngAndSvgFromTheDemoLogs) {
    TempDir work, scratch;
    for (const char* szLog : {"sr_gr.txt", "test_err.txt", "sr_grMLP2.txt", "test_errMLP2.txt"})
        fs::copy_file(fs::path(VELMOR_DEMO_DIR) / szLog, work.Path() / szLog);
    const RunResult png = RunCli({"-C", work.Path().string(), "curve", work / "mlp.png"}, scratch);
    ASSERT_EQ(png.nStatus, 0) << png.strErr;
    const QImage image = QImage::fromData(QByteArray::fromStdString(ReadFile(work / "mlp.png")), "PNG");
    EXPECT_EQ(image.size(), QSize(800, 500));

    const RunResult svg = RunCli({"-C", work.Path().string(), "curve", "--mlp2", work / "mlp2.svg"}, scratch);
    ASSERT_EQ(svg.nStatus, 0) << svg.strErr;
    const std::string strSvg = ReadFile(work / "mlp2.svg");
    QSvgRenderer renderer(QByteArray::fromStdString(strSvg));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 800, 500));
    EXPECT_NE(strSvg.find("Krivulja ucenja MLP2"), std::string::npos);
}

TEST(CurveCommand, FailsClearlyWithoutLogsOrWithAnotherPictureKind) {
    TempDir work, scratch;
    fs::copy_file(fs::path(VELMOR_DEMO_DIR) / "sr_gr.txt", work.Path() / "sr_gr.txt");
    const RunResult missing = RunCli({"-C", work.Path().string(), "curve", work / "mlp.png"}, scratch);
    EXPECT_EQ(missing.nStatus, 1);
    EXPECT_NE(missing.strErr.find("cannot open the training log " + (work / "test_err.txt")), std::string::npos)
        << missing.strErr;
    const RunResult mlp2 = RunCli({"-C", work.Path().string(), "curve", "--mlp2", work / "mlp2.svg"}, scratch);
    EXPECT_EQ(mlp2.nStatus, 1);
    EXPECT_NE(mlp2.strErr.find("cannot open the training log " + (work / "sr_grMLP2.txt")), std::string::npos)
        << mlp2.strErr;
    WriteFile(work / "test_err.txt", "");
    const RunResult empty = RunCli({"-C", work.Path().string(), "curve", work / "mlp.png"}, scratch);
    EXPECT_EQ(empty.nStatus, 1);
    EXPECT_NE(empty.strErr.find((work / "test_err.txt") + " is not a training log"), std::string::npos);
    for (const char* szName : {"mlp.png", "mlp2.svg"}) EXPECT_FALSE(fs::exists(work / szName)) << szName;

    EXPECT_EQ(RunCli({"-C", work.Path().string(), "curve", work / "mlp.jpg"}, scratch).nStatus, 2);
    EXPECT_EQ(RunCli({"-C", work.Path().string(), "curve"}, scratch).nStatus, 2);
}

// A working directory holding the shipped network only: plate PICTURE writes nothing.
fs::path ShippedNetwork(const TempDir& root) {
    const fs::path work = root.Path() / "work";
    fs::create_directories(work);
    for (const char* szFile : {"mlp_s", "mlp2_s.txt", "trained_w12f.mlp", "trained_w23f.mlp"})
        fs::copy_file(fs::path(VELMOR_DEMO_DIR) / szFile, work / szFile);
    return work;
}

TEST(PlatePicture, SegmentWritesAPlateDirectoryThatPlateReadsAsThePictureItself) {
    TempDir root, scratch;
    const fs::path work = ShippedNetwork(root);
    const std::string strPicture = std::string(VELMOR_CUTTER_FIXTURES) + "/hr-vu2277o.bmp";
    const fs::path out = root.Path() / "cut";
    const RunResult segment = RunCli({"segment", strPicture, out.string()}, scratch);
    ASSERT_EQ(segment.nStatus, 0) << segment.strErr;
    for (const char* szName : {"d1.bmp", "d2.bmp", "1.bmp", "7.bmp"}) EXPECT_TRUE(fs::is_regular_file(out / szName)) << szName;
    EXPECT_FALSE(fs::exists(out / "d3.bmp"));
    EXPECT_FALSE(fs::exists(out / "8.bmp"));

    const RunResult fromPicture = RunCli({"-C", work.string(), "plate", strPicture, "--syntax"}, scratch);
    const RunResult fromDirectory = RunCli({"-C", work.string(), "plate", out.string(), "--syntax"}, scratch);
    ASSERT_EQ(fromPicture.nStatus, 0) << fromPicture.strErr;
    EXPECT_EQ(fromPicture.strOut, fromDirectory.strOut);
    EXPECT_EQ(fromPicture.strOut, "HR : VU2277O\n");

    // Pictures of another plate would mix with this one's.
    const RunResult again = RunCli({"segment", strPicture, out.string()}, scratch);
    EXPECT_EQ(again.nStatus, 1);
    EXPECT_NE(again.strErr.find("already holds .bmp pictures"), std::string::npos) << again.strErr;
}

TEST(PlatePicture, SegmentSplitsCharactersRunTogetherWithTheWorkingDirectorysNetwork) {
    TempDir root, scratch;
    const fs::path work = ShippedNetwork(root);
    const std::string strPicture = std::string(VELMOR_CUTTER_FIXTURES) + "/hr-kt5890h.jpg";
    const RunResult alone = RunCli({"segment", strPicture, (root.Path() / "alone").string()}, scratch);
    ASSERT_EQ(alone.nStatus, 0) << alone.strErr;
    EXPECT_EQ(alone.strOut, "2 country code and 6 registration characters\n");
    const RunResult read = RunCli({"-C", work.string(), "segment", strPicture, (root.Path() / "read").string()}, scratch);
    ASSERT_EQ(read.nStatus, 0) << read.strErr;
    EXPECT_EQ(read.strOut, "2 country code and 7 registration characters\n");
    EXPECT_TRUE(fs::is_regular_file(root.Path() / "read" / "7.bmp"));
    const RunResult plate = RunCli({"-C", work.string(), "plate", strPicture, "--syntax"}, scratch);
    ASSERT_EQ(plate.nStatus, 0) << plate.strErr;
    EXPECT_EQ(plate.strOut, "HR : KT5890H\n");
}

// The picture shows the registration's groups (G NG 305), which a plate
// directory does not: with the syntax check the zero the network reads as O
// follows the digits of its group.
TEST(PlatePicture, SyntaxCheckMakesLookAlikesFollowTheirGroup) {
    TempDir root, scratch;
    const fs::path work = ShippedNetwork(root);
    const std::string strPicture = std::string(VELMOR_CUTTER_FIXTURES) + "/d-gng305.jpg";
    const RunResult raw = RunCli({"-C", work.string(), "plate", strPicture}, scratch);
    ASSERT_EQ(raw.nStatus, 0) << raw.strErr;
    EXPECT_EQ(raw.strOut, "D : GNG3O5\n");
    const RunResult checked = RunCli({"-C", work.string(), "plate", strPicture, "--syntax"}, scratch);
    EXPECT_EQ(checked.strOut, "D : GNG305\n");
    const fs::path out = root.Path() / "cut";
    ASSERT_EQ(RunCli({"-C", work.string(), "segment", strPicture, out.string()}, scratch).nStatus, 0);
    const RunResult directory = RunCli({"-C", work.string(), "plate", out.string(), "--syntax"}, scratch);
    EXPECT_EQ(directory.strOut, "D : GNG3O5\n");
}

// Many pictures, or a directory of them, are read in turn, one result each,
// named by file; --json gives one document per picture and a picture
// without a plate says so under its name and fails the run.
TEST(PlatePicture, ReadsManyPicturesEachUnderItsName) {
    TempDir root, scratch;
    const fs::path work = ShippedNetwork(root);
    const fs::path photos = root.Path() / "photos";
    fs::create_directories(photos);
    fs::copy_file(std::string(VELMOR_CUTTER_FIXTURES) + "/hr-kt5890h.jpg", photos / "a.jpg");
    fs::copy_file(std::string(VELMOR_CUTTER_FIXTURES) + "/d-gng305.jpg", photos / "b.jpg");
    const std::string a = (photos / "a.jpg").string(), b = (photos / "b.jpg").string();

    const RunResult listed = RunCli({"-C", work.string(), "plate", "--syntax", a, b}, scratch);
    EXPECT_EQ(listed.nStatus, 0) << listed.strErr;
    EXPECT_EQ(listed.strOut, a + ": HR : KT5890H\n" + b + ": D : GNG305\n");
    const RunResult directory = RunCli({"-C", work.string(), "plate", "--syntax", photos.string()}, scratch);
    EXPECT_EQ(directory.strOut, listed.strOut);

    const RunResult json = RunCli({"-C", work.string(), "plate", "--syntax", "--json", "--candidates", "2", a}, scratch);
    EXPECT_EQ(json.nStatus, 0) << json.strErr;
    EXPECT_EQ(json.strOut.rfind("{\"file\": \"" + a + "\", \"time_ms\": ", 0), 0u) << json.strOut;
    EXPECT_NE(json.strOut.find("\"code\": \"HR\", \"registration\": \"KT5890H\""), std::string::npos) << json.strOut;
    EXPECT_NE(json.strOut.find("\"candidates\": [{\"registration\": "), std::string::npos) << json.strOut;
    EXPECT_EQ(std::count(json.strOut.begin(), json.strOut.end(), '\n'), 1);

    const std::string strBlank = (root.Path() / "blank.bmp").string();
    WriteBmp24(strBlank, 200, 60, std::vector<std::uint32_t>(200 * 60, 0x00FFFFFF));
    const RunResult mixed = RunCli({"-C", work.string(), "plate", "--syntax", strBlank, a}, scratch);
    EXPECT_EQ(mixed.nStatus, 1);
    EXPECT_EQ(mixed.strOut, a + ": HR : KT5890H\n");
    EXPECT_EQ(mixed.strErr, strBlank + ": Na slici nije pronadjena registarska tablica!\n");

    for (const char* szCount : {"0", "101", "many"})
        EXPECT_EQ(RunCli({"-C", work.string(), "plate", "--candidates", szCount, a}, scratch).nStatus, 2) << szCount;
}

TEST(PlatePicture, PicturesWithoutAPlateFailWithAClearMessage) {
    TempDir root, scratch;
    const fs::path work = ShippedNetwork(root);
    const std::string strBlank = (root.Path() / "blank.bmp").string();
    WriteBmp24(strBlank, 200, 60, std::vector<std::uint32_t>(200 * 60, 0x00FFFFFF));
    const std::string strText = (root.Path() / "notes.txt").string();
    WriteFile(strText, "not a picture");

    const RunResult plate = RunCli({"-C", work.string(), "plate", strBlank}, scratch);
    EXPECT_EQ(plate.nStatus, 1);
    EXPECT_EQ(plate.strOut, "");
    EXPECT_EQ(plate.strErr, "Na slici nije pronadjena registarska tablica!\n");
    const RunResult text = RunCli({"-C", work.string(), "plate", strText}, scratch);
    EXPECT_EQ(text.nStatus, 1);
    EXPECT_EQ(text.strErr, "Datoteka ne sadrzi sliku koja se moze procitati!\n");

    const RunResult segment = RunCli({"segment", strBlank, (root.Path() / "out").string()}, scratch);
    EXPECT_EQ(segment.nStatus, 1);
    EXPECT_NE(segment.strErr.find("no plate found in"), std::string::npos) << segment.strErr;
    EXPECT_FALSE(fs::exists(root.Path() / "out"));
    const RunResult notPicture = RunCli({"segment", strText, (root.Path() / "out").string()}, scratch);
    EXPECT_EQ(notPicture.nStatus, 1);
    EXPECT_NE(notPicture.strErr.find("cannot be read as a picture"), std::string::npos) << notPicture.strErr;
}

// The files of a directory by name, with their bytes.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

struct FormatCase {
    const char* name;
    const char* format;  // Qt's name of the format, and the file suffix
};

void PrintTo(const FormatCase& c, std::ostream* pOut) { *pOut << c.name; }

class PlatePictureFormat : public ::testing::TestWithParam<FormatCase> {};

// A plate picture in any lossless format Qt reads is cut and read exactly as
// the same pixels saved as BMP.
TEST_P(PlatePictureFormat, IsReadAsTheSamePictureSavedAsBmp) {
    const FormatCase& c = GetParam();
    if (!QImageReader::supportedImageFormats().contains(c.format) || !QImageWriter::supportedImageFormats().contains(c.format))
        GTEST_SKIP() << "no Qt plugin for " << c.format;
    TempDir root, scratch;
    const fs::path work = ShippedNetwork(root);
    // Characters run together here: the network's splitting sees the pixels too.
    const QImage picture = QImage(QString::fromStdString(std::string(VELMOR_CUTTER_FIXTURES) + "/hr-kt5890h.jpg"))
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const std::string strBmp = (root.Path() / "plate.bmp").string();
    const std::string strOther = (root.Path() / (std::string("plate.") + c.format)).string();
    ASSERT_TRUE(picture.save(QString::fromStdString(strBmp), "BMP"));
    QImageWriter writer(QString::fromStdString(strOther), c.format);
    writer.setQuality(100);  // WebP is lossless at full quality
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();

    for (const char* szSyntax : {"--syntax", ""}) {
        std::vector<std::string> args = {"-C", work.string(), "plate", strBmp};
        if (*szSyntax) args.push_back(szSyntax);
        const RunResult fromBmp = RunCli(args, scratch);
        args[3] = strOther;
        const RunResult fromOther = RunCli(args, scratch);
        ASSERT_EQ(fromBmp.nStatus, 0) << fromBmp.strErr;
        EXPECT_EQ(fromOther.nStatus, 0) << fromOther.strErr;
        EXPECT_EQ(fromOther.strOut, fromBmp.strOut) << szSyntax;
    }
    for (const bool bNetwork : {true, false}) {
        const std::string strWork = bNetwork ? work.string() : scratch.Path().string();
        const fs::path bmpOut = root.Path() / (bNetwork ? "bmp-read" : "bmp-alone");
        const fs::path otherOut = root.Path() / (bNetwork ? "other-read" : "other-alone");
        const RunResult fromBmp = RunCli({"-C", strWork, "segment", strBmp, bmpOut.string()}, scratch);
        const RunResult fromOther = RunCli({"-C", strWork, "segment", strOther, otherOut.string()}, scratch);
        ASSERT_EQ(fromBmp.nStatus, 0) << fromBmp.strErr;
        EXPECT_EQ(fromOther.nStatus, 0) << fromOther.strErr;
        EXPECT_EQ(fromOther.strOut, fromBmp.strOut);
        EXPECT_EQ(FilesIn(otherOut), FilesIn(bmpOut)) << (bNetwork ? "with" : "without") << " the network";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PlatePictureFormat,
                         ::testing::Values(FormatCase{"Png", "png"}, FormatCase{"Ppm", "ppm"},
                                           FormatCase{"Tiff", "tiff"}, FormatCase{"WebP", "webp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Writes and runs that hold: kills, locks, special files, full outputs ----

namespace {

// The contents of the named files of dir.
std::map<std::string, std::string> PairFiles(const fs::path& dir, const std::vector<std::string>& names) {
    std::map<std::string, std::string> files;
    for (const std::string& strName : names) files[strName] = ReadFile((dir / strName).string());
    return files;
}

// Names a commit leaves beside a pair while it runs: old contents kept aside
// and the record.
std::vector<std::string> CommitLeftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string strName = entry.path().filename().string();
        if (strName.find(".old-") != std::string::npos || strName.ends_with(".commit")) names.push_back(strName);
    }
    return names;
}

struct KillCase {
    const char* name;
    const char* step;
    bool bTrain;  ///< the trained pair by train, else the initial pair by init-weights
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledCommit : public Cli, public ::testing::WithParamInterface<KillCase> {};

// A run killed between writing the record of its new pair and the pair's last
// rename leaves a mixed pair on disk only until the next command that reads
// the set: that one completes the commit first, so it reads (and leaves)
// exactly the pair an uninterrupted run writes.
TEST_P(KilledCommit, TheNextReaderCompletesThePair) {
    const KillCase& c = GetParam();
    Train();
    const std::vector<std::string> names = c.bTrain ? std::vector<std::string>{"trained_w12f.mlp", "trained_w23f.mlp"}
                                                    : std::vector<std::string>{"w12f.mlp", "w23f.mlp"};
    const std::vector<std::string> args = c.bTrain ? std::vector<std::string>{"train", "--epochs", "20", "--rate", "0.5"}
                                                   : std::vector<std::string>{"init-weights", "--seed", "8", "--force"};
    // What the run writes when nothing stops it, on a copy.
    TempDir copy;
    fs::copy(m_work, copy.Path(), fs::copy_options::recursive);
    std::vector<std::string> copyArgs{"-C", copy.Path().string()};
    copyArgs.insert(copyArgs.end(), args.begin(), args.end());
    ASSERT_EQ(RunCli(copyArgs, m_scratch).nStatus, 0);
    const auto expected = PairFiles(copy.Path(), names);
    ASSERT_NE(expected, PairFiles(m_work, names));

    const RunResult killed = Run(args, std::string("VELMOR_TEST_KILL_AT=") + c.step + " ");
    EXPECT_EQ(killed.nStatus, 128 + SIGKILL);  // as the shell reports the signal
    ASSERT_TRUE(fs::exists(Work(names[0] + ".commit")));
    const RunResult reader = c.bTrain ? Run({"plate", (m_root / "plates/p1")})
                                      : Run({"recognize", "--weights", "initial", (m_root / "pictures/c13.bmp")});
    EXPECT_EQ(reader.nStatus, 0) << reader.strErr;
    EXPECT_EQ(PairFiles(m_work, names), expected);
    EXPECT_EQ(CommitLeftovers(m_work), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledCommit, ::testing::Values(
    KillCase{"TrainAtTheRecord", "commit-record", true},
    KillCase{"TrainBetweenTheRenames", "first-rename", true},
    KillCase{"InitWeightsAtTheRecord", "commit-record", false},
    KillCase{"InitWeightsBetweenTheRenames", "first-rename", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A lock file that cannot be locked stops every command that needs it, with
// a message naming it: none runs unlocked.
TEST_F(Cli, ALockThatCannotBeTakenStopsTheCommand) {
    Train();
    WriteFile(Work("klasifikacija/pictures.txt"), "earlier report\n");
    for (const char* szKind : {"dangling link", "directory"}) {
        fs::remove_all(Work("velmor_lock"));
        if (std::string(szKind) == "dangling link")
            fs::create_symlink(m_root.Path() / "gone/velmor_lock", Work("velmor_lock"));
        else
            fs::create_directory(Work("velmor_lock"));
        for (const std::vector<std::string>& args : {std::vector<std::string>{"classify", (m_root / "pictures")},
                                                     std::vector<std::string>{"plate", (m_root / "plates/p1")}}) {
            const RunResult result = Run(args);
            EXPECT_EQ(result.nStatus, 1) << szKind << " " << args[0];
            EXPECT_NE(result.strErr.find("velmor_lock ne moze se zakljucati"), std::string::npos)
                << szKind << " " << args[0] << ": " << result.strErr;
            EXPECT_EQ(result.strOut, "") << szKind << " " << args[0];
        }
        EXPECT_EQ(ReadFile(Work("klasifikacija/pictures.txt")), "earlier report\n") << szKind;
        EXPECT_FALSE(fs::exists(Work("pixel_values.txt"))) << szKind;
    }
}

struct SpecialFileCase {
    const char* name;
    const char* file;
    bool bFifo;  ///< a pipe whose reader never reads, else a link to /dev/null
    std::vector<std::string> args;
    std::vector<std::string> unchanged;  ///< files the refused command must not have touched
};
void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

class SpecialFile : public Cli, public ::testing::WithParamInterface<SpecialFileCase> {};

// A device or a pipe where a weight, report or working file belongs is
// refused at once, named, before anything else is written; nothing waits.
TEST_P(SpecialFile, IsRefusedBeforeAnythingIsWritten) {
    const SpecialFileCase& c = GetParam();
    Train();
    WriteFile(Work("klasifikacija/pictures.txt"), "earlier report\n");
    std::map<std::string, std::string> before;
    for (const std::string& strName : c.unchanged) before[strName] = ReadFile(Work(strName));
    fs::remove(Work(c.file));
    int nReader = -1;
    if (c.bFifo) {
        ASSERT_EQ(mkfifo(Work(c.file).c_str(), 0644), 0);
        nReader = open(Work(c.file).c_str(), O_RDONLY | O_NONBLOCK);  // holds the pipe open, never reads
        ASSERT_GE(nReader, 0);
    } else {
        fs::create_symlink("/dev/null", Work(c.file));
    }
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
        if (arg == "PICTURES") arg = m_root / "pictures";
    const RunResult result = Run(args, "timeout 20 ");
    if (nReader >= 0) close(nReader);
    EXPECT_EQ(result.nStatus, 1) << result.strErr;
    EXPECT_NE(result.strErr.find("u nju se ne pise:\n" + Work(c.file)), std::string::npos) << result.strErr;
    EXPECT_EQ(result.strOut, "");
    for (const std::string& strName : c.unchanged) EXPECT_EQ(ReadFile(Work(strName)), before[strName]) << strName;
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecialFile, ::testing::Values(
    SpecialFileCase{"TrainedHiddenLayerIsDevNull", "trained_w12f.mlp", false, {"train", "--epochs", "20"},
                    {"trained_w23f.mlp", "sr_gr.txt", "test_err.txt"}},
    SpecialFileCase{"TrainedHiddenLayerIsAPipe", "trained_w12f.mlp", true, {"train", "--epochs", "20"},
                    {"trained_w23f.mlp", "sr_gr.txt", "test_err.txt"}},
    SpecialFileCase{"InitialHiddenLayerIsAPipe", "w12f.mlp", true, {"init-weights", "--force"}, {"w23f.mlp"}},
    SpecialFileCase{"PatternFileIsDevNull", "pixel_values.txt", false, {"classify", "PICTURES"},
                    {"klasifikacija/pictures.txt"}},
    SpecialFileCase{"PatternFileIsAPipe", "pixel_values.txt", true, {"classify", "PICTURES"},
                    {"klasifikacija/pictures.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A result that cannot reach standard output fails the command.
TEST_F(Cli, StandardOutputThatCannotBeWrittenFailsTheCommand) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Train();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"syntax", "HR", "ZG1234AB"}, std::vector<std::string>{"plate", (m_root / "plates/p1")},
          std::vector<std::string>{"recognize", (m_root / "pictures/c13.bmp")},
          std::vector<std::string>{"evaluate", (m_root / "pictures")}}) {
        std::string command = Quote(VELMOR_CLI_PATH) + " -C " + Quote(m_work.string());
        for (const std::string& a : args) {
            command += ' ';
            command += Quote(a);
        }
        command += " >/dev/full 2>" + Quote(m_scratch / "stderr.txt");
        const int nRaw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(nRaw) && WEXITSTATUS(nRaw) == 1) << args[0];
        EXPECT_NE(ReadFile(m_scratch / "stderr.txt").find("standard output could not be written: No space left on device"),
                  std::string::npos)
            << args[0] << ": " << ReadFile(m_scratch / "stderr.txt");
    }
}

// A damaged picture is left out of its plate, and the batch says which: exit
// 1, the picture named on standard error, the report still written and
// printed as the run computed it.
TEST_F(Cli, PlatesNamePicturesTheyPassedOver) {
    Train();
    const std::string strWhole = ReadFile(m_root / "plates/p1/2.bmp");
    WriteFile(m_root / "plates/p1/2.bmp", strWhole.substr(0, 500));
    const RunResult result = Run({"plates", (m_root / "plates")});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "Slike koje se nisu mogle ucitati preskocene su:\n" + (m_root / "plates/p1/2.bmp") + "\n");
    EXPECT_EQ(result.strOut, Cp1250ToUtf8(ReadFile(Work("klasif_tablica.txt"))));
    EXPECT_NE(result.strOut.find("\np1 : "), std::string::npos);
    const RunResult plate = Run({"plate", (m_root / "plates/p1")});
    EXPECT_EQ(plate.nStatus, 1);
    EXPECT_NE(plate.strErr.find(m_root / "plates/p1/2.bmp"), std::string::npos) << plate.strErr;
}

// Two plates runs on one working directory take turns, and each prints what
// it computed, not what the other wrote into the shared report.
TEST_F(Cli, PlatesRunsTakeTurnsAndPrintTheirOwnResults) {
    Train();
    fs::create_directories(m_root.Path() / "other/q1");
    WriteBmp24(m_root / "other/q1/1.bmp", 20, 32, PixelsFromMask(ClassMask(5, 0)));
    std::map<std::string, std::string> alone;
    for (const char* szDir : {"plates", "other"}) {
        const RunResult result = Run({"plates", (m_root / szDir)});
        ASSERT_EQ(result.nStatus, 0) << result.strErr;
        alone[szDir] = result.strOut;
    }
    ASSERT_NE(alone["plates"], alone["other"]);
    const auto results =
        RunWhileHeld(m_work, m_scratch, {{"plates", {"plates", m_root / "plates"}}, {"other", {"plates", m_root / "other"}}});
    ASSERT_EQ(results.size(), 2u);
    for (const auto& [strDir, result] : results) {
        EXPECT_EQ(result.nStatus, 0) << strDir;
        EXPECT_EQ(result.strOut, alone[strDir]) << strDir;
    }
}

// segment on a full disk fails naming the file, for the character pictures
// and for the overview alike.
TEST(PlatePicture, SegmentOnAFullDiskFails) {
    TempDir root, scratch;
    const std::string strPicture = std::string(VELMOR_CUTTER_FIXTURES) + "/hr-vu2277o.bmp";
    // 512 bytes take no character picture; 4096 take them but not the overview.
    for (const char* szLimit : {"1", "8"}) {
        const fs::path out = root.Path() / (std::string("cut") + szLimit);
        const std::string strOverview = (root.Path() / (std::string("overview") + szLimit + ".png")).string();
        const RunResult result = RunCli({"segment", strPicture, out.string(), "--overview", strOverview}, scratch,
                                        std::string("trap '' XFSZ; ulimit -f ") + szLimit + "; ");
        EXPECT_EQ(result.nStatus, 1) << szLimit;
        EXPECT_EQ(result.strOut, "") << szLimit;
        const std::string strNamed = std::string(szLimit) == "1" ? (out / "d1.bmp").string() : strOverview;
        EXPECT_EQ(result.strErr, "Nije uspjelo otvaranje datoteke:\n" + strNamed + "\n") << szLimit;
        EXPECT_FALSE(fs::exists(strOverview)) << szLimit;
    }
}

// A tiny JPEG whose header promises 7000 x 7000 pixels is refused, named,
// and nothing is written from it; a header of more than 100 megapixels is
// refused before decoding, as too large.
TEST_F(Cli, PicturesThatPromiseMoreThanTheyHoldAreRefused) {
    Train();
    QImage tiny(32, 16, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && tiny.save(&buffer, "JPEG"));
    // The frame header's height and width.
    const qsizetype nFrame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(nFrame, 0);
    for (int i : {5, 7}) {
        bytes[nFrame + i] = static_cast<char>(7000 >> 8);
        bytes[nFrame + i + 1] = static_cast<char>(7000 & 0xFF);
    }
    const std::string strBomb = m_root / "pictures/bomb.jpg";
    WriteFile(strBomb, bytes.toStdString());
    RunResult result = Run({"recognize", strBomb});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "Please select .BMP or .JPG (.JPEG) file! Other picture formats unsupported!\n" + strBomb + "\n");
    EXPECT_FALSE(fs::exists(Work("pixels_val.txt")));

    std::string strHuge = ReadFile(m_root / "pictures/c13.bmp");
    for (int i = 0; i < 4; ++i) {
        strHuge[18 + i] = static_cast<char>((20000 >> (8 * i)) & 0xFF);
        strHuge[22 + i] = static_cast<char>((6000 >> (8 * i)) & 0xFF);
    }
    WriteFile(m_root / "pictures/huge.bmp", strHuge);
    result = Run({"recognize", (m_root / "pictures/huge.bmp")});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strErr, "Slika je prevelika: vise od 100 megapiksela!\n" + (m_root / "pictures/huge.bmp") + "\n");
}

class TrainSignal : public Cli, public ::testing::WithParamInterface<int> {};

// SIGTERM and SIGHUP stop a run as Ctrl-C does: after the epoch, the trained
// set of before kept, the log ending with the stop; the status tells the signal.
TEST_P(TrainSignal, StopsTheRunAfterItsEpoch) {
    const int nSignal = GetParam();
    ASSERT_EQ(Run({"init-weights", "--seed", "7"}).nStatus, 0);
    for (const char* szName : {"trained_w12f.mlp", "trained_w23f.mlp"}) WriteFile(Work(szName), szName);
    const pid_t pid = StartCli({"-C", m_work.string(), "train", "--epochs", "10000"}, m_scratch / "stdout.txt",
                               m_scratch / "stderr.txt");
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 3000 && ReadFile(Work("sr_gr.txt")).size() < 200; ++i) usleep(10000);
    ASSERT_EQ(kill(pid, nSignal), 0);
    EXPECT_EQ(WaitForCli(pid), 128 + nSignal);
    for (const char* szName : {"trained_w12f.mlp", "trained_w23f.mlp"}) EXPECT_EQ(ReadFile(Work(szName)), szName);
    EXPECT_NE(ReadFile(Work("sr_gr.txt")).find("\n\nTreniranje prekinuto nakon "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, TrainSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Term" : "HangUp"); });

// In an immutable working directory the pair can only be written in place; a
// disk too full for the second file must leave the first one untouched too.
TEST_F(Cli, InPlacePairOnAFullDiskKeepsBothOldFiles) {
    // 2 inputs and 40 hidden nodes: the hidden layer fits in 2 KiB, the output
    // layer does not, and has to grow there from a short old file.
    WriteFile(Work("mlp_s"), "#3\n2\n40\n38\n");
    Train();
    WriteFile(Work("trained_w23f.mlp"), "0.5\n");
    const std::vector<std::string> names{"trained_w12f.mlp", "trained_w23f.mlp"};
    const auto before = PairFiles(m_work, names);
    ASSERT_LT(before.at("trained_w12f.mlp").size(), 2048u);
    if (std::system(("chattr +i " + Quote(m_work.string()) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot make an immutable directory here";
    const RunResult result = Run({"train", "--epochs", "20", "--rate", "0.5"}, "trap '' XFSZ; ulimit -f 4;");
    std::system(("chattr -i " + Quote(m_work.string())).c_str());
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("Nije uspjelo otvaranje datoteke:\n" + Work("trained_w23f.mlp")), std::string::npos)
        << result.strErr;
    EXPECT_EQ(PairFiles(m_work, names), before);
}

}  // namespace
