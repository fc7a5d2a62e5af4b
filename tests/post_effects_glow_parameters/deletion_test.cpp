// The deleting destructors natively (post_effects::DeleteEffect behind the
// overrides) against the translated ones, on fresh native heaps: a glow with
// shared render textures, a private history texture and six surface words
// (one empty), a colour filter and a motion blur with theirs, destroyed with
// flags 0, 1, 2 and 3, on a block of the native heap, on one it does not own
// (the translated form runs and frees through the title's free), at the top
// of the window and with the native heap off. And the three kinds'
// release orders against the title's lists, the once-lines.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "glow_fixture.h"
#include "graphics/flags.h"
#include "graphics/video_output/test_access.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "post_effects/effect_deletion.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "support/camera_image.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

extern "C" void __real___imp__sub_821389C8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real___imp__sub_82138570(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real___imp__sub_821385C0(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace glow_parameters_test;
namespace pe = post_effects;
namespace rt = post_effects::render_texture;
namespace tc = test_support::camera;
using test_support::FreshHeap;
using test_support::ScopedSwitch;

constexpr uint32_t kFree = 0x825A9B58u;               // the title's free (its translated body)
constexpr uint32_t kForeignRecord = 0x45710000u;      // a private record no heap made
constexpr uint32_t kSurfaces = 0x45730000u;           // surface i at + 0x20 i
constexpr uint32_t kDevice = 0x45720000u;
constexpr uint32_t kLockedFake = 0x45720800u;
constexpr uint32_t kPhysicalSize = 0x4000u;
constexpr uint32_t kEmptySurface = gl::kSurface16;    // one surface word holds 0

enum class Place { kHeap, kForeign, kTop };

struct DeleteCase {
    const char* name;
    uint32_t flags;
    bool heap;  // the native heap and the standard library's heap on
    Place object;
    bool native_runs;  // else the translated deleting destructor
    bool freed;        // the object's block given back
};

// What one run left of the heap's blocks.
struct Left {
    uint32_t object = 0, record = 0, header = 0, memory = 0;
    bool object_live = false, record_live = false, header_live = false, memory_reused = false;
};

// Each kind's words as its constructor leaves them: shared render textures
// (field, shared entry), at most one private texture, surface words.
struct KindLayout {
    const char* name;
    pe::EffectKind kind;
    uint32_t size, table, deleting_destructor;
    std::vector<std::pair<uint32_t, uint32_t>> shared;
    uint32_t private_texture;  // 0: none
    std::vector<uint32_t> surfaces;
    uint32_t empty_surface;    // 0: none
};

std::vector<std::pair<uint32_t, uint32_t>> GlowShared() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = 0; i + 1 < gl::kTextureWords; ++i)
        out.emplace_back(gl::kTextureRequests[i].field, gl::kTextureRequests[i].index);
    return out;
}

const KindLayout kLayouts[] = {
    {"Glow", pe::EffectKind::kGlow, gl::kSize, gl::kClassTable, 0x821389C8u, GlowShared(), gl::kHistoryTexture,
     {8412, 8416, 8420, 8424, 8428, 8432}, kEmptySurface},
    {"ColorFilter", pe::EffectKind::kColorFilter, 8128, 0x82008860u, 0x82138570u, {{8064, 1}}, 0, {}, 0},
    {"MotionBlur", pe::EffectKind::kMotionBlur, 8224, 0x820088A4u, 0x821385C0u, {{8068, 1}}, 8064, {8072, 8076}, 0},
};

uint32_t ObjectAddress(uint8_t* base, const KindLayout& k, Place place) {
    if (place == Place::kHeap) return memory::crt::OperatorNew(base, k.size).value_or(0);
    return place == Place::kTop ? static_cast<uint32_t>(0x100000000ull - k.size) : kGlow;
}

// The effect as its constructor leaves it, at a place of the case's.
Left Lay(uint8_t* base, const KindLayout& k, const DeleteCase& c) {
    Left run;
    run.object = ObjectAddress(base, k, c.object);
    const uint32_t o = run.object;
    guest::store_be<uint32_t>(base, o + pe::effect::kTable, k.table);
    for (uint32_t offset = 4; offset < pe::effect::kBaseSize; offset += 4)
        guest::store_be<uint32_t>(base, o + offset, 0xE0000000u ^ offset);
    // Shared entries of two references each (this effect's and another's).
    for (const auto& [field, index] : k.shared) {
        const uint32_t entry = rt::Shared(index);
        guest::store_be<uint32_t>(base, entry + rt::kCount, 2);
        guest::store_be<uint32_t>(base, entry + rt::kIndex, index);
        guest::store_be<uint32_t>(base, o + field, entry);
    }
    // The private texture: its last reference on the heap's blocks (a second
    // reference where no heap serves it: its memory stays).
    if (k.private_texture != 0) {
        if (c.heap) {
            run.record = memory::crt::OperatorNew(base, rt::kSize).value_or(0);
            run.header = memory::crt::OperatorNew(base, rt::kHeaderSize).value_or(0);
            run.memory = memory::AllocPhysical(kPhysicalSize, 0, 0xFFFFFFFFu, 0, rt::kProtection);
        } else {
            run.record = kForeignRecord;
        }
        guest::store_be<uint32_t>(base, run.record + rt::kCount, c.heap ? 1u : 2u);
        guest::store_be<uint32_t>(base, run.record + rt::kHeader, run.header);
        guest::store_be<uint32_t>(base, run.record + rt::kMemory, run.memory);
        guest::store_be<uint32_t>(base, run.record + rt::kIndex, rt::kPrivate);
        guest::store_be<uint32_t>(base, o + k.private_texture, run.record);
    }
    // Surfaces of three references, the glow's one word empty.
    for (uint32_t i = 0; i < k.surfaces.size(); ++i) {
        const uint32_t surface = kSurfaces + 0x20u * i;
        guest::store_be<uint32_t>(base, surface, 4);
        guest::store_be<uint32_t>(base, surface + 4, 3);
        guest::store_be<uint32_t>(base, o + k.surfaces[i], k.surfaces[i] == k.empty_surface ? 0u : surface);
    }
    return run;
}

void Observe(Left& run) {
    run.object_live = memory::IsHeapBlock(run.object);
    run.record_live = run.record != 0 && run.record != kForeignRecord && memory::IsHeapBlock(run.record);
    run.header_live = run.header != 0 && memory::IsHeapBlock(run.header);
    if (run.memory != 0) {
        const uint32_t again = memory::AllocPhysical(kPhysicalSize, 0, 0xFFFFFFFFu, 0, rt::kProtection);
        run.memory_reused = again == run.memory;
        memory::FreePhysical(again);
    }
}

// The image both forms start from: the surfaces released through the
// translated surface release (native_video_output off) under lock fakes.
struct DeleteImage : GlowImage {
    explicit DeleteImage(ConstantSet set) : GlowImage(set) {
        tc::BindVideoOutputChain(fakes);
        image.PlaceInLookupTable(pe::render_texture_calls::kResourceRelease, &sub_822A67B0);
        // The translated releases the callbacks fall back on, as the
        // program's function table holds them.
        image.PlaceInLookupTable(pe::fn::kRenderTexturesRelease, &sub_821332F0);
        image.PlaceInLookupTable(pe::fn::kReleaseSurface, &sub_82133C60);
        fakes.BindBody(pe::fn::kLockDevice, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kLockedFake; });
        fakes.BindBody(pe::fn::kUnlockDevice, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4), 0u);
        });
        fakes.BindBody(kFree);  // the title's free, for blocks the native heap does not own
        // The translated bodies, counted: they still run.
        fakes.BindBody(0x821389C8u, [](PPCContext& ctx, uint8_t* base) { __real___imp__sub_821389C8(ctx, base); });
        fakes.BindBody(0x82138570u, [](PPCContext& ctx, uint8_t* base) { __real___imp__sub_82138570(ctx, base); });
        fakes.BindBody(0x821385C0u, [](PPCContext& ctx, uint8_t* base) { __real___imp__sub_821385C0(ctx, base); });
        image.Write<uint32_t>(tc::kVideoOutput + 140, kDevice);
    }
};

PPCContext DeleteContext(uint32_t object, uint32_t flags) {
    PPCContext ctx = CallContext(object, 0.0, false);
    ctx.r4 = 0x5A5A00FF00000000ull | flags;
    return ctx;
}

// The overrides of the three deleting destructors, by kind.
PPCFunc* const kOverrides[3] = {&sub_821389C8, &sub_82138570, &sub_821385C0};

class DeleteForms : public testing::TestWithParam<std::tuple<KindLayout, DeleteCase, ConstantSet>> {};

TEST_P(DeleteForms, BothFormsDestroyTheEffectAlike) {
    const auto& [k, c, set] = GetParam();
    DeleteImage s(set);
    ScopedSwitch video(FLAGS_native_video_output_storage_(), false);
    graphics::video_output::test_access::RereadSwitch();
    std::optional<FreshHeap> heap;
    std::optional<ScopedSwitch> heap_off;
    if (c.heap) heap.emplace(s.image);
    else heap_off.emplace(FLAGS_native_heap_storage_(), false);
    std::array<Left, 2> runs;
    const auto run_form = [&](size_t form, PPCContext& ctx, uint8_t* base) {
        if (heap) heap->Over(base);
        runs[form] = Lay(base, k, c);
        ctx.r3 = 0xA5A5000100000000ull | runs[form].object;
        ScopedSwitch flag(FLAGS_native_post_effects_storage_(), form == 1);
        kOverrides[static_cast<uint32_t>(k.kind)](ctx, base);
        Observe(runs[form]);
    };
    // The object's address is the same in both runs: each heap starts fresh.
    const PPCContext ctx = DeleteContext(0, c.flags);
    const auto outcome = test_support::RunTwoForms(
        s.image, ctx, [&](PPCContext& ctx, uint8_t* base) { run_form(0, ctx, base); },
        [&](PPCContext& ctx, uint8_t* base) { run_form(1, ctx, base); }, {{{test_support::kStackTop - 0x10000u,
                                                                             kEntryR1 - (test_support::kStackTop - 0x10000u)}}});
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_EQ(runs[0].object, runs[1].object);
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), runs[1].object);
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r1), kEntryR1);
    for (const Left& run : runs) {
        if (c.object == Place::kHeap) {
            EXPECT_EQ(run.object_live, !c.freed);
        }
        if (c.heap && k.private_texture != 0) {
            EXPECT_FALSE(run.record_live);
            EXPECT_FALSE(run.header_live);
            EXPECT_TRUE(run.memory_reused);
        }
    }
    // The translated body ran in the translated form, and in the native
    // form only where the native declined or was not asked.
    EXPECT_EQ(s.fakes.CallCount(k.deleting_destructor), c.native_runs ? 1u : 2u);
    // The title's free saw the object only where it is no block of the heap
    // and was freed (once in each form), and a foreign history record.
    const bool foreign_object_freed = c.freed && c.object != Place::kHeap;
    const size_t object_frees = [&] {
        size_t n = 0;
        for (const auto& call : s.fakes.CallsTo(kFree))
            n += static_cast<uint32_t>(call.at_entry.r3) == runs[0].object;
        return n;
    }();
    EXPECT_EQ(object_frees, foreign_object_freed ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteForms,
    testing::Combine(
        testing::ValuesIn(kLayouts),
        testing::Values(
            DeleteCase{"FlagsZeroOnTheHeap", 0, true, Place::kHeap, true, false},
            DeleteCase{"FlagsOneOnTheHeap", 1, true, Place::kHeap, true, true},
            DeleteCase{"FlagsTwoKeepsTheBlock", 2, true, Place::kHeap, true, false},
            DeleteCase{"FlagsThreeFreesTheBlock", 3, true, Place::kHeap, true, true},
            DeleteCase{"FlagsOneOnABlockTheHeapDoesNotOwn", 1, true, Place::kForeign, false, true},
            DeleteCase{"FlagsOneAtTheTopOfTheWindow", 1, true, Place::kTop, false, true},
            DeleteCase{"FlagsZeroAtTheTopOfTheWindow", 0, true, Place::kTop, true, false},
            DeleteCase{"FlagsZeroWithTheNativeHeapOff", 0, false, Place::kForeign, true, false},
            DeleteCase{"FlagsOneWithTheNativeHeapOff", 1, false, Place::kForeign, false, true}),
        testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
               SetName(std::get<2>(info.param));
    });

// Each kind's destructor as the title has it: its own table while it
// releases, its surfaces then its render textures in order, the base's table
// after; the object freed only with bit 0.
struct KindOrder {
    const char* name;
    pe::EffectKind kind;
    uint32_t table;
    std::vector<uint32_t> surfaces, textures;
};

class DeleteOrder : public testing::TestWithParam<KindOrder> {};

TEST_P(DeleteOrder, ReleasesInThePartsOrderUnderItsOwnTable) {
    const KindOrder& k = GetParam();
    GlowImage s(ConstantSet::kScrambled);
    FreshHeap heap(s.image);
    for (const uint32_t flags : {0u, 1u}) {
        const uint32_t object = memory::crt::OperatorNew(s.image.base(), gl::kSize).value_or(0);
        ASSERT_NE(object, 0u);
        s.image.Write<uint32_t>(object, 0x12345678u);
        std::vector<std::pair<char, uint32_t>> calls;
        std::vector<uint32_t> tables;
        pe::DestroyCalls recorder;
        recorder.release_surface = [&](uint32_t word) {
            calls.emplace_back('s', word - object);
            tables.push_back(s.image.Read<uint32_t>(object));
            return 0u;
        };
        recorder.release_render_texture = [&](uint32_t word) {
            calls.emplace_back('t', word - object);
            tables.push_back(s.image.Read<uint32_t>(object));
            return 0u;
        };
        const auto result = pe::DeleteEffect(s.image.base(), k.kind, object, flags, recorder);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, object);
        std::vector<std::pair<char, uint32_t>> expected;
        for (const uint32_t w : k.surfaces) expected.emplace_back('s', w);
        for (const uint32_t w : k.textures) expected.emplace_back('t', w);
        EXPECT_EQ(calls, expected);
        for (const uint32_t table : tables) EXPECT_EQ(table, k.table);
        EXPECT_EQ(s.image.Read<uint32_t>(object), pe::effect::kBaseClassTable);
        EXPECT_EQ(memory::IsHeapBlock(object), flags == 0);
    }
}

std::vector<uint32_t> Descending(uint32_t from, uint32_t to) {
    std::vector<uint32_t> out;
    for (uint32_t w = from; w + 4 > to; w -= 4) out.push_back(w);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeleteOrder,
    testing::Values(KindOrder{"Glow", pe::EffectKind::kGlow, 0x820088B0u, Descending(8432, 8412), Descending(8408, 8352)},
                    KindOrder{"ColorFilter", pe::EffectKind::kColorFilter, 0x82008860u, {}, {8064}},
                    KindOrder{"MotionBlur", pe::EffectKind::kMotionBlur, 0x820088A4u, {8076, 8072}, {8068, 8064}}),
    [](const auto& info) { return std::string(info.param.name); });

// A block the native heap does not own, with bit 0: declined before
// anything is written or called.
TEST(DeleteEffect, DeclinesAForeignBlockWithoutATouch) {
    GlowImage s(ConstantSet::kPlausible);
    FreshHeap heap(s.image);
    s.PlaceGlow(kGlow);
    const GuestImage before = s.image.Clone();
    int calls = 0;
    pe::DestroyCalls recorder{[&](uint32_t) { return static_cast<uint32_t>(++calls); },
                              [&](uint32_t) { return static_cast<uint32_t>(++calls); }};
    for (const pe::EffectKind kind : {pe::EffectKind::kGlow, pe::EffectKind::kColorFilter, pe::EffectKind::kMotionBlur})
        EXPECT_FALSE(pe::DeleteEffect(s.image.base(), kind, kGlow, 1, recorder).has_value());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(test_support::ChangedAddresses(before, s.image).empty());
}

// The once-lines: a declined call logs the deleting destructor's line only;
// one that goes on logs the destructor's too, once.
TEST(DeleteEffect, LogsTheDeletingLineAndTheDestructorsWhenItGoesOn) {
    const auto calls = [](bool go_on) {
        return [go_on] {
            GlowImage s(ConstantSet::kPlausible);
            s.PlaceGlow(kGlow);
            pe::DestroyCalls none{[](uint32_t) { return 0u; }, [](uint32_t) { return 0u; }};
            for (int i = 0; i < 2; ++i)
                pe::DeleteEffect(s.image.base(), pe::EffectKind::kMotionBlur, kGlow, go_on ? 0u : 1u, none);
        };
    };
    auto declined =
        test_support::NativeLabelCounts(test_support::LogOfAChild("QEL_DELETE_DECLINED_LOG", "qel-delete-declined", calls(false)));
    EXPECT_EQ(declined["sub_821385C0 MotionBlur::~MotionBlur (deleting)"], 1);
    EXPECT_EQ(declined.count("sub_82136390 MotionBlur::~MotionBlur"), 0u);
    auto ran =
        test_support::NativeLabelCounts(test_support::LogOfAChild("QEL_DELETE_RAN_LOG", "qel-delete-ran", calls(true)));
    EXPECT_EQ(ran["sub_821385C0 MotionBlur::~MotionBlur (deleting)"], 1);
    EXPECT_EQ(ran["sub_82136390 MotionBlur::~MotionBlur"], 1);
    EXPECT_EQ(ran.count("sub_821389C8 Glow::~Glow (deleting)"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
