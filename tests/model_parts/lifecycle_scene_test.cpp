// A model parts record's whole life in the car scene, with its real
// neighbours: constructed by the scene's set-up as one of pool B's kind-1
// records, claimed and set up through the scene pools (its model set claimed
// from pool A), reporting ready once the model set does, rebuilt in the
// front end with the real initialisers and binders on stand-in engine models
// of the slots' names, answering its named points, and released (the model
// set freed). Only the model set's own routines, the skeleton hook, the
// mesh-entry value and the skeleton's posing calls are fakes.
//
// And the record so rebuilt drawn through ModelParts::Draw in each scene
// mode, every set draw and second-view draw running as built; only the part
// draw (recorded here), the mesh-entry value and the course lights (not built,
// or without mesh entries on the stand-in models) are recording fakes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/sets_names.h"
#include "pool_claims.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/car_scene.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cs = test_support::car_scene;
using cs::CarScene;
using test_support::ExpectedCall;

constexpr uint32_t kClaimB = 0x820C5AB0u;         // ScenePools::ClaimB (r3 scene, r4 kind) -> place
constexpr uint32_t kCallClaimedB = 0x820C5B28u;   // (r3 scene, r4 kind, r5 place, r6 parameter)
constexpr uint32_t kCallClaimedB2 = 0x820C5C88u;  // (r3 scene, r4 kind, r5 place)
constexpr uint32_t kSetUpB1 = 0x820DF1D0u;        // ScenePools::SetUpB1 (r3 record, r4 parameters)
constexpr uint32_t kOnClaimedB1 = 0x820E0590u;    // ScenePools::OnClaimedB1 (r3 record)
constexpr uint32_t kPartLinkSet = 0x820DF1A8u;    // PartLink::Set (r3 record, r4 body)
constexpr uint32_t kUpdate = 0x820E2E68u;         // ModelParts::Update
constexpr uint32_t kHasPoint = 0x820DF2A0u;       // (r3 record, r4 point)
constexpr uint32_t kPointPosition = 0x820E0910u;  // (r3 out, r4 record, r5 point)
constexpr uint32_t kModelSetUp = 0x820D7510u;     // pool A's kind-1 set-up handler
constexpr uint32_t kModelRelease = 0x820D6D00u;   // pool A's kind-1 release handler
// The model set's routines and the skeleton hook, not built: fakes.
constexpr uint32_t kReadiness = 0x820D7258u;
constexpr uint32_t kSlotModel = 0x820D6E10u;  // (r3 model set, r4 slot, r5, r6 choice words) -> model
constexpr uint32_t kAfterBind = 0x820D6EB8u;
constexpr uint32_t kSkeletonHook = 0x820D4588u;
constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;  // the stand-in models have no mesh entries

constexpr uint32_t kBlock = 176;
constexpr uint32_t kPartSize = 240;
constexpr uint32_t kParams = 0x4AF01000u;
constexpr uint32_t kOut = 0x4AF02000u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The sets as the record lays them out: the first part's block offset, the
// part count, and the slot whose model binds them in the front end (kNone:
// a set of the race only).
struct Set {
    uint32_t first, parts, slot;
};
constexpr Set kSets[] = {
    {0, 11, 0},       {2656, 1, 1},       {2896, 7, 2},       {4592, 1, 3},        {4832, 3, 4},
    {5552, 2, 5},     {6032, 25, 6},      {12128, 25, 7},     {18224, 23, kNone},  {23760, 1, 8},
    {24000, 1, 9},    {24240, 1, kNone},  {24480, 13, 10},    {27680, 15, 11},     {31280, 7, 12},
    {32960, 5, 13},   {34160, 2, 14},     {34640 + 256, 5, 15}, {36096, 4, kNone},
};

// The named points' parts: 4..7 slot 15's parts 0..3, 8..13 slot 10's parts
// 1..6, 14..21 slot 11's parts 0..7.
uint32_t PointPart(uint32_t point) {
    if (point <= 7) return kBlock + 34640 + 256 + kPartSize * (point - 4);
    if (point <= 13) return kBlock + 24480 + kPartSize * (point - 7);
    return kBlock + 27680 + kPartSize * (point - 14);
}

cs::CarSceneOptions FrontEnd() {
    cs::CarSceneOptions options;
    options.mode = 0;
    options.sound_buffers = false;
    return options;
}

// The name tables, the model set's fakes (its models loaded at the second
// asking, slot i's model the stand-in engine model i), the scene's set-up
// and the stand-in models of every slot.
void SetUpScene(CarScene& scene, uint32_t& readiness_calls) {
    part_sets_test::WriteNameTables(scene.image);
    scene.fakes.BindBody(kReadiness, scene.log.Recording(kReadiness, [&readiness_calls](PPCContext& ctx, uint8_t*) {
        ctx.r3 = ++readiness_calls < 2 ? 0u : 1u;  // loaded at the second asking
    }));
    scene.fakes.BindBody(kSlotModel, scene.log.Recording(kSlotModel, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = CarScene::EngineModel(static_cast<uint32_t>(ctx.r4));
    }));
    scene.fakes.BindBody(kAfterBind, scene.log.Recording(kAfterBind));
    scene.fakes.BindBody(kSkeletonHook, scene.log.Recording(kSkeletonHook, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = 0x5C000000u | (static_cast<uint32_t>(ctx.r3) & 0xFFFFFFu);
    }));
    scene.fakes.BindBody(kSetEntryValueAndWord);
    scene.SetUp();
    for (uint32_t slot = 0; slot < 17; ++slot) scene.PlaceEngineModel(slot, part_sets_test::SlotLayout(slot));
}

TEST(ModelPartsInTheScene, ConstructedClaimedReadyRebuiltPointedAndReleased) {
    pool_claims::ResetForTesting();
    CarScene scene(FrontEnd());
    const auto W = [&scene](uint32_t at) { return scene.image.Read<uint32_t>(at); };
    uint32_t readiness_calls = 0;
    SetUpScene(scene, readiness_calls);

    // The scene constructed the record: every part named from its table.
    const uint32_t record = CarScene::RecordB(1, 0);
    EXPECT_EQ(part_sets_test::TextAt(scene.image, record + kBlock + 24480 + 12 * kPartSize + 192),
              part_sets_test::NameText(0x82602788u, 12));
    EXPECT_EQ(part_sets_test::TextAt(scene.image, record + kBlock + 36096 + 3 * kPartSize + 192),
              part_sets_test::NameText(0x82602844u, 3));

    // Linked to a body with a pool-A object of its own, claimed and set up.
    const uint32_t body = CarScene::RecordB(0, 2), body_object = CarScene::ObjectA(0, 2);
    scene.image.Write<uint32_t>(body + 24, body_object);
    for (uint32_t w = 0; w < 15; ++w) scene.image.Write<uint32_t>(kParams + 4 * w, 20 + w);
    scene.Run(kPartLinkSet, record, body);
    const uint32_t place = static_cast<uint32_t>(scene.Run(kClaimB, cs::kScene, 1).r3);
    ASSERT_EQ(place, 0u);
    scene.log.Clear();
    EXPECT_EQ(static_cast<uint32_t>(scene.Run(kCallClaimedB, cs::kScene, 1, place, kParams).r3), record);
    const uint32_t model_set = CarScene::ObjectA(1, 0);
    EXPECT_EQ(W(record + 104), model_set);
    EXPECT_EQ(W(model_set + 24), body_object);
    for (uint32_t w = 0; w < 15; ++w) EXPECT_EQ(W(record + 108 + 4 * w), 20 + w) << "P" << w;
    EXPECT_EQ(test_support::FirstDifferingCall(
                  scene.log.Calls(), {ExpectedCall{"the record's set-up", kSetUpB1}.R(3, record).R(4, kParams),
                                      ExpectedCall{"the model set's set-up", kModelSetUp}.R(3, model_set).R(4, record + 108)}),
              "");

    // Not ready while the model set is loading; ready and rebuilt once it is.
    scene.log.Clear();
    EXPECT_EQ(scene.Run(kUpdate, record).r3, 0u);
    EXPECT_EQ(W(record + 32 + 4 * 6), 0u) << "no rebuild before the model set is ready";
    EXPECT_EQ(scene.Run(kUpdate, record).r3, 1u);
    const std::vector<test_support::LoggedCall> slot_calls = scene.log.CallsTo(kSlotModel);
    ASSERT_EQ(slot_calls.size(), 17u);
    for (uint32_t slot = 0; slot < 17; ++slot) {
        EXPECT_EQ(slot_calls[slot].r[0], model_set) << "slot " << slot;
        EXPECT_EQ(slot_calls[slot].r[1], slot);
        EXPECT_EQ(W(record + 32 + 4 * slot), CarScene::EngineModel(slot)) << "slot " << slot;
    }
    EXPECT_EQ(scene.log.CallsTo(kReadiness).size(), 2u);

    // Every front-end set bound to its slot's model, the race's sets not.
    for (const Set& set : kSets) {
        const uint32_t model = set.slot == kNone ? 0u : CarScene::EngineModel(set.slot);
        for (uint32_t i = 0; i < set.parts; ++i)
            EXPECT_EQ(W(record + kBlock + set.first + kPartSize * i + 4), model)
                << "B+" << set.first << " part " << i;
    }
    // The body's words in the block and the link words of the front end.
    const uint32_t B = record + kBlock;
    EXPECT_EQ(W(B + 2644), W(body_object + 6700));
    EXPECT_EQ(W(B + 4580), W(body_object + 6708));
    for (uint32_t at : {2648u, 12112u, 18208u, 37076u}) EXPECT_EQ(W(B + at), body_object + 32) << "B+" << at;
    for (uint32_t at : {12032u, 18128u, 37092u}) EXPECT_EQ(W(B + at), body_object + 3760) << "B+" << at;
    for (uint32_t at : {12116u, 18212u}) EXPECT_EQ(W(B + at), record + 108) << "B+" << at;
    // Slot 0's link part hands the set's word to its model.
    EXPECT_EQ(W(CarScene::EngineModel(0) + 456), W(body_object + 6700));

    // The named points: each bound, its position the part's.
    for (uint32_t point = 4; point <= 21; ++point) EXPECT_NE(scene.Run(kHasPoint, record, point).r3, 0u) << point;
    EXPECT_EQ(scene.Run(kHasPoint, record, 22).r3, 0u);
    for (uint32_t point : {4u, 8u, 13u, 21u}) {
        for (uint32_t o = 0; o < 16; o += 4) scene.image.Write<uint32_t>(kOut + o, 0xDDDDDDDDu);
        scene.Run(kPointPosition, kOut, record, point);
        for (uint32_t o = 0; o < 16; o += 4)
            EXPECT_EQ(W(kOut + o), W(record + PointPart(point) + 144 + o)) << "point " << point << " +" << o;
    }

    // Released through the scene pools: the model set released and freed.
    scene.log.Clear();
    scene.Run(kCallClaimedB2, cs::kScene, 1, place);
    EXPECT_EQ(test_support::FirstDifferingCall(scene.log.Calls(),
                                               {ExpectedCall{"the record's release", kOnClaimedB1}.R(3, record),
                                                ExpectedCall{"the model set's release", kModelRelease}.R(3, model_set)}),
              "");
    EXPECT_EQ(W(model_set + 16), 0u) << "the model set is free again";
    EXPECT_EQ(W(record + 16), 0u) << "the record is free again";
    EXPECT_EQ(W(record + 104), 0u);
}


// ---------------------------------------------------------------------------
// The rebuilt record drawn through ModelParts::Draw.

constexpr uint32_t kDraw = 0x820E2EE8u;        // ModelParts::Draw (r3 record, r4 draw block)
constexpr uint32_t kPartDraw = 0x820D06F0u;    // ModelPart::Draw (recorded here)
constexpr uint32_t kValueCall = 0x820D1B38u;   // ModelDraw::SetKind1002Value: the stand-ins have no mesh entries
constexpr uint32_t kForObject = 0x820C9170u;   // SceneLights::ForObject, not built
constexpr uint32_t kDrawBlock = 0x4AF03000u;   // the car's CarDrawBlock (736 bytes)
constexpr uint32_t kFirstPass = 0x826BAC00u;
constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;
constexpr uint32_t kRaceMode = 670452;         // of the race data: 7 and 8 take the scene's entry
constexpr uint32_t kLeaderboardRequest = 0x82816E3Cu;

// B offsets of the sets and matrices the draws hand on.
constexpr uint32_t kSlot6 = 6032, kSlot7 = 12128, kRaceSlot6 = 18224;
constexpr uint32_t kSlot6Matrix = kSlot6 + 6016, kSlot7Matrix = kSlot7 + 6016, kHinge = 24480 + 3120;

// The world matrix a part draw gets (r5).
enum class World {
    kCar,     // the draw block's, D + 16
    kSlot6,   // the slot-6 set's (B + 12048), as the slot-6 set draw posed it
    kSlot7,   // the slot-7 set's (B + 18144)
    kHinge,   // the slot-10 set's (B + 27600), as the hinged part's draw turned it
    kTurned,  // the slot-5 part's, in its draw's frame
    kCopy6,   // a copy in the sequence's frame of the slot-6 set's posed matrix
    kCopy7,   // likewise of the slot-7 set's
};

struct Drawn {
    uint32_t callee;
    uint32_t part = 0;  // B offset of r3 (part draws only)
    World world = World::kCar;
};

// What a part draw's fake saw: its stack and the 64 bytes at r5.
struct Seen {
    uint32_t r1;
    std::array<uint32_t, 16> world;
};

// The draws for the draw block's options 4 and 8 (flag word 0x0C: no glow
// asked for), +728 = 0, the selector P14 = 0, the indexes P3 = P7 = 0, the
// slot-0 entry choice 2 (part 10), the pivot choice 0 and the second view
// off; set draws as their tables give them.
constexpr uint32_t P = kPartDraw, V = kValueCall, F = kForObject;
using W = World;
const std::vector<Drawn> kFrontEndDraws = {
    {P, 2656}, {P, 34160}, {P, 34400}, {P, 35856},
    {P, 1680}, {P, 2400},                                                          // slot-0 extras
    {P, 5792, W::kTurned},                                                         // slot 5
    {P, 32480}, {P, 32720}, {P, 33920},
    {P, kSlot6 + 2640, W::kSlot6}, {P, kSlot6 + 2880, W::kSlot6}, {P, kSlot6 + 3360, W::kSlot6},  // slot 6 posed
    {P, kSlot7 + 2640, W::kSlot7}, {P, kSlot7 + 2880, W::kSlot7}, {P, kSlot7 + 3360, W::kSlot7},  // slot 7 posed
    {P, 4592}, {P, 23760, W::kCopy6}, {P, 24000, W::kCopy7},
    {P, 4096}, {P, 4336},                                                          // slot-2 extras
    {P, 4832}, {P, 27360, W::kHinge},                                              // slot-10 hinged part
    {P, 31040},
    {V}, {V}, {P, kSlot6 + 480, W::kSlot6}, {P, kSlot6 + 720, W::kSlot6},
    {V}, {V}, {P, kSlot7 + 480, W::kSlot7}, {P, kSlot7 + 720, W::kSlot7},
    {P, 5312}, {P, 32960}, {V}, {P, 33680},
    {V}, {V}, {P, kSlot6 + 960, W::kSlot6}, {P, kSlot6 + 1200, W::kSlot6},
    {V}, {V}, {P, kSlot7 + 960, W::kSlot7}, {P, kSlot7 + 1200, W::kSlot7},
    {V}, {P, 33440}, {P, 33200}, {P, 31280}, {P, 31520}, {P, 32240}, {P, 5072},
    {P, kSlot6 + 1440, W::kSlot6}, {P, kSlot7 + 1440, W::kSlot7}, {P, kSlot7 + 1680, W::kSlot7},
    {P, 0}, {P, 240}, {P, 1200}, {V}, {P, 1440},
    {P, 29840}, {P, 30560}, {V}, {P, 30800},                                       // slot 11
    {P, 2896}, {P, 3856},
    {P, 26880, W::kHinge}, {V}, {P, 27120, W::kHinge},                             // slot 10
};
const std::vector<Drawn> kRaceDraws = {
    {F},                                                                           // lit slot 16: lights only
    {P, 2656}, {P, 34160}, {P, 34400}, {P, 35856},
    {P, 1680}, {P, 2400},                                                          // slot-0 extras
    {P, 5792},                                                                     // slot 5, unturned
    {P, 32480}, {P, 32720}, {P, 33920}, {P, 4592},
    {P, kRaceSlot6 + 2640}, {P, kRaceSlot6 + 2880}, {P, 24240},
    {P, 4096}, {P, 4336},                                                          // slot-2 extras
    {P, 4832}, {P, 27360, W::kHinge},                                              // slot-10 hinged part
    {P, 31040}, {P, 5312}, {P, 32960}, {V}, {P, 33680}, {V}, {P, 33440}, {P, 33200},
    {V}, {V}, {P, kRaceSlot6}, {P, kRaceSlot6 + 240}, {P, kRaceSlot6 + 480}, {P, kRaceSlot6 + 1680},
    {P, 31280}, {P, 31520}, {P, 32240}, {P, 5072},
    {P, 26880, W::kHinge}, {V}, {P, 27120, W::kHinge},                             // slot 10
    {P, 0}, {P, 240}, {P, 1200}, {V}, {P, 1440},
    {P, 29840}, {P, 30560}, {V}, {P, 30800},                                       // slot 11
    {P, 2896}, {P, 3856},
};

void WriteMatrix(const CarScene& scene, uint32_t at, float first, float step) {
    for (uint32_t k = 0; k < 16; ++k) scene.image.Write<float>(at + 4 * k, first + step * static_cast<float>(k));
}
std::array<uint32_t, 16> ReadMatrix(const CarScene& scene, uint32_t at) {
    std::array<uint32_t, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = scene.image.Read<uint32_t>(at + 4 * k);
    return m;
}

// A record constructed by the scene, claimed, and rebuilt by its update in
// the scene's mode with the real initialisers and binders, then drawn by
// ModelParts::Draw: the parts each sequence's steps and set draws choose, in
// order, each with the pass's view; the slot-6 and slot-7 sets' posed
// matrices reach their later parts and, copied, the slot-8 and slot-9 parts;
// the hinged slot-10 matrix reaches the slot-10 set draw's parts.
TEST(ModelPartsInTheScene, DrawnThroughModelPartsDrawWithEverySetDrawAsBuilt) {
    struct ModeCase {
        uint32_t mode;
        const std::vector<Drawn>* draws;
    };
    const ModeCase modes[] = {{0, &kFrontEndDraws}, {1, &kRaceDraws}};
    for (const cs::ConstantSet constants : {cs::ConstantSet::kPlausible, cs::ConstantSet::kScrambled}) {
        for (const ModeCase& mode : modes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode.mode << ", set " << static_cast<int>(constants));
            pool_claims::ResetForTesting();
            cs::CarSceneOptions options = FrontEnd();
            options.mode = mode.mode;
            options.constants = constants;
            CarScene scene(options);
            uint32_t readiness_calls = 0;
            SetUpScene(scene, readiness_calls);
            const uint32_t record = CarScene::RecordB(1, 0), B = record + kBlock;
            const uint32_t body = CarScene::RecordB(0, 2), body_object = CarScene::ObjectA(0, 2);
            scene.image.Write<uint32_t>(body + 24, body_object);
            scene.image.Write<uint32_t>(body_object + 32, 1);    // the car's kind: the colour row
            scene.image.Write<uint32_t>(body_object + 3716, 2);  // the slot-0 entry part 8 + 2
            scene.image.Write<uint32_t>(body_object + 3720, 0);  // the slot-6/7 pivot: part 0
            for (uint32_t w = 0; w < 15; ++w) scene.image.Write<uint32_t>(kParams + 4 * w, w == 8 ? 2u : 0u);
            const uint32_t race_data = scene.image.Read<uint32_t>(kRaceDataWord);
            if (race_data != 0) scene.image.Write<uint32_t>(race_data + kRaceMode, 0);
            scene.image.Write<uint32_t>(kLeaderboardRequest, 0);
            scene.Run(kPartLinkSet, record, body);
            const uint32_t place = static_cast<uint32_t>(scene.Run(kClaimB, cs::kScene, 1).r3);
            ASSERT_EQ(static_cast<uint32_t>(scene.Run(kCallClaimedB, cs::kScene, 1, place, kParams).r3), record);
            scene.Run(kUpdate, record);
            ASSERT_EQ(scene.Run(kUpdate, record).r3, 1u) << "rebuilt";

            // The draw block: options 4 and 8, the angles, the values and a
            // world matrix; the sets' matrices hold a pattern no draw gives.
            const uint32_t D = kDrawBlock;
            for (uint32_t o = 0; o < 736; o += 4) scene.image.Write<uint32_t>(D + o, 0);
            scene.image.Write<uint64_t>(D, 0x0C);
            WriteMatrix(scene, D + 16, 0.5f, 0.125f);
            const std::pair<uint32_t, float> floats[] = {{628, 0.75f}, {632, -0.5f}, {636, 0.375f}, {640, 0.3f},
                                                         {660, 0.2f},  {664, 0.1f},  {676, -0.4f},  {680, 0.25f},
                                                         {692, 0.15f}};
            for (const auto& [at, value] : floats) scene.image.Write<float>(D + at, value);
            scene.image.Write<uint32_t>(D + 688, 1);  // the hinge's angle given
            for (const uint32_t m : {kSlot6Matrix, kSlot7Matrix, kHinge}) WriteMatrix(scene, B + m, -7.0f, 0.5f);
            const std::array<uint32_t, 16> pattern = ReadMatrix(scene, B + kHinge);

            std::vector<Seen> seen;
            scene.fakes.BindBody(kPartDraw, scene.log.Recording(kPartDraw, [&](PPCContext& ctx, uint8_t*) {
                seen.push_back({static_cast<uint32_t>(ctx.r1), ReadMatrix(scene, static_cast<uint32_t>(ctx.r5))});
            }));
            scene.fakes.BindBody(kValueCall, scene.log.Recording(kValueCall));
            scene.fakes.BindBody(kForObject, scene.log.Recording(kForObject));
            scene.log.Clear();
            const PPCContext out = scene.Run(kDraw, record, D);

            const uint32_t pass = mode.mode == 0 ? kFirstPass : CarScene::Pass(scene.image.Read<uint32_t>(cs::kScene + 5072));
            const std::vector<test_support::LoggedCall>& got = scene.log.Calls();
            ASSERT_EQ(got.size(), mode.draws->size());
            std::array<uint32_t, 16> posed6{}, posed7{}, hinge{};
            size_t part_draw = 0;
            for (size_t k = 0; k < got.size(); ++k) {
                const Drawn& want = (*mode.draws)[k];
                SCOPED_TRACE(testing::Message() << "call " << k);
                ASSERT_EQ(got[k].callee, want.callee);
                if (want.callee == F) {
                    EXPECT_EQ(got[k].r[1], D + 16);
                }
                if (want.callee != P) continue;
                const Seen& s = seen[part_draw++];
                EXPECT_EQ(got[k].r[0], B + want.part);
                EXPECT_EQ(got[k].r[1], pass + 144);
                EXPECT_EQ(got[k].r[3], 0u);
                EXPECT_EQ(got[k].r[4], 0u);
                const uint32_t r5 = got[k].r[2];
                const bool in_frame = r5 >= s.r1 && r5 + 64 <= static_cast<uint32_t>(out.r1);
                switch (want.world) {
                case W::kCar: EXPECT_EQ(r5, D + 16); break;
                case W::kTurned: EXPECT_TRUE(in_frame) << std::hex << r5; break;
                case W::kSlot6:
                case W::kSlot7:
                case W::kHinge: {
                    const uint32_t at = want.world == W::kSlot6 ? kSlot6Matrix : want.world == W::kSlot7 ? kSlot7Matrix : kHinge;
                    std::array<uint32_t, 16>& kept = want.world == W::kSlot6 ? posed6 : want.world == W::kSlot7 ? posed7 : hinge;
                    EXPECT_EQ(r5, B + at);
                    if (kept == std::array<uint32_t, 16>{}) {
                        kept = s.world;  // the first draw with it: the set draw's own
                        EXPECT_NE(kept, pattern) << "posed or turned by its set draw";
                    }
                    EXPECT_EQ(s.world, kept) << "the matrix its set draw left";
                    break;
                }
                case W::kCopy6:
                case W::kCopy7:
                    EXPECT_TRUE(in_frame) << std::hex << r5;
                    EXPECT_EQ(s.world, want.world == W::kCopy6 ? posed6 : posed7);
                    break;
                }
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
