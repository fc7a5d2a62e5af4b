/*
 * Prepares the memory and registers from which a zone set-up starts. LaySetupImage has to come
 * before the run, because SetupContext only points r3 and r4 at the zone and the pair, and both
 * must be given the same zone. SetupFrameMask tells the comparison which stack bytes may differ.
 */
#include "zone_setups_fixture.h"

#include "support/route_files.h"
#include "support/route_load.h"
#include "support/title_constants.h"
#include "track_zones/zone_setups.h"

namespace track_zones_test {

using test_support::GuestImage;

namespace {

constexpr uint32_t kRouteSections = 292;
constexpr uint32_t kLongSection = 30;
constexpr uint32_t kLongSlices = 684;
// The callee frames below a set-up's: AddBranch with List64::Insert below
// it, or ZoneRanges::Insert with the title's memcpy below it.
constexpr uint32_t kCalleeDepth = 0x800;

}  // namespace

// The shifted terms break the product's repeat every 256 bytes: address 0 gives 0xA7 and address
// 256 gives 0xA5.
uint8_t SetupPatternByte(uint32_t address) {
    return static_cast<uint8_t>(0xA7 ^ (address * 29u) ^ (address >> 7) ^ (address >> 13));
}

void LaySetupImage(const GuestImage& image, uint32_t zone, uint32_t index) {
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
    test_support::course::RouteBuilder route;
    for (uint32_t s = 0; s < kRouteSections; ++s) {
        auto& section = route.Add();
        section.slices.resize(s == kLongSection ? kLongSlices : 2);
        if (s + 1 < kRouteSections)
            section.links[test_support::course::kLinkAhead].section = static_cast<int16_t>(s + 1);
    }
    test_support::course::LoadRoute(image, route.Build(), test_support::course::Form::kNative);
    // A set-up copies its whole range from the stack, including bytes it never wrote, so these
    // must be known for the zone's slots to be predictable.
    for (uint32_t a = test_support::kStackTop - test_support::kStackSize; a < kSetupSp; ++a)
        image.Write<uint8_t>(a, SetupPatternByte(a));
    for (uint32_t a = zone; a < zone + kZoneBytes; ++a) image.Write<uint8_t>(a, SetupPatternByte(a));
    image.Write<uint32_t>(kSetupPairAt, index);
    image.Write<uint32_t>(kSetupPairAt + 4, kSetupVehicle);
}

PPCContext SetupContext(uint32_t zone) {
    PPCContext ctx = test_support::MakeContext(kSetupSp);
    ctx.r3 = zone;
    ctx.r4 = 0x7A11000000000000ull | kSetupPairAt;  // the pair read through the low half
    // Each saved register gets its own value, so a swap shows.
    for (unsigned r = 14; r < 32; ++r) ctx.gpr(r) = 0x5E70000000000000ull + 0x0101u * r;
    ctx.lr = 0x8228F078;
    ctx.fp_control = kSetupFpControl;
    return ctx;
}

test_support::ScratchMask SetupFrameMask(uint32_t frame_size, uint32_t sp) {
    // Two masked pieces leave the scratch range compared: in a frame of 1184 bytes, frame + 96 up
    // to frame + 1160 is checked and the last 24 bytes are masked.
    const uint32_t frame = sp - frame_size;
    const uint32_t scratch_end = frame + track_zones::setup_frame::kScratch + track_zones::route_range::kSize;
    return {
        {{frame - kCalleeDepth, kCalleeDepth + track_zones::setup_frame::kScratch}, {scratch_end, sp - scratch_end}}};
}

}  // namespace track_zones_test
