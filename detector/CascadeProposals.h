#pragma once

#include <string>
#include <vector>

#include <opencv2/objdetect.hpp>

#include "Proposal.h"

/// What loading the plate cascades found.
enum class CascadeLoad {
    Ok,              ///< both cascades loaded
    NoDirectory,     ///< the cascade directory does not exist
    FileMissing,     ///< a cascade file is not in the directory
    FileUnreadable,  ///< a cascade file is there but is no cascade
};

/// Both Haar cascades of Debian's opencv-data for plates, the Russian plate
/// cascade (60 x 20 window) and the 16-stage licence plate one (64 x 16).
class PlateCascades {
public:
    static constexpr const char* kPlateNumberFile = "haarcascade_russian_plate_number.xml";
    static constexpr const char* kLicencePlateFile = "haarcascade_licence_plate_rus_16stages.xml";

    /// Loads both files from strDirectory; on failure none stays loaded.
    CascadeLoad Load(const std::string& strDirectory);
    bool IsLoaded() const { return m_bLoaded; }

    /// Hits of both cascades in grey for plates nMinWidth..nMaxWidth pixels
    /// wide, overlapping hits of either merged into one, strongest first.
    /// A hit is an upright box around the characters, without margins.
    std::vector<Proposal> Find(const cv::Mat& grey, int nMinWidth, int nMaxWidth, double fScaleStep,
                               int nMinNeighbours);

private:
    cv::CascadeClassifier m_plateNumber;
    cv::CascadeClassifier m_licencePlate;
    bool m_bLoaded = false;
};
