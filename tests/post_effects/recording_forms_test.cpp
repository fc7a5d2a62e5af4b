// The recording helpers' natives against their translated forms behind
// native_post_effects, on two copies of one image: every guest byte, r3,
// f1, the flush bits and the kept registers; below r1 only the callee
// frames are masked. Lists whose buffer holds a pattern, with room and one
// slot short, at the top of the 4 GiB window, and a vertex store across it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "forms_fixture.h"
#include "interpolation/flags.h"
#include "pattern_list.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace post_effects_forms;
namespace pe = post_effects;
namespace cl = command_list;
using post_effects_recording::WritePatternList;

constexpr uint32_t kEffect = 0x46400000u;
constexpr uint32_t kData = 0x46300010u;

// The arguments after the effect and the list, in r5 on, and f1, f2.
struct Call {
    const char* name;
    PPCFunc* function;
    uint32_t slots;
    std::vector<uint32_t> words;  // r5, r6, ...
    double f1 = 0.0, f2 = 0.0;
};

std::vector<Call> Calls() {
    return {
        {"begin states", &sub_82133340, 24, {}},
        {"end states", &sub_82133608, 13, {}},
        {"targets", &sub_82133790, 7, {0x4A001000u, 0x4A002000u}},
        {"targets without depth", &sub_82133790, 7, {0xFFFFFFF0u, 0}},
        {"pixel constants", &sub_82133D00, 2, {kData, 5, 1}},
        {"pixel bool", &sub_82133D70, 2, {0x80000001u, 9}},
        {"texel size 1280 x 720", &sub_82133DD8, 2, {}, 1280.0, 720.0},
        {"texel size 1 x 1", &sub_82133DD8, 2, {}, 1.0, 1.0},
        {"resolve, exponent -3, flags 20, area", &sub_82133F58, 6, {0x4B000000u, 20, 0xFFFFFFFDu, 1}},
        {"resolve, exponent 0, flags 256", &sub_82133F58, 6, {0x4B000000u, 256, 0, 0}},
        {"resolve, flags 16, use-area high bits only", &sub_82133F58, 6, {0x4B000000u, 16, 0, 0x100}},
    };
}

PPCContext ContextFor(const Call& c, uint32_t effect, uint32_t list, bool flush) {
    PPCContext ctx = CallContext(effect, flush);
    ctx.r4 = 0x77770000'00000000ull | list;
    uint64_t* regs[] = {&ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
    for (size_t i = 0; i < c.words.size(); ++i) *regs[i] = 0xC3C30000'00000000ull | c.words[i];
    ctx.f1 = c.f1;
    ctx.f2 = c.f2;
    return ctx;
}

void PlaceArea(const test_support::GuestImage& image, uint32_t effect, uint32_t x, uint32_t y, uint32_t w,
               uint32_t h) {
    image.Write<uint32_t>(effect + pe::effect::kX, x);
    image.Write<uint32_t>(effect + pe::effect::kY, y);
    image.Write<uint32_t>(effect + pe::effect::kWidth, w);
    image.Write<uint32_t>(effect + pe::effect::kHeight, h);
}

void WriteData(const test_support::GuestImage& image) {
    const uint32_t words[4] = {0x3F8CCCCDu, 0xFFC00001u, 0x00000001u, 0x7F7FFFFFu};
    for (uint32_t i = 0; i < 4; ++i) image.Write<uint32_t>(kData + 4 * i, words[i]);
}

std::vector<std::string> Forms(const FormsImage& s, const PPCContext& ctx, PPCFunc* f) {
    return test_support::RunBothForms(s.image, ctx, f, FLAGS_native_post_effects_storage_(), FramesBelow(kEntryR1))
        .differences;
}

class RecordingForms : public testing::TestWithParam<ConstantSet> {};

struct Room {
    const char* name;
    uint32_t capacity, used;
    uint32_t buffer = post_effects_recording::kBuffer;
};

// With room, one slot short (the native answers nothing and the translated
// form writes the slots that fit), exactly enough, a buffer ending at 2^32
// and one whose slots run past it; flush bits set on entry in some runs.
TEST_P(RecordingForms, EveryHelperWritesWhatItsTranslationWrites) {
    for (const Call& c : Calls()) {
        const Room rooms[] = {
            {"room", 64, 3},
            {"one slot short", 40, 40 - c.slots},
            {"exactly enough", 41, 40 - c.slots},
            {"ending at 2^32", 64, 0, 0u - 16 * c.slots},
            {"past 2^32", 64, 0, 0u - 16 * (c.slots - 1)},
        };
        for (const Room& r : rooms) {
            for (bool flush : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << r.name << (flush ? ", flush" : ""));
                FormsImage s(GetParam());
                WriteData(s.image);
                PlaceArea(s.image, kEffect, 0xFFFFFFF0u, 100, 0x20, 620);
                const auto l = WritePatternList(s.image, r.capacity, r.used, r.buffer);
                for (const auto& d : Forms(s, ContextFor(c, kEffect, l.list, flush), c.function)) ADD_FAILURE() << d;
            }
        }
    }
}

// The slot diagnostics on: the translated form runs in both, every request
// through the guest allocator.
TEST_P(RecordingForms, SlotDiagnosticsLeaveTheWorkToTheTranslation) {
    test_support::ScopedSwitch on(FLAGS_log_slot_callers_storage_(), true);
    for (const Call& c : Calls()) {
        SCOPED_TRACE(c.name);
        FormsImage s(GetParam());
        WriteData(s.image);
        PlaceArea(s.image, kEffect, 8, 16, 32, 64);
        const auto l = WritePatternList(s.image, 64, 0);
        for (const auto& d : Forms(s, ContextFor(c, kEffect, l.list, false), c.function)) ADD_FAILURE() << d;
    }
}

struct QuadCase {
    const char* name;
    uint32_t effect;
    uint32_t x, y, width, height;
    uint32_t use_origin;  // r7; only its low byte counts
    uint32_t used, bank;
    double value;
};

TEST_P(RecordingForms, AddQuadWritesWhatItsTranslationWrites) {
    const QuadCase cases[] = {
        {"origin off", kEffect, 0x80000000u, 0xFFFFFFFFu, 1280, 720, 0, 0, 0, 0.625},
        {"origin 0x80000000", kEffect, 0x80000000u, 16, 64, 0xFFFFFFFFu, 1, 0, 1, 1.0},
        {"origin 0xFFFFFFFF", kEffect, 0xFFFFFFFFu, 0x80000000u, 3, 1, 0x201, 3, 0, -0.5},
        {"second quad of the frame", kEffect, 320, 180, 640, 360, 1, 3, 1, 0.25},
        {"use-origin in the high bits only", kEffect, 320, 180, 640, 360, 0x100, 0, 0, 0.25},
        {"store across 2^32", 0xFFFFF000u, 5, 6, 7, 8, 1, 0, 1, 2.0},
        {"a denormal value", kEffect, 5, 6, 7, 8, 1, 0, 0, 1.0e-40},
        // Past the bank's 33 quads: both keep the quad inside the bank.
        {"past the bank", kEffect, 5, 6, 7, 8, 1, 98, 1, 1.0},
        {"far past the bank", kEffect, 5, 6, 7, 8, 0, 0xFFFFFFF0u, 0, 1.0},
    };
    for (const QuadCase& c : cases) {
        for (bool flush : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (flush ? ", flush" : ""));
            FormsImage s(GetParam());
            PlaceArea(s.image, c.effect, c.x, c.y, 11, 13);
            s.image.Write<uint32_t>(c.effect + pe::effect::kVerticesUsed, c.used);
            s.image.Write<uint32_t>(c.effect + pe::effect::kBank, c.bank);
            PPCContext ctx = CallContext(c.effect, flush);
            ctx.r4 = 0x77770000'00000000ull | c.width;
            ctx.r5 = 0x77770000'00000000ull | c.height;
            ctx.r6 = 0xDEADBEEFu;
            ctx.r7 = 0x55550000'00000000ull | c.use_origin;
            ctx.f1 = c.value;
            for (const auto& d : Forms(s, ctx, &sub_82133E30)) ADD_FAILURE() << d;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, RecordingForms, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
