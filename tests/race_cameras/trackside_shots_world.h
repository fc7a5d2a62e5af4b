// The trackside shots' world: a guest image with the shared title constants
// of one set, a route loaded as its completion finds it, one zone's route
// range made by RouteRange::Init, a zone file at kFile fixed up by the
// translated fix-up, and a car frame. Guest functions run from a fresh
// context; the stack lies far from every record here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/route_files.h"
#include "support/title_constants.h"
#include "support/zone_files.h"

namespace race_cameras_test::trackside {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kRange = 0x44000000u;  // 1064 bytes
inline constexpr uint32_t kEnds = 0x44001000u;   // Init's start and end words
inline constexpr uint32_t kFrame = 0x44002000u;  // the car frame
inline constexpr uint32_t kView = 0x44003000u;   // a TracksideView (80 bytes)
inline constexpr uint32_t kFile = 0x45000000u;   // the zone file
inline constexpr uint32_t kOut = 0x44004000u;    // a vec4 and a matrix the tests read

// The route position word: the section in the high half.
constexpr uint32_t Position(int section, int point) {
    return (static_cast<uint32_t>(section) << 16) | (static_cast<uint32_t>(point) & 0xFFFFu);
}

class ShotsWorld {
public:
    explicit ShotsWorld(ConstantSet set);

    GuestImage image;
    uint8_t* base() const { return image.base(); }
    ConstantSet set() const { return set_; }

    void LoadRoute(const test_support::course::RouteBuilder& route) const;
    // Init(kRange, the pair at kEnds).
    void InitRange(uint32_t start, uint32_t end) const;
    // The file's bytes at `at`, then TracksideCameraSet::Fixup on each set
    // the header counts, with the file's shot and key tables.
    void LoadFile(const test_support::zone_files::ZoneFile& file, uint32_t at = kFile) const;
    void WriteCarFrame(const std::array<float, 4>& position, const std::array<float, 16>& matrix) const;
    // The spline basis's and the flip's true words (-1, 3, 2, 4, -5, -3,
    // 0.5, and K30 = 1, K34 = 0), for checks of meaning.
    void WriteTrueSplineWords() const;

    void WriteFloat(uint32_t address, float v) const;
    float ReadFloat(uint32_t address) const;
    // Runs a guest function with the registers `setup` sets.
    PPCContext Run(PPCFunc* function, const std::function<void(PPCContext&)>& setup) const;

private:
    ConstantSet set_;
};

// A route for the placements: three sections of 4, 5 and 3 points, linked
// 0 -> 1 -> 2 ahead and back (section 0's first point and section 2's last
// are dead ends), the points bent and unevenly spaced so that each of the
// four a placement reads shows in its result, the edge vectors along x.
test_support::course::RouteBuilder BentRoute();

}  // namespace race_cameras_test::trackside
