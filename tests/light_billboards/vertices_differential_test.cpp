// Billboards::BuildVertices native against translated, word for word: the
// ring, the command slots, the ring's words, r3, f1 and the flush bits, with
// every shared edge value in every float the builder reads, and the caller
// tags the slot requests carry.
#include <string>

#include "billboard_world.h"
#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "sprites/flags.h"
#include "support/differential.h"
#include "support/edge_values.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258CAA0)  // CommandList::AllocateSlots, through its override

namespace light_billboards_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::EdgeFloat;
using test_support::kEdgeFloats;

// The translated body's frame below the caller's r1 but for its back-chain
// word, which the native slot allocator writes too.
test_support::ScratchMask FrameMask(const PPCContext& ctx) {
    const uint32_t caller = static_cast<uint32_t>(ctx.r1);
    return {{{caller - lb::kBuilderFrame + 4, lb::kBuilderFrame - 4}}};
}

// Three lights the builder draws, so that an edge value in the second one
// shows in its own quad and in where the third one lands.
const std::vector<Light> kThreeLights = {
    kNearLight,
    {-6.0f, 3.0f, 80.0f, 12.5f, 200.0f, 99.9f, 180.0f, 3.0f, 1.0f},
    {5.0f, 12.0f, 30.0f, 1.0f, 2.0f, 3.0f, 4.0f, 0.75f, 0.5f},
};

struct Field {
    const char* name;
    uint32_t address;
};

constexpr uint32_t kSecond = kLights + lb::kLightSize;
constexpr Field kFields[] = {
    {"LightX", kSecond + lb::kLightX},
    {"LightY", kSecond + lb::kLightY},
    {"LightZ", kSecond + lb::kLightZ},
    {"Red", kSecond + lb::kRed},
    {"Green", kSecond + lb::kGreen},
    {"Blue", kSecond + lb::kBlue},
    {"Alpha", kSecond + lb::kAlpha},
    {"Width", kSecond + lb::kWidth},
    {"Height", kSecond + lb::kHeight},
    {"EyeX", kPass + lb::kEyeX},
    {"EyeY", kPass + lb::kEyeY},
    {"EyeZ", kPass + lb::kEyeZ},
    {"TargetX", kPass + lb::kTargetX},
    {"TargetZ", kPass + lb::kTargetZ},
    {"GlowDistance", kPass + lb::kGlowDistance},
    {"ViewFirstColumn", kPass + lb::Element(lb::kViewMatrix, 1, 0)},
    {"ViewSecondColumn", kPass + lb::Element(lb::kViewMatrix, 2, 1)},
    {"ViewThirdColumn", kPass + lb::Element(lb::kViewMatrix, 0, 2)},
    {"ThresholdConstant", lb::kZeroWord},
    {"OneConstant", lb::kOneWord},
    {"GlowLimitConstant", lb::kGlowLimit},
    {"SizeScaleConstant", lb::kSizeScale},
    {"DepthOffsetConstant", lb::kDepthOffset},
};

class EdgeValues : public BillboardWorld, public testing::WithParamInterface<std::tuple<Field, EdgeFloat>> {};

TEST_P(EdgeValues, BothFormsWriteTheSameWords) {
    const auto& [field, edge] = GetParam();
    WriteLights(kThreeLights);
    SetMaterial(32, 2, 0, 3);
    SetRing(1, 200);
    image_.Write<uint32_t>(field.address, edge.bits);
    const PPCContext ctx = BuilderContext();
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_8209C6E0, FLAGS_native_billboards_storage_(),
                                                    FrameMask(ctx));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.lr, ctx.lr);
    EXPECT_EQ(outcome.translated.lr, ctx.lr);
    EXPECT_EQ(outcome.native.r1, ctx.r1);
}

INSTANTIATE_TEST_SUITE_P(Builder, EdgeValues, testing::Combine(testing::ValuesIn(kFields), testing::ValuesIn(kEdgeFloats)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Is" +
                                    std::string(std::get<1>(info.param).name);
                         });

// Whole worlds that take other paths: the ring's bound, kinds, refused slots,
// the flush bits set on entry.
struct WorldCase {
    const char* name;
    uint32_t kind;
    uint32_t half, used;
    uint32_t capacity;  // of the list, in slots
    uint32_t fp_control;
};

constexpr WorldCase kWorldCases[] = {
    {"AnEmptyRing", 32, 0, 0, 4096, test_support::kDefaultFpControl},
    {"FlushBitsSetOnEntry", 64, 0, 0, 4096, test_support::kDefaultFpControl | 0x8040u},
    {"RoomForOneQuad", 1024, 1, 4092, 4096, test_support::kDefaultFpControl},
    {"RoomForTwoQuads", 1024, 1, 4088, 4096, test_support::kDefaultFpControl},
    {"NoRoom", 32, 1, 4093, 4096, test_support::kDefaultFpControl},
    {"AKindWithoutQuads", 128, 0, 10, 4096, test_support::kDefaultFpControl},
    {"TheDrawRefused", 32, 0, 0, 3, test_support::kDefaultFpControl},
    {"EverySlotRefused", 32, 0, 0, 1, test_support::kDefaultFpControl},
};

// With the slot allocator's own switch off, CommandList::AllocateSlots runs
// translated and writes its frame below the builder's, in both forms alike.
class Worlds : public BillboardWorld, public testing::WithParamInterface<std::tuple<WorldCase, bool>> {
protected:
    test_support::ScopedSwitch allocate_{FLAGS_native_allocate_slots_storage_(), std::get<1>(GetParam())};
};

TEST_P(Worlds, BothFormsWriteTheSameWords) {
    const WorldCase& c = std::get<0>(GetParam());
    WriteLights(kThreeLights);
    SetMaterial(c.kind, 2, 0, 3);
    SetRing(c.half, c.used);
    image_.Write<uint32_t>(kList + command_list::kCapacity, c.capacity);
    PPCContext ctx = BuilderContext();
    ctx.fp_control = c.fp_control;
    EXPECT_SAME_FORMS(image_, ctx, &sub_8209C6E0, FLAGS_native_billboards_storage_(), FrameMask(ctx));
}

INSTANTIATE_TEST_SUITE_P(Builder, Worlds, testing::Combine(testing::ValuesIn(kWorldCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "SlotsNative" : "SlotsTranslated");
                         });

// The slot requests as CommandList::AllocateSlots sees them: the caller tags
// in LR, one slot each, from inside a 304-byte frame.
struct SlotRequest {
    uint32_t lr;
    uint64_t count;
    uint64_t r1;
    bool operator==(const SlotRequest&) const = default;
};

class CallerTags : public BillboardWorld, public testing::WithParamInterface<bool> {
protected:
    test_support::ScopedSwitch native_{FLAGS_native_billboards_storage_(), GetParam()};
};

TEST_P(CallerTags, AreTheTranslatedBodysReturnAddresses) {
    WriteLights(kThreeLights);
    SetMaterial(32, 2, 0, 3);
    std::vector<SlotRequest> requests;
    fakes_.BindBody(0x8258CAA0, [&](PPCContext& ctx, uint8_t* base) {
        requests.push_back({static_cast<uint32_t>(ctx.lr), ctx.r4, ctx.r1});
        __real_sub_8258CAA0(ctx, base);
    });
    PPCContext ctx = BuilderContext();
    sub_8209C6E0(ctx, image_.base());
    const uint64_t frame = ctx.r1 - lb::kBuilderFrame;
    EXPECT_EQ(requests, (std::vector<SlotRequest>{{lb::kDeclarationHeaderTag, 1, frame},
                                                  {lb::kDeclarationItemTag, 1, frame},
                                                  {lb::kDrawHeaderTag, 1, frame},
                                                  {lb::kDrawItemTag, 1, frame}}));
    EXPECT_EQ(image_.Read<uint32_t>(static_cast<uint32_t>(frame)), static_cast<uint32_t>(ctx.r1))
        << "the frame's back-chain word";
}

INSTANTIATE_TEST_SUITE_P(BuilderSwitch, CallerTags, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace light_billboards_test
