// The car model's set-up handler and its car sound slot, reached as the
// program reaches it (ScenePools::ClaimB, then ScenePools::CallClaimedB with
// the claimer's configuration): the slot's row W and variant E over the
// configuration kinds 0 to 4, the sound rows T 5, 17, 18, 19 and the sound
// variants 0 to 10 and 0xFFFFFFFF, compared with the rule written from the
// title's behaviour: the seven tables' words, both buffers cleared, both
// bank requests, the continuation entered for variants 3 and 4 and the
// handler's calls in order; the scene mode and the title's word that leave
// the slot alone; and the two guards: a car model of pool index 7 and a
// buffer word of 0 leave every guest word outside the slot's tables and its
// buffers as it was, with one error line each, once per car index.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "car_models/car_model_calls.h"
#include "car_models/car_model_fixture.h"
#include "car_sound_slot_note.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

extern "C" void __real_sub_820DB53C(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using car_model_calls::Expected;
using car_model_fixture::BankId;
using car_model_fixture::FirstBuffer;
using car_model_fixture::Scene;
using car_model_fixture::SecondBuffer;
using test_support::physics::ConstantSet;
namespace cm = car_model;
namespace fn = car_model_fn;
namespace snd = car_sound;

constexpr uint32_t kCallback = 0x82175EE0u;
constexpr uint32_t kContexts = 0x826D8334u;
constexpr uint32_t kSetUpEnd = fn::kSetUpB7Tail, kTailEnd = fn::kOnClaimedB0;

// The slot's row and variant as the title chooses them.
struct Choice {
    uint32_t w, e;
};
Choice Choose(int32_t kind, int32_t t, uint32_t variant) {
    if (kind <= 0) return {0, 0};
    if (kind >= 3) return {kind == 3 ? 47u : 0u, 0};
    if (t >= 19 || variant > 9) return {static_cast<uint32_t>(t), 0};
    constexpr uint32_t kE[10] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4};
    return {static_cast<uint32_t>(t), kE[variant]};
}

// A scene with `count` car models; the one of `index` claimed and set up
// with the configuration (kind, t, variant). The continuation is recorded
// (and run) as it is entered.
struct SetUpRun {
    Scene scene;
    std::vector<uint32_t> models;
    uint32_t model = 0;
    PPCContext ctx{};

    SetUpRun(uint32_t count, uint32_t index, uint32_t kind, uint32_t t, uint32_t variant, uint32_t mode = 1)
        : scene(ConstantSet::kScrambled, mode) {
        scene.fakes.BindBody(fn::kSetUpB7Tail, [](PPCContext& c, uint8_t* base) { __real_sub_820DB53C(c, base); });
        models = scene.BuildCarModels(count);
        for (uint32_t k = 0; k < index; ++k) scene.Claim();
        EXPECT_EQ(scene.Claim(), index);
        model = models[index];
        config = scene.Config(kind, t, variant);
    }
    void Run() {
        mark = scene.fakes.Calls().size();
        ctx = scene.SetUp(scene.Word(model + cm::kIndex), config);
    }
    // The calls of the set-up (the construction's own come before them).
    std::vector<test_support::RecordedCall> Calls() const {
        const std::vector<test_support::RecordedCall> all = scene.fakes.Calls();
        return {all.begin() + static_cast<long>(mark), all.end()};
    }
    uint32_t config = 0;
    size_t mark = 0;
};

using SlotParam = std::tuple<uint32_t, uint32_t, uint32_t>;  // kind, T, variant

class SoundSlot : public testing::TestWithParam<SlotParam> {};

TEST_P(SoundSlot, RowVariantTablesClearsAndRequests) {
    const auto [kind, t, variant] = GetParam();
    const uint32_t i = (kind * 5 + t + variant) % 7;  // the slots in turn
    car_sound_slot_note::ResetForTesting();
    SetUpRun run(7, i, kind, t, variant);
    run.Run();
    const Choice c = Choose(static_cast<int32_t>(kind), static_cast<int32_t>(t), variant);
    const Scene& s = run.scene;
    EXPECT_EQ(static_cast<uint32_t>(run.ctx.r3), run.model) << "CallClaimedB answers the record";
    EXPECT_EQ(s.Word(snd::kRows + 4 * i), c.w);
    EXPECT_EQ(s.Word(snd::kVariants + 4 * i), c.e);
    EXPECT_EQ(s.Word(snd::kSlotActive + 4 * i), 1u);
    EXPECT_EQ(s.Word(snd::kSlotCleared + 4 * i), 0u);
    EXPECT_EQ(s.image.Read<uint8_t>(snd::kSlotBytes + i), 0u);
    EXPECT_EQ(s.Word(snd::kFirstBuffers + 4 * i), FirstBuffer(i)) << "the buffer words are the audio task's";
    EXPECT_EQ(s.Word(snd::kSecondBuffers + 4 * i), SecondBuffer(i));
    EXPECT_EQ(s.Word(cm::kBlock156 + run.model), kind) << "the kind-5 parameters take the configuration kind";

    const uint32_t id1 = BankId(c.w, 1, t < 18 ? c.e : 0), id2 = BankId(c.w, 0, c.e);
    std::vector<Expected> want{{fn::kConfigCopy, run.model + cm::kConfig, run.config}};
    const bool tail = (kind == 1 || kind == 2) && t < 19 && (variant == 3 || variant == 4);
    if (tail) want.push_back({fn::kSetUpB7Tail});
    want.push_back({fn::kMemset, FirstBuffer(i), 0, snd::kFirstBufferSize});
    want.push_back({fn::kMemset, SecondBuffer(i), 0, snd::kSecondBufferSize});
    want.push_back({fn::kResourceById, id1, FirstBuffer(i), kCallback, kContexts + 4 * i, 0, 0});
    want.push_back({fn::kResourceById, id2, SecondBuffer(i), kCallback, kContexts + 4 * i, 0, 0});
    want.push_back({fn::kClaimParts, run.model});
    const std::vector<test_support::RecordedCall> calls = run.Calls();
    EXPECT_EQ(car_model_calls::Compare(calls, want), "");

    // The copy returns into the handler, the rest into the continuation, all
    // on the handler's one frame.
    ASSERT_EQ(calls.size(), want.size());
    const uint32_t frame = static_cast<uint32_t>(calls[0].at_entry.r1);
    for (size_t k = 0; k < calls.size(); ++k) {
        const uint32_t lr = static_cast<uint32_t>(calls[k].at_entry.lr);
        if (calls[k].address == fn::kSetUpB7Tail) continue;  // a branch: the handler's caller's LR
        const bool in_handler = k == 0;
        EXPECT_GE(lr, in_handler ? fn::kSetUpB7 : fn::kSetUpB7Tail) << "call " << k;
        EXPECT_LT(lr, in_handler ? kSetUpEnd : kTailEnd) << "call " << k;
        EXPECT_EQ(static_cast<uint32_t>(calls[k].at_entry.r1), frame) << "call " << k;
    }
    EXPECT_EQ(frame % 16, 0u);
    EXPECT_GT(s.Word(frame), frame) << "the frame's back chain";

    // The buffers' first and last bytes, cleared.
    for (uint32_t at : {FirstBuffer(i), FirstBuffer(i) + snd::kFirstBufferSize - 1, SecondBuffer(i),
                        SecondBuffer(i) + snd::kSecondBufferSize - 1})
        EXPECT_EQ(s.image.Read<uint8_t>(at), 0u);
}

std::vector<uint32_t> Variants() {
    std::vector<uint32_t> v;
    for (uint32_t k = 0; k <= 10; ++k) v.push_back(k);
    v.push_back(0xFFFFFFFFu);
    return v;
}

std::string SlotName(const testing::TestParamInfo<SlotParam>& info) {
    const uint32_t kind = std::get<0>(info.param), t = std::get<1>(info.param), variant = std::get<2>(info.param);
    return "Kind" + std::to_string(kind) + "Row" + std::to_string(t) + "Variant" +
           (variant == 0xFFFFFFFFu ? std::string("Minus1") : std::to_string(variant));
}

INSTANTIATE_TEST_SUITE_P(KindsRowsVariants, SoundSlot,
                         testing::Combine(testing::Range(0u, 5u), testing::Values(5u, 17u, 18u, 19u),
                                          testing::ValuesIn(Variants())),
                         SlotName);

// No slot outside the race scene, nor while the title's word is 5: the
// tables, the buffers and the archive are left alone; the parts are claimed.
TEST(SoundSlotSkipped, InSceneModeZeroAndWhileTheTitlesWordIsFive) {
    for (int c = 0; c < 3; ++c) {
        SetUpRun run(7, 2, 1, 17, 3, c == 0 ? 0u : c == 1 ? 2u : 1u);
        if (c == 2) run.scene.image.Write<uint32_t>(snd::kSkipWord, snd::kSkipValue);
        const test_support::GuestImage before = run.scene.image.Clone();
        run.Run();
        const std::vector<Expected> want{{fn::kConfigCopy, run.model + cm::kConfig, run.config},
                                         {fn::kClaimParts, run.model}};
        EXPECT_EQ(car_model_calls::Compare(run.Calls(), want), "") << "case " << c;
        for (uint32_t at = snd::kCallbackContexts; at < snd::kSlotCleared + 28; at += 4)
            EXPECT_EQ(run.scene.Word(at), before.Read<uint32_t>(at)) << "case " << c << " word 0x" << std::hex << at;
        for (uint32_t at = snd::kRows; at < snd::kSoundObject + 4; at += 4)
            EXPECT_EQ(run.scene.Word(at), before.Read<uint32_t>(at)) << "case " << c;
    }
}

// The words a set-up may write outside its car model: the slot i's entries
// of the seven tables and the two buffers.
bool InSlot(uint32_t address, uint32_t i) {
    const uint32_t word = address & ~3u;
    for (uint32_t table : {snd::kSlotActive, snd::kSlotCleared, snd::kRows, snd::kVariants})
        if (word == table + 4 * i) return true;
    if (address == snd::kSlotBytes + i) return true;
    if (address >= FirstBuffer(i) && address < FirstBuffer(i) + snd::kFirstBufferSize) return true;
    return address >= SecondBuffer(i) && address < SecondBuffer(i) + snd::kSecondBufferSize;
}

// Every byte of the regions a slot's writes could reach (the tables and
// the title's sound object after them, guest 0 up to a first buffer's
// length, each slot's buffers) that differs outside slot i.
std::string ChangedOutsideSlot(const test_support::GuestImage& before, const test_support::GuestImage& after,
                               uint32_t i) {
    struct Region {
        uint32_t at, size;
    };
    std::vector<Region> regions{{snd::kCallbackContexts - 64, 0x100}, {snd::kRows - 64, 0x100},
                                {0, snd::kFirstBufferSize}};
    for (uint32_t k = 0; k < snd::kEntries; ++k) {
        regions.push_back({FirstBuffer(k), snd::kFirstBufferSize});
        regions.push_back({SecondBuffer(k), snd::kSecondBufferSize});
    }
    for (const Region& r : regions)
        for (uint32_t o = 0; o < r.size; ++o) {
            const uint32_t a = r.at + o;
            if (!InSlot(a, i) && before.Read<uint8_t>(a) != after.Read<uint8_t>(a))
                return fmt::format("guest byte 0x{:08X} changed", a);
        }
    return "";
}

// Marks every byte of the regions above so that a clear or a store shows.
void Mark(const Scene& s) {
    for (uint32_t o = 0; o < snd::kFirstBufferSize; o += 4) s.image.Write<uint32_t>(o, 0xA5000000u | o);
    for (uint32_t k = 0; k < snd::kEntries; ++k) {
        for (uint32_t o = 0; o < snd::kFirstBufferSize; o += 4) s.image.Write<uint32_t>(FirstBuffer(k) + o, 0xB1000000u | o);
        for (uint32_t o = 0; o < snd::kSecondBufferSize; o += 4) s.image.Write<uint32_t>(SecondBuffer(k) + o, 0xB2000000u | o);
    }
    for (uint32_t k = 0; k < snd::kEntries; ++k) {
        s.image.Write<uint32_t>(snd::kSlotActive + 4 * k, 0x5107A000u + k);
        s.image.Write<uint32_t>(snd::kSlotCleared + 4 * k, 0x5107C000u + k);
        s.image.Write<uint32_t>(snd::kRows + 4 * k, 0x5107D000u + k);
        s.image.Write<uint32_t>(snd::kVariants + 4 * k, 0x5107E000u + k);
        s.image.Write<uint8_t>(snd::kSlotBytes + k, 0x77);
    }
    s.image.Write<uint32_t>(snd::kSoundObject, 0x50B1EC70u);
}

TEST(SoundSlotGuards, APoolIndexPastTheSevenSlotsPreparesNoSlot) {
    test_support::LogFileCapture log("qel_car_sound");
    car_sound_slot_note::ResetForTesting();
    SetUpRun run(9, 7, 1, 17, 5);
    Mark(run.scene);
    const test_support::GuestImage before = run.scene.image.Clone();
    run.Run();
    EXPECT_EQ(ChangedOutsideSlot(before, run.scene.image, 99), "") << "no slot's words or buffers change";
    const std::vector<Expected> want{{fn::kConfigCopy, run.model + cm::kConfig, run.config},
                                     {fn::kClaimParts, run.model}};
    EXPECT_EQ(car_model_calls::Compare(run.Calls(), want), "");
    const std::string line = "car model index 7 has no car sound slot (0 to 6)";
    EXPECT_EQ(test_support::Occurrences(log.Text(), line), 1u) << log.Text();

    // Set up again (released and claimed again): no second line for index 7;
    // index 8 has its own.
    run.scene.Release(7);
    EXPECT_EQ(run.scene.Claim(), 7u);
    run.scene.SetUp(7, run.config);
    EXPECT_EQ(run.scene.Claim(), 8u);
    run.scene.SetUp(8, run.config);
    EXPECT_EQ(test_support::Occurrences(log.Text(), line), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "car model index 8 has no car sound slot"), 1u);
}

TEST(SoundSlotGuards, ABufferWordOfZeroIsNeitherClearedNorLoaded) {
    for (bool first : {true, false}) {
        test_support::LogFileCapture log("qel_car_sound");
        car_sound_slot_note::ResetForTesting();
        SetUpRun run(7, 3, 2, 17, 7);
        Mark(run.scene);
        run.scene.image.Write<uint32_t>((first ? snd::kFirstBuffers : snd::kSecondBuffers) + 4 * 3, 0);
        const test_support::GuestImage before = run.scene.image.Clone();
        run.Run();
        EXPECT_EQ(ChangedOutsideSlot(before, run.scene.image, 3), "") << (first ? "first" : "second");
        // The slot's words are written; the other buffer is cleared and loaded.
        EXPECT_EQ(run.scene.Word(snd::kRows + 12), 17u);
        EXPECT_EQ(run.scene.Word(snd::kVariants + 12), 3u);
        EXPECT_EQ(run.scene.Word(snd::kSlotActive + 12), 1u);
        std::vector<Expected> want{{fn::kConfigCopy, run.model + cm::kConfig, run.config}};
        if (!first) want.push_back({fn::kMemset, FirstBuffer(3), 0, snd::kFirstBufferSize});
        if (first) want.push_back({fn::kMemset, SecondBuffer(3), 0, snd::kSecondBufferSize});
        if (!first) want.push_back({fn::kResourceById, BankId(17, 1, 3), FirstBuffer(3), kCallback, kContexts + 12, 0, 0});
        if (first) want.push_back({fn::kResourceById, BankId(17, 0, 3), SecondBuffer(3), kCallback, kContexts + 12, 0, 0});
        want.push_back({fn::kClaimParts, run.model});
        EXPECT_EQ(car_model_calls::Compare(run.Calls(), want), "") << (first ? "first" : "second");
        const std::string line = std::string("car sound slot 3 has no ") + (first ? "first" : "second");
        EXPECT_EQ(test_support::Occurrences(log.Text(), line), 1u) << log.Text();
        run.scene.Release(3);
        EXPECT_EQ(run.scene.Claim(), 3u);
        run.scene.SetUp(3, run.config);
        EXPECT_EQ(test_support::Occurrences(log.Text(), line), 1u) << "once per car index";
    }
}

// A car model never numbered (+20 still -1) handed a configuration in the
// race scene: the guard refuses the slot, with one line.
TEST(SoundSlotGuards, ANeverNumberedCarModelPreparesNoSlot) {
    test_support::LogFileCapture log("qel_car_sound");
    car_sound_slot_note::ResetForTesting();
    SetUpRun run(1, 0, 1, 17, 5);
    run.scene.image.Write<int32_t>(run.model + cm::kIndex, -1);
    Mark(run.scene);
    const test_support::GuestImage before = run.scene.image.Clone();
    run.mark = run.scene.fakes.Calls().size();
    run.scene.Call(&sub_820DB458, run.model, run.config);  // the handler, as the pools enter it
    EXPECT_EQ(ChangedOutsideSlot(before, run.scene.image, 99), "");
    EXPECT_EQ(car_model_calls::Compare(run.Calls(), {{fn::kConfigCopy, run.model + cm::kConfig, run.config},
                                                     {fn::kClaimParts, run.model}}),
              "");
    EXPECT_EQ(test_support::Occurrences(log.Text(), "has no car sound slot"), 1u) << log.Text();
}

// Bank table rows whose P1 and P2 point at the top of the window: the ids
// are read where the addresses wrap to.
TEST(SoundSlot, BankListsAtTheTopOfTheWindowWrap) {
    struct Case {
        uint32_t p1, p2, t, variant;  // E = 2 for variant 5, 4 for variant 9
    };
    for (const Case& c : {Case{0xFFFFFFFCu, 0xFFFFFFF8u, 17, 5}, Case{0xFFFFFFF8u, 0xFFFFFFFCu, 18, 5},
                          Case{0xFFFFFFF0u, 0xFFFFFFF4u, 17, 9}}) {
        SetUpRun run(1, 0, 1, c.t, c.variant);
        const uint32_t e = Choose(1, static_cast<int32_t>(c.t), c.variant).e;
        const uint32_t row = snd::kBankTable + snd::kBankRowSize * c.t;
        run.scene.image.Write<uint32_t>(row + snd::kBankP1, c.p1);
        run.scene.image.Write<uint32_t>(row + snd::kBankP2, c.p2);
        // Each word of the lists names its address, wrapped.
        auto id_at = [](uint32_t address) { return 0x1D000000u ^ (address & 0xFFFFFFu); };
        for (uint32_t p : {c.p1, c.p2})
            for (uint32_t k = 0; k < 5; ++k) run.scene.image.Write<uint32_t>(p + 4 * k, id_at(p + 4 * k));
        run.Run();
        const uint32_t id1 = id_at(c.p2 + 4 * (c.t < 18 ? e : 0)), id2 = id_at(c.p1 + 4 * e);
        const auto requests = run.scene.fakes.CallsTo(fn::kResourceById);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(static_cast<uint32_t>(requests[0].at_entry.r3), id1) << "P2 0x" << std::hex << c.p2;
        EXPECT_EQ(static_cast<uint32_t>(requests[1].at_entry.r3), id2) << "P1 0x" << std::hex << c.p1;
    }
}

// A bank larger than the fixed buffer it would be read into is not asked
// for (one error line); the car's other bank still is.
TEST(SoundSlotGuards, ABankLargerThanItsBufferIsNotRequested) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first buffer" : "second buffer");
        test_support::LogFileCapture log("qel");
        SetUpRun run(7, 2, 1, 17, 5);
        const Choice c = Choose(1, 17, 5);
        const uint32_t id1 = BankId(c.w, 1, c.e), id2 = BankId(c.w, 0, c.e);
        ASSERT_NE(id1, id2);
        const uint32_t large = first ? snd::kFirstBufferSize + 1 : snd::kSecondBufferSize + 1;
        const uint32_t fits = first ? snd::kSecondBufferSize : snd::kFirstBufferSize;
        run.scene.fakes.BindBody(0x820A0678u, [&](PPCContext& ctx, uint8_t*) {
            ctx.r3 = static_cast<uint32_t>(ctx.r3) == (first ? id1 : id2) ? large : fits;
        });
        run.Run();
        std::vector<uint32_t> requested;
        for (const test_support::RecordedCall& call : run.Calls())
            if (call.address == fn::kResourceById) requested.push_back(static_cast<uint32_t>(call.at_entry.r3));
        EXPECT_EQ(requested, std::vector<uint32_t>{first ? id2 : id1});
        EXPECT_EQ(test_support::Occurrences(log.Text(), "is larger than its"), 1u) << log.Text();
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
