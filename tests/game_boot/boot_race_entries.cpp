/*
 * Prepares the guest's memory and the car tables for a race of cars, then makes the race set-up's
 * guest calls. The table builder lays each model out in guest memory as a loaded record, puts a
 * test car's values over it and turns the bytes back into file form, checking that the form loads
 * to the same record. The title-word writers store straight into the image. The set-up passes its
 * arguments through a thread-local slot, so the call must run on the thread that filled it and
 * finish before the next one begins.
 */
#include "boot_race_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "qel_pch.h"
#include "records/race_data.h"
#include "support/car_refresh_fixture.h"
#include "support/physics_fixture.h"
#include "support/race_entries_world.h"
#include "test_cars.h"
#include "whole_race/race_world.h"

namespace game_boot_test::race_entries {
namespace {

namespace ct = test_support::car_tables;

// The guest call with more arguments than the fixture's Call passes: the
// arguments wait here for the one call in flight on the test's thread.
struct Pending {
    PPCFunc* function = nullptr;
    std::array<uint64_t, 4> r{};
    double f1 = 0.0;
};
// A PPCFunc* carries no captures, so the target and its arguments reach WithPendingArguments
// through this slot instead.
thread_local Pending pending;

void WithPendingArguments(PPCContext& ctx, uint8_t* base) {
    // All four registers r3 to r6 are loaded, whatever the length of the caller's list: two
    // arguments a and b give r3 = a, r4 = b and r5 = r6 = 0.
    for (uint32_t i = 0; i < pending.r.size(); ++i) ctx.gpr(3 + static_cast<int>(i)) = pending.r[i];
    ctx.f1 = pending.f1;
    pending.function(ctx, base);
}

}  // namespace

// Starts from a copy of the record, so single-byte fields need no work. Swaps read from `record`,
// not `out`, so no byte is read after being overwritten: a word 12 34 56 78 becomes 78 56 34 12.
// `file` must reach as far as the fields taken from it.
std::vector<uint8_t> ModelRecordFileForm(std::span<const uint8_t> record, std::span<const uint8_t> file) {
    std::vector<uint8_t> out(record.begin(), record.end());
    for (const ct::Field& field : ct::CarSpecFields()) {
        const uint32_t at = field.offset;
        switch (field.role) {
            case ct::Role::kWord:
                for (uint32_t i = 0; i < 4; ++i) out[at + i] = record[at + 3 - i];
                break;
            case ct::Role::kHalf:
                out[at] = record[at + 1];
                out[at + 1] = record[at];
                break;
            case ct::Role::kK30:
            case ct::Role::kK34:
                std::copy_n(file.begin() + at, 4, out.begin() + at);
                break;
            case ct::Role::kByte:
                break;
        }
    }
    // The paints' derived colours: the rule computes them from the others.
    constexpr uint32_t kPaints = ct::kPaintBlock + 8, kPaintBytes = 20 * ct::kPaints;
    // Comes after the loop, so the file's paint bytes replace whatever the field swaps put in this
    // range.
    std::copy_n(file.begin() + kPaints, kPaintBytes, out.begin() + kPaints);
    return out;
}

ct::Tables CarTables(const test_support::GuestImage& image, uint32_t scratch, uint32_t models) {
    ct::Tables tables = test_support::car_refresh::MakeTables(models, 2 * kCarModels);
    // Wheel w's file model (its little-endian word +40) moved on past the
    // cars' own models.
    std::vector<uint8_t>& wheels = tables.files[ct::kWheelsId - ct::kFirstId];
    // Wheels go in pairs: with 9 models, wheels 0 and 1 get file model 9 and wheels 16 and 17 get
    // 17; with 71 models the range is 71 to 79.
    for (uint32_t w = 0; w < 2 * kCarModels; ++w)
        for (uint32_t i = 0; i < 4; ++i)
            wheels[ct::kWheelSize * w + ct::kWheelModel + i] =
                static_cast<uint8_t>((models + w / 2) >> (8 * i));
    const uint32_t k30 = image.Read<uint32_t>(test_support::physics::kOneWord);
    const uint32_t k34 = image.Read<uint32_t>(test_support::physics::kZeroWord);
    std::vector<uint8_t>& specs = tables.files[ct::kCarSpecsId - ct::kFirstId];
    for (uint32_t m = 0; m < models; ++m) {
        const std::span<uint8_t> file(specs.data() + ct::kCarSpecSize * m, ct::kCarSpecSize);
        // Loading the table's own spec first gives the fields that the test car's writer leaves
        // alone their table values, not the previous model's.
        image.WriteBytes(scratch, ct::SwappedCarSpec(file, k30, k34));
        // The reserve models are saloons: the test kart on the scrambled
        // set's engine inertia word gathers speed with its throttle at 0,
        // and an extra racer, which keeps its vehicle while it stays near
        // the player's car, ran off the ring after about 1,000 ticks.
        const uint32_t car = m % kCarModels;
        // With reserves, model 3 is a kart and model 12 a saloon, yet both have car 3 and so the
        // same 30 added.
        const bool saloon = m >= kCarModels || car % 2 == 0;
        whole_race_test::WritePlausibleCarParameters(image, scratch, saloon ? test_cars::kSaloon : test_cars::kKart,
                                                     10.0f * static_cast<float>(car));
        std::vector<uint8_t> record(ct::kCarSpecSize);
        for (uint32_t k = 0; k < ct::kCarSpecSize; ++k) record[k] = image.Read<uint8_t>(scratch + k);
        const std::vector<uint8_t> form = ModelRecordFileForm(record, file);
        EXPECT_TRUE(ct::SwappedCarSpec(form, k30, k34) == record)
            << "model " << m << "'s file form loads as its record";
        // `file` is a view into the tables, so this copy is what changes the returned specs.
        std::copy(form.begin(), form.end(), file.begin());
    }
    image.WriteBytes(scratch, std::vector<uint8_t>(ct::kCarSpecSize, 0));
    return tables;
}

void WriteCarRaceTitleWords(const test_support::GuestImage& image, ConstantSet set, uint32_t gearboxes) {
    namespace phys = test_support::physics;
    phys::WriteCarSetUpWords(image, set);
    whole_race_test::WriteCarWordsTheWorldLacks(image, set);
    test_support::race_entries::WriteSurfaceTables(image, set);
    test_support::race_entries::WriteDriverWords(image);
    test_support::race_entries::WriteNarrowPhaseTables(image);
    phys::WriteGearboxTable(image, set, gearboxes);
}

void WriteCarsUp(const test_support::GuestImage& image, ConstantSet set) {
    using test_support::physics::course_words::kNoGroundNormal;
    if (set == ConstantSet::kPlausible) return;  // the shared set's (0, 1, 0, 0)
    // Minus zero compares equal to zero but has the bits 0x80000000. The fourth word, at +12, is
    // not written, so the set's words must already be in place.
    image.Write<float>(kNoGroundNormal, -0.0f);
    image.Write<float>(kNoGroundNormal + 4, 1.0f);
    image.Write<float>(kNoGroundNormal + 8, -0.0f);
}

void SetUpSevenCars(const test_support::GuestImage& image, const GuestCall& call, ConstantSet set, uint32_t data,
                    uint32_t course_index, uint32_t scratch, const Extras& extras) {
    const auto guest = [&](PPCFunc* function, std::initializer_list<uint64_t> r, double f1) {
        // Clearing the slot keeps an earlier call's registers from leaking into one with fewer
        // arguments. The list may hold four at most, the size of `r`.
        pending = {};
        pending.function = function;
        std::copy(r.begin(), r.end(), pending.r.begin());
        pending.f1 = f1;
        call(&WithPendingArguments);
    };
    test_support::race_entries::SetUpRaceData(
        image, guest, whole_race_test::SevenCars(set),
        {.data = data,
         .set_up_key = kSetUpKey,
         .course_index = course_index,
         .scratch = scratch,
         .stage_type = extras.stage_type,
         .extra_racers = extras.wanted});
}

}  // namespace game_boot_test::race_entries
