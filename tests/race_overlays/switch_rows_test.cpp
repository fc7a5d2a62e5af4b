// The switch's rows off and on: every override of the race overlays' view
// table run through its translated function and through its native on two
// copies of the overlay image, from a context whose flush bits are set and
// whose r3 to r6 carry garbage in their high words. The two forms must leave
// the same guest memory (the translated stack frames below r1 aside), r3,
// f1 and kept registers; the flush bits stay set only for the integer rows.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "guest/fp_mode.h"
#include "overlay_fixture.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/views.h"
#include "records/overlay_views.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"

extern "C" void __real___imp__sub_821270E8(PPCContext& ctx, uint8_t* base);

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace veh = ::overlay_views::vehicle;
namespace oi = ::test_support::overlay_image;
namespace race = ::test_support::race;

constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;  // high words of r3 to r6
constexpr uint32_t kOut = 0x40400000u;                // a destination the image leaves free
constexpr uint32_t kDescription = 0x40410000u;
// Translated callers open frames (and their callees theirs) below r1.
constexpr uint32_t kFrames = 0x400u;

enum class Mode { kClears, kKeeps };

struct RowCase {
    std::string name;
    PPCFunc* function;
    Arguments arguments;  // low words
    Mode mode;
};

class SwitchRows : public OverlayTest {
protected:
    PPCContext Entry(const Arguments& a) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | a.r3;
        ctx.r4 = kGarbage | a.r4;
        ctx.r5 = kGarbage | a.r5;
        ctx.r6 = kGarbage | a.r6;
        ctx.f1 = -7.25;
        ctx.fp_control |= guest::kFlushBits;
        return ctx;
    }

    static test_support::ScratchMask Frames(const PPCContext& ctx) {
        return {{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    }

    // Both forms from the case's context; a failure for every difference but
    // the flush bits a clearing row clears where its translation does not.
    test_support::DifferentialOutcome ExpectSameForms(const RowCase& c) {
        SCOPED_TRACE(c.name);
        const PPCContext ctx = Entry(c.arguments);
        auto outcome = test_support::RunBothForms(image_, ctx, c.function, FLAGS_native_race_overlays_storage_(),
                                                  Frames(ctx));
        for (const std::string& difference : outcome.differences) {
            const bool flush_line = difference.rfind("flush bits:", 0) == 0;
            if (!(flush_line && c.mode == Mode::kClears)) ADD_FAILURE() << difference;
        }
        const uint32_t flush = outcome.native.fp_control & guest::kFlushBits;
        EXPECT_EQ(flush, c.mode == Mode::kKeeps ? guest::kFlushBits : 0u) << "flush bits after the native";
        return outcome;
    }

    void ExpectAll(const std::vector<RowCase>& cases) {
        for (const RowCase& c : cases) ExpectSameForms(c);
    }
};

TEST_P(SwitchRows, ViewTableAndViewsInBothForms) {
    image_.Write<uint32_t>(kDescription + ov::desc::kVehicle, 0x11110004u);
    image_.Write<uint32_t>(kDescription + ov::desc::kModel, 0x22220008u);
    image_.Write<uint32_t>(kDescription + ov::desc::kViewport, 0x3333000Cu);
    image_.Write<uint32_t>(kDescription + ov::desc::kSpare, 0x44440010u);
    std::vector<RowCase> cases = {
        {"Overlay::Overlay", sub_82126498, {.r3 = oi::kOverlayObject}, Mode::kClears},
        {"ClearViews", sub_82126530, {.r3 = oi::kOverlayObject}, Mode::kClears},
        {"ViewDesc::Clear", sub_82126860, {.r3 = kDescription}, Mode::kClears},
        {"OverlayView::OverlayView", sub_82126870, {.r3 = oi::View(2)}, Mode::kClears},
        {"OverlayView::Set", sub_82126890, {.r3 = oi::View(1), .r4 = kDescription}, Mode::kClears},
        {"RaceMode", sub_82126D18, {}, Mode::kKeeps},
    };
    for (uint32_t n : {0u, 3u, 6u, 7u, 24u, 25u})
        cases.push_back({"View " + std::to_string(n), sub_82126550, {.r3 = oi::kOverlayObject, .r4 = n}, Mode::kKeeps});
    for (uint32_t e = 0; e < oi::kViewportEntries; ++e) {
        cases.push_back({"ViewportEntry " + std::to_string(e), sub_821264A8, {.r3 = 0x5Au, .r4 = e}, Mode::kKeeps});
        for (uint32_t l : {0u, oi::kLayers - 1})
            cases.push_back({"BindViewport " + std::to_string(e) + "/" + std::to_string(l), sub_821264C0,
                             {.r3 = 0x5Au, .r4 = kOut, .r5 = e, .r6 = l}, Mode::kClears});
    }
    ExpectAll(cases);
}

TEST_P(SwitchRows, AccessorsOfEveryCarInBothForms) {
    std::vector<RowCase> cases;
    for (uint32_t car = 0; car < oi::kCars; ++car) {
        const std::string at = " of car " + std::to_string(car);
        const uint32_t view = oi::View(car);
        cases.push_back({"SpeedKmh" + at, sub_821268C0, {.r3 = view}, Mode::kClears});
        cases.push_back({"VehicleWord340" + at, sub_82126AB0, {.r3 = view}, Mode::kKeeps});
        cases.push_back({"RacerId" + at, sub_82126AE0, {.r3 = view}, Mode::kKeeps});
        cases.push_back({"RacerFlags" + at, sub_82127178, {.r3 = view}, Mode::kKeeps});
        cases.push_back({"BodyPosition" + at, sub_82126F80, {.r3 = kOut, .r4 = view}, Mode::kKeeps});
        cases.push_back({"BodyMatrixCopy" + at, sub_82126FF0, {.r3 = kOut, .r4 = view}, Mode::kKeeps});
        cases.push_back({"ModelMatrix" + at, sub_821270E8, {.r3 = kOut, .r4 = view}, Mode::kClears});
    }
    ExpectAll(cases);
}

TEST_P(SwitchRows, SpeedLeavesTheVehicleInR3AndTheSpeedInF1) {
    for (uint32_t car = 0; car < oi::kCars; ++car) {
        const auto outcome = ExpectSameForms({"SpeedKmh", sub_821268C0, {.r3 = oi::View(car)}, Mode::kClears});
        EXPECT_EQ(outcome.native.r3, oi::Vehicle(car));
        const float speed = std::bit_cast<float>(Word(oi::Vehicle(car) + 48)) *
                            std::bit_cast<float>(K(0x820029E0u));
        EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), std::bit_cast<uint64_t>(static_cast<double>(speed)));
    }
}

// The car entry word of car 0's vehicle set to each case; the racer id
// written into entry 92 so that the last entry of the search answers. Only
// "none found" sets all 64 bits of r3.
TEST_P(SwitchRows, RacerIdOfEntriesInsideAndOutsideTheRaceData) {
    image_.Write<uint32_t>(race::CarEntry(92) + ov::car_entry::kRacerId, 0x0000BEEFu);
    image_.Write<uint32_t>(race::CarEntry(0) + ov::car_entry::kRacerId, 0x80000001u);
    image_.Write<uint32_t>(race::CarEntry(1) + ov::car_entry::kRacerId, 0xFFFFFFFFu);
    struct EntryCase {
        const char* name;
        uint32_t entry;
        uint64_t id;
    };
    const EntryCase entries[] = {
        {"entry 0", race::CarEntry(0), 0x80000001u},
        {"entry 92", race::CarEntry(92), 0x0000BEEFu},
        // A found id is loaded, so zero-extended, whatever its top bit.
        {"entry 1 holding 0xFFFFFFFF", race::CarEntry(1), 0xFFFFFFFFu},
        {"one past the last", race::CarEntry(93), ~0ull},
        {"pointer 0", 0, ~0ull},
        {"inside an entry", race::CarEntry(5) + 4, ~0ull},
    };
    for (const EntryCase& e : entries) {
        image_.Write<uint32_t>(oi::Vehicle(0) + veh::kCarEntry, e.entry);
        const auto outcome = ExpectSameForms({e.name, sub_82126AE0, {.r3 = oi::View(0)}, Mode::kKeeps});
        EXPECT_EQ(outcome.native.r3, e.id) << e.name;
    }
}

TEST_P(SwitchRows, SaveFlagsAndStageTestsInBothForms) {
    // The current stage (2) holds the racers of entries 5 and 3, so that
    // their ids (105 and 103) answer 1 and the others 0.
    namespace rd = ::race_data;
    const uint32_t stages = race::RaceField(rd::kStages);
    image_.Write<uint32_t>(stages + rd::stages::kCurrent, 2);
    const uint32_t slots = race::Stage(2) + rd::stage::kSlots;
    image_.Write<uint32_t>(slots, 5);
    image_.Write<uint32_t>(slots + rd::stage::kSlotSize, 3);
    image_.Write<uint32_t>(slots + 2 * rd::stage::kSlotSize, rd::stage::kEmptyId);
    // Set flags just past the 400 records: an id of 400 must not read them.
    for (uint32_t flag : {ov::save_flags::kFlag199F8, ov::save_flags::kFlag199FA, ov::save_flags::kFlag199FC})
        image_.Write<uint16_t>(oi::SaveRacerRecord(400) + flag, 0xFFFFu);
    std::vector<RowCase> cases;
    for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 100u, 103u, 105u, 398u, 399u, 400u, 401u, 0xFFFFFFFFu}) {
        const std::string at = " of id " + std::to_string(id);
        cases.push_back({"SaveFlag199FA" + at, sub_82126BB0, {.r3 = 0x77u, .r4 = id}, Mode::kKeeps});
        cases.push_back({"SaveFlag199F8Or199FC" + at, sub_82126CB0, {.r3 = 0x77u, .r4 = id}, Mode::kKeeps});
        cases.push_back({"RacerInCurrentStage" + at, sub_82126B50, {.r3 = 0x77u, .r4 = id}, Mode::kKeeps});
    }
    ExpectAll(cases);
    for (uint32_t id : {103u, 105u, 100u, 400u}) {
        const auto outcome = ExpectSameForms({"stage", sub_82126B50, {.r4 = id}, Mode::kKeeps});
        EXPECT_EQ(outcome.native.r3, id == 103u || id == 105u ? 1u : 0u) << id;
    }
}

// The save-flag helpers without an override, native against translated,
// from garbage-topped ids: the answers of a host model of the records.
TEST_P(SwitchRows, SaveFlagHelpersMatchTheirTranslations) {
    struct Helper {
        const char* name;
        PPCFunc* translated;
        uint32_t (*native)(uint8_t*, uint32_t);
    };
    const Helper helpers[] = {
        {"SaveFlag199F8", __imp__sub_82126C08, race_overlays::SaveFlag199F8},
        {"SaveFlag199FC", __imp__sub_82126C58, race_overlays::SaveFlag199FC},
        {"NoSaveFlags", __imp__sub_82127198, race_overlays::NoSaveFlags},
    };
    for (uint32_t flag : {ov::save_flags::kFlag199F8, ov::save_flags::kFlag199FA, ov::save_flags::kFlag199FC})
        image_.Write<uint16_t>(oi::SaveRacerRecord(400) + flag, 0xFFFFu);
    for (const Helper& h : helpers) {
        for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 399u, 400u, 0x80000000u}) {
            SCOPED_TRACE(testing::Message() << h.name << " id " << id);
            const PPCContext ctx = Entry({.r3 = 0x77u, .r4 = id});
            const auto outcome = test_support::RunTwoForms(
                image_, ctx, [&](PPCContext& c, uint8_t* base) { h.translated(c, base); },
                [&](PPCContext& c, uint8_t* base) { c.r3 = h.native(base, static_cast<uint32_t>(c.r4)); },
                Frames(ctx));
            for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
        }
    }
    // The model: bit 0 of the id sets the first flag, bit 1 the second,
    // bit 2 the third (support/overlay_image.cpp).
    for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 399u}) {
        EXPECT_EQ(race_overlays::NoSaveFlags(image_.base(), id), (id & 7u) == 0 ? 1u : 0u) << id;
        EXPECT_EQ(race_overlays::SaveFlag199F8Or199FC(image_.base(), id), (id & 5u) != 0 ? 1u : 0u) << id;
    }
    EXPECT_EQ(race_overlays::NoSaveFlags(image_.base(), 400), 0u);
}

// A model matrix whose copy is not one plain host copy: the native declines
// and the translated form writes the words, once.
TEST_P(SwitchRows, ModelMatrixDeclinesWhereTheCopyIsNotOneHostCopy) {
    uint64_t translated_runs = 0;
    fakes_.BindBody(0x821270E8u, [&](PPCContext& ctx, uint8_t* base) {
        ++translated_runs;
        __real___imp__sub_821270E8(ctx, base);
    });
    struct DeclineCase {
        const char* name;
        uint32_t out;
        uint32_t matrix;  // M + 4304
        bool declines;
    };
    const DeclineCase cases[] = {
        {"plain", kOut, oi::CarModel(1) + ov::car_model::kMatrix, false},
        {"source crossing into 0x80000000", kOut, 0x7FFFFFE0u, true},
        {"destination crossing into 0x80000000", 0x7FFFFFF0u, oi::CarModel(1) + ov::car_model::kMatrix, true},
        {"destination in the physical views", 0xA0010000u, oi::CarModel(1) + ov::car_model::kMatrix, true},
        {"overlapping", oi::CarModel(1) + ov::car_model::kMatrix + 8, oi::CarModel(1) + ov::car_model::kMatrix, true},
    };
    for (const DeclineCase& d : cases) {
        for (uint32_t k = 0; k < ov::kMatrixSize; k += 4) image_.Write<uint32_t>(d.matrix + k, 0x3F000000u + k);
        image_.Write<uint32_t>(oi::View(1) + ov::view::kModel, d.matrix - ov::car_model::kMatrix);
        translated_runs = 0;
        ExpectSameForms({d.name, sub_821270E8, {.r3 = d.out, .r4 = oi::View(1)}, Mode::kClears});
        // The switch-off run is one; a declining native adds the other.
        EXPECT_EQ(translated_runs, d.declines ? 2u : 1u) << d.name;
    }
}

// A destination over its own source: ONE into the w words first, then the
// rows, so the copy reads words the stores changed, as the title's does.
TEST_P(SwitchRows, BodyMatrixCopyOverItsOwnSource) {
    const uint32_t matrix = oi::Body(3) + ov::rigid_body::kMatrix;
    for (uint32_t shift : {0u, 4u, 12u, 16u, 0xFFFFFFF0u}) {
        ExpectSameForms({"shift " + std::to_string(shift), sub_82126FF0, {.r3 = matrix + shift, .r4 = oi::View(3)},
                         Mode::kKeeps});
    }
}

// rand from state 0, in either form, the switch flipped between calls.
TEST_P(SwitchRows, RandFromStateZeroWithTheSwitchFlippedBetweenCalls) {
    struct Step {
        uint64_t value;
        uint32_t state;
    };
    constexpr Step kSteps[] = {{0, 0x00003039u}, {21468, 0xD3DC167Eu}, {9988, 0xA70427DFu}};
    for (bool first_native : {false, true}) {
        SCOPED_TRACE(first_native ? "native first" : "translated first");
        image_.Write<uint32_t>(race_overlays::kRandState, 0);
        const bool saved = FLAGS_native_race_overlays_storage_().get();
        bool native = first_native;
        for (const Step& step : kSteps) {
            FLAGS_native_race_overlays_storage_().set(native);
            PPCContext ctx = Entry({});
            sub_82293568(ctx, image_.base());
            EXPECT_EQ(ctx.r3, step.value);
            EXPECT_EQ(Word(race_overlays::kRandState), step.state);
            EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
            native = !native;
        }
        FLAGS_native_race_overlays_storage_().set(saved);
    }
    image_.Write<uint32_t>(race_overlays::kRandState, 0x9E3779B9u);
    ExpectSameForms({"rand", sub_82293568, {}, Mode::kKeeps});
}

// Records whose words cross 2^32: each word lands where the guest's 32-bit
// arithmetic puts it, the same in both forms.
TEST_P(SwitchRows, RecordsAcrossTheTopOfTheWindow) {
    constexpr uint32_t kObject = 0xFFFFFFC0u;  // view words 15 and on wrap to 0
    constexpr uint32_t kView = 0xFFFFFFF8u;
    constexpr uint32_t kBinding = 0xFFFFFFF4u;
    for (uint32_t n = 0; n < ov::view_table::kCount; ++n)
        image_.Write<uint32_t>(kObject + ov::view_table::Word(n), 0x5000u + n);
    image_.Write<uint32_t>(kDescription + ov::desc::kVehicle, 0x11110004u);
    image_.Write<uint32_t>(kDescription + ov::desc::kModel, 0x22220008u);
    image_.Write<uint32_t>(kDescription + ov::desc::kViewport, 0x3333000Cu);
    std::vector<RowCase> cases = {
        {"Overlay::Overlay", sub_82126498, {.r3 = 0xFFFFFFFCu}, Mode::kClears},
        {"ClearViews", sub_82126530, {.r3 = kObject}, Mode::kClears},
        {"OverlayView::OverlayView", sub_82126870, {.r3 = kView}, Mode::kClears},
        {"OverlayView::Set", sub_82126890, {.r3 = kView, .r4 = kDescription}, Mode::kClears},
        {"ViewDesc::Clear", sub_82126860, {.r3 = 0xFFFFFFFCu}, Mode::kClears},
        {"BindViewport", sub_821264C0, {.r3 = 0, .r4 = kBinding, .r5 = 3, .r6 = 2}, Mode::kClears},
    };
    for (uint32_t n : {14u, 15u, 24u})
        cases.push_back({"View " + std::to_string(n), sub_82126550, {.r3 = kObject, .r4 = n}, Mode::kKeeps});
    ExpectAll(cases);
    EXPECT_EQ(race_overlays::View(image_.base(), kObject, 15), 0x500Fu);

    // A body matrix that runs from below 2^32 into 0, copied to a
    // destination that does too.
    const uint32_t matrix = 0xFFFFFFE0u;
    for (uint32_t k = 0; k < ov::kMatrixSize; k += 4) image_.Write<uint32_t>(matrix + k, 0x40000000u + k);
    image_.Write<uint32_t>(oi::Vehicle(4) + veh::kBody, matrix - ov::rigid_body::kMatrix);
    const auto outcome =
        ExpectSameForms({"BodyMatrixCopy", sub_82126FF0, {.r3 = 0xFFFFFFF0u, .r4 = oi::View(4)}, Mode::kKeeps});
    EXPECT_EQ(outcome.native.r3, 0xFFFFFFF0u);
    ExpectSameForms({"BodyPosition", sub_82126F80, {.r3 = 0xFFFFFFF8u, .r4 = oi::View(4)}, Mode::kKeeps});
}

// The flush bits live in the context's image and in the host register: a
// clearing row clears both, also where its signature has no float; a
// keeping row leaves both set.
TEST_P(SwitchRows, FlushBitsOfTheHostRegisterFollowTheImage) {
    const RowCase cases[] = {
        {"Overlay::Overlay", sub_82126498, {.r3 = oi::kOverlayObject}, Mode::kClears},
        {"ClearViews", sub_82126530, {.r3 = oi::kOverlayObject}, Mode::kClears},
        {"BindViewport", sub_821264C0, {.r4 = kOut, .r5 = 1, .r6 = 2}, Mode::kClears},
        {"OverlayView::Set", sub_82126890, {.r3 = oi::View(1), .r4 = oi::View(2)}, Mode::kClears},
        {"View", sub_82126550, {.r3 = oi::kOverlayObject, .r4 = 1}, Mode::kKeeps},
        {"BodyMatrixCopy", sub_82126FF0, {.r3 = kOut, .r4 = oi::View(1)}, Mode::kKeeps},
    };
    const unsigned host = _mm_getcsr();
    const bool saved = FLAGS_native_race_overlays_storage_().get();
    FLAGS_native_race_overlays_storage_().set(true);
    for (const RowCase& c : cases) {
        PPCContext ctx = Entry(c.arguments);
        _mm_setcsr(ctx.fp_control);
        c.function(ctx, image_.base());
        const unsigned after = _mm_getcsr();
        _mm_setcsr(host);
        const uint32_t expected = c.mode == Mode::kKeeps ? guest::kFlushBits : 0u;
        EXPECT_EQ(after & guest::kFlushBits, expected) << c.name << ": the host register";
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, expected) << c.name << ": the image";
    }
    FLAGS_native_race_overlays_storage_().set(saved);
}

// The race overlays task's slot tables: a record of 25 words, the objects
// of its filled slots with a canary in their texture word, and slot 0's
// object holding a texture table of its own. `filled` lists the slots that
// hold an object.
struct SlotTable {
    const char* name;
    uint32_t record;
    std::vector<uint32_t> filled;
    uint32_t objects;  // the object of slot n at objects + 0x400 n
};

constexpr uint32_t kTable = 0x40420000u;
constexpr uint32_t kObjects = 0x40430000u;
// A record whose 100 bytes cross 2^32 (slots 12 and up at 0 to 0x34), its
// objects just below the top, so that slot 0's texture word is at
// 0xFFFFFF68 and slot n's at 0x400 n - 0x98 past the wrap.
constexpr uint32_t kTopTable = 0xFFFFFFD0u;
constexpr uint32_t kTopObjects = 0xFFFFFF00u;
constexpr uint32_t kTextures = 0x7E0A5A00u;  // slot 0's texture table

std::vector<uint32_t> FirstSlots(uint32_t count) {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < count; ++n) out.push_back(n);
    return out;
}

std::vector<SlotTable> SlotTables() {
    return {
        {"no slot filled", kTable, {}, kObjects},
        {"slot 0 alone", kTable, FirstSlots(1), kObjects},
        {"seven cars", kTable, FirstSlots(7), kObjects},
        {"every slot", kTable, FirstSlots(25), kObjects},
        {"slots 0, 3 and 24", kTable, {0, 3, 24}, kObjects},
        {"slot 24 alone", kTable, {24}, kObjects},
        {"slot 0 empty, others filled", kTable, {1, 2, 6}, kObjects},
        {"across the top of the window", kTopTable, {0, 1, 11, 12, 24}, kTopObjects},
    };
}

constexpr uint32_t ObjectOf(const SlotTable& t, uint32_t n) { return t.objects + 0x400u * n; }
constexpr uint32_t Canary(uint32_t n) { return 0xC0DE0000u + n; }

bool Filled(const SlotTable& t, uint32_t n) {
    return std::find(t.filled.begin(), t.filled.end(), n) != t.filled.end();
}

class SlotTableRows : public SwitchRows {
protected:
    // The table, its neighbouring words and the objects' texture words.
    void Place(const SlotTable& t) {
        image_.Write<uint32_t>(t.record - 4, 0x5107B00Fu);
        image_.Write<uint32_t>(t.record + 100, 0x5107E00Fu);
        for (uint32_t n = 0; n < 25; ++n) {
            image_.Write<uint32_t>(t.record + 4 * n, Filled(t, n) ? ObjectOf(t, n) : 0u);
            image_.Write<uint32_t>(ObjectOf(t, n) + 104, n == 0 ? kTextures : Canary(n));
        }
    }
};

TEST_P(SlotTableRows, ClearEmptiesTheTwentyFiveWordsInBothForms) {
    for (const SlotTable& t : SlotTables()) {
        SCOPED_TRACE(t.name);
        Place(t);
        const auto outcome = ExpectSameForms({"Clear", sub_8215DE80, {.r3 = t.record}, Mode::kClears});
        EXPECT_EQ(outcome.native.r3, kGarbage | t.record) << "r3 stays the record";
        const PPCContext after = Run(&__imp__sub_8215DE80, {.r3 = t.record});
        EXPECT_EQ(after.r3, t.record);
        for (uint32_t n = 0; n < 25; ++n) EXPECT_EQ(Word(t.record + 4 * n), 0u) << "slot " << n;
        EXPECT_EQ(Word(t.record - 4), 0x5107B00Fu);
        EXPECT_EQ(Word(t.record + 100), 0x5107E00Fu);
    }
}

// Every filled slot from 1 gets slot 0's texture table; the others and slot
// 0 keep theirs; r3 is slot 24's word. With slot 0 empty nothing is written
// and one error line is logged.
TEST_P(SlotTableRows, ShareTexturesHandsSlotZerosTableOnInBothForms) {
    for (const SlotTable& t : SlotTables()) {
        SCOPED_TRACE(t.name);
        Place(t);
        const auto outcome = ExpectSameForms({"ShareTextures", sub_8215E000, {.r3 = t.record}, Mode::kKeeps});
        const uint32_t last = Filled(t, 24) ? ObjectOf(t, 24) : 0u;
        EXPECT_EQ(outcome.native.r3, last);
        EXPECT_EQ(outcome.translated.r3, last);
        const test_support::GuestImage before = image_.Clone();
        test_support::LogFileCapture log("qel_share_textures");
        Run(&__imp__sub_8215E000, {.r3 = t.record});
        const bool missing = !Filled(t, 0) && t.filled.size() > 0;
        for (uint32_t n = 0; n < 25; ++n) {
            const uint32_t expected = n == 0 ? kTextures : (Filled(t, n) && !missing ? kTextures : Canary(n));
            EXPECT_EQ(Word(ObjectOf(t, n) + 104), expected) << "slot " << n;
        }
        const std::string text = log.Text();
        const std::string line = "has no object in slot 0; no textures are shared";
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
        EXPECT_EQ(count, missing ? 1u : 0u) << text;
        if (missing) {
            const uint32_t frames = static_cast<uint32_t>(test_support::MakeContext().r1) - kFrames;
            EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, [&](uint32_t a) {
                            return a - frames >= kFrames;
                        }).empty())
                << "an empty slot 0 writes nothing";
        }
    }
}

// Slot 1's object lies 104 bytes below the table, so its texture word is
// slot 0's word: sharing with it makes slot 0 the texture table, and slot 2
// then gets the word at that table's +104, as the title reads slot 0 again
// for every slot.
TEST_P(SlotTableRows, ShareTexturesReadsSlotZeroAgainAfterEveryStore) {
    const SlotTable t{"slot 1 over the table", kTable, {0, 2}, kObjects};
    Place(t);
    image_.Write<uint32_t>(kTable + 4, kTable - 104);
    image_.Write<uint32_t>(kTextures + 104, 0x7E0A0068u);
    ExpectSameForms({"ShareTextures", sub_8215E000, {.r3 = kTable}, Mode::kKeeps});
    Run(&__imp__sub_8215E000, {.r3 = kTable});
    EXPECT_EQ(Word(kTable), kTextures);
    EXPECT_EQ(Word(ObjectOf(t, 2) + 104), 0x7E0A0068u);
}

TEST_P(SlotTableRows, SlotOfKeepsNumbersInsideTheTableInBothForms) {
    struct NumberCase {
        uint32_t n;
        uint64_t slot;
    };
    const NumberCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {23, 23}, {24, 24}, {25, 0}, {26, 0},
                                {0x7FFFFFFFu, 0}, {0x80000000u, 0}, {0xFFFFFFFFu, 0}};
    for (const NumberCase& c : cases) {
        const auto outcome =
            ExpectSameForms({"SlotOf " + std::to_string(c.n), sub_8215E048, {.r3 = c.n}, Mode::kKeeps});
        EXPECT_EQ(outcome.native.r3, c.slot) << c.n;
    }
    // The jump table's piece for 1, which the guest function table holds.
    EXPECT_EQ(Run(&sub_8215E078, {.r3 = kGarbage | 7u}).r3, 1u);
}

INSTANTIATE_TEST_SUITE_P(Sets, SlotTableRows, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

INSTANTIATE_TEST_SUITE_P(Sets, SwitchRows, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test
