#pragma once

// Choosing the plates of a photo among the readings of its regions: many
// regions frame one place, each read on its own.

#include <functional>
#include <vector>

#include "FoundPlate.h"

/// A reading of one region of a photo and its rank among the photo's readings.
struct RankedReading {
    double fRank = 0.0;
    FoundPlate plate;
};

/// The plates among readings, best rank first, each place once. Where
/// another reading of a place holds the chosen one's registration and more
/// (the chosen row cut short, or a box on one group of the plate), the
/// fuller one stands for the place. bKeep turns a place's reading down (a
/// page of text); it is asked only of readings of places not yet taken.
std::vector<FoundPlate> ChoosePlates(std::vector<RankedReading> readings,
                                     const std::function<bool(const FoundPlate&)>& bKeep);
