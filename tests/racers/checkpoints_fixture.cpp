/*
 * Builds a small race in guest memory, puts logging fakes around the functions the snapshot flows
 * call, and reports where two images of that race differ. A test starts with MakeField, constructs
 * FieldFakes on its FakeCallees, runs a flow and then compares the image with an earlier clone.
 * MoveRaceOn changes the state between taking and restoring a snapshot, so that a word the restore
 * misses shows up. The faked Build and Rebuild and MoveRaceOn share ScrambleCar, which spares the
 * pointers between a car's records; LiveRecord and later scrambles still need them to find the
 * body, object and shapes.
 */
#include "checkpoints_fixture.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>

#include "qel_pch.h"
#include "records/race_object.h"

// The real functions the fixture's wrappers run (the suite's stand-ins).
extern "C" void __real_sub_82170668(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82171718(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82171E50(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82104538(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_821044D8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82104BC0(PPCContext& __restrict ctx, uint8_t* base);

namespace checkpoints {
namespace {

namespace ro = race_object;
namespace re = racer_entry;
namespace ph = physical;
using snapshot_map::Live;

// Guest addresses are 32 bits wide, so the upper half of the 64-bit register is dropped.
uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

// The words Build and Rebuild keep: the links between the records.
bool KeptVehicleWord(uint32_t offset) { return offset == ph::kVehicleBody || offset == ph::kVehicleObject; }
bool KeptObjectWord(uint32_t offset) {
    return offset == 16 || offset == ph::kObjectOwnShape || offset == ph::kObjectShapeA || offset == ph::kObjectShapeB;
}

// Changes a record word by word; a null `kept` spares nothing. Two passes with the same salt
// cancel out, because the second inversion and XOR undo the first, so successive scrambles of one
// record need different salts.
void Scramble(uint8_t* base, uint32_t record, uint32_t size, uint32_t salt, bool (*kept)(uint32_t)) {
    for (uint32_t at = 0; at < size; at += 4) {
        if (kept != nullptr && kept(at)) continue;
        const uint32_t word = guest::load_be<uint32_t>(base, record + at);
        // The offset goes into the mix so that equal words do not come out equal across the
        // record. With salt 0, a zero word at offset 0 becomes 0xFFFFFFFF.
        guest::store_be<uint32_t>(base, record + at, ~word ^ (salt * 0x9E3779B9u) ^ (at * 0x85EBCA6Bu));
    }
}

// Vehicle v's record and its linked records scrambled (a vehicle without a
// body or object keeps what it has of them).
void ScrambleCar(uint8_t* base, uint32_t vehicle, uint32_t salt) {
    Scramble(base, vehicle, 6272, salt, KeptVehicleWord);
    // Read after the vehicle was scrambled, which works only because KeptVehicleWord spares these
    // two pointers.
    const uint32_t body = guest::load_be<uint32_t>(base, vehicle + ph::kVehicleBody);
    const uint32_t object = guest::load_be<uint32_t>(base, vehicle + ph::kVehicleObject);
    if (body != 0) Scramble(base, body, ph::kBodySize, salt + 1, nullptr);
    // The shapes are reached through the object, so without one there is nothing more to follow.
    if (object == 0) return;
    Scramble(base, object, ph::kObjectSize, salt + 2, KeptObjectWord);
    // The shape pointers come from the object just scrambled; KeptObjectWord has to spare them or
    // these writes would land at a stray address.
    Scramble(base, guest::load_be<uint32_t>(base, object + ph::kObjectShapeA), ph::kShapeSize, salt + 3, nullptr);
    Scramble(base, guest::load_be<uint32_t>(base, object + ph::kObjectShapeB), ph::kShapeSize, salt + 4, nullptr);
}

uint32_t VehicleIndexOf(uint32_t vehicle) { return (vehicle - kVehicles) / 6272u; }

// Whether vehicle byte `at` lies in one of the wheels' contact pointers.
bool IsWheelContactWord(uint32_t at) {
    // The subtraction is unsigned, so a byte before the pointer wraps to a huge number and fails
    // the test. For a pointer at 100, byte 103 gives 3 and matches, byte 99 gives 0xFFFFFFFF and
    // does not.
    for (uint32_t w = 0; w < 4; ++w)
        if (at - WheelContactWord(w) < 4) return true;
    return false;
}

}  // namespace

GuestImage MakeField(const FieldOptions& options) {
    RacersImageOptions o;
    o.constants = options.constants;
    o.cars = 8;
    for (uint32_t n = 0; n < options.slots.size(); ++n) {
        // Section and slice must agree with the track position written into the vehicle further
        // down: entry 3 gets section 0, slice 5 in both places.
        o.racers.push_back(Racer{.flags = re::kHasVehicle | (n == 0 ? re::kFollowed : 0u),
                                 .vehicle = static_cast<int32_t>(options.slots[n]),
                                 .car_entry = static_cast<int32_t>(n),
                                 .section = static_cast<int16_t>(n % 3),
                                 .slice = static_cast<int16_t>(2 + n)});
        o.active.push_back(n);
        o.slots[options.slots[n]] = 1;
    }
    o.physical = options.slots;
    GuestImage image = MakeRacersImage(o);
    // Read from the image rather than written as a literal, because its value depends on the
    // constant set the case chose.
    const float k34 = image.Read<float>(physics::kZeroWord);
    // Clears all vehicles first, then the next loop fills in those in use; in the other order the
    // cars' flags and objects would be wiped.
    for (uint32_t v = 0; v < ro::kVehicleCount; ++v) {
        image.Write<uint32_t>(Vehicle(v) + kCarFlags, 0);
        image.Write<uint32_t>(Vehicle(v) + ph::kVehicleObject, 0);
    }
    for (uint32_t n = 0; n < options.slots.size(); ++n) {
        const uint32_t v = options.slots[n];
        const uint32_t vehicle = Vehicle(v);
        image.Write<uint32_t>(vehicle + ph::kVehicleObject, CollisionObject(v));
        // The entry number goes in above the low twelve bits, so the cars differ while the low
        // flag bits stay as the options give them: by default 0x100, 0x1100, 0x2100 and 0x3100.
        image.Write<uint32_t>(vehicle + kCarFlags, options.car_flags + (n << 12));
        image.Write<uint32_t>(vehicle + kWord6152, 0);
        image.Write<float>(vehicle + kSpeed, 10.0f + static_cast<float>(n));
        // The nearest float below the threshold, so a comparison that is off by even one step
        // picks the other lane.
        image.Write<float>(vehicle + kLaneSide, std::nextafter(k34, -INFINITY));
        image.Write<int16_t>(vehicle + kTrackPosition + 4, static_cast<int16_t>(n % 3));
        image.Write<int16_t>(vehicle + kTrackPosition + 6, static_cast<int16_t>(2 + n));
        image.Write<uint32_t>(vehicle + kOwnTrackPointer, vehicle + kTrackPosition);
        for (uint32_t w = 0; w < 4; ++w)
            image.Write<uint32_t>(vehicle + WheelContactWord(w), vehicle + WheelContact(w));
    }
    // Nonzero positions and a zero done word let a test see a flow reset the former and set the
    // latter.
    image.Write<uint32_t>(kStore + input_store::kPosition0, 1234);
    image.Write<uint32_t>(kStore + input_store::kPosition1, 5678);
    image.Write<uint32_t>(kStore + input_store::kRestored, 0);
    return image;
}

// The bound bodies hold a reference to this object's log, so it must stay alive and in place for
// as long as the fakes can be called.
FieldFakes::FieldFakes(FakeCallees& fakes) : racers(fakes) {
    CallLog& log = racers.log;
    const auto scramble = [&log](uint32_t address) {
        return [&log, address](PPCContext& ctx, uint8_t* base) {
            log.Add(address, ctx);
            // The salt joins the function's address and the vehicle's index, so Build and Rebuild
            // leave different words, and so do two cars.
            ScrambleCar(base, U(ctx.r3), address + VehicleIndexOf(U(ctx.r3)));
        };
    };
    fakes.BindBody(callee::kBuild, scramble(callee::kBuild));
    fakes.BindBody(callee::kRebuild, scramble(callee::kRebuild));
    fakes.BindBody(fn::kBind, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(fn::kBind, ctx);
        const uint32_t vehicle = U(ctx.r3);
        // The scramble does not spare these pointers, so a flow that leaves out the binding after
        // a rebuild is noticed.
        guest::store_be<uint32_t>(base, vehicle + kOwnTrackPointer, vehicle + kTrackPosition);
        for (uint32_t w = 0; w < 4; ++w)
            guest::store_be<uint32_t>(base, vehicle + WheelContactWord(w), vehicle + WheelContact(w));
    });
    fakes.BindBody(fn::kPlaceAtBody, [&log](PPCContext& ctx, uint8_t* base) {
        log.Add(fn::kPlaceAtBody, ctx);
        guest::store_be<uint32_t>(base, U(ctx.r3) + kObjectPlaced, 1);
    });
    const auto wrap = [&log](uint32_t address, void (*real)(PPCContext&, uint8_t*)) {
        return [&log, address, real](PPCContext& ctx, uint8_t* base) {
            // Logged before the real function runs, since that may overwrite the argument
            // registers. It also puts a caller ahead of the wrapped calls it makes itself, which
            // the tests on step order depend on.
            log.Add(address, ctx);
            real(ctx, base);
        };
    };
    fakes.BindBody(fn::kResetRacers, wrap(fn::kResetRacers, __real_sub_82170668));
    fakes.BindBody(fn::kRebuildVehicles, wrap(fn::kRebuildVehicles, __real_sub_82171718));
    fakes.BindBody(fn::kReorder, wrap(fn::kReorder, __real_sub_82171E50));
    fakes.BindBody(fn::kBlockSave, wrap(fn::kBlockSave, __real_sub_82104538));
    fakes.BindBody(fn::kBlockRestore, wrap(fn::kBlockRestore, __real_sub_821044D8));
    fakes.BindBody(fn::kBlockCopy, wrap(fn::kBlockCopy, __real_sub_82104BC0));
}

std::vector<uint32_t> FieldFakes::Sequence() const { return racers.log.Addresses(); }

// Follows the pointers stored in the given image. The shape cases need a vehicle in use, as
// MakeField sets the object pointer of the others to 0.
uint32_t LiveRecord(const GuestImage& image, uint32_t v, Live record) {
    const uint32_t vehicle = Vehicle(v);
    const uint32_t object = image.Read<uint32_t>(vehicle + ph::kVehicleObject);
    switch (record) {
        case Live::kVehicle:
            return vehicle;
        case Live::kBody:
            return image.Read<uint32_t>(vehicle + ph::kVehicleBody);
        case Live::kObject:
            return object;
        case Live::kShapeA:
            return image.Read<uint32_t>(object + ph::kObjectShapeA);
        case Live::kShapeB:
            return image.Read<uint32_t>(object + ph::kObjectShapeB);
        // The flag is not a record of its own: it gets address 0 here and size 0 in LiveSize.
        case Live::kFlag:
            break;
    }
    return 0;
}

uint32_t LiveSize(Live record) {
    switch (record) {
        case Live::kVehicle:
            return 6272;
        case Live::kBody:
            return ph::kBodySize;
        case Live::kObject:
            return ph::kObjectSize;
        case Live::kShapeA:
        case Live::kShapeB:
            return ph::kShapeSize;
        case Live::kFlag:
            break;
    }
    return 0;
}

std::vector<std::string> RestoredDifferences(const GuestImage& expected, const GuestImage& actual, uint32_t v,
                                             size_t most) {
    // Indexed by the numeric value of Live, so the order must match that enum.
    static const char* const kNames[] = {"vehicle", "body", "object", "shape A", "shape B"};
    std::vector<std::string> out;
    for (const Live record : {Live::kVehicle, Live::kBody, Live::kObject, Live::kShapeA, Live::kShapeB}) {
        const uint32_t size = LiveSize(record);
        const std::vector<bool> restored = snapshot_map::RestoredLiveBytes(record, size);
        // Looked up separately in each image, so the records are compared by offset even where
        // their addresses differ.
        const uint32_t a = LiveRecord(expected, v, record);
        const uint32_t b = LiveRecord(actual, v, record);
        for (uint32_t at = 0; at < size; ++at) {
            // Bytes outside the map are not the restore's to bring back, so a difference there
            // does not count.
            if (!restored[at]) continue;
            if (record == Live::kVehicle && (at - kOwnTrackPointer < 4 || IsWheelContactWord(at))) continue;
            if (record == Live::kObject && at - kObjectPlaced < 4) continue;
            if (expected.Read<uint8_t>(a + at) != actual.Read<uint8_t>(b + at)) {
                out.push_back(fmt::format("{}+{}", kNames[static_cast<int>(record)], at));
                // Stops early to keep a failure message short when a whole record is wrong.
                if (out.size() >= most) return out;
            }
        }
    }
    return out;
}

std::vector<uint32_t> HeaderDifferences(const GuestImage& a, const GuestImage& b, uint32_t ignored_flags) {
    std::vector<uint32_t> out;
    const auto compare = [&](uint32_t from, uint32_t to) {
        for (uint32_t at = from; at < to; at += 4) {
            // Only the first word of an entry, its flags, is masked. With 0x200 ignored, flags
            // 0x40 and 0x240 compare equal, while any other changed bit is still reported.
            const uint32_t mask = at >= ro::kEntries && at < ro::kExtraCars && (at - ro::kEntries) % re::kSize == 0
                                      ? ~ignored_flags
                                      : ~0u;
            if ((a.Read<uint32_t>(RaceField(at)) & mask) != (b.Read<uint32_t>(RaceField(at)) & mask)) out.push_back(at);
        }
    };
    compare(ro::kEntries, ro::kExtraCars);
    // The tables between these runs are not part of a snapshot's header, so they are left out of
    // the comparison.
    compare(ro::kSlots, ro::kExtraCarWords);
    compare(ro::kSpawnTimer, ro::kSpawnTimer + 4);
    return out;
}

void WriteHeaderFromRace(const GuestImage& image, uint32_t object) {
    namespace rs = racer_snapshots;
    // The header keeps the same runs at other offsets than the race object, hence a pair of
    // offsets for each copy. The car blocks are not written; a test sets those itself.
    for (uint32_t at = 0; at < re::kSize * ro::kEntryCount; ++at)
        image.Write<uint8_t>(object + rs::kEntries + at, image.Read<uint8_t>(RaceField(ro::kEntries + at)));
    for (uint32_t at = 0; at < 48; ++at)
        image.Write<uint8_t>(object + rs::kSlotWords + at, image.Read<uint8_t>(RaceField(ro::kSlots + at)));
    image.Write<uint32_t>(object + rs::kSpawnTimer, image.Read<uint32_t>(RaceField(ro::kSpawnTimer)));
}

void MoveRaceOn(const GuestImage& image, const FieldOptions& options, uint32_t salt) {
    for (uint32_t n = 0; n < options.slots.size(); ++n) {
        const uint32_t v = options.slots[n];
        const uint32_t vehicle = Vehicle(v);
        // The flags, the pointers the block's restore needs and the route
        // position stay plausible; everything else moves.
        const uint32_t flags = image.Read<uint32_t>(vehicle + kCarFlags);
        // Saved around the scramble because RestoreResume decides from the flags and this word
        // whether a car is placed on the route again.
        const uint32_t word6152 = image.Read<uint32_t>(vehicle + kWord6152);
        ScrambleCar(image.base(), vehicle, salt + v);
        image.Write<uint32_t>(vehicle + kCarFlags, flags);
        image.Write<uint32_t>(vehicle + kWord6152, word6152);
        // The entry below gets the same new position, so car and entry agree: entry 1 moves from
        // section 1, slice 3 to section 2, slice 8.
        image.Write<int16_t>(vehicle + kTrackPosition + 4, static_cast<int16_t>((n + 1) % 3));
        image.Write<int16_t>(vehicle + kTrackPosition + 6, static_cast<int16_t>(7 + n));
        image.Write<uint32_t>(vehicle + kOwnTrackPointer, vehicle + kTrackPosition);
        for (uint32_t w = 0; w < 4; ++w)
            image.Write<uint32_t>(vehicle + WheelContactWord(w), vehicle + WheelContact(w));
        image.Write<int16_t>(Entry(n) + re::kSection, static_cast<int16_t>((n + 1) % 3));
        image.Write<int16_t>(Entry(n) + re::kSlice, static_cast<int16_t>(7 + n));
        image.Write<uint32_t>(Entry(n) + re::kProgress, 0x41000000u + salt + n);
        image.Write<uint32_t>(Entry(n) + re::kPatternCounter, salt + n);
    }
    image.Write<uint32_t>(RaceField(ro::kSpawnTimer), 300 + salt);
    // Stays between 2 and 4 whatever the salt: 10 gives 3, 20 gives 4, 30 gives 2.
    image.Write<uint32_t>(RaceField(ro::kExtraLimit), 2 + salt % 3);
}

}  // namespace checkpoints
