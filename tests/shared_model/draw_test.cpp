// The shared model's draw recording: SharedModel::Draw and the functions it
// calls, against call scripts written from the title's behaviour. The
// engine's recorders and the draw list are recording fakes; the command list
// is a real one (tests/support/render_recording.h), so that the three header
// slots are the list's and a full list refuses them. The model matrix is
// compared bit for bit with a host model that runs the title's own rotations
// on a copy of the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <ostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "records/camera_pass.h"
#include "shared_model/shared_model_fixture.h"
#include "support/render_recording.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace shared_model_fixture;
namespace smd = shared_model_draw;
namespace part = shared_model_part;
namespace cmd = shared_model_commands;
namespace cl = command_list;
using test_support::ExpectedCall;
using Matrix = std::array<uint32_t, 16>;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

constexpr uint32_t kReturn = 0x82FF0000u;
constexpr uint32_t kPass = 0x4B000000u;
constexpr uint32_t kPartTable = 0x4B100000u;
constexpr uint32_t kList = 0x4B200000u;
constexpr uint32_t kStorage = 0x4B300000u;
constexpr uint32_t kQueue = 0x4B400000u;       // the draw list object
constexpr uint32_t kQueueClass = 0x4B400100u;
constexpr uint32_t kAddFake = 0x82FE0200u;     // its slot 4
constexpr uint32_t kDeferredObject = 0x4B500000u;
constexpr uint32_t kDeferredClass = 0x4B500100u;
constexpr uint32_t kDeferredFake = 0x82FE0300u;  // its slot 1
constexpr uint32_t kT = 0x4B600000u, kT2 = 0x4B600100u, kE = 0x4B600200u;
constexpr uint32_t kPalette = 0x4B700000u;
constexpr uint32_t kNodeCount = 13;
constexpr uint32_t kMatrixSource = 0x4B800000u, kBaseSource = 0x4B900000u;
constexpr uint32_t kZeroPagePattern = 0x0B0B0B0Bu;
constexpr float kDepth = 37.625f;

uint32_t RecordOf(uint32_t p, uint32_t list) { return 0x4C000000u + 0x100u * p + 0x10u * list; }
uint32_t SimpleOf(uint32_t p, uint32_t list) { return 0x4D000000u + 0x100u * p + 0x10u * list; }
uint64_t DoubleBits(float value) { return std::bit_cast<uint64_t>(static_cast<double>(value)); }

// One queued draw as the draw list's slot 4 saw it.
struct Added {
    uint32_t header, key;
    uint64_t depth;
    uint32_t key0, key1;            // the layer key words at the time
    std::array<uint32_t, 6> slots;  // each slot's command half and argument word
};

struct PartPlan {
    int32_t count0 = 1, count1 = 1;
    uint32_t skinned = 0;
    uint32_t offset = 0;
};

class DrawWorld : public World {
public:
    explicit DrawWorld(ConstantSet set, uint32_t model = kModel, uint32_t parts = kPartTable)
        : World(set), model(model), parts_at(parts) {
        const uint32_t s = model + sm::kSkeleton;
        Put(model + sm::kParts, parts);
        Put(model + sm::kDrawFlags, sm::kDrawBit);
        Put(s + ss::kDefinition, kDefinition);
        Put(kDefinition + shared_model_definition::kNodeCount, kNodeCount);
        Put(s + ss::kMatrices, kMatrixSource);
        Put(s + ss::kNodeMatrixSourceA, kBaseSource);
        const float angles[3] = {0.375f, -1.25f, 2.0625f}, position[3] = {12.5f, -3.75f, 101.0f},
                    scale[3] = {1.5f, 0.75f, -2.25f};
        for (uint32_t k = 0; k < 3; ++k) {
            PutF(model + sm::kAngles + 4 * k, angles[k]);
            PutF(model + sm::kPosition + 4 * k, position[k]);
            PutF(model + sm::kScale + 4 * k, scale[k]);
        }
        SetParts({{1, 2, 0, 5}, {0, 1, 1, 700}, {3, 0, 1, 0xFFFFFFFEu}});
        Put(sk::kLayerKey0, 100);
        Put(sk::kLayerKey1, 300);
        test_support::WriteCommandList(image, kList, {kStorage, 64, 0});
        Put(sk::kCommandList, kList);
        Put(sk::kDrawList, kQueue);
        Put(kQueue, kQueueClass);
        Put(kQueueClass + 4 * sk::kDrawListSlot, kAddFake);
        Put(kT + smd::kDepth, Bits(kDepth));
        Put(kT2 + smd::kDepth, Bits(-5.5f));
        for (uint32_t o = 0; o < 64; o += 4) Put(o, kZeroPagePattern);
        cl::ResetRecorderReportsForTest();

        fakes.Bind(kAddFake, [this](PPCContext& ctx, uint8_t*) {
            Added a{static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), std::bit_cast<uint64_t>(ctx.f1),
                    Word(sk::kLayerKey0), Word(sk::kLayerKey1), {}};
            for (uint32_t k = 0; k < 3; ++k) {
                a.slots[2 * k] = image.Read<uint16_t>(a.header + cmd::kSlotSize * k + cmd::kSlotId);
                a.slots[2 * k + 1] = Word(a.header + cmd::kSlotSize * k + cmd::kSlotArgument);
            }
            added.push_back(a);
        });
        Fake(fn::kRecordTransforms, [this](PPCContext& ctx, uint8_t*) {
            transform_matrices.push_back(Words(static_cast<uint32_t>(ctx.r5)));
            ctx.r3 = transforms_made++ == 0 ? first_transform : second_transform;
        });
        Fake(fn::kRecordPartExtras, [this](PPCContext& ctx, uint8_t*) {
            extras_matrix = Words(static_cast<uint32_t>(ctx.r4));
            ctx.r3 = extras;
        });
        Fake(fn::kPartMeshWord, [this](PPCContext& ctx, uint8_t*) {
            const PartPlan& p = plans.at(ctx.r4);
            ctx.r3 = static_cast<uint32_t>(ctx.r5 == 0 ? p.count0 : p.count1);
        });
        Fake(fn::kRecordPart, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = refuse_records ? 0 : RecordOf(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
        });
        Fake(fn::kRecordPartSimple, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = refuse_records ? 0 : SimpleOf(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
        });
        Fake(fn::kMultiplyMatrices, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = palette; });
        Fake(fn::kSkinPartBones);
        fakes.Bind(kDeferredFake);
        Put(kDeferredObject, kDeferredClass);
        Put(kDeferredClass + 4, kDeferredFake);
    }

    void SetParts(const std::vector<PartPlan>& parts) {
        plans = parts;
        Put(model + sm::kPartCount, static_cast<uint32_t>(parts.size()));
        for (uint32_t p = 0; p < parts.size(); ++p) {
            Put(parts_at + part::kSize * p + part::kSkinned, parts[p].skinned);
            Put(parts_at + part::kSize * p + part::kLayerOffset, parts[p].offset);
        }
    }
    void Pending(uint32_t object) const {
        const uint32_t record = model + sm::kSkeleton + ss::kDeferred;
        image.Write<uint8_t>(record + sd::kPending, 1);
        Put(record + sd::kObject, object);
    }
    Matrix Words(uint32_t at) const {
        Matrix m{};
        for (uint32_t e = 0; e < 16; ++e) m[e] = Word(at + 4 * e);
        return m;
    }
    bool ZeroPageUntouched() const {
        for (uint32_t o = 0; o < 64; o += 4)
            if (Word(o) != kZeroPagePattern) return false;
        return true;
    }
    void Room(uint32_t slots) const {
        Put(kList + cl::kUsed, Word(kList + cl::kCapacity) - slots);
    }

    // The model matrix: identity with the scale's diagonal, turned about x,
    // y and z by the title's own rotations on a copy of the image, then the
    // position in row 3.
    Matrix HostMatrix() const {
        test_support::GuestImage copy = image.Clone();
        constexpr uint32_t out = test_support::kScratch + 0x700000u, angle = out + 64;
        for (uint32_t e = 0; e < 16; ++e) copy.Write<uint32_t>(out + 4 * e, e % 5 == 0 ? Bits(1.0f) : 0u);
        for (uint32_t k = 0; k < 3; ++k) copy.Write<uint32_t>(out + 20 * k, Word(model + sm::kScale + 4 * k));
        PPCFunc* const rotations[3] = {&__imp__sub_820A65F0, &__imp__sub_820A67F8, &__imp__sub_820A2D30};
        for (uint32_t k = 0; k < 3; ++k) {
            copy.Write<uint32_t>(angle, Word(model + sm::kAngles + 4 * k));
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = out;
            ctx.r4 = out;
            ctx.r5 = angle;
            rotations[k](ctx, copy.base());
        }
        for (uint32_t k = 0; k < 3; ++k) copy.Write<uint32_t>(out + 48 + 4 * k, Word(model + sm::kPosition + 4 * k));
        Matrix m{};
        for (uint32_t e = 0; e < 16; ++e) m[e] = copy.Read<uint32_t>(out + 4 * e);
        return m;
    }

    // The draws the title queues for part p with the keys the words held
    // before: list 0 with -depth, list 1 with +depth, each followed by its
    // second-view draw when `second`.
    void ExpectPart(std::vector<Added>& want, uint32_t p, uint32_t key0, uint32_t key1, uint32_t t, bool second,
                    uint32_t second_key0, uint32_t second_key1) const {
        const PartPlan& s = plans[p];
        const uint32_t k0 = std::min(key0 + s.offset, sk::kLayerKeyLimit);
        const uint32_t k1 = std::min(key1 + s.offset, sk::kLayerKeyLimit);
        const float depth = FloatOf(Word(t + smd::kDepth));
        for (uint32_t list = 0; list < 2; ++list) {
            if ((list == 0 ? s.count0 : s.count1) <= 0) continue;
            want.push_back({0, list == 0 ? k0 : k1, DoubleBits(list == 0 ? -depth : depth), k0, k1,
                            {3, t, 3, extras, 4, RecordOf(p, list)}});
            if (second)
                want.push_back({0, list == 0 ? second_key0 : second_key1, DoubleBits(K(sk::kZero)), k0, k1,
                                {3, second_transform, 3, extras, 4, SimpleOf(p, list)}});
        }
    }
    std::string AddsDiffer(const std::vector<Added>& want) const {
        if (added.size() != want.size())
            return "queued " + std::to_string(added.size()) + " draws, want " + std::to_string(want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const Added& g = added[i];
            const Added& w = want[i];
            const std::string at = "draw " + std::to_string(i) + ": ";
            if (g.header == 0) return at + "a header at 0";
            if (g.key != w.key) return at + "key " + std::to_string(g.key) + " against " + std::to_string(w.key);
            if (g.depth != w.depth) return at + "depth bits differ";
            if (g.key0 != w.key0 || g.key1 != w.key1) return at + "the layer key words differ";
            if (g.slots != w.slots) return at + "the header slots differ";
        }
        return "";
    }

    // SharedModel::RecordPartLists run alone for part p, with the second
    // view's keys in r10 and the stack word.
    void RunLists(uint32_t p, bool second, uint32_t second_key0, uint32_t second_key1) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = model;
        ctx.r4 = p;
        ctx.r5 = first_transform;
        ctx.r6 = extras;
        ctx.r7 = second ? second_transform : 0;
        ctx.r9 = second ? kPass : 0;
        ctx.r10 = second_key0;
        ctx.f1 = static_cast<double>(FloatOf(Word(first_transform + smd::kDepth)));
        ctx.lr = kReturn;
        Put(static_cast<uint32_t>(ctx.r1) + smd::kStackKey1, second_key1);
        sub_820EF790(ctx, image.base());
    }

    // SharedModel::RecordParts run alone with the pass's view, a matrix
    // address, and the second view's r6 to r9 and the selector r10.
    void RunParts(uint32_t selector, uint32_t view2 = 0, uint32_t arg2 = 0, uint32_t key0 = 0,
                  uint32_t key1 = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = model;
        ctx.r4 = kPass + camera_pass::kViewProjection;
        ctx.r5 = 0x4BB00000u;
        ctx.r6 = view2;
        ctx.r7 = arg2;
        ctx.r8 = key0;
        ctx.r9 = key1;
        ctx.r10 = selector;
        ctx.lr = kReturn;
        sub_820EF9B8(ctx, image.base());
    }

    uint32_t model, parts_at;
    static constexpr uint32_t kDefinition = 0x4BA00000u;
    std::vector<PartPlan> plans;
    std::vector<Added> added;
    std::vector<Matrix> transform_matrices;
    Matrix extras_matrix{};
    uint32_t transforms_made = 0;
    uint32_t first_transform = kT, second_transform = kT2, extras = kE, palette = kPalette;
    bool refuse_records = false;
};

// ---------------------------------------------------------------------------
// The whole draw.

class Draw : public ::testing::TestWithParam<ConstantSet> {};

// The pose is finished through the deferred record, the skinned parts get
// the frame's matrices, and every part's lists are queued with the model
// matrix the host model composes; the keys are back afterwards.
TEST_P(Draw, FinishesThePoseSkinsAndRecordsEveryPart) {
    DrawWorld world(GetParam());
    world.Pending(kDeferredObject);
    world.Run(&sub_820EFA78, world.model, kPass, 0, 0, kReturn);
    const uint32_t s = world.model + sm::kSkeleton;
    std::vector<ExpectedCall> want = {
        ExpectedCall{"pending pose update", kDeferredFake}.R(3, kDeferredObject).R(4, s + ss::kDeferred),
        ExpectedCall{"skinning matrices", fn::kMultiplyMatrices}.R(3, kMatrixSource).R(4, kBaseSource).R(5, kNodeCount),
        ExpectedCall{"skin part 1", fn::kSkinPartBones}.R(3, world.model).R(4, kPalette).R(5, kNodeCount).R(6, 1),
        ExpectedCall{"skin part 2", fn::kSkinPartBones}.R(3, world.model).R(4, kPalette).R(5, kNodeCount).R(6, 2),
        ExpectedCall{"transforms", fn::kRecordTransforms}.R(3, world.model).R(4, kPass + camera_pass::kViewProjection),
        ExpectedCall{"extras", fn::kRecordPartExtras}.R(3, world.model),
    };
    want[1].lr = smd::kSkinningSites.multiply;
    want[2].lr = want[3].lr = smd::kSkinningSites.skin;
    want[4].lr = smd::kRecordPartsSites.transforms;
    want[5].lr = smd::kRecordPartsSites.extras;
    const auto record = [&](uint32_t p, uint32_t list) {
        const std::string at = "part " + std::to_string(p) + " list " + std::to_string(list);
        want.push_back(ExpectedCall{at + " count", fn::kPartMeshWord}.R(3, world.model).R(4, p).R(5, list));
        want.back().lr = smd::kListSites[list].mesh_word;
        if ((list == 0 ? world.plans[p].count0 : world.plans[p].count1) <= 0) return;
        want.push_back(ExpectedCall{at + " record", fn::kRecordPart}.R(3, world.model).R(4, p).R(5, list).R(6, 1).R(7, 0).R(8, 0));
        want.back().lr = smd::kListSites[list].record;
        want.push_back(ExpectedCall{at + " queue", kAddFake}.R(3, kQueue));
        want.back().lr = smd::kListSites[list].add;
    };
    for (uint32_t p = 0; p < 3; ++p) record(p, 0), record(p, 1);
    EXPECT_EQ(world.Differs(want), "");
    EXPECT_EQ(world.Byte(s + ss::kDeferred + sd::kPending), 0u) << "the pending byte is cleared";
    const Matrix host = world.HostMatrix();
    ASSERT_EQ(world.transform_matrices.size(), 1u);
    EXPECT_EQ(world.transform_matrices[0], host);
    EXPECT_EQ(world.extras_matrix, host);
    std::vector<Added> adds;
    for (uint32_t p = 0; p < 3; ++p) world.ExpectPart(adds, p, 100, 300, kT, false, 0, 0);
    EXPECT_EQ(world.AddsDiffer(adds), "");
    EXPECT_EQ(world.Word(sk::kLayerKey0), 100u);
    EXPECT_EQ(world.Word(sk::kLayerKey1), 300u);
    EXPECT_TRUE(world.ZeroPageUntouched());
}

// Without the draw bit, and without a camera pass, only the pending pose
// update is finished.
TEST_P(Draw, WithoutTheDrawBitOrAPassOnlyThePoseIsFinished) {
    for (const bool bit : {false, true}) {
        DrawWorld world(GetParam());
        world.Pending(kDeferredObject);
        world.Put(world.model + sm::kDrawFlags, bit ? 0xFFFFFFFFu : 0xFFFFFFFEu);
        world.Run(&sub_820EFA78, world.model, bit ? 0 : kPass, 0, 0, kReturn);
        std::vector<ExpectedCall> want = {ExpectedCall{"pending pose update", kDeferredFake}.R(3, kDeferredObject)};
        EXPECT_EQ(world.Differs(want), "") << (bit ? "no pass" : "bit 0 clear");
        EXPECT_TRUE(world.added.empty());
    }
}

// FinishUpdate runs nothing for a record that is not pending.
TEST_P(Draw, APoseThatIsNotPendingIsNotRunAgain) {
    DrawWorld world(GetParam());
    world.Put(world.model + sm::kSkeleton + ss::kDeferred + sd::kObject, kDeferredObject);
    world.Run(&sub_820EFB28, world.model + sm::kSkeleton, 0, 0, 0, kReturn);
    EXPECT_EQ(world.Differs({}), "");
}

// A shared model and its part records that end at 2^32 are drawn as any
// other, every address inside the window.
TEST_P(Draw, AModelAndPartRecordsEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTopModel = 0u - sm::kSize;
    constexpr uint32_t kTopParts = 0u - 3 * part::kSize;
    DrawWorld world(GetParam(), kTopModel, kTopParts);
    world.Run(&sub_820EFA78, kTopModel, kPass, 0, 0, kReturn);
    std::vector<Added> adds;
    for (uint32_t p = 0; p < 3; ++p) world.ExpectPart(adds, p, 100, 300, kT, false, 0, 0);
    EXPECT_EQ(world.AddsDiffer(adds), "");
    ASSERT_EQ(world.transform_matrices.size(), 1u);
    EXPECT_EQ(world.transform_matrices[0], world.HostMatrix());
    EXPECT_EQ(world.fakes.CallCount(fn::kSkinPartBones), 2u);
    EXPECT_TRUE(world.ZeroPageUntouched());
}

INSTANTIATE_TEST_SUITE_P(Sets, Draw, ::testing::ValuesIn(kSets), [](const auto& info) { return SetName(info.param); });

// ---------------------------------------------------------------------------
// The model matrix.

struct ComposeCase {
    const char* name;
    std::array<uint32_t, 3> angles, position, scale;
};
void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.name; }

class Compose : public ::testing::TestWithParam<std::tuple<ComposeCase, ConstantSet>> {};

TEST_P(Compose, MatchesTheHostModelBitForBit) {
    const auto& [c, set] = GetParam();
    DrawWorld world(set);
    for (uint32_t k = 0; k < 3; ++k) {
        world.Put(world.model + sm::kAngles + 4 * k, c.angles[k]);
        world.Put(world.model + sm::kPosition + 4 * k, c.position[k]);
        world.Put(world.model + sm::kScale + 4 * k, c.scale[k]);
    }
    constexpr uint32_t out = test_support::kScratch + 0x600000u;
    for (uint32_t e = 0; e < 16; ++e) world.Put(out + 4 * e, 0xDEAD0000u + e);
    world.Run(&sub_820EF660, out, world.model + sm::kAngles, world.model + sm::kPosition, world.model + sm::kScale);
    EXPECT_EQ(world.Words(out), world.HostMatrix());
}

const ComposeCase kComposeCases[] = {
    {"NoTurn", {0, 0, 0}, {Bits(1.0f), Bits(2.0f), Bits(3.0f)}, {Bits(1.0f), Bits(1.0f), Bits(1.0f)}},
    {"TurnedScaledAndPlaced", {Bits(0.375f), Bits(-1.25f), Bits(2.0625f)}, {Bits(12.5f), Bits(-3.75f), Bits(101.0f)},
     {Bits(1.5f), Bits(0.75f), Bits(-2.25f)}},
    // A negative zero scale, a denormal position and a NaN scale keep their
    // bits where they are copied.
    {"OddWordsKeepTheirBits", {Bits(-0.5f), Bits(3.0f), Bits(-0.0f)}, {0x00000003u, Bits(-0.0f), 0x7F800000u},
     {Bits(-0.0f), 0x7FC01234u, Bits(4.0f)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Compose, ::testing::Combine(::testing::ValuesIn(kComposeCases), ::testing::ValuesIn(kSets)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + SetName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------
// A part's two lists: layer keys, empty lists, depths and the second view.

struct ListsCase {
    const char* name;
    uint32_t key0, key1, offset;
    int32_t count0, count1;
    bool second;
};
void PrintTo(const ListsCase& c, std::ostream* os) { *os << c.name; }

class Lists : public ::testing::TestWithParam<std::tuple<ListsCase, ConstantSet>> {};

TEST_P(Lists, AreKeyedAndRestoredAsTheTitleKeysThem) {
    const auto& [c, set] = GetParam();
    DrawWorld world(set);
    world.SetParts({{c.count0, c.count1, 0, c.offset}});
    world.Put(sk::kLayerKey0, c.key0);
    world.Put(sk::kLayerKey1, c.key1);
    world.RunLists(0, c.second, 0x00000177u, 0x00000288u);
    std::vector<Added> adds;
    world.ExpectPart(adds, 0, c.key0, c.key1, kT, c.second, 0x177u, 0x288u);
    EXPECT_EQ(world.AddsDiffer(adds), "");
    EXPECT_EQ(world.Word(sk::kLayerKey0), c.key0) << "restored";
    EXPECT_EQ(world.Word(sk::kLayerKey1), c.key1) << "restored";
    EXPECT_EQ(world.fakes.CallCount(fn::kRecordPartSimple), c.second ? adds.size() / 2 : 0u);
}

const ListsCase kListsCases[] = {
    {"KeysPlusTheOffset", 100, 300, 5, 1, 1, false},
    {"List0KeyReachingTheBoundStays", 677, 10, 5, 2, 1, false},
    {"List0KeyPushedPastTheBound", 680, 10, 3, 1, 3, false},
    {"List1KeyPushedPastTheBound", 10, 682, 1, 1, 1, false},
    {"BothKeysPushedFarPast", 0, 0, 0x7FFFFFFFu, 1, 1, false},
    // A negative offset that takes a key below 0 wraps far above the bound.
    {"ANegativeOffsetBelowZeroGivesTheBound", 3, 200, 0xFFFFFFFBu, 1, 1, false},
    {"ANegativeOffsetAboveZero", 30, 200, 0xFFFFFFFBu, 1, 1, false},
    {"AnEmptyList0", 100, 300, 5, 0, 2, false},
    {"ANegativeList1Count", 100, 300, 5, 4, -1, false},
    {"BothListsEmpty", 100, 300, 5, 0, 0, false},
    {"TheSecondViewAfterEachList", 100, 300, 5, 1, 1, true},
    {"TheSecondViewWithAnEmptyList", 640, 600, 50, 0, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Lists, ::testing::Combine(::testing::ValuesIn(kListsCases), ::testing::ValuesIn(kSets)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + SetName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------
// The part header in a recorded list.

TEST(Header, ThreeSlotsInAClosedChunk) {
    DrawWorld world(ConstantSet::kScrambled);
    const uint32_t start = world.Word(kList + cl::kWritePointer);
    const PPCContext ctx = world.Run(&sub_820EF4E8, world.model, 0x11112222u, 0x33334444u, 0x55556666u, kReturn);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), start) << "the first slot at the chunk's start";
    const uint32_t want[3][2] = {{3, 0x11112222u}, {3, 0x33334444u}, {4, 0x55556666u}};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(world.image.Read<uint16_t>(start + 16 * k + cmd::kSlotId), want[k][0]) << "slot " << k;
        EXPECT_EQ(world.Word(start + 16 * k + cmd::kSlotArgument), want[k][1]) << "slot " << k;
    }
    EXPECT_EQ(world.Byte(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(world.Word(cl::kOpenChunkCount), 0u);
    EXPECT_EQ(world.Word(kList + cl::kWritePointer), start + 48);
    EXPECT_EQ(world.Word(kList + cl::kWriteBase), start + 48);
    EXPECT_EQ(world.Word(kList + cl::kChunkEnd), start + 48);
}

// A list with room for fewer than three slots refuses one of them: nothing
// is written at guest 0, the chunk is closed, the header answers 0 and the
// part's lists queue nothing.
class Refusal : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Refusal, WritesNothingAtZeroAndQueuesNothing) {
    const uint32_t room = GetParam();
    DrawWorld world(ConstantSet::kPlausible);
    world.SetParts({{1, 0, 0, 0}});
    world.Room(room);
    const PPCContext ctx = world.Run(&sub_820EF4E8, world.model, kT, kE, RecordOf(0, 0), kReturn);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    EXPECT_TRUE(world.ZeroPageUntouched());
    EXPECT_EQ(world.Byte(kList + cl::kOpenFlag), 0u);
    EXPECT_EQ(world.Word(cl::kOpenChunkCount), 0u);
    world.Room(room);
    world.RunLists(0, false, 0, 0);
    EXPECT_TRUE(world.added.empty());
    EXPECT_TRUE(world.ZeroPageUntouched());
    EXPECT_EQ(world.Word(sk::kLayerKey0), 100u);
}

// Room 1 refuses the first slot, 2 the second, 3 the third.
INSTANTIATE_TEST_SUITE_P(AtEachSlot, Refusal, ::testing::Values(1u, 2u, 3u),
                         [](const auto& info) { return "Slot" + std::to_string(info.param); });

TEST(RefusalRoom, FourSlotsOfRoomHoldTheHeader) {
    DrawWorld world(ConstantSet::kPlausible);
    world.SetParts({{1, 0, 0, 0}});
    world.Room(4);
    world.RunLists(0, false, 0, 0);
    EXPECT_EQ(world.added.size(), 1u);
}

// A part draw record of 0 (its recorder refused) gets no header and queues
// nothing, in either view.
TEST(RefusalRecords, APartRecordOfZeroQueuesNothing) {
    DrawWorld world(ConstantSet::kScrambled);
    world.SetParts({{1, 1, 0, 0}});
    world.refuse_records = true;
    const uint32_t start = world.Word(kList + cl::kWritePointer);
    world.RunLists(0, true, 1, 2);
    EXPECT_TRUE(world.added.empty());
    EXPECT_EQ(world.Word(kList + cl::kWritePointer), start) << "no header was recorded";
}

// ---------------------------------------------------------------------------
// The parts recorded, the second view and refused records.

struct PartsCase {
    const char* name;
    int32_t selector;
    std::vector<uint32_t> parts;
};
void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class Parts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(Parts, RecordsThePartsTheSelectorNames) {
    const PartsCase& c = GetParam();
    DrawWorld world(ConstantSet::kScrambled);
    world.RunParts(static_cast<uint32_t>(c.selector));
    std::vector<Added> adds;
    for (uint32_t p : c.parts) world.ExpectPart(adds, p, 100, 300, kT, false, 0, 0);
    EXPECT_EQ(world.AddsDiffer(adds), "");
}

const PartsCase kPartsCases[] = {
    {"MinusOneRecordsEveryPart", -1, {0, 1, 2}},
    {"ZeroRecordsPartZero", 0, {0}},
    {"OneRecordsNothing", 1, {}},
    // qel-fix: parts below 0 are left out, not read before the table.
    {"MinusTwoRecordsOnlyPartZero", -2, {0}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Parts, ::testing::ValuesIn(kPartsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second view records its own transforms with r6 and r7 and draws each
// list again at the depth 0 word with the keys in r8 and r9.
TEST(PartsSecondView, IsRecordedWithItsOwnTransformsAndKeys) {
    for (const ConstantSet set : kSets) {
        DrawWorld world(set);
        world.RunParts(0xFFFFFFFFu, 0x4BC00000u, 0x4BD00000u, 0x155u, 0x266u);
        const auto calls = world.fakes.CallsTo(fn::kRecordTransforms);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r4), 0x4BC00000u);
        EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r5), 0x4BD00000u);
        EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.lr), smd::kRecordPartsSites.second_transforms);
        std::vector<Added> adds;
        for (uint32_t p = 0; p < 3; ++p) world.ExpectPart(adds, p, 100, 300, kT, true, 0x155u, 0x266u);
        EXPECT_EQ(world.AddsDiffer(adds), "") << SetName(set);
    }
}

// Refused transform, constants or second transform records (0): the first
// two record nothing at all, the third leaves out the second view's draws.
TEST(PartsRefused, ARefusedRecordLeavesItsDrawsOut) {
    struct Refused {
        const char* name;
        uint32_t first, extras, second;
        bool draws, second_draws;
    };
    const Refused cases[] = {{"transforms", 0, kE, kT2, false, false},
                             {"constants", kT, 0, kT2, false, false},
                             {"second transforms", kT, kE, 0, true, false}};
    for (const Refused& c : cases) {
        DrawWorld world(ConstantSet::kPlausible);
        world.first_transform = c.first;
        world.extras = c.extras;
        world.second_transform = c.second;
        world.RunParts(0xFFFFFFFFu, 0x4BC00000u);
        std::vector<Added> adds;
        if (c.draws)
            for (uint32_t p = 0; p < 3; ++p) world.ExpectPart(adds, p, 100, 300, kT, c.second_draws, 0, 0);
        EXPECT_EQ(world.AddsDiffer(adds), "") << c.name;
        EXPECT_EQ(world.fakes.CallCount(fn::kRecordPartSimple), 0u) << c.name;
        EXPECT_TRUE(world.ZeroPageUntouched()) << c.name;
    }
}

// The frame's matrix memory used up (0): no part is skinned from address 0.
TEST(Skinning, NoPaletteSkinsNoPart) {
    DrawWorld world(ConstantSet::kPlausible);
    world.palette = 0;
    world.Run(&sub_820EFA78, world.model, kPass, 0, 0, kReturn);
    EXPECT_EQ(world.fakes.CallCount(fn::kMultiplyMatrices), 1u);
    EXPECT_EQ(world.fakes.CallCount(fn::kSkinPartBones), 0u);
    EXPECT_EQ(world.added.size(), 4u) << "the parts are still recorded";
}

// A skeleton not loaded yet (its definition word 0) has no nodes: nothing
// is skinned, the count is not read from guest 4, and the parts are still
// recorded.
TEST(Skinning, AnUnloadedSkeletonSkinsNothing) {
    DrawWorld world(ConstantSet::kScrambled);
    world.Put(world.model + sm::kSkeleton + ss::kDefinition, 0);
    world.Put(4, 0x7FFFFFFFu);
    world.Run(&sub_820EFA78, world.model, kPass, 0, 0, kReturn);
    EXPECT_EQ(world.fakes.CallCount(fn::kMultiplyMatrices), 0u);
    EXPECT_EQ(world.fakes.CallCount(fn::kSkinPartBones), 0u);
    EXPECT_EQ(world.added.size(), 4u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
