// The zone set-ups natively: RunSetup applies one row of SetupTable to a
// zone, SetupOf<N> is set-up N's entry (its once-line, then RunSetup), and
// the overrides of the 70 title set-ups call them.
#include "track_zones/zone_setups.h"

#include <fmt/format.h>

#include <atomic>
#include <string>
#include <utility>

#include "base/log.h"
#include "c_runtime/mem_functions.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_zones/flags.h"
#include "track_zones/guest_words.h"
#include "track_zones/zone_record.h"

namespace track_zones {
namespace {

namespace ll = link_list;
constexpr uint32_t kZoneSlots = 16;
// Copies through the host below this address only; the views above it are
// left to the title's memcpy.
constexpr uint32_t kHostCopyLimit = 0xA0000000u;

// sub_8228B540 Zone::Reset: the ranges list emptied (slots chained 0 to 15,
// each slot's item its number), the set-up pair's words taken, not inside.
// The list's pad at +78 keeps what it held.
void ResetZone(uint8_t* base, uint32_t zone, uint32_t index, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_8228B540 Zone::Reset");
    ResetList(base, zone + zone::kRanges, kZoneSlots);
    SetWord(base, zone + zone::kIndex, index);
    SetWord(base, zone + zone::kVehicle, vehicle);
    SetWord(base, zone + zone::kInside, 0);
}

// sub_8228BBA8 ZoneRanges::Insert's link step: the range becomes the list's
// last entry; answers the slot's guest address.
uint32_t LinkRangeSlot(uint8_t* base, uint32_t zone) {
    QEL_LOG_ONCE("sub_8228BBA8 ZoneRanges::Insert");
    const uint32_t list = zone + zone::kRanges;
    const int16_t position = Half(base, list + ll::Count(kZoneSlots));
    List16Link(base, list, position);
    uint32_t entry = list + 4 * static_cast<uint32_t>(int32_t{Half(base, list + ll::UsedHead(kZoneSlots))});
    for (int32_t i = 0; i < position; ++i) entry = list + 4 * static_cast<uint32_t>(int32_t{Half(base, entry)});
    const auto slot = static_cast<uint32_t>(int32_t{Half(base, entry + ll::kSlotItem)});
    return zone + zone::kRangeItems + route_range::kSize * slot;
}

uint32_t RunSetup(uint8_t* base, uint32_t row, uint32_t zone, uint32_t index, uint32_t vehicle, uint32_t sp,
                  const SetupCalls& calls) {
    const SetupEntry& e = SetupTable[row];
    const uint32_t frame = sp - e.frame_size;
    const uint32_t scratch = frame + setup_frame::kScratch;
    ResetZone(base, zone, index, vehicle);
    uint32_t destination = 0;
    for (uint32_t i = e.first_range; i < e.first_range + e.range_count; ++i) {
        const RangeEntry& r = RangeTable[i];
        RangeInit(base, scratch, r.start, r.end);
        if (r.branch >= 0) RangeAddBranch(base, scratch, static_cast<uint32_t>(r.branch));
        destination = LinkRangeSlot(base, zone);
        if (destination >= kHostCopyLimit || !c_runtime::Memcpy(base, destination, scratch, route_range::kSize))
            calls.copy_range(calls.context, destination, scratch, frame);
    }
    return destination;
}

// Formats the label on the first call only, once per instance.
template <uint32_t N>
[[gnu::noinline, gnu::cold]] void LogSetupFirstCall(std::atomic<uint8_t>& once) {
    static const std::string label = fmt::format("sub_{:08X} Zone{}::Setup", SetupTable[N].setup_address, N);
    guest::LogOnce(once, label.c_str());
}

template <uint32_t N>
uint32_t SetupOf(uint8_t* base, uint32_t zone, uint32_t index, uint32_t vehicle, uint32_t sp, const SetupCalls& calls) {
    static constinit std::atomic<uint8_t> once{0};
    if (once.load(std::memory_order_relaxed) == 0) [[unlikely]]
        LogSetupFirstCall<N>(once);
    return RunSetup(base, N, zone, index, vehicle, sp, calls);
}

template <size_t... N>
constexpr std::array<SetupFunction, sizeof...(N)> MakeSetupFunctions(std::index_sequence<N...>) {
    return {{&SetupOf<static_cast<uint32_t>(N)>...}};
}

}  // namespace

const std::array<SetupFunction, kSetupCount> SetupFunctions =
    MakeSetupFunctions(std::make_index_sequence<kSetupCount>{});

int32_t SetupRowOf(uint32_t address) {
    for (uint32_t n = 0; n < kSetupCount; ++n)
        if (SetupTable[n].setup_address == address) return static_cast<int32_t>(n);
    return -1;
}

uint32_t ZoneSetup(uint8_t* base, uint32_t row, uint32_t zone, uint32_t index, uint32_t vehicle, uint32_t sp,
                   const SetupCalls& calls) {
    // qel-fix: the row was trusted to be below 70 and not tested, and a
    // row of 70 or more would read a host pointer past SetupFunctions' end
    // and call it. Here such a row answers 0 with an error line and writes
    // nothing. (No guest function stands for this call: the game reaches the
    // set-ups through their guest addresses.)
    if (row >= kSetupCount) {
        base::WriteLogLine(base::LogLevel::kError, "qel",
                           fmt::format("track_zones::ZoneSetup: row {} is not a set-up (0 to {}); nothing set up", row,
                                       kSetupCount - 1));
        return 0;
    }
    return SetupFunctions[row](base, zone, index, vehicle, sp, calls);
}

namespace {

// r3 the zone, r4 the set-up pair; r3 becomes the slot filled last. The
// floating-point mode is left as it is: a set-up computes no float.
template <uint32_t N>
void AdaptSetup(PPCContext& ctx, uint8_t* base) {
    GuestPair pair{&ctx, base};
    const SetupCalls calls{&pair, &CopyRange};
    const uint32_t pair_at = Low(ctx.r4);
    ctx.r3 = SetupOf<N>(base, Low(ctx.r3), Word(base, pair_at + setup_pair::kIndex),
                        Word(base, pair_at + setup_pair::kVehicle), Low(ctx.r1), calls);
}

}  // namespace
}  // namespace track_zones

#define QEL_ZONE_SETUP(address, n) QEL_OVERRIDE(sub_##address, native_track_zones, (&track_zones::AdaptSetup<n>))
QEL_ZONE_SETUP(8228BE20, 0)
QEL_ZONE_SETUP(8228BE88, 1)
QEL_ZONE_SETUP(8228BEF0, 2)
QEL_ZONE_SETUP(8228BF58, 3)
QEL_ZONE_SETUP(8228BFC0, 4)
QEL_ZONE_SETUP(8228C028, 5)
QEL_ZONE_SETUP(8228C090, 6)
QEL_ZONE_SETUP(8228C0F8, 7)
QEL_ZONE_SETUP(8228C160, 8)
QEL_ZONE_SETUP(8228C1C8, 9)
QEL_ZONE_SETUP(8228C230, 10)
QEL_ZONE_SETUP(8228C298, 11)
QEL_ZONE_SETUP(8228C300, 12)
QEL_ZONE_SETUP(8228C368, 13)
QEL_ZONE_SETUP(8228C3D0, 14)
QEL_ZONE_SETUP(8228C438, 15)
QEL_ZONE_SETUP(8228C4A0, 16)
QEL_ZONE_SETUP(8228C508, 17)
QEL_ZONE_SETUP(8228C570, 18)
QEL_ZONE_SETUP(8228C5D8, 19)
QEL_ZONE_SETUP(8228C640, 20)
QEL_ZONE_SETUP(8228C6A8, 21)
QEL_ZONE_SETUP(8228C710, 22)
QEL_ZONE_SETUP(8228C778, 23)
QEL_ZONE_SETUP(8228C7E0, 24)
QEL_ZONE_SETUP(8228C848, 25)
QEL_ZONE_SETUP(8228C8B0, 26)
QEL_ZONE_SETUP(8228C918, 27)
QEL_ZONE_SETUP(8228C980, 28)
QEL_ZONE_SETUP(8228C9E8, 29)
QEL_ZONE_SETUP(8228CA50, 30)
QEL_ZONE_SETUP(8228CAB8, 31)
QEL_ZONE_SETUP(8228CB20, 32)
QEL_ZONE_SETUP(8228CBC8, 33)
QEL_ZONE_SETUP(8228CC70, 34)
QEL_ZONE_SETUP(8228CD18, 35)
QEL_ZONE_SETUP(8228CD80, 36)
QEL_ZONE_SETUP(8228CE20, 37)
QEL_ZONE_SETUP(8228CFC8, 38)
QEL_ZONE_SETUP(8228D070, 39)
QEL_ZONE_SETUP(8228D220, 40)
QEL_ZONE_SETUP(8228D2C8, 41)
QEL_ZONE_SETUP(8228D370, 42)
QEL_ZONE_SETUP(8228D418, 43)
QEL_ZONE_SETUP(8228D5C0, 44)
QEL_ZONE_SETUP(8228D668, 45)
QEL_ZONE_SETUP(8228D710, 46)
QEL_ZONE_SETUP(8228D778, 47)
QEL_ZONE_SETUP(8228D870, 48)
QEL_ZONE_SETUP(8228D968, 49)
QEL_ZONE_SETUP(8228DA08, 50)
QEL_ZONE_SETUP(8228DBA8, 51)
QEL_ZONE_SETUP(8228DC60, 52)
QEL_ZONE_SETUP(8228DD00, 53)
QEL_ZONE_SETUP(8228DDE8, 54)
QEL_ZONE_SETUP(8228DE50, 55)
QEL_ZONE_SETUP(8228DEB0, 56)
QEL_ZONE_SETUP(8228DF58, 57)
QEL_ZONE_SETUP(8228E000, 58)
QEL_ZONE_SETUP(8228E068, 59)
QEL_ZONE_SETUP(8228E0D0, 60)
QEL_ZONE_SETUP(8228E190, 61)
QEL_ZONE_SETUP(8228E238, 62)
QEL_ZONE_SETUP(8228E2E8, 63)
QEL_ZONE_SETUP(8228E390, 64)
QEL_ZONE_SETUP(8228E3F8, 65)
QEL_ZONE_SETUP(8228E498, 66)
QEL_ZONE_SETUP(8228E550, 67)
QEL_ZONE_SETUP(8228E5F0, 68)
QEL_ZONE_SETUP(8228E6A0, 69)
#undef QEL_ZONE_SETUP
