/*
 * Picks one reading per place from readings of a photo's regions. Readings are ranked best first,
 * and each one whose place is already taken is skipped. A fuller reading of the same place can
 * stand in for the chosen one, and bKeep decides whether that reading is kept.
 */
#include "PlaceChoice.h"

#include <algorithm>
#include <string>

#include "PlateOutline.h"

namespace {

// Whether fuller reads what plate reads and more, in the same place.
bool HoldsAndMore(const FoundPlate& fuller, const FoundPlate& plate) {
    const std::string& strFuller = fuller.reading.strRegistration;
    const std::string& strReg = plate.reading.strRegistration;
    return strFuller.size() > strReg.size() && strFuller.find(strReg) != std::string::npos &&
           SamePlace(fuller.cut, plate.cut);
}

}  // namespace

std::vector<FoundPlate> ChoosePlates(std::vector<RankedReading> readings,
                                     const std::function<bool(const FoundPlate&)>& bKeep) {
    // A stable sort keeps readings of equal rank in the order they were given.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const RankedReading& a, const RankedReading& b) { return a.fRank > b.fRank; });
    std::vector<FoundPlate> plates;
    for (const RankedReading& ranked : readings) {
        const FoundPlate* pBest = &ranked.plate;
        // A place counts as taken only once a reading of it is kept, so after bKeep turns one
        // down, a lower-ranked reading of that place is still asked.
        if (std::any_of(plates.begin(), plates.end(), [&](const FoundPlate& kept) { return SamePlace(kept.cut, pBest->cut); }))
            continue;
        // The scan covers every reading, lower ranks too, and each step starts from the current
        // pick, so fuller readings can chain one after another.
        for (const RankedReading& other : readings)
            if (HoldsAndMore(other.plate, *pBest)) pBest = &other.plate;
        if (bKeep(*pBest)) plates.push_back(*pBest);
    }
    return plates;
}
