// Translated functions: the scene record's construction, its creation (the
// record, pool A, the light block, the colour table and the course
// resources with their colour), its set-up from the 44-byte set-up block
// (the kept counts, the staging buffer, the resource requests and pool B's
// objects of every kind) and the requests of the scene's resources in the
// title's order.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/scene.h, scene_core::scene_sites).
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scene.h"

namespace rec = scene_core::record;
namespace res = scene_core::resources;
namespace glob = scene_core::global;
namespace fn = scene_core::fn;
namespace calls = scene_core::scene_calls;
namespace sites = scene_core::scene_sites;

using namespace ppc_ops;

namespace {

static_assert(fn::kClearPair36 == 0x820D0D50u && fn::kOnResourceLoaded == 0x820C52A0u);
static_assert(calls::kListInit == 0x82593FB0u && fn::kLightsInit == 0x820C8528u);
static_assert(fn::kPoolACreate == 0x820C3C40u && fn::kPoolASetUp == 0x820C3FD8u);
static_assert(fn::kBuildColourTable == 0x820D2330u && fn::kLoadResources == 0x820C8B40u);
static_assert(calls::kCourseCreate == 0x820F1038u && calls::kCourseGet == 0x820F0E50u &&
              calls::kCourseSetValue == 0x820F0F00u);
static_assert(fn::kLoadBlock == 0x820D07C8u && fn::kLoadBlockShared == 0x820D0860u);

constexpr uint32_t kOneWord = 0x82000A30u;  // f32 every vector's w

// Scene::Scene's frame: 96 bytes, r31 saved.
constexpr uint32_t kConstructFrame = 96;
// Scene::Create's: 128 bytes, r31 saved, the course colour at +80.
constexpr uint32_t kCreateFrame = 128;
constexpr uint32_t kCreateColour = 80;
// Scene::LoadResources': 112 bytes, r28 .. r31 saved.
constexpr uint32_t kLoadFrame = 112;
constexpr unsigned kLoadSaved = 4;
// Scene::SetUp's: 128 bytes, r26 .. r31 saved.
constexpr uint32_t kSetUpFrame = 128;
constexpr unsigned kSetUpSaved = 6;

// The five basis vectors and the seventeen light vectors, whose w words the
// constructor sets.
constexpr uint32_t kVectorCount = rec::kBasisVectors + rec::kLightVectors;
static_assert(rec::kBasis + 16 * rec::kBasisVectors == rec::kLights);

}  // namespace

// sub_820C89A8 Scene::Scene(r3 record) -> r3 record: the set-up block's
// constructor on +4, the resource area on +64, the eight pool-B lists empty,
// and the w of the five basis vectors and the seventeen light vectors one.
PPC_FUNC_IMPL(__imp__sub_820C89A8) {
    guest_frames::Open(ctx, base, kConstructFrame, 1);
    ctx.r31 = ctx.r3;                                                           // mr r31,r3
    ctx.r3 = U32(ctx.r31 + rec::kParams);                                       // addi r3,r31,4
    Call(ctx, base, &sub_820D0D50, sites::kConstructAfterParams);               // bl ModelDraw::ClearPair36
    ctx.r3 = U32(ctx.r31 + rec::kResources);                                    // addi r3,r31,64
    Call(ctx, base, &sub_820C5008, sites::kConstructAfterMembers);              // bl ScenePools::ConstructResources
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind) {
        ctx.r3 = U32(ctx.r31 + rec::PoolBList(kind));                           // addi r3,r31,4944+12k
        Call(ctx, base, &sub_82593FB0, sites::ConstructAfterListInit(kind));    // bl List::Init
    }
    ctx.r11 = Lis(kOneWord);                                                    // lis r11,-32256
    ctx.f0 = Lfs(base, ctx.r11 + Low(kOneWord));                                // lfs f0,2608(r11)
    for (uint32_t v = 0; v < kVectorCount; ++v)
        Stfs(base, ctx.r31 + rec::kBasis + 16 * v + rec::kVectorW, ctx.f0);    // stfs f0,5180+16v(r31)
    ctx.r3 = ctx.r31;                                                           // mr r3,r31
    guest_frames::Close(ctx, base, kConstructFrame, 1);
}

// sub_820C8A50 Scene::Create(): the 5,536-byte record in the global, state 0,
// the default group keys, pool A, the light block, the resources reset, the
// three words cleared, the colour table, then the course resources and their
// colour (c, c, c, one) with c the f32 at 0x82002FE8.
PPC_FUNC_IMPL(__imp__sub_820C8A50) {
    guest_frames::Open(ctx, base, kCreateFrame, 1);
    ctx.r6 = scene_core::kPageReadWrite;                                   // li r6,4
    ctx.r5 = scene_core::kMemCommit;                                       // li r5,4096
    ctx.r4 = rec::kSize;                                                   // li r4,5536
    ctx.r3 = 0;                                                            // li r3,0
    Call(ctx, base, &sub_82295398, sites::kCreateAfterAlloc);              // bl VirtualAlloc
    ctx.r31 = Lis(glob::kScene);                                           // lis r31,-32148
    PPC_STORE_U32(ctx.r31 + Low(glob::kScene), U32(ctx.r3));               // stw r3,11844(r31)
    // qel-fix: the title goes on with a record at guest 0 when no pages could
    // be had, writing the state word and everything after it over the bottom
    // of guest memory. No race or 3D screen can go on without the scene: the
    // title ends with one line instead.
    if (U32(ctx.r3) == 0) {
        base::EndTitle(1, fmt::format("scene: the {}-byte scene record could not be allocated; ending the program",
                                      rec::kSize));
    }
    if (U32(ctx.r3) != 0) {                                                // cmplwi r3,0; beq
        Call(ctx, base, &sub_820C89A8, sites::kCreateAfterConstruct);      // bl Scene::Scene
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + Low(glob::kScene));                   // lwz r11,11844(r31)
    ctx.r10 = rec::kCreated;                                               // li r10,0
    PPC_STORE_U32(ctx.r11 + rec::kState, U32(ctx.r10));                    // stw r10,0(r11)
    ctx.r9 = Lis(glob::kGroupKeyA);                                        // lis r9,-32160
    ctx.r8 = glob::kGroupKeyAValue;                                        // li r8,167
    ctx.r7 = glob::kGroupKeyBValue;                                        // li r7,270
    PPC_STORE_U32(ctx.r9 + Low(glob::kGroupKeyA), U32(ctx.r8));            // stw r8,6228(r9)
    PPC_STORE_U32(ctx.r9 + Low(glob::kGroupKeyB), U32(ctx.r7));            // stw r7,6232(r9)
    Call(ctx, base, &sub_820C3C40, sites::kCreateAfterPoolA);              // bl ScenePoolsA::Create
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + Low(glob::kScene));                   // lwz r11,11844(r31)
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + Low(glob::kPoolA));                   // lwz r10,11840(r31)
    PPC_STORE_U32(ctx.r11 + rec::kPoolA, U32(ctx.r10));                    // stw r10,5040(r11)
    ctx.r3 = U32(ctx.r11 + rec::kLights);                                  // addi r3,r11,5248
    Call(ctx, base, &sub_820C8528, sites::kCreateAfterLights);             // bl SceneLights::Init
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + Low(glob::kScene));                   // lwz r11,11844(r31)
    ctx.r3 = U32(ctx.r11 + rec::kResources);                               // addi r3,r11,64
    Call(ctx, base, &sub_820C4A70, sites::kCreateAfterResources);          // bl ScenePools::ResetResources
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + Low(glob::kScene));                   // lwz r11,11844(r31)
    ctx.r10 = 0;                                                           // li r10,0
    PPC_STORE_U32(ctx.r11 + rec::kSetUpWord, U32(ctx.r10));                // stw r10,5044(r11)
    PPC_STORE_U32(ctx.r11 + rec::kEffects, U32(ctx.r10));                  // stw r10,5048(r11)
    PPC_STORE_U32(ctx.r11 + rec::kLighting, U32(ctx.r10));                 // stw r10,5052(r11)
    Call(ctx, base, &sub_820D2330, sites::kCreateAfterColours);            // bl Scene::BuildColourTable
    Call(ctx, base, &sub_820F1038, sites::kCreateAfterCourse);             // bl CourseResources::Create
    ctx.r11 = Lis(calls::kCourseColour);                                   // lis r11,-32256
    ctx.r10 = Lis(kOneWord);                                               // lis r10,-32256
    ctx.f0 = Lfs(base, ctx.r11 + Low(calls::kCourseColour));               // lfs f0,12264(r11)
    ctx.f13 = Lfs(base, ctx.r10 + Low(kOneWord));                          // lfs f13,2608(r10)
    Stfs(base, ctx.r1 + kCreateColour + 0, ctx.f0);                        // stfs f0,80(r1)
    Stfs(base, ctx.r1 + kCreateColour + 4, ctx.f0);                        // stfs f0,84(r1)
    Stfs(base, ctx.r1 + kCreateColour + 8, ctx.f0);                        // stfs f0,88(r1)
    Stfs(base, ctx.r1 + kCreateColour + 12, ctx.f13);                      // stfs f13,92(r1)
    Call(ctx, base, &sub_820F0E50, sites::kCreateAfterCourseGet);          // bl CourseResources::Get
    ctx.r4 = U32(ctx.r1 + kCreateColour);                                  // addi r4,r1,80
    Call(ctx, base, &sub_820F0F00, sites::kCreateAfterSetValue);           // bl CourseResources::SetValue
    guest_frames::Close(ctx, base, kCreateFrame, 1);
}

namespace {

// One request: r3 = scene + slot, r4 = id, r5 = the scene (the context), r6
// = the completion (r30), through loader `shared` (the staging buffer) or the
// block's own pages. r31 = the scene.
void Request(PPCContext& ctx, uint8_t* base, uint32_t slot, uint64_t id, bool shared, uint32_t return_address) {
    ctx.r6 = ctx.r30;                                     // mr r6,r30
    ctx.r5 = ctx.r31;                                     // mr r5,r31
    ctx.r4 = id;                                          // li r4,id
    ctx.r3 = U32(ctx.r31 + slot);                         // addi r3,r31,slot
    if (shared)
        Call(ctx, base, &sub_820D0860, return_address);   // bl ModelDraw::LoadResourceBlockShared
    else
        Call(ctx, base, &sub_820D07C8, return_address);   // bl ModelDraw::LoadResourceBlock
}

// The rows of steps 1 to 13 of the scene's resource table, in order.
enum class When { kAlways, kFrontEndOrWord, kFrontEnd };
struct Row {
    uint32_t slot;
    uint32_t id;
    bool shared;
    When when;
};
constexpr Row kRows[] = {
    {res::kFirstBlock, 586, true, When::kAlways},
    {res::kFrontEndBlock, 141, true, When::kFrontEndOrWord},
    {248, 888, true, When::kAlways},
    {316, 144, true, When::kAlways},
    {384, 145, true, When::kAlways},
    {res::kOwnBlock, 142, false, When::kAlways},
    {944, 143, true, When::kAlways},
    {968, 146, true, When::kAlways},
    {1016, 106, true, When::kAlways},
    {1084, 107, true, When::kAlways},
    {res::kFrontEndOwnBlock, 108, false, When::kFrontEnd},
    {res::kFrontEndSharedBlock, 109, true, When::kFrontEnd},
    {4624, 105, true, When::kAlways},
};
static_assert(std::size(kRows) == 13);

constexpr uint32_t kCarOwnRace = 133, kCarOwnFrontEnd = 129, kCarShared = 137;
constexpr uint32_t kTextureFirst = 110;
constexpr uint32_t kLastRace = 101, kLastFrontEnd = 97;
constexpr uint32_t kFourBlocks = 4;

}  // namespace

// sub_820C8B40 Scene::LoadResources(r3 scene): the scene's resource table,
// steps 1 to 16 in order, each a request with the scene as its context and
// Scene::OnResourceLoaded as its completion.
PPC_FUNC_IMPL(__imp__sub_820C8B40) {
    guest_frames::Open(ctx, base, kLoadFrame, kLoadSaved);
    ctx.r31 = ctx.r3;                                                        // mr r31,r3
    ctx.r30 = Lis(fn::kOnResourceLoaded);                                    // lis r30,-32244
    ctx.r30 = U32(ctx.r30 + Low(fn::kOnResourceLoaded));                     // addi r30,r30,21152
    for (uint32_t step = 1; step <= std::size(kRows); ++step) {
        const Row& row = kRows[step - 1];
        if (row.when != When::kAlways) {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kMode);                    // lwz r11,4(r31)
            if (row.when == When::kFrontEndOrWord) {
                if (U32(ctx.r11) != 0) {                                     // cmplwi r11,0; beq the request
                    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kSetUpWord);       // lwz r11,5044(r31)
                    if (U32(ctx.r11) == 0) continue;                         // cmplwi r11,0; beq past it
                }
            } else if (U32(ctx.r11) != 0) {                                  // cmplwi r11,0; bne past it
                continue;
            }
        }
        Request(ctx, base, row.slot, row.id, row.shared, sites::LoadAfterRow(step));
    }
    // Step 14: each car block's own-pages request, then its shared one.
    ctx.r28 = 0;                                                             // li r28,0
    do {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kMode);                        // lwz r11,4(r31)
        ctx.r29 = U32(ctx.r11) != 0 ? kCarOwnRace : kCarOwnFrontEnd;         // cmplwi r11,0; li r29,133 / 129
        ctx.r29 = U32(ctx.r29 + ctx.r28);                                    // add r29,r29,r28
        ctx.r10 = U32(ctx.r28 * 24);                                         // mulli r10,r28,24
        Request(ctx, base, U32(res::kCarOwnBlocks + ctx.r10), ctx.r29, false, sites::kLoadAfterCarOwn);
        ctx.r10 = U32(ctx.r28 * 24);                                         // mulli r10,r28,24
        ctx.r29 = U32(ctx.r28 + kCarShared);                                 // addi r29,r28,137
        Request(ctx, base, U32(res::kCarSharedBlocks + ctx.r10), ctx.r29, true, sites::kLoadAfterCarShared);
        ctx.r28 = U32(ctx.r28 + 1);                                          // addi r28,r28,1
    } while (static_cast<int32_t>(U32(ctx.r28)) < static_cast<int32_t>(kFourBlocks));  // cmpwi r28,4; blt
    // Step 15: the nineteen texture blocks.
    ctx.r28 = 0;                                                             // li r28,0
    do {
        ctx.r10 = U32(ctx.r28 * 24);                                         // mulli r10,r28,24
        ctx.r29 = U32(ctx.r28 + kTextureFirst);                              // addi r29,r28,110
        Request(ctx, base, U32(res::kTextureBlocks + ctx.r10), ctx.r29, true, sites::kLoadAfterTextures);
        ctx.r28 = U32(ctx.r28 + 1);                                          // addi r28,r28,1
    } while (static_cast<int32_t>(U32(ctx.r28)) < static_cast<int32_t>(res::kTextureBlockCount));  // cmpwi r28,19
    // Step 16: the last four, by the mode word.
    ctx.r28 = 0;                                                             // li r28,0
    do {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kMode);                        // lwz r11,4(r31)
        ctx.r29 = U32(ctx.r11) != 0 ? kLastRace : kLastFrontEnd;             // cmplwi r11,0; li r29,101 / 97
        ctx.r29 = U32(ctx.r29 + ctx.r28);                                    // add r29,r29,r28
        ctx.r10 = U32(ctx.r28 * 24);                                         // mulli r10,r28,24
        Request(ctx, base, U32(res::kLastBlocks + ctx.r10), ctx.r29, true, sites::kLoadAfterLast);
        ctx.r28 = U32(ctx.r28 + 1);                                          // addi r28,r28,1
    } while (static_cast<int32_t>(U32(ctx.r28)) < static_cast<int32_t>(kFourBlocks));  // cmpwi r28,4; blt
    guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
}

namespace {

// The pool-B constructors, kind by kind (r3 object, r4 list).
PPCFunc* const kConstructors[scene_core::record::kPoolBKinds] = {
    &sub_820DB770, &sub_820E2F18, &sub_820DC3E8, &sub_820E5340,
    &sub_820DE030, &sub_820ECE40, &sub_820E6E70, &sub_820DB330,
};
static_assert(scene_core::pool_b::kConstructor[0] == 0x820DB770u && scene_core::pool_b::kConstructor[1] == 0x820E2F18u &&
              scene_core::pool_b::kConstructor[2] == 0x820DC3E8u && scene_core::pool_b::kConstructor[3] == 0x820E5340u &&
              scene_core::pool_b::kConstructor[4] == 0x820DE030u && scene_core::pool_b::kConstructor[5] == 0x820ECE40u &&
              scene_core::pool_b::kConstructor[6] == 0x820E6E70u && scene_core::pool_b::kConstructor[7] == 0x820DB330u);

}  // namespace

// sub_820C8DE8 Scene::SetUp(r3 scene, r4 set-up block, r5 word): the word at
// +5044 and state 3, the counts formed from p0 .. p10, the colour table, the
// staging buffer (p9 and p10, or the title's pair), the resource requests,
// pool B's objects of kinds 0 to 7 numbered within each kind, then pool A's
// set-up with the same block.
PPC_FUNC_IMPL(__imp__sub_820C8DE8) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;                                                  // mr r31,r3
    ctx.r30 = ctx.r4;                                                  // mr r30,r4
    ctx.r11 = rec::kSetUp;                                             // li r11,3
    PPC_STORE_U32(ctx.r31 + rec::kSetUpWord, U32(ctx.r5));             // stw r5,5044(r31)
    PPC_STORE_U32(ctx.r31 + rec::kState, U32(ctx.r11));                // stw r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);                               // lwz r11,0(r30)
    PPC_STORE_U32(ctx.r31 + rec::kMode, U32(ctx.r11));                 // stw r11,4(r31)
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 4);                               // lwz r10,4(r30)
    PPC_STORE_U32(ctx.r31 + rec::CountWord(0), U32(ctx.r10));          // stw r10,8(r31)
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 8);                                // lwz r9,8(r30)
    PPC_STORE_U32(ctx.r31 + rec::CountWord(1), U32(ctx.r9));           // stw r9,12(r31)
    ctx.r8 = PPC_LOAD_U32(ctx.r30 + 12);                               // lwz r8,12(r30)  p3
    ctx.r7 = PPC_LOAD_U32(ctx.r30 + 16);                               // lwz r7,16(r30)  p4
    ctx.r6 = PPC_LOAD_U32(ctx.r30 + 32);                               // lwz r6,32(r30)  p8
    ctx.r11 = U32(ctx.r8 + ctx.r7);                                    // add r11,r8,r7
    ctx.r11 = U32(ctx.r11 + ctx.r6);                                   // add r11,r11,r6
    PPC_STORE_U32(ctx.r31 + rec::CountWord(3), U32(ctx.r11));          // stw r11,16(r31)
    PPC_STORE_U32(ctx.r31 + rec::CountWord(2), U32(ctx.r7));           // stw r7,20(r31)
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 20);                              // lwz r10,20(r30) p5
    PPC_STORE_U32(ctx.r31 + rec::CountWord(4), U32(ctx.r10));          // stw r10,24(r31)
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 24);                               // lwz r9,24(r30)  p6
    ctx.r8 = PPC_LOAD_U32(ctx.r30 + 28);                               // lwz r8,28(r30)  p7
    ctx.r11 = U32(ctx.r9 + ctx.r8);                                    // add r11,r9,r8
    ctx.r11 = U32(ctx.r11 + ctx.r6);                                   // add r11,r11,r6
    PPC_STORE_U32(ctx.r31 + rec::CountWord(5), U32(ctx.r11));          // stw r11,28(r31)
    ctx.r10 = U32(ctx.r8 + ctx.r6);                                    // add r10,r8,r6
    PPC_STORE_U32(ctx.r31 + rec::CountWord(7), U32(ctx.r10));          // stw r10,32(r31)
    PPC_STORE_U32(ctx.r31 + rec::CountWord(6), U32(ctx.r6));           // stw r6,36(r31)
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 36);                               // lwz r9,36(r30)  p9
    PPC_STORE_U32(ctx.r31 + rec::kStagingParam, U32(ctx.r9));          // stw r9,40(r31)
    ctx.r8 = PPC_LOAD_U32(ctx.r30 + 40);                               // lwz r8,40(r30)  p10
    PPC_STORE_U32(ctx.r31 + rec::kStagingParamSize, U32(ctx.r8));      // stw r8,44(r31)
    Call(ctx, base, &sub_820D2330, sites::kSetUpAfterColours);         // bl Scene::BuildColourTable
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kStagingParam);              // lwz r11,40(r31)
    if (U32(ctx.r11) != 0) {                                           // cmplwi r11,0; beq the title's pair
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + rec::kStagingParamSize);      // lwz r10,44(r31)
        PPC_STORE_U32(ctx.r31 + rec::kStaging, U32(ctx.r11));          // stw r11,5056(r31)
        PPC_STORE_U32(ctx.r31 + rec::kStagingSize, U32(ctx.r10));      // stw r10,5060(r31)
    } else {
        ctx.r9 = Lis(glob::kStagingAddress);                           // lis r9,-32150
        ctx.r11 = PPC_LOAD_U32(ctx.r9 + Low(glob::kStagingAddress));   // lwz r11,20788(r9)
        ctx.r10 = PPC_LOAD_U32(ctx.r9 + Low(glob::kStagingSize));      // lwz r10,20784(r9)
        PPC_STORE_U32(ctx.r31 + rec::kStaging, U32(ctx.r11));          // stw r11,5056(r31)
        PPC_STORE_U32(ctx.r31 + rec::kStagingSize, U32(ctx.r10));      // stw r10,5060(r31)
    }
    ctx.r3 = ctx.r31;                                                  // mr r3,r31
    Call(ctx, base, &sub_820C8B40, sites::kSetUpAfterLoad);            // bl Scene::LoadResources
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind) {
        ctx.r28 = PPC_LOAD_U32(ctx.r31 + rec::CountWord(kind));        // lwz r28,count(r31)
        ctx.r29 = 0;                                                   // li r29,0
        while (static_cast<int32_t>(U32(ctx.r29)) < static_cast<int32_t>(U32(ctx.r28))) {  // cmpw r29,r28; bge
            ctx.r6 = scene_core::kPageReadWrite;                       // li r6,4
            ctx.r5 = scene_core::kMemCommit;                           // li r5,4096
            ctx.r4 = scene_core::pool_b::kRecordSize[kind];            // li r4,size (lis/ori above 32767)
            ctx.r3 = 0;                                                // li r3,0
            Call(ctx, base, &sub_82295398, sites::SetUpAfterAlloc(kind));  // bl VirtualAlloc
            ctx.r27 = ctx.r3;                                          // mr. r27,r3
            if (U32(ctx.r27) != 0) {                                   // beq past the object
                ctx.r4 = U32(ctx.r31 + rec::PoolBList(kind));          // addi r4,r31,4944+12k
                Call(ctx, base, kConstructors[kind], sites::SetUpAfterConstruct(kind));  // bl the kind's constructor
                PPC_STORE_U32(ctx.r27 + scene_core::pool_object::kIndex, U32(ctx.r29));  // stw r29,20(r27)
            }
            ctx.r29 = U32(ctx.r29 + 1);                                // addi r29,r29,1
        }
    }
    ctx.r4 = ctx.r30;                                                  // mr r4,r30
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kPoolA);                      // lwz r3,5040(r31)
    Call(ctx, base, &sub_820C3FD8, sites::kSetUpAfterPoolA);           // bl ScenePoolsA::SetUp
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}
