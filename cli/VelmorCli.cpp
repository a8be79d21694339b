// velmor-cli: the commands of the main window for scripts and for machines
// without a display. Every command runs the window's own code (CVelmorDlg)
// on a panel of control states kept in memory; message boxes go to standard
// error, results to standard output.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImageReader>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include "AnyFormatPicture.h"
#include "Cp1250.h"
#include "CurveCommand.h"
#include "CurvePlot.h"
#include "DialogTemplate.h"
#include "DirectoryListing.h"
#include "EnBitmap.h"
#include "Evaluation.h"
#include "InitialWeights.h"
#include "Messages.h"
#include "NativeArguments.h"
#include "PhotoOutput.h"
#include "PlatePicture.h"
#include "PlateSyntax.h"
#include "ReplacingFile.h"
#include "TextItems.h"
#include "TrainingParameters.h"
#include "VelmorDlg.h"

namespace {

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2, kInterrupted = 130 };

// The reason of the first failed write to standard output, kept for the end.
int g_nStdoutError = 0;

void PrintTo(std::FILE* pStream, const std::string& strCp1250) {
    std::string text = Cp1250ToUtf8(strCp1250);
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fputs(text.c_str(), pStream);
    if (std::fflush(pStream) != 0 && pStream == stdout && g_nStdoutError == 0) g_nStdoutError = errno;
}

// A result that did not reach standard output (a full disk, /dev/full, a
// closed pipe) is a failed command, whatever was computed.
int FinishStandardOutput(int nExit) {
    int nError = g_nStdoutError;
    if (std::fflush(stdout) != 0 && nError == 0) nError = errno;
    const bool bFailed = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 && nError == 0) nError = errno;
    if (!bFailed && nError == 0) return nExit;
    std::fprintf(stderr, "velmor-cli: standard output could not be written: %s\n",
                 ReadErrorText(nError ? nError : EIO).c_str());
    return nExit == kSuccess ? kFailure : nExit;
}

/// Prompts of a command-line run: every message box goes to standard error
/// as it appears (or is kept, while a command's result is being captured);
/// file dialogs and the parameters dialog are answered from the arguments.
class CliPrompts : public Prompts {
public:
    void Message(const std::string& strText) override {
        ++m_nMessages;
        if (m_bCapture)
            m_captured.push_back(strText);
        else
            PrintTo(stderr, strText);
    }
    void MessageAboutFile(const std::string& strText, const std::string& strPath) override {
        Message(strText + "\n" + Utf8ToCp1250(strPath));
    }
    bool Ask(const std::string&) override { return false; }  // the window's questions; none come here
    std::optional<std::string> OpenFile(const FileDialogRequest&) override { return m_fileAnswer; }
    bool EditTrainingParameters(TrainingParameters& params) override {
        params = m_parameters;
        return true;
    }

    int MessageCount() const { return m_nMessages; }

    /// Keeps the messages of fn instead of printing them, and returns them.
    std::vector<std::string> Capture(const std::function<void()>& fn) {
        m_bCapture = true;
        m_captured.clear();
        fn();
        m_bCapture = false;
        return std::move(m_captured);
    }

    std::optional<std::string> m_fileAnswer;
    TrainingParameters m_parameters;

private:
    bool m_bCapture = false;
    int m_nMessages = 0;
    std::vector<std::string> m_captured;
};

/// A count of the items a long command has read, on standard error, redrawn
/// in place at most ten times a second; only at a terminal, so that logs and
/// pipes get none of it.
class ProgressCount {
public:
    ProgressCount(const char* szItems, long nTotal)
        : m_szItems(szItems), m_nTotal(nTotal), m_bTerminal(isatty(STDERR_FILENO) != 0) {}
    ~ProgressCount() { Clear(); }
    ProgressCount(const ProgressCount&) = delete;
    ProgressCount& operator=(const ProgressCount&) = delete;

    void Step() {
        ++m_nDone;
        if (!m_bTerminal) return;
        const auto now = std::chrono::steady_clock::now();
        if (m_bDrawn && m_nDone < m_nTotal && now - m_lastDrawn < std::chrono::milliseconds(100)) return;
        m_lastDrawn = now;
        m_bDrawn = true;
        std::fprintf(stderr, "\r%ld of %ld %s", m_nDone, m_nTotal, m_szItems);
        std::fflush(stderr);
    }
    /// Takes the line away before the command's own output.
    void Clear() {
        if (!m_bDrawn) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_bDrawn = false;
    }

private:
    const char* m_szItems;
    long m_nTotal;
    long m_nDone = 0;
    bool m_bTerminal;
    bool m_bDrawn = false;
    std::chrono::steady_clock::time_point m_lastDrawn;
};

/// The controls kept in memory, telling the command-line tool of every
/// picture a command has shown: the window repaints once per picture.
class CliPanel : public HeadlessPanel {
public:
    void RequestRepaint(const QImage*) override {
        if (m_onPicture) m_onPicture();
    }
    std::function<void()> m_onPicture;
};

/// The window's state on a working directory, with the messages of start-up
/// about the other network kept back: a command uses one network only.
class Session {
public:
    Session(const std::string& strWorkDir, bool bMlp2) : m_dlg(m_panel, m_prompts), m_bMlp2(bMlp2) {
        std::vector<std::string> startup = m_prompts.Capture([&] { m_dlg.OnInitDialog(strWorkDir); });
        // Start-up reports the main network first, then MLP2.
        const CMlp& mine = bMlp2 ? m_dlg.Mlp2() : m_dlg.Mlp();
        if (mine.LayerCount() == 0 && !startup.empty()) {
            const std::string& strMessage = bMlp2 ? startup.back() : startup.front();
            PrintTo(stderr, strMessage);
            m_bUsable = false;
        }
    }

    bool Usable() const { return m_bUsable; }
    CVelmorDlg& Dlg() { return m_dlg; }
    CliPanel& Panel() { return m_panel; }
    CliPrompts& Prompts() { return m_prompts; }
    const NetworkGroup& Group() const { return m_bMlp2 ? kMlp2Group : kMlpGroup; }

    /// Holds the working directory for the rest of the run, waiting for
    /// another process that holds it, with one line saying why. False, after
    /// the window's message naming the lock file, when the lock cannot be
    /// taken at all: the command must not run unlocked.
    [[nodiscard]] bool HoldWorkDir(const std::string& strWorkDir) {
        const WorkDirLock::Result result = m_dlg.HoldWorkDirLock([&] {
            std::fprintf(stderr, "velmor-cli: waiting for another run in %s to finish (it holds %s)\n",
                         strWorkDir.c_str(), WorkDirLock::PathIn(strWorkDir).c_str());
            std::fflush(stderr);
        });
        if (result != WorkDirLock::Result::Unavailable) return true;
        m_prompts.MessageAboutFile(msg::kLockUnavailable, WorkDirLock::PathIn(strWorkDir));
        return false;
    }

    /// Ticks the weight set and initialises the network, as the user would.
    bool Initialise(bool bTrainedSet) {
        const NetworkGroup& group = Group();
        m_panel.SetCheck(bTrainedSet ? group.nTrainedId : group.nRandomId, true);
        m_dlg.OnCommand(group.nInitId);
        return !m_panel.IsControlEnabled(group.nInitId);
    }

private:
    CliPanel m_panel;
    CliPrompts m_prompts;
    CVelmorDlg m_dlg;
    bool m_bMlp2;
    bool m_bUsable = true;
};

// The main network's description and trained weights are all in place.
bool HasTrainedSet(const std::string& strWorkDir) {
    std::error_code ec;
    for (const char* szFile : {"mlp_s", kMlpGroup.szTrainedWeights[0], kMlpGroup.szTrainedWeights[1]})
        if (!std::filesystem::is_regular_file(std::filesystem::path(strWorkDir) / szFile, ec)) return false;
    return true;
}

/// A command of the tool and its help: the usage line is built from its
/// options and arguments.
struct Command {
    const char* szName;
    const char* szArguments;  ///< "DIR", "PICTURE OUTDIR", ... as the usage line shows them
    const char* szSummary;    ///< its line in velmor-cli --help
    const char* szDetails;    ///< what it reads and writes in the working directory, and what it prints
    std::vector<QCommandLineOption> options;
    std::function<int(QCommandLineParser&, const std::string&)> run;
};

// The command being run, once it is known, so that a usage error shows its own usage line.
const Command* g_pCommand = nullptr;

std::string UsageLine(const Command& command) {
    std::string strLine = std::string("usage: velmor-cli [-C WORKDIR] ") + command.szName;
    for (const QCommandLineOption& option : command.options) {
        strLine.append(" [--").append(option.names().front().toStdString());
        if (!option.valueName().isEmpty()) strLine.append(" ").append(option.valueName().toStdString());
        strLine += "]";
    }
    if (*command.szArguments) strLine += std::string(" ") + command.szArguments;
    return strLine;
}

int Usage(const QCommandLineParser&, const QString& strProblem) {
    std::fprintf(stderr, "velmor-cli: %s\n", qPrintable(strProblem));
    if (g_pCommand)
        std::fprintf(stderr, "%s\n(velmor-cli %s --help tells more)\n", UsageLine(*g_pCommand).c_str(),
                     g_pCommand->szName);
    else
        std::fputs("usage: velmor-cli [-C WORKDIR] COMMAND [ARGS]  (velmor-cli --help lists the commands)\n", stderr);
    return kUsage;
}

std::string Native(const QString& s) { return NativeBytes(s); }

bool IsDirectory(const std::string& strPath) {
    std::error_code ec;
    return std::filesystem::is_directory(strPath, ec);
}

// An answer for the file dialog that makes the commands walk strDirectory.
std::string AnyFileIn(const std::string& strDirectory) {
    std::string s = strDirectory;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s + "/";
}

bool Exists(const std::string& strPath) {
    std::error_code ec;
    return std::filesystem::exists(strPath, ec);
}

int NoDirectory(const std::string& strPath) {
    if (Exists(strPath))
        std::fprintf(stderr, "velmor-cli: not a directory: %s\n", strPath.c_str());
    else
        std::fprintf(stderr, "velmor-cli: no such directory: %s\n", strPath.c_str());
    return kFailure;
}

// Said before a picture is tried, so that a mistyped name is not reported as
// a picture of the wrong format.
int NoFile(const std::string& strPath) {
    std::fprintf(stderr, "velmor-cli: no such file: %s\n", strPath.c_str());
    return kFailure;
}

void PrintFile(const std::string& strPath) {
    std::ifstream in = OpenForReading(strPath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::fputs(Cp1250ToUtf8(content.str()).c_str(), stdout);
}


const QCommandLineOption kMlp2Option(QStringLiteral("mlp2"), QStringLiteral("Use the experimental network MLP2."));
const QCommandLineOption kSyntaxOption(QStringLiteral("syntax"), QStringLiteral("Apply the plate syntax check."));

// The pictures a command walking strDir reads, as the window lists them.
long CountPictures(const std::string& strDir) {
    long nCount = 0;
    for (const DirEntry& entry : ListDirectory(strDir, "*.bmp")) nCount += entry.bDirectory ? 0 : 1;
    return nCount;
}

int RunInitWeights(QCommandLineParser& parser, const std::string& strWorkDir) {
    const bool bMlp2 = parser.isSet(kMlp2Option);
    bool bSeedOk = true;
    const qulonglong nSeed = parser.isSet("seed") ? parser.value("seed").toULongLong(&bSeedOk) : 1;
    if (!bSeedOk) return Usage(parser, QStringLiteral("--seed needs a non-negative integer"));
    Session session(strWorkDir, bMlp2);
    if (!session.HoldWorkDir(strWorkDir) || !session.Usable()) return kFailure;
    CMlp& net = bMlp2 ? session.Dlg().Mlp2() : session.Dlg().Mlp();
    if (net.LayerCount() != 3) {
        std::fputs("velmor-cli: the description must declare three layers\n", stderr);
        return kFailure;
    }
    const NetworkGroup& group = session.Group();
    const std::string strFirst = session.Dlg().WorkPath(group.szInitialWeights[0]);
    const std::string strSecond = session.Dlg().WorkPath(group.szInitialWeights[1]);
    if (!parser.isSet("force")) {
        for (const std::string& strPath : {strFirst, strSecond}) {
            if (std::filesystem::exists(strPath)) {
                std::fprintf(stderr, "velmor-cli: %s exists; use --force to replace it\n", strPath.c_str());
                return kFailure;
            }
        }
    }
    const long long nLargest = std::max(static_cast<long long>(net.LayerSize(0)) * net.LayerSize(1),
                                        static_cast<long long>(net.LayerSize(1)) * net.LayerSize(2));
    if (nLargest > kMaxInitialWeights) {
        std::fprintf(stderr, "velmor-cli: the described network needs %lld weights in one file; at most %lld are "
                             "written\n", nLargest, kMaxInitialWeights);
        return kFailure;
    }
    if (Exists(strFirst) || Exists(strSecond))
        std::fprintf(stderr, "velmor-cli: replacing the initial weights %s and %s%s\n", group.szInitialWeights[0],
                     group.szInitialWeights[1],
                     Exists(session.Dlg().WorkPath(group.szTrainedWeights[0]))
                         ? "; the trained network stays until train replaces it"
                         : "");
    // One set: neither file replaces its old one unless both were written.
    ReplacingFile firstFile(strFirst);
    ReplacingFile secondFile(strSecond);
    for (const ReplacingFile* pFile : {&firstFile, &secondFile}) {
        if (!pFile->IsOpen()) {
            PrintTo(stderr, (pFile->Error() == kNotRegularFile ? std::string(msg::kNotARegularFile) + "\n"
                                                                 : std::string(msg::kFileNotWritten)) +
                                Utf8ToCp1250(pFile->Path()));
            return kFailure;
        }
    }
    // Each layer gets its own stream of numbers, so the hidden layer does not
    // change when only the output layer is resized.
    WriteInitialWeights(net.LayerSize(1), net.LayerSize(0), nSeed * 2 + 0,
                        [&](std::string_view text) { firstFile.Write(text); });
    WriteInitialWeights(net.LayerSize(2), net.LayerSize(1), nSeed * 2 + 1,
                        [&](std::string_view text) { secondFile.Write(text); });
    // Readers wait while the pair goes in; a kill on the way leaves a record
    // that the next run on the set completes.
    WeightSetLock lock;
    if (!session.Dlg().LockWeightSets(lock, bMlp2, true)) return kFailure;
    std::string strFailed;
    if (!CommitTogether({&firstFile, &secondFile}, &strFailed, CommitRecordPath(strFirst))) {
        PrintTo(stderr, msg::kFileNotWritten + Utf8ToCp1250(strFailed));
        return kFailure;
    }
    return kSuccess;
}

int RunRecognize(QCommandLineParser& parser, const std::string& strWorkDir) {
    if (parser.positionalArguments().size() != 1) return Usage(parser, QStringLiteral("recognize needs one picture"));
    const QString weights = parser.value("weights");
    if (weights != "initial" && weights != "trained")
        return Usage(parser, QStringLiteral("--weights is initial or trained"));
    if (!Exists(Native(parser.positionalArguments().front()))) return NoFile(Native(parser.positionalArguments().front()));
    Session session(strWorkDir, parser.isSet(kMlp2Option));
    if (!session.HoldWorkDir(strWorkDir) || !session.Usable() || !session.Initialise(weights == "trained"))
        return kFailure;
    const int nBefore = session.Prompts().MessageCount();
    session.Prompts().m_fileAnswer = Native(parser.positionalArguments().front());
    session.Dlg().OnCommand(IDC_OPEN_PICTURE);
    if (session.Prompts().MessageCount() != nBefore) return kFailure;
    std::vector<std::string> answer =
        session.Prompts().Capture([&] { session.Dlg().OnCommand(session.Group().nRecognizeId); });
    if (answer.empty()) return kFailure;
    const bool bRecognised = answer.front().rfind(msg::kRecognizedAs, 0) == 0;
    PrintTo(bRecognised ? stdout : stderr, answer.front());
    return bRecognised ? kSuccess : kFailure;
}

int RunConvert(QCommandLineParser& parser, const std::string& strWorkDir) {
    if (parser.positionalArguments().size() != 1) return Usage(parser, QStringLiteral("convert needs a directory"));
    const std::string strDir = Native(parser.positionalArguments().front());
    if (!IsDirectory(strDir)) return NoDirectory(strDir);
    Session session(strWorkDir, false);
    session.Prompts().m_fileAnswer = AnyFileIn(strDir);
    const int nBefore = session.Prompts().MessageCount();
    session.Dlg().OnCommand(IDC_CONVERT);
    return session.Prompts().MessageCount() == nBefore ? kSuccess : kFailure;
}

int RunClassify(QCommandLineParser& parser, const std::string& strWorkDir) {
    if (parser.positionalArguments().size() != 1) return Usage(parser, QStringLiteral("classify needs a directory"));
    const std::string strDir = Native(parser.positionalArguments().front());
    if (!IsDirectory(strDir)) return NoDirectory(strDir);
    Session session(strWorkDir, parser.isSet(kMlp2Option));
    if (!session.HoldWorkDir(strWorkDir) || !session.Usable() || !session.Initialise(true)) return kFailure;
    session.Prompts().m_fileAnswer = AnyFileIn(strDir);
    const std::string strReport = session.Dlg().ClassificationReportPath(*session.Prompts().m_fileAnswer);
    ProgressCount progress("pictures", CountPictures(strDir));
    session.Panel().m_onPicture = [&progress] { progress.Step(); };
    session.Dlg().OnCommand(session.Group().nClassifyId);
    progress.Clear();
    const CVelmorDlg::ClassificationOutcome& outcome = session.Dlg().LastClassification();
    if (outcome.bRefused) return kFailure;  // the window's message named the file
    // Counts missing pictures whose working file could not be written are no result.
    if (!outcome.strWorkingFileNotWritten.empty())
        PrintTo(stderr, msg::kFileNotWritten + Utf8ToCp1250(outcome.strWorkingFileNotWritten));
    else if (!outcome.bReportWritten)  // the window's message names no file
        std::fprintf(stderr, "velmor-cli: the report %s could not be written\n", strReport.c_str());
    if (!outcome.bReportWritten || !outcome.strWorkingFileNotWritten.empty()) return kFailure;
    PrintFile(strReport);
    return kSuccess;
}

// A progress line on standard error, redrawn in place, when it is a terminal.
void DrawProgress(const EpochReport& report) {
    constexpr int kWidth = 30;
    const int nDone = report.nEpochLimit > 0 ? kWidth * report.nEpoch / report.nEpochLimit : kWidth;
    std::string bar(static_cast<size_t>(nDone), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r[%s] epoch %d/%d  mean error %s  test error %s ", bar.c_str(), report.nEpoch,
                 report.nEpochLimit, FormatFixed(report.fMeanError).c_str(), FormatFixed(report.fTestError).c_str());
    std::fflush(stderr);
}

// The window's dialog offers up to 20 samples per character; generated sets
// are far larger.
constexpr int kMaxCliSamples = 5000;

// The signal of the first Ctrl-C, SIGTERM or SIGHUP; the training run stops
// after its current epoch.
volatile std::sig_atomic_t g_nInterruptSignal = 0;
void OnInterrupt(int nSignal) {
    if (g_nInterruptSignal == 0) g_nInterruptSignal = nSignal;
}

int RunTrain(QCommandLineParser& parser, const std::string& strWorkDir) {
    if (!parser.positionalArguments().isEmpty()) return Usage(parser, QStringLiteral("train takes no arguments"));
    TrainingFieldTexts texts = FormatTrainingFields(DefaultTrainingParameters());
    int nSamples = 0;
    if (parser.isSet("samples")) {
        const std::string strSamples = parser.value("samples").trimmed().toStdString();
        if (strSamples.empty() || strSamples.size() > 9 || strSamples.find_first_not_of("0123456789") != std::string::npos ||
            (nSamples = std::stoi(strSamples)) < 1 || nSamples > kMaxCliSamples)
            return Usage(parser, QStringLiteral("--samples: Please enter an integer between 1 and %1.").arg(kMaxCliSamples));
    }
    if (parser.isSet("rate")) texts.strRate = parser.value("rate").toStdString();
    if (parser.isSet("momentum")) texts.strMomentum = parser.value("momentum").toStdString();
    if (parser.isSet("epochs")) texts.strEpochs = parser.value("epochs").toStdString();
    TrainingParameters params;
    if (std::optional<FieldProblem> problem = ParseTrainingFields(texts, params)) {
        static const std::map<int, const char*> kOptionOf = {{kIdSamplesField, "--samples"},
                                                             {kIdRateField, "--rate"},
                                                             {kIdMomentumField, "--momentum"},
                                                             {kIdEpochsField, "--epochs"}};
        return Usage(parser, QStringLiteral("%1: %2").arg(kOptionOf.at(problem->nFieldId),
                                                          QString::fromStdString(problem->strPrompt)));
    }
    if (nSamples > 0) params.m_nSamplesPerChar = nSamples;
    Session session(strWorkDir, parser.isSet(kMlp2Option));
    if (!session.HoldWorkDir(strWorkDir) || !session.Usable() || !session.Initialise(false)) return kFailure;
    session.Prompts().m_parameters = params;
    // The first Ctrl-C stops the run after its epoch with the trained weights
    // of before kept; a second one ends the program at once. A termination
    // or hang-up (a closed terminal, a service stopped) is asked for the same way.
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) sigaction(nSignal, &action, nullptr);
    const bool bTerminal = isatty(STDERR_FILENO);
    session.Dlg().SetEpochObserver([&session, bTerminal](const EpochReport& report) {
        if (bTerminal) DrawProgress(report);
        if (g_nInterruptSignal) session.Dlg().StopTraining();
    });
    const NetworkGroup& group = session.Group();
    if (Exists(session.Dlg().WorkPath(group.szTrainedWeights[0])) || Exists(session.Dlg().WorkPath(group.szTrainedWeights[1])))
        std::fprintf(stderr, "velmor-cli: this run replaces the trained network in %s and %s\n",
                     group.szTrainedWeights[0], group.szTrainedWeights[1]);
    session.Dlg().OnCommand(group.nTrainId);
    if (bTerminal) std::fputs("\n", stderr);
    if (session.Dlg().LastRunStopped()) {
        PrintTo(stderr, session.Dlg().PicturePath());
        return g_nInterruptSignal ? 128 + g_nInterruptSignal : kInterrupted;
    }
    if (session.Dlg().LastRunNotSaved()) {
        PrintTo(stderr, session.Dlg().PicturePath());
        return kFailure;
    }
    if (session.Panel().IsControlEnabled(session.Group().nTrainId)) return kFailure;
    PrintTo(stdout, session.Dlg().PicturePath());
    return kSuccess;
}

int RunEvaluate(QCommandLineParser& parser, const std::string& strWorkDir) {
    if (parser.positionalArguments().size() != 1) return Usage(parser, QStringLiteral("evaluate needs a directory"));
    const std::string strDir = Native(parser.positionalArguments().front());
    if (!IsDirectory(strDir)) return NoDirectory(strDir);
    const bool bMlp2 = parser.isSet(kMlp2Option);
    Session session(strWorkDir, bMlp2);
    if (!session.Usable() || !session.Initialise(true)) return kFailure;
    std::optional<ProgressCount> progress;
    const Evaluation evaluation =
        EvaluateDirectory(bMlp2 ? session.Dlg().Mlp2() : session.Dlg().Mlp(), bMlp2, strDir, [&](int, int nTotal) {
            if (!progress) progress.emplace("samples", nTotal);
            progress->Step();
        });
    progress.reset();
    std::fputs(FormatEvaluation(evaluation, bMlp2).c_str(), stdout);
    return kSuccess;
}

// Runs plate command nCommandId on the directory argument with the trained
// set and the syntax check as asked, then reports through printResult.
int RunPlateCommand(QCommandLineParser& parser, const std::string& strWorkDir, const QString& strName, int nCommandId,
                    const std::function<int(Session&, int nMessagesBefore)>& printResult) {
    if (parser.positionalArguments().size() != 1) return Usage(parser, strName + QStringLiteral(" needs a directory"));
    const std::string strDir = Native(parser.positionalArguments().front());
    if (!IsDirectory(strDir)) return NoDirectory(strDir);
    Session session(strWorkDir, false);
    // The report is one of the working directory's fixed files.
    if (nCommandId == IDC_RECOGNIZE_PLATES && !session.HoldWorkDir(strWorkDir)) return kFailure;
    if (!session.Usable()) return kFailure;
    // Without a weight set the command itself refuses, with the window's message.
    const bool bInitialised = session.Initialise(true);
    session.Panel().SetCheck(IDC_SYNTAX_CHECK, parser.isSet(kSyntaxOption));
    session.Prompts().m_fileAnswer = AnyFileIn(strDir);
    const int nBefore = session.Prompts().MessageCount();
    long nPictures = 0;
    if (nCommandId == IDC_RECOGNIZE_PLATES) {
        for (const DirEntry& plate : ListDirectory(strDir, "*.*"))
            if (plate.bDirectory) nPictures += CountPictures(plate.strPath);
    } else {
        nPictures = CountPictures(strDir);
    }
    ProgressCount progress("pictures", nPictures);
    session.Panel().m_onPicture = [&progress] { progress.Step(); };
    session.Dlg().OnCommand(nCommandId);
    progress.Clear();
    if (!bInitialised) return kFailure;
    return printResult(session, nBefore);
}

// A plate directory holds its characters as 1.bmp, 2.bmp, ... and the
// country code's as d1.bmp, ...; a directory of photos holds other names.
bool HoldsCharacterPictures(const std::string& strDir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(strDir, ec)) {
        std::string strStem = entry.path().stem().string();
        if (!strStem.empty() && (strStem[0] == 'd' || strStem[0] == 'D')) strStem.erase(0, 1);
        if (!strStem.empty() && std::all_of(strStem.begin(), strStem.end(), [](unsigned char c) { return std::isdigit(c); }))
            return true;
    }
    return false;
}

// The pictures of a directory of photos, by name: every file with a suffix
// of a format Qt reads here.
std::vector<std::string> PicturesIn(const std::string& strDir) {
    std::set<std::string> suffixes;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) suffixes.insert(std::string(".").append(format.toLower().toStdString()));
    std::vector<std::string> pictures;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(strDir, ec)) {
        std::string strSuffix = entry.path().extension().string();
        std::transform(strSuffix.begin(), strSuffix.end(), strSuffix.begin(), [](unsigned char c) { return std::tolower(c); });
        if (suffixes.count(strSuffix) && entry.is_regular_file(ec)) pictures.push_back(entry.path().string());
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

const QCommandLineOption kAllOption(QStringLiteral("all"), QStringLiteral("Print every plate found, best first."));
const QCommandLineOption kCandidatesOption(QStringLiteral("candidates"),
                                           QStringLiteral("Also print the N most likely readings of each plate printed, "
                                                          "with the network's confidence."),
                                           QStringLiteral("N"));
const QCommandLineOption kJsonOption(QStringLiteral("json"),
                                     QStringLiteral("Print one JSON document per picture: the plates' corners, "
                                                    "country code, registration, confidence, candidates and the time taken."));

// plate PICTURE...: the plates of pictures, cut and read with the trained set.
int RunPlatePictures(QCommandLineParser& parser, const std::string& strWorkDir, const std::vector<std::string>& pictures) {
    int nAlternatives = 0;
    if (parser.isSet(kCandidatesOption)) {
        bool bOk = false;
        nAlternatives = parser.value(kCandidatesOption).toInt(&bOk);
        if (!bOk || nAlternatives < 1 || nAlternatives > 100)
            return Usage(parser, QStringLiteral("--candidates takes a count from 1 to 100"));
    }
    Session session(strWorkDir, false);
    if (!session.Usable() || !session.Initialise(true)) return kFailure;
    session.Panel().SetCheck(IDC_SYNTAX_CHECK, parser.isSet(kSyntaxOption));
    const bool bMany = pictures.size() > 1, bJson = parser.isSet(kJsonOption), bAll = parser.isSet(kAllOption);
    const bool bProgress = bMany && isatty(STDERR_FILENO);
    int nExit = kSuccess;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string& strPicture = pictures[i];
        if (bProgress) {
            std::fprintf(stderr, "\r%zu of %zu pictures", i + 1, pictures.size());
            std::fflush(stderr);
        }
        PhotoResult result;
        result.strFile = strPicture;
        const auto start = std::chrono::steady_clock::now();
        bool bRead = false;
        const std::vector<std::string> messages =
            session.Prompts().Capture([&] { bRead = session.Dlg().ReadPlatePicture(strPicture); });
        if (bRead) result.plates = session.Dlg().LastPlates();
        for (std::size_t k = 0; k < result.plates.size() && (bAll || k == 0); ++k)
            result.alternatives.push_back(PlateAlternatives(result.plates[k], nAlternatives));
        result.fMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (bProgress) std::fputs("\r\033[K", stderr);
        for (const std::string& strMessage : messages)
            PrintTo(stderr, bMany ? Utf8ToCp1250(strPicture) + ": " + strMessage : strMessage);
        if (!bRead) nExit = kFailure;
        if (bJson)
            std::fputs(FormatPhotoJson(result, bAll).c_str(), stdout);
        else if (bRead)
            PrintTo(stdout, FormatPhotoLines(result, bAll, bMany));
        std::fflush(stdout);
    }
    return nExit;
}

int RunPlate(QCommandLineParser& parser, const std::string& strWorkDir) {
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() == 1 && IsDirectory(Native(arguments.front())) &&
        (HoldsCharacterPictures(Native(arguments.front())) || PicturesIn(Native(arguments.front())).empty()))
        return RunPlateCommand(parser, strWorkDir, QStringLiteral("plate"), IDC_RECOGNIZE_PLATE,
                               [](Session& session, int nBefore) {
                                   PrintTo(stdout, session.Dlg().CountryCode() + " : " + session.Dlg().Registration());
                                   // A picture that did not load (named on standard error) is missing from the plate.
                                   return session.Prompts().MessageCount() == nBefore ? kSuccess : kFailure;
                               });
    if (arguments.isEmpty()) return Usage(parser, QStringLiteral("plate needs a plate directory or pictures"));
    std::vector<std::string> pictures;
    for (const QString& argument : arguments) {
        const std::string strPath = Native(argument);
        if (IsDirectory(strPath)) {
            const std::vector<std::string> inside = PicturesIn(strPath);
            pictures.insert(pictures.end(), inside.begin(), inside.end());
        } else if (!Exists(strPath)) {
            return NoFile(strPath);
        } else {
            pictures.push_back(strPath);
        }
    }
    return RunPlatePictures(parser, strWorkDir, pictures);
}

int RunPlates(QCommandLineParser& parser, const std::string& strWorkDir) {
    return RunPlateCommand(parser, strWorkDir, QStringLiteral("plates"), IDC_RECOGNIZE_PLATES,
                           [](Session& session, int) {
                               const CVelmorDlg::PlateBatchOutcome& batch = session.Dlg().LastPlateBatch();
                               if (!batch.bReportWritten) return kFailure;
                               // What this run computed: another run may have written the file since.
                               std::fputs(Cp1250ToUtf8(batch.strReport).c_str(), stdout);
                               // The pictures left out were named on standard error.
                               return batch.passedOver.empty() ? kSuccess : kFailure;
                           });
}

int RunCurve(QCommandLineParser& parser, const std::string& strWorkDir) {
    if (parser.positionalArguments().size() != 1) return Usage(parser, QStringLiteral("curve needs one picture file"));
    const std::string strOutput = Native(parser.positionalArguments().front());
    if (!IsCurvePictureName(strOutput)) return Usage(parser, QStringLiteral("the picture must be a .png or .svg file"));
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Usage(parser, QStringLiteral("curve must be the command's first word"));
    return DrawCurveFromLogs(strWorkDir, parser.isSet(kMlp2Option), strOutput);
}

int RunSegment(QCommandLineParser& parser, const std::string& strWorkDir) {
    if (parser.positionalArguments().size() != 2)
        return Usage(parser, QStringLiteral("segment needs a picture and an output directory"));
    const std::string strPicture = Native(parser.positionalArguments()[0]);
    const std::string strOut = Native(parser.positionalArguments()[1]);
    if (!Exists(strPicture)) return NoFile(strPicture);
    // Pictures left from another plate would be read as part of this one.
    std::error_code ec;
    if (std::filesystem::is_directory(strOut, ec) && !ListDirectory(strOut, "*.bmp").empty()) {
        std::fprintf(stderr, "velmor-cli: %s already holds .bmp pictures; name an empty or new directory\n",
                     strOut.c_str());
        return kFailure;
    }
    // The working directory's trained set, when it has one, splits characters
    // run together exactly as plate PICTURE does; without one the picture alone decides.
    std::optional<Session> reader;
    if (HasTrainedSet(strWorkDir)) {
        reader.emplace(strWorkDir, false);
        if (!reader->Usable() || !reader->Initialise(true)) {
            std::fputs("velmor-cli: cutting by the picture alone\n", stderr);
            reader.reset();
        }
    }
    QImage picture;
    switch (LoadAnyFormatPicture(strPicture, picture)) {
    case PictureLoad::Ok: break;
    case PictureLoad::TooLarge:
        std::fprintf(stderr, "velmor-cli: %s is too large: more than 100 megapixels\n", strPicture.c_str());
        return kFailure;
    case PictureLoad::Unreadable:
    case PictureLoad::NotAPicture:
        std::fprintf(stderr, "velmor-cli: %s cannot be read as a picture\n", strPicture.c_str());
        return kFailure;
    }
    const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
    PlateCut cut;
    // With a reader the plate is found and the band's letters are counted as
    // plate PICTURE finds and counts them.
    CutResult result;
    if (reader) {
        PhotoReading photo = reader->Dlg().ReadPlates(pPixels.get(), picture.width(), picture.height(), false);
        result = photo.result;
        if (result == CutResult::Ok) cut = std::move(photo.plates.front().cut);
    } else {
        result = CutPlate(pPixels.get(), picture.width(), picture.height(), cut);
    }
    switch (result) {
    case CutResult::NoPicture:
        std::fprintf(stderr, "velmor-cli: %s cannot be read as a picture\n", strPicture.c_str());
        return kFailure;
    case CutResult::NoPlate:
        std::fprintf(stderr, "velmor-cli: no plate found in %s\n", strPicture.c_str());
        return kFailure;
    case CutResult::NoCharacters:
        std::fprintf(stderr, "velmor-cli: no characters found on the plate in %s\n", strPicture.c_str());
        return kFailure;
    case CutResult::Ok: break;
    }
    std::string strFailed;
    if (!WritePlateDirectory(cut, strOut, &strFailed)) {
        PrintTo(stderr, msg::kFileNotWritten + Utf8ToCp1250(strFailed));
        return kFailure;
    }
    if (parser.isSet("overview")) {
        const std::string strOverview = Native(parser.value("overview"));
        if (!WritePictureFile(PlateCutOverview(picture, cut, kOverviewWidth, kOverviewHeight), strOverview, "PNG")) {
            PrintTo(stderr, msg::kFileNotWritten + Utf8ToCp1250(strOverview));
            return kFailure;
        }
    }
    std::printf("%zu country code and %zu registration characters\n", cut.code.size(), cut.registration.size());
    return kSuccess;
}

int RunSyntax(QCommandLineParser& parser, const std::string&) {
    if (parser.positionalArguments().size() != 2)
        return Usage(parser, QStringLiteral("syntax needs a country code and a registration"));
    std::string strCode = Utf8ToCp1250(parser.positionalArguments()[0].toStdString());
    std::string strReg = Utf8ToCp1250(parser.positionalArguments()[1].toStdString());
    CheckPlateSyntax(strCode, strReg);
    PrintTo(stdout, strCode + " : " + strReg);
    return kSuccess;
}

const QCommandLineOption kSeedOption(QStringLiteral("seed"), QStringLiteral("Seed of the random weights (default 1)."),
                                     QStringLiteral("N"));
const QCommandLineOption kForceOption(QStringLiteral("force"), QStringLiteral("Replace existing initial weight files."));
const QCommandLineOption kWeightsOption(QStringLiteral("weights"),
                                        QStringLiteral("Weight set: trained (default), or initial to see what the network "
                                                       "answers before training (the window recognises with a trained set "
                                                       "only)."),
                                        QStringLiteral("SET"), QStringLiteral("trained"));
const QCommandLineOption kSamplesOption(QStringLiteral("samples"),
                                        QStringLiteral("Samples per character, 1 to 5000 (default 3; the window offers 1 to 20)."),
                                        QStringLiteral("N"));
const QCommandLineOption kEpochsOption(QStringLiteral("epochs"), QStringLiteral("Epoch limit, 20 to 10000 (default 20)."),
                                       QStringLiteral("E"));
const QCommandLineOption kRateOption(QStringLiteral("rate"), QStringLiteral("Learning rate, 0.01 to 1 (default 0.03)."),
                                     QStringLiteral("R"));
const QCommandLineOption kMomentumOption(QStringLiteral("momentum"), QStringLiteral("Momentum, 0 to 1 (default 0.02)."),
                                         QStringLiteral("M"));
const QCommandLineOption kOverviewOption(QStringLiteral("overview"),
                                         QStringLiteral("Also draw the picture with the plate's outline and the cut "
                                                        "characters into FILE (PNG)."),
                                         QStringLiteral("FILE"));

// The files below are named for the main network; --mlp2 takes mlp2_s.txt,
// the .mlp2 weights, dataMLP2/, testMLP2/ and the logs sr_grMLP2.txt and
// test_errMLP2.txt in their place.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"init-weights", "", "write random initial weights for the network described in mlp_s",
         "Reads:  mlp_s\n"
         "Writes: w12f.mlp, w23f.mlp (refused when they exist, unless --force)\n"
         "Prints: nothing; says so on standard error when it replaces weights",
         {kMlp2Option, kSeedOption, kForceOption}, RunInitWeights},
        {"train", "", "train the network from its initial weights on data/ (replaces the trained weights)",
         "Reads:  mlp_s, w12f.mlp, w23f.mlp, data/<class>_<n>.txt, test/<class>_<n>.txt\n"
         "Writes: trained_w12f.mlp, trained_w23f.mlp, the logs sr_gr.txt and test_err.txt\n"
         "Prints: the last epoch's line; at a terminal a progress bar on standard error.\n"
         "The first Ctrl-C stops after the current epoch and keeps the trained weights of before.",
         {kMlp2Option, kSamplesOption, kEpochsOption, kRateOption, kMomentumOption}, RunTrain},
        {"recognize", "PICTURE", "read the character in one picture (BMP or JPEG, 20 x 32)",
         "Reads:  mlp_s, trained_w12f.mlp, trained_w23f.mlp (or the initial ones), PICTURE\n"
         "Writes: pixels_val.txt (the picture as a pattern file)\n"
         "Prints: the character read, its class and the network's output for it",
         {kMlp2Option, kWeightsOption}, RunRecognize},
        {"plate", "DIR|PICTURE...", "read a plate: a plate directory, or plate photos",
         "DIR holds a plate's character pictures: d1.bmp, d2.bmp, ... the country code, 1.bmp, 2.bmp, ... the\n"
         "registration. A PICTURE is a crop of one plate or a photo with plates in it, in any format Qt reads\n"
         "here (BMP, JPEG, PNG, GIF, ...); a directory of photos reads every picture in it.\n"
         "Reads:  mlp_s, trained_w12f.mlp, trained_w23f.mlp, the pictures\n"
         "Writes: nothing\n"
         "Prints: CODE : REGISTRATION; with several pictures each line starts with its file, and a count of the\n"
         "        pictures read goes to standard error at a terminal",
         {kSyntaxOption, kAllOption, kCandidatesOption, kJsonOption}, RunPlate},
        {"plates", "DIR", "read every plate directory under DIR into klasif_tablica.txt",
         "Reads:  mlp_s, trained_w12f.mlp, trained_w23f.mlp, DIR/*/*.bmp\n"
         "Writes: klasif_tablica.txt (replaced)\n"
         "Prints: klasif_tablica.txt; at a terminal a count of the pictures read on standard error",
         {kSyntaxOption}, RunPlates},
        {"classify", "DIR", "count the characters read in every BMP picture of DIR, into klasifikacija/",
         "Reads:  mlp_s, trained_w12f.mlp, trained_w23f.mlp, DIR/*.bmp\n"
         "Writes: klasifikacija/<name of DIR>.txt (replaced), pixel_values.txt\n"
         "Prints: that report, one line per class with its count; at a terminal a count of the pictures read on\n"
         "        standard error",
         {kMlp2Option}, RunClassify},
        {"evaluate", "DIR", "measure the trained network on labelled samples in DIR",
         "DIR holds <class>_<n>.txt pattern files (class index, as in data/) or .bmp/.jpg pictures named by class\n"
         "index or character (C-caron_0.bmp for Č).\n"
         "Reads:  mlp_s, trained_w12f.mlp, trained_w23f.mlp, DIR\n"
         "Writes: nothing\n"
         "Prints: the accuracy, per class, and the most frequent confusions; at a terminal a count of the samples\n"
         "        read on standard error",
         {kMlp2Option}, RunEvaluate},
        {"convert", "DIR", "write a pattern file of every BMP picture of DIR into konverzija/",
         "Reads:  DIR/*.bmp\n"
         "Writes: konverzija/<picture name>.txt\n"
         "Prints: nothing",
         {}, RunConvert},
        {"segment", "PICTURE OUTDIR", "cut the plate in a picture into a plate directory",
         "Reads:  PICTURE; with a trained network in the working directory, characters run together are split\n"
         "        as plate PICTURE splits them\n"
         "Writes: OUTDIR/d1.bmp, d2.bmp, ... (country code) and 1.bmp, 2.bmp, ... (registration), 20 x 32 each;\n"
         "        nothing in the working directory\n"
         "Prints: how many characters were cut",
         {kOverviewOption}, RunSegment},
        {"syntax", "CODE REG", "print the plate syntax check's correction of a country code and registration",
         "Reads and writes nothing.\n"
         "Prints: CODE : REG as corrected",
         {}, RunSyntax},
        {"curve", "FILE.png|FILE.svg", "draw the training curve from the logs",
         "Reads:  sr_gr.txt, test_err.txt\n"
         "Writes: FILE (PNG or SVG), outside the working directory unless named there\n"
         "Prints: nothing",
         {kMlp2Option}, RunCurve},
    };
    return commands;
}

void PrintCommandHelp(const Command& command) {
    std::string strHelp = UsageLine(command) + "\n\n";
    std::string strSummary = command.szSummary;
    strSummary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(strSummary[0])));
    strHelp += strSummary + ".\n" + command.szDetails + "\n";
    for (const QCommandLineOption& option : command.options)
        if (option.names().front() == QLatin1String("mlp2")) {
            strHelp += "With --mlp2 the experimental network's files take their place: mlp2_s.txt, w12f.mlp2, ...\n";
            break;
        }
    const std::string_view arguments = command.szArguments;
    if (arguments.find("DIR") != arguments.npos || arguments.find("PICTURE") != arguments.npos ||
        arguments.find("FILE") != arguments.npos)
        strHelp += "Paths are taken from the shell's current directory, not from WORKDIR.\n";
    strHelp += "\nOptions:\n";
    // Descriptions wrapped at 100 columns, under their own start.
    auto addOption = [&](const std::string& strName, const std::string& strText) {
        constexpr std::size_t kIndent = 22, kWidth = 100;
        std::string strLine = "  " + strName;
        strLine.resize(std::max(strLine.size() + 2, kIndent), ' ');
        std::istringstream words(strText);
        bool bFirst = true;
        for (std::string strWord; words >> strWord; bFirst = false) {
            if (!bFirst && strLine.size() + 1 + strWord.size() > kWidth) {
                strHelp += strLine + "\n";
                strLine.assign(kIndent, ' ');
            } else if (!bFirst) {
                strLine += ' ';
            }
            strLine += strWord;
        }
        strHelp += strLine + "\n";
    };
    addOption("-C WORKDIR", "The working directory (default: the current directory).");
    for (const QCommandLineOption& option : command.options) {
        std::string strName = std::string("--").append(option.names().front().toStdString());
        if (!option.valueName().isEmpty()) strName.append(" ").append(option.valueName().toStdString());
        addOption(strName, option.description().toStdString());
    }
    addOption("-h, --help", "This help.");
    std::fputs(strHelp.c_str(), stdout);
}

void PrintHelp() {
    std::string strHelp =
        "usage: velmor-cli [-C WORKDIR] COMMAND [ARGS]\n\n"
        "Velmor reads vehicle registration plates with a neural network it trains itself. This tool runs the\n"
        "window's commands without a display, on a working directory (the network's files, samples and reports).\n\n"
        "Options:\n"
        "  -C WORKDIR          the working directory (default: the current directory). Other paths are taken\n"
        "                      from the shell's current directory, not from WORKDIR\n"
        "  -h, --help          this help; velmor-cli COMMAND --help tells what a command reads, writes and prints\n"
        "  --version           the version\n\n"
        "Commands:\n";
    for (const Command& command : Commands()) {
        std::string strName = std::string("  ") + command.szName;
        strName.resize(22, ' ');
        strHelp += strName + command.szSummary + "\n";
    }
    strHelp += "\nCommands that use the network hold the lock file velmor_lock in WORKDIR while they run; a second\n"
               "run on the same directory waits for the first.\n"
               "Exit status: 0 done, 1 the command failed, 2 usage error, 130 training stopped by Ctrl-C.\n";
    std::fputs(strHelp.c_str(), stdout);
}

// Qt's notices (no runtime directory for the offscreen platform and the
// like) are not this tool's messages; its own go to standard error anyway.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& strMessage) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "velmor-cli: %s\n", qPrintable(strMessage));
}

// The command named on the command line, as far as it can be told before
// parsing: the first argument that is no option nor the value of -C.
std::string CommandName(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "-C" || strArg == "--C")
            ++i;
        else if (!strArg.starts_with("-"))
            return strArg;
    }
    return {};
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    // Freed picture buffers stay in the heap: handing them back to the system
    // makes every photo of a batch pay page faults for fresh ones.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Pictures of the training curve need fonts, and so a GUI application,
    // on no display; the other commands keep to the plain one.
    qInstallMessageHandler(KeepQtQuiet);
    std::unique_ptr<QCoreApplication> pApp;
    if (CommandName(argc, argv) == "curve") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        pApp = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        pApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("velmor-cli"));

    // Help and version are this tool's own: Qt's help would list its
    // --help-all and the options of Qt itself, which no command takes.
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    const QCommandLineOption workDirOption(QStringLiteral("C"), QString(), QStringLiteral("WORKDIR"));
    QCommandLineParser parser;
    parser.addOptions({helpOption, versionOption, workDirOption});
    parser.addPositionalArgument(QStringLiteral("command"), QString(), QStringLiteral("COMMAND [ARGS]"));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(DecodeArguments(argc, argv))) return Usage(parser, parser.errorText());
    if (parser.isSet(helpOption)) {
        PrintHelp();
        return kSuccess;
    }
    if (parser.isSet(versionOption)) {
        std::puts("velmor-cli " VELMOR_VERSION);
        return kSuccess;
    }
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) return Usage(parser, QStringLiteral("no command given"));

    const Command* pCommand = nullptr;
    for (const Command& c : Commands())
        if (rest.front() == QLatin1String(c.szName)) pCommand = &c;
    if (!pCommand) return Usage(parser, QStringLiteral("unknown command '%1'").arg(rest.front()));
    g_pCommand = pCommand;

    QCommandLineParser commandParser;
    commandParser.addOption(helpOption);
    for (const QCommandLineOption& option : pCommand->options) commandParser.addOption(option);
    QStringList commandArgs = rest;
    commandArgs.front() = QStringLiteral("velmor-cli ") + rest.front();
    if (!commandParser.parse(commandArgs)) return Usage(commandParser, commandParser.errorText());
    if (commandParser.isSet(helpOption)) {
        PrintCommandHelp(*pCommand);
        return kSuccess;
    }

    std::error_code ec;
    std::string strWorkDir =
        parser.isSet(workDirOption) ? Native(parser.value(workDirOption)) : std::filesystem::current_path(ec).string();
    if (ec || !IsDirectory(strWorkDir)) return NoDirectory(strWorkDir);
    strWorkDir = std::filesystem::absolute(strWorkDir, ec).lexically_normal().string();
    while (strWorkDir.size() > 1 && strWorkDir.back() == '/') strWorkDir.pop_back();
    return pCommand->run(commandParser, strWorkDir);
}

int main(int argc, char** argv) { return FinishStandardOutput(RunCommandLine(argc, argv)); }
