// Translated functions: the model parts record's construction (the list
// node, the pool words and the part-set block's nineteen construction steps,
// then the record's initialisation), its destruction part by part, Delete,
// the per-frame readiness update and the draw that picks the scene mode's
// sequence.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "part_run_steps.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/model_parts.h"

namespace mps = model_parts;
namespace sets = model_parts_sets;
namespace fn = model_parts_fn;

using namespace ppc_ops;

namespace {

// One step of the block's construction: with a count, that many parts
// constructed 240 bytes apart from the set's start and then the set's
// initialiser on the set; without one, the set's own constructor on it.
struct ConstructStep {
    uint32_t set;     // B offset
    uint32_t parts;   // 0: `then` constructs the set itself
    PPCFunc* then;
};

// The block's construction steps, in block order.
constexpr ConstructStep kConstructSteps[] = {
    {sets::kSlot0, 11, &sub_820DE0E0},      // slot 0: ModelParts::InitSlot0Set
    {sets::kSlot1, 0, &sub_820DF410},       // slot 1: ModelParts::ConstructSlot1Part
    {sets::kSlot2, 7, &sub_820DE2C8},       // slot 2: ModelParts::InitSlot2Set
    {sets::kSlot3, 0, &sub_820DF570},       // slot 3: ModelParts::ConstructSlot3Part
    {sets::kSlot4, 3, &sub_820DE498},       // slot 4: ModelParts::InitSlot4Set
    {sets::kSlot5, 2, &sub_820DE548},       // slot 5: ModelParts::InitSlot5Set
    {sets::kSlot6, 0, &sub_820DF5B8},       // slot 6, mode 0: ModelParts::ConstructSlot6Set
    {sets::kSlot7, 0, &sub_820DF610},       // slot 7, mode 0: ModelParts::ConstructSlot7Set
    {sets::kRaceSlot6, 23, &sub_820DE9D0},  // slot 6, mode 1: ModelParts::InitRaceSlot6Set
    {sets::kSlot8, 0, &sub_820DF668},       // slot 8, mode 0: ModelParts::ConstructSlot8Part
    {sets::kSlot9, 0, &sub_820DF6B0},       // slot 9, mode 0: ModelParts::ConstructSlot9Part
    {sets::kRaceSlot8, 0, &sub_820DF6F8},   // slot 8, mode 1: ModelParts::ConstructRaceSlot8Part
    {sets::kSlot10, 0, &sub_820E1388},      // slot 10: ModelParts::ConstructSlot10Set
    {sets::kSlot11, 15, &sub_820DEBF0},     // slot 11: ModelParts::InitSlot11Set
    {sets::kSlot12, 7, &sub_820DECD0},      // slot 12: ModelParts::InitSlot12Set
    {sets::kSlot13, 5, &sub_820DEE88},      // slot 13: ModelParts::InitSlot13Set
    {sets::kSlot14, 2, &sub_820DF020},      // slot 14: ModelParts::InitSlot14Set
    {sets::kSlot15, 0, &sub_820E0010},      // slot 15: ModelParts::ConstructSlot15Set
    {sets::kSlot16, 4, &sub_820DF128},      // slot 16, mode 1: ModelParts::InitSlot16Set
};
constexpr uint32_t kConstructStepCount = sizeof(kConstructSteps) / sizeof(kConstructSteps[0]);
static_assert(kConstructStepCount == 19);

// The parts the destruction visits, set by set in block order: the first
// part's B offset and the count.
struct PartRun {
    uint32_t first;
    uint32_t parts;
};
constexpr PartRun kPartRuns[] = {
    {sets::kSlot0, sets::kSlot0Parts},   {sets::kSlot1, 1},
    {sets::kSlot2, sets::kSlot2Parts},   {sets::kSlot3, 1},
    {sets::kSlot4, sets::kSlot4Parts},   {sets::kSlot5, sets::kSlot5Parts},
    {sets::kSlot6, sets::kSlot67Parts},  {sets::kSlot7, sets::kSlot67Parts},
    {sets::kRaceSlot6, sets::kRaceSlot6Parts},
    {sets::kSlot8, 1},                   {sets::kSlot9, 1},
    {sets::kRaceSlot8, 1},               {sets::kSlot10, sets::kSlot10Parts},
    {sets::kSlot11, sets::kSlot11Parts}, {sets::kSlot12, sets::kSlot12Parts},
    {sets::kSlot13, sets::kSlot13Parts}, {sets::kSlot14, sets::kSlot14Parts},
    {sets::kSlot15 + sets::kSlot15FirstPart, sets::kSlot15Parts},
    {sets::kSlot16, sets::kSlot16Parts},
};
constexpr uint32_t kPartRunCount = sizeof(kPartRuns) / sizeof(kPartRuns[0]);
static_assert(kPartRunCount == kConstructStepCount);

// The constructor keeps the record in r31; ConstructBlock keeps B in r31,
// the part in r30 and the parts left in r29; DestructBlock the same.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kBlockFrame = 112;
constexpr unsigned kBlockSaved = 3;

constexpr uint32_t kConstructAfterNode = fn::kConstruct + 0x18;
constexpr uint32_t kConstructAfterBlock = fn::kConstruct + 0x3C;
constexpr uint32_t kConstructAfterInit = fn::kConstruct + 0x44;
static_assert(kConstructAfterInit < fn::kDelete);
// ConstructBlock's calls: step s's part constructions return to +0x10 + 16 s,
// its initialiser or constructor to +0x18 + 16 s.
constexpr uint32_t ConstructAfterPart(uint32_t step) { return fn::kConstructBlock + 0x10 + 16 * step; }
constexpr uint32_t ConstructAfterThen(uint32_t step) { return fn::kConstructBlock + 0x18 + 16 * step; }
static_assert(ConstructAfterThen(kConstructStepCount - 1) < fn::kDestructBlock);
// DestructBlock's calls: run r's destructions return to +0x10 + 8 r.
constexpr uint32_t DestructAfterPart(uint32_t run) { return fn::kDestructBlock + 0x10 + 8 * run; }
static_assert(DestructAfterPart(kPartRunCount - 1) < fn::kDestruct);
constexpr uint32_t kDestructAfterRelease = fn::kDestruct + 0x20;
constexpr uint32_t kDestructAfterBlock = fn::kDestruct + 0x28;
constexpr uint32_t kDestructAfterNode = fn::kDestruct + 0x3C;
static_assert(kDestructAfterNode < fn::kUpdate);
constexpr uint32_t kDeleteAfterDestruct = fn::kDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = fn::kDelete + 0x30;
constexpr uint32_t kUpdateAfterReady = fn::kUpdate + 0x30;
constexpr uint32_t kUpdateAfterRebuild = fn::kUpdate + 0x64;
static_assert(kUpdateAfterRebuild < fn::kDraw);

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kPartConstruct == 0x820D0270u && fn::kEmptyDestructor == 0x82106540u);
static_assert(fn::kInit == 0x820E0510u && fn::kOnClaimedB1 == 0x820E0590u && fn::kFree == 0x825A9B58u);
static_assert(fn::kObjectReady == 0x820D7258u && fn::kRebuild == 0x820E05E0u);
static_assert(fn::kDrawMode0 == 0x820E2448u && fn::kDrawMode1 == 0x820E2760u);

// lis r11,vtable@ha; addi r11,r11,vtable@l; stw r11,0(r31).
void StoreVtable(PPCContext& ctx, uint8_t* base, uint32_t vtable) {
    ctx.r11 = Lis(vtable);
    ctx.r11 = Join(ctx.r11, Low(vtable));
    PPC_STORE_U32(U32(ctx.r31 + mps::kVtable), U32(ctx.r11));
}

// The scene's mode word in r11: lwz r11,37284(r31) through its page; lwz
// r11,4(r11).
uint32_t SceneMode(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Addis(ctx.r31, mps::kScene);                                            // addis r11,r31,1
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + static_cast<uint32_t>(Low(mps::kScene))));   // lwz r11,-28252(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + mps::kSceneMode));                           // lwz r11,4(r11)
    return U32(ctx.r11);
}

}  // namespace

// sub_820E2F18 ModelParts::ModelParts(r3 record, r4 the pool's list) -> r3
// record: the list node, +16 = 0 (free), ModelParts' virtual table, +20 =
// -1, the part-set block constructed at +176, then ModelParts::Init.
PPC_FUNC_IMPL(__imp__sub_820E2F18) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    Call(ctx, base, &sub_82594050, kConstructAfterNode);        // ListNode::ListNode(r3, r4)
    ctx.r11 = pool_b_head::kStateFree;                          // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + mps::kState), U32(ctx.r11));    // stw r11,16(r31)
    StoreVtable(ctx, base, mps::kVtableWord);
    ctx.r10 = static_cast<uint64_t>(-1);                        // li r10,-1
    PPC_STORE_U32(U32(ctx.r31 + mps::kIndex), U32(ctx.r10));    // stw r10,20(r31)
    ctx.r3 = U32(ctx.r31 + mps::kBlock);                        // addi r3,r31,176
    Call(ctx, base, &sub_820E2A10, kConstructAfterBlock);       // ModelParts::ConstructBlock
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820E0510, kConstructAfterInit);        // ModelParts::Init
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E2A10 ModelParts::ConstructBlock(r3 B) -> r3 B: the construction
// steps in block order.
PPC_FUNC_IMPL(__imp__sub_820E2A10) {
    guest_frames::Open(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    for (uint32_t s = 0; s < kConstructStepCount; ++s) {
        const ConstructStep& step = kConstructSteps[s];
        if (step.parts != 0) {
            part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + step.set), step.parts, ConstructAfterPart(s));
        }
        ctx.r3 = U32(ctx.r31 + step.set);                       // addi r3,r31,set
        Call(ctx, base, step.then, ConstructAfterThen(s));
    }
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}

// sub_820E2C10 ModelParts::DestructBlock(r3 B): EmptyDestructor on every
// part, from the last set to the first and in each set from its last part to
// its first. Writes nothing.
PPC_FUNC_IMPL(__imp__sub_820E2C10) {
    guest_frames::Open(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    for (uint32_t r = kPartRunCount; r-- > 0;) {
        const PartRun& run = kPartRuns[r];
        part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + run.first + (run.parts - 1) * model_part::kSize),
                                      run.parts, DestructAfterPart(r));
    }
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}

// sub_820E2E10 ModelParts::Destruct(r3 record): ModelParts' virtual table;
// the release handler; the block's destruction; the pool object base's
// virtual table; the list node's destructor.
PPC_FUNC_IMPL(__imp__sub_820E2E10) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    StoreVtable(ctx, base, mps::kVtableWord);
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820E0590, kDestructAfterRelease);      // ScenePools::OnClaimedB1
    ctx.r3 = U32(ctx.r31 + mps::kBlock);                        // addi r3,r31,176
    Call(ctx, base, &sub_820E2C10, kDestructAfterBlock);        // ModelParts::DestructBlock
    StoreVtable(ctx, base, mps::kBaseVtable);
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDestructAfterNode);         // ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E2F78 ModelParts::Delete(r3 record, r4 flags) -> r3 record: the
// destructor, then with bit 0 of the flags the record's memory freed.
PPC_FUNC_IMPL(__imp__sub_820E2F78) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    Call(ctx, base, &sub_820E2E10, kDeleteAfterDestruct);       // ModelParts::Destruct
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820E2E68 ModelParts::Update(r3 record) -> r3: 1 when +100 is already
// set; otherwise +100 = the model set's readiness, the record rebuilt when it
// is ready and the scene's mode is 0 or 1, and the readiness answered.
PPC_FUNC_IMPL(__imp__sub_820E2E68) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + mps::kReady));         // lwz r11,100(r31)
    if (U32(ctx.r11) != 0) {                                    // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 1;                                             // li r3,1
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + mps::kObject));         // lwz r3,104(r31)
    // qel-fix: a record without its model set (its claim was refused) has
    // nothing to wait for and nothing to bind: it counts as ready, and the
    // readiness routine is not handed a model set of 0.
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    Call(ctx, base, &sub_820D7258, kUpdateAfterReady);          // the model set's readiness
    ctx.r30 = ctx.r3;                                           // mr r30,r3
    PPC_STORE_U32(U32(ctx.r31 + mps::kReady), U32(ctx.r30));    // stw r30,100(r31)
    if (U32(ctx.r30) != 0) {                                    // cmplwi cr6,r30,0; beq cr6
        const uint32_t mode = SceneMode(ctx, base);
        if (mode == mps::kFrontEndMode || mode == mps::kRaceMode) {  // cmplwi cr6,r11,1; bgt cr6
            ctx.r3 = ctx.r31;                                   // mr r3,r31
            Call(ctx, base, &sub_820E05E0, kUpdateAfterRebuild);  // ModelParts::Rebuild
        }
    }
    ctx.r3 = ctx.r30;                                           // mr r3,r30
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820E2EE8 ModelParts::Draw(r3 record, r4 the car's draw block): the
// block drawn by the sequence of the scene's mode (0 or 1), tail-called with
// r3 = +176; any other mode draws nothing.
PPC_FUNC_IMPL(__imp__sub_820E2EE8) {
    ctx.r11 = Addis(ctx.r3, mps::kScene);                                             // addis r11,r3,1
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + static_cast<uint32_t>(Low(mps::kScene))));   // lwz r11,-28252(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + mps::kSceneMode));                           // lwz r11,4(r11)
    if (U32(ctx.r11) == mps::kFrontEndMode) {                   // cmpwi cr6,r11,0; bne cr6
        ctx.r3 = U32(ctx.r3 + mps::kBlock);                     // addi r3,r3,176
        sub_820E2448(ctx, base);                                // b ModelParts::DrawMode0
    } else if (U32(ctx.r11) == mps::kRaceMode) {                // cmpwi cr6,r11,1; bnelr cr6
        ctx.r3 = U32(ctx.r3 + mps::kBlock);                     // addi r3,r3,176
        sub_820E2760(ctx, base);                                // b ModelParts::DrawMode1
    }
}

// sub_820E2F14: returns at once.
PPC_FUNC_IMPL(__imp__sub_820E2F14) {}
