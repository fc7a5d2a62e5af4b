/*
 * Lays out the trackside mode's object in guest memory, answers the functions the mode calls, and
 * turns the recorded calls back into zone, slot and shot numbers. The constructor leaves the slots
 * empty and binds the fakes; a test then writes zones and files, sets the answers, runs Tick,
 * Activate or Preload and reads back what was asked. The fakes look up hits, progress, tests and
 * fraction at the time of the call, so a test may change them between runs. Their bodies hold
 * this, so the world must stay at one address while they are bound.
 */
#include "race_cameras/trackside_mode_world.h"

#include <bit>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/race_cameras.h"

namespace race_cameras_test {

namespace rc = race_cameras;
namespace tc = trackside_cameras;

namespace {

uint32_t U32(uint64_t reg) { return static_cast<uint32_t>(reg); }
void StoreFloat(uint8_t* base, uint32_t at, float v) { guest::store_be<uint32_t>(base, at, std::bit_cast<uint32_t>(v)); }

}  // namespace

// Mixes the shot number and t into the fields so that a wrong shot or a wrong t shows in the view.
// Shot 2 at t 0.5 gives eye {0.5, 2.5, -0.5}, target {2, 1, 2.5}, roll 0.75 and zoom 1.125.
FakeView FakeViewOf(uint32_t shot, float t) {
    const float s = static_cast<float>(shot);
    return {{t, s + 0.5f, -t}, {s, 2.0f * t, 2.5f}, s / 8.0f + t, 1.0f + s / 16.0f};
}

TracksideModeWorld::TracksideModeWorld(ConstantSet constants, bool scripted_ranges, bool fake_shots)
    : RaceCamerasWorld(constants, true, false) {
    // The viewport's near-plane ratio.
    Write<float>(kViewports[0] + rc::view::kNearDenominator, 1.25f);
    Write<float>(kViewports[0] + rc::view::kNearNumerator, 0.3f);
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
        Write<uint32_t>(Slot(k), tc::slot::kClass);
        Write<uint32_t>(Slot(k, tc::slot::kFirstSet), 0);
        Write<uint32_t>(Slot(k, tc::slot::kLastSet), 0);
        SetSlot(k, 0xFFFFFFFFu, tc::slot::state::kEmpty);
        Write<uint32_t>(Slot(k, tc::slot::kHandle), 0xFFFFFFFFu);
        Write<uint32_t>(Slot(k, tc::slot::kBuffer), 0);
    }
    // All ones stands for no zone, as in an empty slot, because 0 is the first real zone.
    Write<uint32_t>(Object(tc::kCurrentZone), 0xFFFFFFFFu);
    Write<uint32_t>(Object(tc::kPreviousProgress), 0);
    Write<uint32_t>(Object(tc::kPhase), 0);
    Write<uint32_t>(Object(tc::kVehicle), kVehicles[0]);
    Write<uint32_t>(Object(tc::kViewport), kViewports[0]);

    if (scripted_ranges) {
        fakes.BindBody(kRangeUpdate, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = hits.count(ZoneOf(U32(ctx.r3))) ? 1u : 0u;
        });
        fakes.BindBody(kRangeProgress, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(progress); });
        // Keyed by the position word r4 points at, not by its address. The call is noted before
        // the answer is looked up, and find keeps an unscripted pair from being added to tests.
        fakes.BindBody(kRangeTest, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t position = guest::load_be<uint32_t>(base, U32(ctx.r4));
            tested.emplace_back(ZoneOf(U32(ctx.r3)), position);
            const auto it = tests.find({ZoneOf(U32(ctx.r3)), position});
            ctx.r3 = it == tests.end() ? 0u : it->second;
        });
    }
    // Bound whether or not the ranges are scripted, so built route ranges still go with a scripted
    // fraction.
    fakes.BindBody(kPointFraction, [this](PPCContext& ctx, uint8_t*) { ctx.f1 = fraction; });
    if (fake_shots) {
        fakes.BindBody(tc::fn::kShotUpdate, [](PPCContext& ctx, uint8_t* base) {
            const FakeView v = FakeViewOf((U32(ctx.r3) - kShots) / tc::shot::kSize, static_cast<float>(ctx.f1));
            const uint32_t view = U32(ctx.r4);
            // Three components each: the fourth word of eye and target keeps what it held.
            for (uint32_t k = 0; k < 3; ++k) {
                StoreFloat(base, view + tc::view::kEye + 4 * k, v.eye[k]);
                StoreFloat(base, view + tc::view::kTarget + 4 * k, v.target[k]);
            }
            StoreFloat(base, view + tc::view::kRoll, v.roll);
            StoreFloat(base, view + tc::view::kZoom, v.zoom);
        });
    }
    fakes.BindBody(tc::fn::kLoadZone, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t slot = U32(ctx.r3);
        const uint32_t state = guest::load_be<uint32_t>(base, slot + tc::slot::kState);
        // A slot with a load under way keeps its zone. Otherwise the slot stops at requested, and
        // the test moves it on with LoadFile or SetSlot.
        if (state == tc::slot::state::kAllocating || state == tc::slot::state::kRequested) return;
        guest::store_be<uint32_t>(base, slot + tc::slot::kZone, U32(ctx.r4));
        guest::store_be<uint32_t>(base, slot + tc::slot::kState, tc::slot::state::kRequested);
    });
    // The first and last set words keep their old addresses after a reset; the state and buffer
    // words show that the slot is empty.
    fakes.BindBody(tc::fn::kSlotReset, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t slot = U32(ctx.r3);
        guest::store_be<uint32_t>(base, slot + tc::slot::kZone, 0xFFFFFFFFu);
        guest::store_be<uint32_t>(base, slot + tc::slot::kHandle, 0xFFFFFFFFu);
        guest::store_be<uint32_t>(base, slot + tc::slot::kBuffer, 0);
        guest::store_be<uint32_t>(base, slot + tc::slot::kState, tc::slot::state::kEmpty);
    });
    for (const uint32_t f : {rc::fn::kViewportSetZoom, rc::fn::kSetNear, rc::fn::kViewportSetRoll}) fakes.BindBody(f);
}

uint32_t TracksideModeWorld::Slot(uint32_t k, uint32_t offset) const {
    return Object(tc::kSlots + tc::slot::kSize * k + offset);
}
uint32_t TracksideModeWorld::Zone(uint32_t k) const { return Object(tc::kZones + tc::kRouteRangeSize * k); }
// The inverse of Zone. The division rounds down, so an address inside a range also gives its zone;
// one below the first range wraps to a huge number.
uint32_t TracksideModeWorld::ZoneOf(uint32_t range) const {
    return (range - Object(tc::kZones)) / tc::kRouteRangeSize;
}

void TracksideModeWorld::SetZones(const std::vector<ZoneEnds>& zones) const {
    for (uint32_t k = 0; k < zones.size(); ++k) {
        const uint32_t record = kZoneRecords + tc::zone_record::kSize * k;
        Write<uint32_t>(tc::global::kZoneTable + 4 * k, record);
        Write<uint32_t>(record + tc::zone_record::kResourceId, 0x7100u + k);
        // The section goes in the high half and a filler pattern in the low half, so section 3 is
        // stored as 0x0003A5A5 and a reader of the whole word gets a wrong section.
        Write<uint32_t>(record + tc::zone_record::kStart, uint32_t{zones[k].start_section} << 16 | 0xA5A5u);
        Write<uint32_t>(record + tc::zone_record::kEnd, uint32_t{zones[k].end_section} << 16 | 0x5A5Au);
    }
    SetZoneCount(static_cast<uint32_t>(zones.size()));
}

// Writes the title's count and the object's copy together so they agree. The table is untouched,
// so a count above the zones laid reaches entries SetZones did not write.
void TracksideModeWorld::SetZoneCount(uint32_t count) const {
    Write<uint32_t>(tc::global::kZoneCount, count);
    Write<uint32_t>(Object(tc::kObjectZoneCount), count);
}

void TracksideModeWorld::LoadFile(uint32_t k, uint32_t zone, const std::vector<Stretch>& stretches,
                                  uint32_t first_shot) const {
    const uint32_t file = kFiles + kFileSpan * k;
    const uint32_t sets = file + tc::file::kSets;
    Write<uint32_t>(file + tc::file::kSetCount, static_cast<uint32_t>(stretches.size()));
    for (uint32_t i = 0; i < stretches.size(); ++i) {
        const uint32_t set = sets + tc::set::kSize * i;
        Write<uint32_t>(set + tc::set::kStart, stretches[i].start);
        Write<uint32_t>(set + tc::set::kEnd, stretches[i].end);
        Write<uint32_t>(set + tc::set::kShotCount, 1);
        // One shot per set, numbered on from first_shot: three stretches from 4 name shots 4, 5
        // and 6. Just the address is written, so the built evaluation needs the test to fill in
        // the shot itself.
        Write<uint32_t>(set + tc::set::kFirstShot, kShots + tc::shot::kSize * (first_shot + i));
    }
    Write<uint32_t>(Slot(k, tc::slot::kBuffer), file);
    Write<uint32_t>(Slot(k, tc::slot::kFirstSet), sets);
    // The address of the last set itself, not one past it. With no stretches it falls one set
    // below the first, the form a loaded slot with no sets has.
    Write<uint32_t>(Slot(k, tc::slot::kLastSet), sets + tc::set::kSize * static_cast<uint32_t>(stretches.size()) -
                                                     tc::set::kSize);
    SetSlot(k, zone, tc::slot::state::kLoaded);
}

// Leaves the buffer and set addresses alone, so marking a slot loaded this way keeps whatever sets
// it had.
void TracksideModeWorld::SetSlot(uint32_t k, uint32_t zone, uint32_t state) const {
    Write<uint32_t>(Slot(k, tc::slot::kZone), zone);
    Write<uint32_t>(Slot(k, tc::slot::kState), state);
}

void TracksideModeWorld::SetCarRoutePosition(int16_t section, uint16_t point) const {
    // Going through uint16_t keeps a negative section to 16 bits: section -1 at point 7 is stored
    // as 0xFFFF0007.
    Write<uint32_t>(kVehicles[0] + rc::vehicle::kOwnRecord + 4, uint32_t{static_cast<uint16_t>(section)} << 16 | point);
}

void TracksideModeWorld::Tick() const { Call(&sub_821562F8, {kTrackside}); }
PPCContext TracksideModeWorld::Activate() const {
    return Call(&sub_82155288, {kTrackside, kViewports[0], kVehicles[0]});
}
// Takes the guest address of a position word, which must be written before the call.
void TracksideModeWorld::Preload(uint32_t position_address) const {
    Call(&sub_82156980, {kTrackside, position_address});
}

std::vector<uint32_t> TracksideModeWorld::UpdatedZones() const {
    std::vector<uint32_t> zones;
    for (const auto& call : fakes.CallsTo(kRangeUpdate)) zones.push_back(ZoneOf(U32(call.at_entry.r3)));
    return zones;
}

std::vector<std::pair<uint32_t, uint32_t>> TracksideModeWorld::Loads() const {
    std::vector<std::pair<uint32_t, uint32_t>> loads;
    // Registers are taken as they were at entry, since the fake's body may change them; the slot
    // number comes from the distance to slot 0.
    for (const auto& call : fakes.CallsTo(tc::fn::kLoadZone))
        loads.emplace_back((U32(call.at_entry.r3) - Slot(0)) / tc::slot::kSize, U32(call.at_entry.r4));
    return loads;
}

std::vector<TracksideModeWorld::ShotCall> TracksideModeWorld::ShotCalls() const {
    std::vector<ShotCall> calls;
    for (const auto& call : fakes.CallsTo(tc::fn::kShotUpdate))
        calls.push_back({ShotNumber(U32(call.at_entry.r3)), U32(call.at_entry.r4), ZoneOf(U32(call.at_entry.r5)),
                         U32(call.at_entry.r6), static_cast<float>(call.at_entry.f1)});
    return calls;
}

}  // namespace race_cameras_test
