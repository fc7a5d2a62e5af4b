// The target filter's constructor, native against translated, on two copies
// of one image each with a fresh native heap (both forms take the surface's
// header from the heap at the same address): the record, the descriptor's
// copy, the surface and the frame's back chain and parameter block (+80 to
// +91) compared byte for byte, the flush bits as they came. Where the native
// declines (the copy not one plain host copy, a frame over the record or the
// descriptor) the translated constructor runs, and it finds the record, the
// descriptor and the frame as the caller left them; where the graphics
// resources or the heap are not native the override never asks the native.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "c_runtime/mem_overrides.h"
#include "forms_fixture.h"
#include "graphics/flags.h"
#include "graphics/resources/resources_switch.h"
#include "guest/thread_switch.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "guest/byte_order.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

// The override and the translated body behind the suite's stand-ins, and
// Device::CreateSurface's override behind its.
extern "C" void __real_sub_82135AA8(PPCContext& ctx, uint8_t* base);
extern "C" void __real___imp__sub_82135AA8(PPCContext& ctx, uint8_t* base);
extern "C" void __real_sub_822A5E28(PPCContext& ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace post_effects_forms;
namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace tf = post_effects::target_filter;
using test_support::FreshHeap;
using test_support::ScopedSwitch;

constexpr uint32_t kRecord = 0x4C200000u;
constexpr uint32_t kDescriptor = 0x45790000u;
constexpr uint32_t kFrame = kEntryR1 - pe::frames::kTargetFilter;
constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - tf::kSize);
constexpr uint32_t kAliasRecord = 0x80100000u;   // the view at 0x90000000 maps the same memory
constexpr uint32_t kSurfaceFake = 0x47300000u;   // Device::CreateSurface's fake answer

// Where the translated constructor runs in place of the native.
enum class Path {
    kNative,            // the native builds the record
    kDeclines,          // the native is asked and declines
    kHeapOff,           // native_heap off: the native is never asked
    kKeepsOwnHeap,      // the thread keeps the title's heap
    kResourcesOff,      // the graphics resources translated for the run
};

// A case's own arrangement beyond its addresses.
enum class Extra { kNone, kCopiesHeard };

struct ConstructCase {
    const char* name;
    uint32_t record;
    uint32_t descriptor;
    Path path;
    uint32_t width = 1280, height = 720;
    bool flush = false;
    Extra extra = Extra::kNone;
};

uint32_t Fill(uint32_t address) { return 0xF1000000u ^ (address * 0x9E3779B1u); }

// The record's bytes and the frame below r1 a pattern of their addresses (so
// a word a form leaves unwritten, or writes elsewhere, shows), the
// descriptor's words after: kind 5, keys, the size, an origin, flags and a
// pass a constructor copies without reading.
void Lay(const GuestImage& image, const ConstructCase& c) {
    for (uint32_t i = 0; i < tf::kSize; i += 4) image.Write<uint32_t>(c.record + i, Fill(c.record + i));
    for (uint32_t i = 0; i < pe::frames::kTargetFilter; i += 4) image.Write<uint32_t>(kFrame + i, Fill(kFrame + i));
    const uint32_t words[9] = {5, 0x11110001u, 0x22220002u, c.width, c.height, 0x33, 0x44, 3, 12};
    for (uint32_t i = 0; i < 9; ++i) image.Write<uint32_t>(c.descriptor + 4 * i, words[i]);
}

// The bytes [address, address + length) of a run's copy equal the image's,
// with addresses wrapped at 2^32, but for the frame's back chain: the
// override stores it before it asks the native, as the translated
// constructor stores it too (a record over the frame holds it).
testing::AssertionResult Untouched(const uint8_t* run, const GuestImage& image, uint32_t address, uint32_t length,
                                   const char* what) {
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = address + i;
        if (at - kFrame < 4) continue;
        if (run[at] != image.base()[at])
            return testing::AssertionFailure() << what << " changed at " << fmt::format("{:08X}", at);
    }
    return testing::AssertionSuccess();
}

// A copy recorder of the test's own with a floor of 0: every copy of the
// title's memcpy reaches it.
struct HeardCopy {
    uint32_t destination, count, return_address;
};
std::vector<HeardCopy>* heard = nullptr;
void HearCopy(uint32_t destination, uint32_t, uint32_t count, uint32_t return_address) {
    if (heard) heard->push_back({destination, count, return_address});
}

class HearEveryCopy {
public:
    explicit HearEveryCopy(std::vector<HeardCopy>& into)
        : recorder_(c_runtime::InstalledGuestCopyRecorder()), floor_(c_runtime::GuestCopyRecorderFloor()) {
        heard = &into;
        c_runtime::SetGuestCopyRecorder(&HearCopy, 0);
    }
    ~HearEveryCopy() {
        c_runtime::SetGuestCopyRecorder(recorder_, floor_);
        heard = nullptr;
    }

private:
    c_runtime::GuestCopyRecorder recorder_;
    uint32_t floor_;
};

// The thread's keep-own-heap bit set for a scope.
class KeepOwnHeap {
public:
    KeepOwnHeap() : saved_(guest::t_native_switch) { guest::t_native_switch |= guest::kKeepOwnHeap; }
    ~KeepOwnHeap() { guest::t_native_switch = saved_; }

private:
    uint8_t saved_;
};

// native_graphics_resources off for a scope, read again at its start and end.
class ResourcesTranslated {
public:
    ResourcesTranslated() : flag_(FLAGS_native_graphics_resources_storage_(), false) {
        graphics::testing::ForgetResourcesSwitch();
    }
    ~ResourcesTranslated() { graphics::testing::ForgetResourcesSwitch(); }

private:
    ScopedSwitch flag_;
};

class TargetFilterForms : public testing::TestWithParam<std::tuple<ConstructCase, ConstantSet>> {};

TEST_P(TargetFilterForms, BothFormsBuildTheSameRecord) {
    const ConstructCase& c = std::get<0>(GetParam());
    FormsImage s(std::get<1>(GetParam()));
    FreshHeap heap(s.image);
    Lay(s.image, c);

    // Off the heap's or the resources' native paths the surface is the
    // creation's fake in both forms (nothing native made it).
    const bool native_asked = c.path == Path::kNative || c.path == Path::kDeclines;
    std::optional<ScopedSwitch> heap_off;
    std::optional<KeepOwnHeap> keep;
    std::optional<ResourcesTranslated> resources;
    if (c.path == Path::kHeapOff) heap_off.emplace(FLAGS_native_heap_storage_(), false);
    if (c.path == Path::kKeepsOwnHeap) keep.emplace();
    if (c.path == Path::kResourcesOff) resources.emplace();
    if (!native_asked) s.fakes.BindBody(pe::fn::kCreateSurface, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSurfaceFake; });
    std::vector<HeardCopy> copies;
    std::optional<HearEveryCopy> hear;
    if (c.extra == Extra::kCopiesHeard) hear.emplace(copies);

    // The translated body, run by each form that does not build natively:
    // in the switch-on run it must find everything as the caller left it.
    std::array<int, 2> translated_runs{};
    s.fakes.BindBody(pe::fn::kTargetFilterConstruct, [&](PPCContext& ctx, uint8_t* base) {
        const bool on = FLAGS_native_post_effects_storage_().get();
        ++translated_runs[on ? 1 : 0];
        if (on) {
            EXPECT_TRUE(Untouched(base, s.image, c.record, tf::kSize, "the record"));
            EXPECT_TRUE(Untouched(base, s.image, c.descriptor, pe::descriptor::kSize, "the descriptor"));
            EXPECT_TRUE(Untouched(base, s.image, kFrame, pe::frames::kTargetFilter, "the frame"));
            EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
            EXPECT_EQ(static_cast<uint32_t>(ctx.lr), kCallerReturn);
        }
        __real___imp__sub_82135AA8(ctx, base);
    });

    // Each form on its own copy, the heap fresh over it; what it left in the
    // record noted.
    struct Left {
        uint32_t table = 0, surface = 0, pass_word = 0;
    };
    std::array<Left, 2> left;
    const auto form = [&](bool on) {
        return [&, on](PPCContext& ctx, uint8_t* base) {
            heap.Over(base);
            const ScopedSwitch flag(FLAGS_native_post_effects_storage_(), on);
            __real_sub_82135AA8(ctx, base);
            left[on] = {guest::load_be<uint32_t>(base, c.record + fx::kTable),
                        guest::load_be<uint32_t>(base, c.record + tf::kSurface),
                        guest::load_be<uint32_t>(base, c.record + fx::kCameraPass)};
        };
    };
    PPCContext ctx = CallContext(c.record, c.flush);
    ctx.r4 = 0x5A5A00FF00000000ull | c.descriptor;
    ctx.r5 = 0xDEADBEEFull;  // the device, not read
    constexpr uint32_t kParams = pe::frames::kTargetFilter - pe::frames::kSurfaceParams;
    const auto outcome = test_support::RunTwoForms(
        s.image, ctx, form(false), form(true),
        FramesBelow(kEntryR1, {pe::frames::kTargetFilter, kParams, kParams - 4, kParams - 8}));
    for (const auto& d : Differences(outcome, ctx)) ADD_FAILURE() << d;

    EXPECT_EQ(translated_runs[0], 1) << "the switch-off run";
    EXPECT_EQ(translated_runs[1], c.path == Path::kNative ? 0 : 1) << "the switch-on run";
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), c.record);
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r1), kEntryR1);
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.lr), kCallerReturn);
    for (const Left& l : left) {
        if (c.record + tf::kSurface < c.record) break;  // the record's words wrapped past 2^32
        EXPECT_EQ(l.table, tf::kTable);
        if (native_asked) {
            EXPECT_NE(l.surface, 0u) << "a surface from the native heap";
            EXPECT_NE(l.surface, kSurfaceFake);
        } else {
            EXPECT_EQ(l.surface, kSurfaceFake);
        }
    }
    if (c.descriptor + pe::descriptor::kSize == c.record + fx::kDescriptor) {
        EXPECT_EQ(left[0].pass_word, fx::kBaseClassTable) << "the copy carries the table word";
    }
    if (c.extra == Extra::kCopiesHeard) {
        // Each form's translated memcpy reported the copy from the
        // constructor's return address; the native made none of its own.
        ASSERT_EQ(copies.size(), 2u);
        for (const HeardCopy& copy : copies) {
            EXPECT_EQ(copy.destination, c.record + fx::kDescriptor);
            EXPECT_EQ(copy.count, pe::descriptor::kSize);
            EXPECT_EQ(copy.return_address, pe::effect_sites::kTargetFilterMemcpy);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetFilterForms,
    testing::Combine(
        testing::Values(
            ConstructCase{.name = "AHeapRecord", .record = kRecord, .descriptor = kDescriptor, .path = Path::kNative},
            ConstructCase{.name = "AnOddSizeWithTheFlushBitsSet", .record = kRecord, .descriptor = kDescriptor,
                          .path = Path::kNative, .width = 1279, .height = 719, .flush = true},
            // The copy's last byte the last below the physical views; the
            // record's later words (from +40) in them.
            ConstructCase{.name = "ACopyEndingAtThePhysicalViews", .record = 0x9FFFFFD8u,
                          .descriptor = kDescriptor, .path = Path::kNative},
            // The table word the record's first write puts in the
            // descriptor's last word is what the copy carries to +32.
            ConstructCase{.name = "ADescriptorEndingWhereTheCopyBegins", .record = kRecord,
                          .descriptor = kRecord + fx::kDescriptor - pe::descriptor::kSize, .path = Path::kNative,
                          .flush = true},
            ConstructCase{.name = "ARecordWhosePlusFourIsThePhysicalViews", .record = 0x9FFFFFFCu,
                          .descriptor = kDescriptor, .path = Path::kDeclines},
            ConstructCase{.name = "ACopyRunningIntoThePhysicalViews", .record = 0x9FFFFFF8u,
                          .descriptor = kDescriptor, .path = Path::kDeclines},
            ConstructCase{.name = "ARecordEndingAtTheTopOfTheWindow", .record = kTopRecord,
                          .descriptor = kDescriptor, .path = Path::kDeclines, .flush = true},
            // + 4 wraps to guest 0, below the physical views in 32 bits.
            ConstructCase{.name = "ARecordWhosePlusFourWrapsToZero", .record = 0xFFFFFFFCu,
                          .descriptor = kDescriptor, .path = Path::kDeclines},
            ConstructCase{.name = "ADescriptorRunningPastItsView", .record = kRecord, .descriptor = 0x3FFFFFF0u,
                          .path = Path::kDeclines},
            ConstructCase{.name = "ADescriptorOverTheCopy", .record = kRecord, .descriptor = kRecord + 20,
                          .path = Path::kDeclines},
            ConstructCase{.name = "ADescriptorInTheCopysAliasView", .record = kAliasRecord,
                          .descriptor = kAliasRecord + 0x10000000u + 16, .path = Path::kDeclines},
            ConstructCase{.name = "ADescriptorOverTheFramesSavedWords", .record = kRecord,
                          .descriptor = kEntryR1 - 16, .path = Path::kDeclines, .width = 64, .height = 32},
            ConstructCase{.name = "ARecordOverTheFrame", .record = kEntryR1 - 4000, .descriptor = kDescriptor,
                          .path = Path::kDeclines},
            ConstructCase{.name = "ACopyTheMemoryMirrorsHear", .record = kRecord, .descriptor = kDescriptor,
                          .path = Path::kDeclines, .extra = Extra::kCopiesHeard},
            ConstructCase{.name = "TheNativeHeapOff", .record = kRecord, .descriptor = kDescriptor,
                          .path = Path::kHeapOff},
            ConstructCase{.name = "AThreadKeepingTheTitlesHeap", .record = kRecord, .descriptor = kDescriptor,
                          .path = Path::kKeepsOwnHeap},
            ConstructCase{.name = "TheGraphicsResourcesTranslated", .record = kRecord, .descriptor = kDescriptor,
                          .path = Path::kResourcesOff, .flush = true}),
        testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param)); });

// Through the caller: PostEffects::Create for slot 12 (a target filter)
// takes its record from the native operator new and builds it through the
// constructor's override; both forms on fresh heaps leave the same memory,
// the native building it without the translated constructor.
class TargetFilterCreate : public testing::TestWithParam<ConstantSet> {};

TEST_P(TargetFilterCreate, CreateBuildsTheSameTargetFilterEitherWay) {
    constexpr uint32_t kSlot = 12;
    constexpr uint32_t kDevice = 0x40A02000u;  // given, so no device lock is taken
    FormsImage s(GetParam());
    FreshHeap heap(s.image);
    // The translated constructor makes its surface through the guest call,
    // which the suite's stand-in sees; the native calls the graphics layer.
    std::array<int, 2> guest_surfaces{};
    s.fakes.BindBody(pe::fn::kCreateSurface, [&](PPCContext& ctx, uint8_t* base) {
        ++guest_surfaces[FLAGS_native_post_effects_storage_().get() ? 1 : 0];
        __real_sub_822A5E28(ctx, base);
    });
    std::array<uint32_t, 2> object{}, table{}, surface{};
    std::array<bool, 2> heap_block{};
    const auto form = [&](bool on) {
        return [&, on](PPCContext& ctx, uint8_t* base) {
            heap.Over(base);
            const ScopedSwitch flag(FLAGS_native_post_effects_storage_(), on);
            __imp__sub_82138A18(ctx, base);
            object[on] = guest::load_be<uint32_t>(base, pe::table::Slot(kSlot));
            table[on] = guest::load_be<uint32_t>(base, object[on] + fx::kTable);
            surface[on] = guest::load_be<uint32_t>(base, object[on] + tf::kSurface);
            heap_block[on] = memory::IsHeapBlock(object[on]);
        };
    };
    PPCContext ctx = CallContext(kDevice);
    ctx.r4 = kSlot;
    const auto outcome = test_support::RunTwoForms(s.image, ctx, form(false), form(true), FramesBelow(kEntryR1));
    for (const auto& d : Differences(outcome, ctx)) ADD_FAILURE() << d;
    EXPECT_EQ(guest_surfaces, (std::array<int, 2>{1, 0}));
    for (int on = 0; on < 2; ++on) {
        EXPECT_TRUE(heap_block[on]) << "the record from the native operator new";
        EXPECT_EQ(table[on], tf::kTable);
        EXPECT_NE(surface[on], 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, TargetFilterCreate, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
