// The releases the effects' destructors make, native against translated:
// a render texture's word on fresh native heaps (the record, header and
// memory taken in each run the same way) and a surface's word under the
// native device lock. The natives decline, before they write anything, for
// what the native heap does not own and with native_video_output off; the
// translated form then runs. Empty words change nothing in either form.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "forms_fixture.h"
#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "graphics/video_output/test_access.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "post_effects/calls.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/camera_image.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace post_effects_forms;
namespace pe = post_effects;
namespace rt = post_effects::render_texture;
namespace tc = test_support::camera;
using test_support::FreshHeap;
using test_support::ScopedSwitch;

constexpr uint32_t kWord = 0x45700000u;           // the word released
constexpr uint32_t kForeign = 0x45710000u;        // records and headers no heap made
constexpr uint32_t kFree = 0x825A9B58u;           // the title's free (its translated body)
constexpr uint32_t kPhysicalSize = 0x4000u;
constexpr uint32_t kCanaryWords = 16;             // guest 0 to 63

// The zero page's canary, which a release of record 0 would touch.
void WriteCanary(uint8_t* base) {
    for (uint32_t i = 0; i < kCanaryWords; ++i) guest::store_be<uint32_t>(base, 4 * i, 0x0C0C0000u + i);
}
bool CanaryKept(const uint8_t* base) {
    for (uint32_t i = 0; i < kCanaryWords; ++i)
        if (guest::load_be<uint32_t>(base, 4 * i) != 0x0C0C0000u + i) return false;
    return true;
}

enum class Place { kHeap, kForeign, kTop, kNone };

// A private record whose 36 bytes end at 2^32.
constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - rt::kSize);

struct TextureCase {
    const char* name;
    bool is_private;
    uint32_t count;
    Place record = Place::kHeap;  // a private record's
    Place header = Place::kHeap;
    bool memory = true;
    bool empty_word = false;
    bool native_declines = false;
    // What both forms must leave.
    bool word_cleared = false;
    bool freed = false;  // the header and the memory
};

// What one run took and left.
struct TextureRun {
    uint32_t record = 0, header = 0, memory = 0;
    bool header_live = false, record_live = false, memory_reused = false, canary = false;
    uint32_t result = 0, word = 0;
};

TextureRun Lay(uint8_t* base, const TextureCase& c) {
    TextureRun run;
    WriteCanary(base);
    run.header = c.header == Place::kHeap      ? memory::crt::OperatorNew(base, rt::kHeaderSize).value_or(0)
                 : c.header == Place::kForeign ? kForeign + 0x100u
                                               : 0u;
    run.memory = c.memory ? memory::AllocPhysical(kPhysicalSize, 0, 0xFFFFFFFFu, 0, rt::kProtection) : 0u;
    if (c.is_private) {
        run.record = c.record == Place::kHeap  ? memory::crt::OperatorNew(base, rt::kSize).value_or(0)
                     : c.record == Place::kTop ? kTopRecord
                                               : kForeign;
    } else {
        run.record = rt::Shared(1);
    }
    const uint32_t r = run.record;
    guest::store_be<uint32_t>(base, r + rt::kFormat, 0x1A20015Au);
    guest::store_be<uint32_t>(base, r + rt::kWidth, 640);
    guest::store_be<uint32_t>(base, r + rt::kHeight, 360);
    guest::store_be<uint32_t>(base, r + rt::kKeyA, 16);
    guest::store_be<uint32_t>(base, r + rt::kKeyB, 24);
    guest::store_be<uint32_t>(base, r + rt::kCount, c.count);
    guest::store_be<uint32_t>(base, r + rt::kHeader, run.header);
    guest::store_be<uint32_t>(base, r + rt::kMemory, run.memory);
    guest::store_be<uint32_t>(base, r + rt::kIndex, c.is_private ? rt::kPrivate : 1u);
    guest::store_be<uint32_t>(base, kWord, c.empty_word ? 0u : r);
    return run;
}

void Observe(uint8_t* base, TextureRun& run) {
    run.header_live = run.header != 0 && memory::IsHeapBlock(run.header);
    run.record_live = memory::IsHeapBlock(run.record);
    if (run.memory != 0) {
        // Freed memory is handed out again at the same address.
        const uint32_t again = memory::AllocPhysical(kPhysicalSize, 0, 0xFFFFFFFFu, 0, rt::kProtection);
        run.memory_reused = again == run.memory;
        memory::FreePhysical(again);
    }
    run.canary = CanaryKept(base);
    run.word = guest::load_be<uint32_t>(base, kWord);
}

class TextureForms : public testing::TestWithParam<std::tuple<TextureCase, ConstantSet>> {};

TEST_P(TextureForms, BothFormsReleaseTheSame) {
    const TextureCase& c = std::get<0>(GetParam());
    FormsImage s(std::get<1>(GetParam()));
    s.fakes.BindBody(kFree);  // the title's own free, for blocks the native heap does not own
    FreshHeap heap(s.image);
    std::array<TextureRun, 2> runs;
    const PPCContext ctx = CallContext(kWord, true);
    const auto outcome = test_support::RunTwoForms(
        s.image, ctx,
        [&](PPCContext& ctx, uint8_t* base) {
            heap.Over(base);
            runs[0] = Lay(base, c);
            __imp__sub_821332F0(ctx, base);
            Observe(base, runs[0]);
            ctx.r3 = 0;  // a callback's result is no register result
        },
        [&](PPCContext& ctx, uint8_t* base) {
            heap.Over(base);
            runs[1] = Lay(base, c);
            runs[1].result = hooks::PostEffectsDestroyCalls(ctx, base).release_render_texture(kWord);
            Observe(base, runs[1]);
            ctx.r3 = 0;
        },
        FramesBelow(kEntryR1));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    for (const TextureRun& run : runs) {
        EXPECT_TRUE(run.canary);
        if (c.empty_word) {
            EXPECT_EQ(run.word, 0u);
            continue;
        }
        EXPECT_EQ(run.word, c.word_cleared ? 0u : run.record);
        EXPECT_EQ(run.header_live, c.header == Place::kHeap && !c.freed);
        if (c.memory) {
            EXPECT_EQ(run.memory_reused, c.freed);
        }
        if (c.is_private && c.record == Place::kHeap) {
            EXPECT_FALSE(run.record_live);
        }
    }
    // The translated free saw a foreign block only where the native declined
    // and the translated form freed it, once in each form.
    const size_t foreign_frees = s.fakes.CallsTo(kFree).size();
    EXPECT_EQ(foreign_frees % 2, 0u);
    if (c.native_declines) {
        EXPECT_GT(foreign_frees, 0u);
    } else {
        EXPECT_EQ(foreign_frees, 0u);
    }
    if (!c.native_declines && !c.empty_word) {
        EXPECT_EQ(runs[1].result, runs[1].record);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureForms,
    testing::Combine(
        testing::Values(
            TextureCase{.name = "SharedEntryOfTwoReferences", .is_private = false, .count = 2},
            TextureCase{.name = "SharedEntryLastReference", .is_private = false, .count = 1, .freed = true},
            TextureCase{.name = "SharedEntryWithoutMemory", .is_private = false, .count = 1, .memory = false,
                        .freed = true},
            TextureCase{.name = "SharedEntryOfNoReference", .is_private = false, .count = 0},
            TextureCase{.name = "PrivateRecordLastReference", .is_private = true, .count = 1, .word_cleared = true,
                        .freed = true},
            TextureCase{.name = "PrivateRecordOfTwoReferences", .is_private = true, .count = 2,
                        .word_cleared = true},
            TextureCase{.name = "LastReferenceWithAForeignHeader", .is_private = false, .count = 1,
                        .header = Place::kForeign, .native_declines = true, .freed = true},
            TextureCase{.name = "AForeignPrivateRecord", .is_private = true, .count = 2, .record = Place::kForeign,
                        .native_declines = true, .word_cleared = true},
            TextureCase{.name = "APrivateRecordEndingAtTheTop", .is_private = true, .count = 1,
                        .record = Place::kTop, .native_declines = true, .word_cleared = true, .freed = true},
            TextureCase{.name = "AnEmptyWord", .is_private = false, .count = 1, .empty_word = true}),
        testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param)); });

// The surface release: the video output fetched through the application's
// chain before the lock and again before the unlock, the device kept at
// frame + 80, the surface's count dropped, the word cleared; with
// native_video_output off the translated form runs in both.
constexpr uint32_t kSurfaceWord = 0x45700100u;
constexpr uint32_t kSurface = 0x45730000u;
constexpr uint32_t kDevice = 0x45720000u;
constexpr uint32_t kLockedFake = 0x45720800u;  // what the lock fake answers with the switch off
constexpr uint32_t kSurfaceCount = 3;

struct SurfaceCase {
    const char* name;
    bool native_video_output;
    bool empty_word;
};

class SurfaceForms : public testing::TestWithParam<std::tuple<SurfaceCase, ConstantSet>> {};

TEST_P(SurfaceForms, BothFormsReleaseTheSame) {
    namespace vo = graphics::video_output;
    const SurfaceCase& c = std::get<0>(GetParam());
    FormsImage s(std::get<1>(GetParam()));
    ScopedSwitch video(FLAGS_native_video_output_storage_(), c.native_video_output);
    vo::test_access::RereadSwitch();
    tc::BindVideoOutputChain(s.fakes);
    s.image.PlaceInLookupTable(pe::render_texture_calls::kResourceRelease, &sub_822A67B0);
    if (!c.native_video_output) {
        s.fakes.BindBody(pe::fn::kLockDevice, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kLockedFake; });
        s.fakes.BindBody(pe::fn::kUnlockDevice, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4), 0u);
        });
    }
    s.image.Write<uint32_t>(tc::kVideoOutput + 140, kDevice);  // the video output's device
    s.image.Write<uint32_t>(kSurface, 4);                      // a surface resource
    s.image.Write<uint32_t>(kSurface + 4, kSurfaceCount);
    s.image.Write<uint32_t>(kSurfaceWord, c.empty_word ? 0u : kSurface);
    const auto prepare = [&](uint8_t* base) {
        WriteCanary(base);
        if (!c.native_video_output) return;
        vo::test_access::ForgetLocks();
        vo::Construct(base, tc::kVideoOutput);
        guest::store_be<uint32_t>(base, tc::kVideoOutput + 140, kDevice);
    };
    std::array<bool, 2> canary{};
    const PPCContext ctx = CallContext(kSurfaceWord);
    const auto outcome = test_support::RunTwoForms(
        s.image, ctx,
        [&](PPCContext& ctx, uint8_t* base) {
            prepare(base);
            __imp__sub_82133C60(ctx, base);
            canary[0] = CanaryKept(base);
            ctx.r3 = 0;  // a callback's result is no register result
        },
        [&](PPCContext& ctx, uint8_t* base) {
            prepare(base);
            hooks::PostEffectsDestroyCalls(ctx, base).release_surface(kSurfaceWord);
            canary[1] = CanaryKept(base);
            ctx.r3 = 0;
        },
        FramesBelow(kEntryR1, {pe::frames::kReleaseSurface - pe::frames::kReleaseSurfaceDevice}));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_TRUE(canary[0]);
    EXPECT_TRUE(canary[1]);
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r1), kEntryR1);

    // The chain's calls, the translated run's then the native's: each form
    // fetches the video output twice from the function's return points.
    const auto services = s.fakes.CallsTo(tc::kApplicationSlotFake);
    const auto outputs = s.fakes.CallsTo(tc::kComponentSlotFake);
    if (c.empty_word) {
        EXPECT_TRUE(services.empty());
        EXPECT_TRUE(outputs.empty());
        return;
    }
    ASSERT_EQ(services.size(), 4u);
    ASSERT_EQ(outputs.size(), 4u);
    const uint32_t frame = kEntryR1 - pe::frames::kReleaseSurface;
    for (size_t form = 0; form < 2; ++form) {
        const size_t lock = 2 * form, unlock = 2 * form + 1;
        EXPECT_EQ(static_cast<uint32_t>(services[lock].at_entry.lr), pe::surface_sites::kLockServices);
        EXPECT_EQ(static_cast<uint32_t>(outputs[lock].at_entry.lr), pe::surface_sites::kLockVideoOutput);
        EXPECT_EQ(static_cast<uint32_t>(services[unlock].at_entry.lr), pe::surface_sites::kUnlockServices);
        EXPECT_EQ(static_cast<uint32_t>(outputs[unlock].at_entry.lr), pe::surface_sites::kUnlockVideoOutput);
        EXPECT_EQ(static_cast<uint32_t>(services[lock].at_entry.r1), frame);
        EXPECT_EQ(static_cast<uint32_t>(outputs[unlock].at_entry.r3), tc::kComponent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceForms,
    testing::Combine(testing::Values(SurfaceCase{"NativeLock", true, false},
                                     SurfaceCase{"NativeLockEmptyWord", true, true},
                                     SurfaceCase{"NativeVideoOutputOff", false, false},
                                     SurfaceCase{"NativeVideoOutputOffEmptyWord", false, true}),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param)); });

}  // namespace QEL_TEST_UNIT
}  // namespace
