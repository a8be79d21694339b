/*
 * Turns the command line into files in a working directory. After the options and the part names
 * are checked, plate-pictures, plate-samples and photos each load the face outlines and call their
 * own writer, and each must be the only part named. Every other part becomes a flag of a
 * DemoRequest that one DemoGenerator, built from the outlines and the seed, writes through
 * WriteDemoData. The font directory is read only after every argument has passed its checks. Usage
 * errors end with 2, write failures with 1, and success with 0.
 */
#include <cstdio>

#include <QCommandLineParser>
#include <QGuiApplication>

#include "DemoData.h"
#include "PlatePictures.h"

namespace {

// The part names accepted after the directory; any other name ends the program with 2 before
// anything is loaded or written.
const QStringList kParts{"data", "test", "mlp2", "pictures", "plates", "benchmark", "plate-pictures", "plate-samples", "photos"};

// Usage errors end with 2, failures while writing with 1.
int Fail(int nCode, const QString& strMessage) {
    std::fprintf(stderr, "velmor-gen: %s\n", qPrintable(strMessage));
    return nCode;
}

// Qt's notices (a missing runtime directory and the like) are not this
// program's errors, and it prints nothing else.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& strMessage) {
    // Debug, info and warning messages are dropped, so only critical and fatal ones reach stderr
    // with the program's prefix.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "velmor-gen: %s\n", qPrintable(strMessage));
}

// Joins, in Faces() order, the names of the faces whose bHeldOut matches the argument, for the
// help text; no match gives an empty string.
QString FaceNames(bool bHeldOut) {
    QStringList names;
    for (const Face& face : Faces()) {
        if (face.bHeldOut == bHeldOut) names << QString::fromUtf8(face.szName);
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures are drawn into memory only; no display is needed or wanted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The handler is installed before QGuiApplication is built, so notices raised while the
    // application starts are filtered too.
    qInstallMessageHandler(KeepQtQuiet);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmor-gen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the character classes in several type faces as 20 x 32 black-and-white pictures and fills a\n"
        "Velmor working directory with them. The parts:\n"
        "  data      data/<class>_<n>.txt, training samples\n"
        "  test      test/<class>_<k>.txt, ten test samples per class\n"
        "  mlp2      dataMLP2/ and testMLP2/ for the ten MLP2 classes\n"
        "  pictures  pictures/: BMP copies of the first test samples, a few also as JPEG; with --held-out\n"
        "            pictures/<class>/<k>.bmp, the held-out test samples, for the program's classify command\n"
        "  plates    plates/: one directory per plate and expected.txt\n"
        "  benchmark with --held-out only: characters/<layout>-<clean|degraded>/<class>_<k>.txt and\n"
        "            plates/<layout>-<clean|degraded>/<plate>/ with expected.txt, in every layout\n"
        "            (stretched, fitted, small, off-centre); --samples sets the characters per class\n"
        "  plate-pictures  plate-pictures/clean, photo and hard: whole plates drawn in the held-out faces, as\n"
        "            straight crops, in photo-like scenes and small noisy JPEGs, each with expected.txt; only\n"
        "            when named\n"
        "  photos    photos/crop.png and photos/scene.jpg: two plate photos for trying the plate reader, with\n"
        "            expected.txt; only when named\n"
        "The same seed and fonts give the same files.\n"
        "Training faces: %1.\nHeld-out faces: %2.").arg(FaceNames(false), FaceNames(true)));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the variation (default %1).").arg(kDefaultSeed),
                                        QStringLiteral("N"), QString::number(kDefaultSeed));
    const QCommandLineOption samplesOption(QStringLiteral("samples"),
                                           QStringLiteral("Training samples per class (default %1).").arg(kDefaultSamples),
                                           QStringLiteral("N"), QString::number(kDefaultSamples));
    const QCommandLineOption heldOutOption(
        QStringLiteral("held-out"),
        QStringLiteral("Write test/ and testMLP2/ (and pictures/ when named) from the held-out faces only, for\n"
                       "measuring unseen faces."));
    const QCommandLineOption fontDirOption(QStringLiteral("font-dir"),
                                           QStringLiteral("Where the font packages are installed (default %1).").arg(kDefaultFontDir),
                                           QStringLiteral("DIR"), QString::fromLatin1(kDefaultFontDir));
    const QCommandLineOption platesOption(QStringLiteral("bench-plates"),
                                          QStringLiteral("Benchmark plates per set (default %1).").arg(kBenchPlates),
                                          QStringLiteral("N"), QString::number(kBenchPlates));
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("Plate pictures per difficulty, or in all for plate-samples (default 100)."),
                                         QStringLiteral("N"), QStringLiteral("100"));
    parser.addOptions({seedOption, samplesOption, heldOutOption, fontDirOption, platesOption, countOption});
    parser.addPositionalArgument(QStringLiteral("directory"), QStringLiteral("The working directory to fill; created when missing."));
    parser.addPositionalArgument(QStringLiteral("what"),
                                 QStringLiteral("Parts to write; all when none is named (test and mlp2 with --held-out)."),
                                 QStringLiteral("[what...]"));

    // parse() rather than process(), so an unknown option or a missing value ends with this
    // program's code 2 and prefix.
    if (!parser.parse(QCoreApplication::arguments())) return Fail(2, parser.errorText());
    // showHelp prints the help and exits with 0, so nothing after it runs.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) parser.showHelp(0);

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return Fail(2, QStringLiteral("no directory given (see --help)"));
    const QString strDir = positional.takeFirst();

    bool bOk = false;
    // A value that is not an unsigned integer, such as "-3" or "abc", leaves bOk false.
    const std::uint64_t nSeed = parser.value(seedOption).toULongLong(&bOk);
    if (!bOk) return Fail(2, QStringLiteral("--seed wants a non-negative integer, not '%1'").arg(parser.value(seedOption)));

    DemoRequest request;
    request.nSamples = parser.value(samplesOption).toInt(&bOk);
    if (!bOk || request.nSamples < 1 || request.nSamples > 100000)
        return Fail(2, QStringLiteral("--samples wants a count from 1 to 100000, not '%1'").arg(parser.value(samplesOption)));

    // The benchmark follows --samples only when it is given explicitly; without it the benchmark
    // uses kBenchSamples, even though nSamples took kDefaultSamples.
    request.nBenchSamples = parser.isSet(samplesOption) ? request.nSamples : kBenchSamples;
    request.nBenchPlates = parser.value(platesOption).toInt(&bOk);
    // Unlike --samples and --count, zero is accepted here.
    if (!bOk || request.nBenchPlates < 0 || request.nBenchPlates > 100000)
        return Fail(2, QStringLiteral("--bench-plates wants a count from 0 to 100000, not '%1'").arg(parser.value(platesOption)));

    request.bHeldOut = parser.isSet(heldOutOption);
    for (const QString& strPart : positional) {
        if (!kParts.contains(strPart))
            return Fail(2, QStringLiteral("unknown part '%1'; the parts are %2").arg(strPart, kParts.join(QStringLiteral(", "))));
    }
    // removeAll also drops repeated names, so "plate-pictures plate-pictures" still counts as
    // alone, while "plate-pictures photos" leaves ["photos"] and fails at the check below.
    const bool bPlatePictures = positional.removeAll(QStringLiteral("plate-pictures")) > 0;
    // --count is read and checked even when no part uses it, so a bad value fails every command.
    // For plate-samples it is the total number of plates, not a number per difficulty.
    const int nPlatePictures = parser.value(countOption).toInt(&bOk);
    if (!bOk || nPlatePictures < 1 || nPlatePictures > 100000)
        return Fail(2, QStringLiteral("--count wants a count from 1 to 100000, not '%1'").arg(parser.value(countOption)));
    if (bPlatePictures && positional.isEmpty()) {
        FaceOutlines outlines;
        std::string strError;
        // Both a font loading failure and a write failure put their reason in strError and end
        // with code 1.
        if (!outlines.Load(parser.value(fontDirOption), &strError) ||
            !WritePlatePictures(std::filesystem::path(strDir.toStdString()) / "plate-pictures", outlines, nSeed,
                                nPlatePictures, &strError))
            return Fail(1, QString::fromStdString(strError));
        return 0;
    }
    if (bPlatePictures) return Fail(2, QStringLiteral("plate-pictures is written alone"));
    const bool bPlateSamples = positional.removeAll(QStringLiteral("plate-samples")) > 0;
    if (bPlateSamples && positional.isEmpty()) {
        FaceOutlines outlines;
        std::string strError;
        int nUsed = 0;
        if (!outlines.Load(parser.value(fontDirOption), &strError) ||
            !WritePlateSamples(std::filesystem::path(strDir.toStdString()) / "plate-samples", outlines, nSeed,
                               nPlatePictures, &nUsed, &strError))
            return Fail(1, QString::fromStdString(strError));
        // Goes to stdout, e.g. "cut 87 of 100 plates ..." when the cutter found the expected
        // number of characters on 87 of 100 plates.
        std::printf("cut %d of %d plates into as many characters as they hold\n", nUsed, nPlatePictures);
        return 0;
    }
    if (bPlateSamples) return Fail(2, QStringLiteral("plate-samples is written alone"));
    const bool bPhotos = positional.removeAll(QStringLiteral("photos")) > 0;
    if (bPhotos && positional.isEmpty()) {
        FaceOutlines outlines;
        std::string strError;
        if (!outlines.Load(parser.value(fontDirOption), &strError) ||
            !WriteDemoPhotos(std::filesystem::path(strDir.toStdString()) / "photos", outlines, nSeed, &strError))
            return Fail(1, QString::fromStdString(strError));
        return 0;
    }
    if (bPhotos) return Fail(2, QStringLiteral("photos is written alone"));
    // With no part named, the flags keep DemoRequest's own defaults; otherwise each flag is set
    // exactly to whether its part was named, so unnamed parts are switched off.
    if (!positional.isEmpty()) {
        request.bData = positional.contains(QStringLiteral("data"));
        request.bTest = positional.contains(QStringLiteral("test"));
        request.bMlp2 = positional.contains(QStringLiteral("mlp2"));
        request.bPictures = positional.contains(QStringLiteral("pictures"));
        request.bPlates = positional.contains(QStringLiteral("plates"));
        request.bBenchmark = positional.contains(QStringLiteral("benchmark"));
    }
    // This check runs before the held-out adjustments below, so benchmark without --held-out is
    // refused even when no part is named.
    if (request.bBenchmark && !request.bHeldOut) return Fail(2, QStringLiteral("benchmark is written with --held-out only"));
    if (request.bHeldOut) {
        // Naming data or plates with --held-out is an error. When no part is named they are simply
        // switched off further down.
        if (!positional.isEmpty() && (request.bData || request.bPlates))
            return Fail(2, QStringLiteral("--held-out writes only test, mlp2, pictures and benchmark"));
        // When no part is named, --held-out writes test and mlp2 by default, so pictures, which
        // would otherwise come with the defaults, is switched off here.
        if (positional.isEmpty()) request.bPictures = false;
        request.bData = request.bPlates = false;
    }

    // The fonts are loaded only now, so usage errors are reported without touching the font
    // directory.
    FaceOutlines outlines;
    std::string strError;
    if (!outlines.Load(parser.value(fontDirOption), &strError)) return Fail(1, QString::fromStdString(strError));
    // Given the same outlines and seed, the generator produces the same files on every run.
    const DemoGenerator generator(outlines, nSeed);
    if (!WriteDemoData(strDir.toStdString(), request, generator, &strError)) return Fail(1, QString::fromStdString(strError));
    return 0;
}
