// Translated functions: the model parts' rebuild. The rebuild fetches the 17
// slot models from the record's model set by the parameter words, resets and
// names every part set again, refreshes the block's link words from the car
// body, binds each slot model to its set in the layout of the scene's mode
// and hands every slot model the body's skeleton hook. The slot-model
// sources and the bind steps by slot and mode are tables, walked in slot
// order.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace mps = model_parts;
namespace set = model_parts_sets;
namespace fn = model_parts_fn;
namespace body_object = model_parts_body_object;
namespace names = model_parts_k;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// ---------------------------------------------------------------------------
// Rebuild's first step: slot i's model is sub_820D6E10(object, i, first,
// second), each choice a parameter word or 0.
constexpr int8_t kNoChoice = -1;  // li rN,0 in place of the parameter word
struct SlotSource {
    int8_t first, second;  // parameter word numbers P0..P14, or kNoChoice
};
constexpr SlotSource kSlotSources[mps::kSlots] = {
    {0, kNoChoice},          {1, 0},          {2, kNoChoice},  {3, kNoChoice},         {4, kNoChoice},
    {5, kNoChoice},          {6, kNoChoice},  {6, kNoChoice},  {7, 6},                 {7, 6},
    {8, kNoChoice},          {9, kNoChoice},  {10, kNoChoice}, {kNoChoice, kNoChoice}, {11, kNoChoice},
    {12, kNoChoice},         {kNoChoice, kNoChoice},
};
// Slot 4 gets no model, and the model set is not asked, when P4 is 13.
constexpr uint32_t kSlotWithoutModelChoice = 4;
constexpr uint32_t kNoModelChoice = mps::kP4NoModel;

uint64_t Choice(PPCContext& ctx, uint8_t* base, int8_t word) {
    if (word == kNoChoice) return 0;                                               // li rN,0
    return PPC_LOAD_U32(Low32(ctx.r31) + mps::kParams + 4u * static_cast<uint32_t>(word));  // lwz rN,108+4k(r31)
}

// Rebuild's frame: r31 the record, r30 the body's pool-A object.
constexpr uint32_t kRebuildFrame = 112;
constexpr unsigned kRebuildSaved = 2;
constexpr uint32_t kRebuildAfterSlot = fn::kRebuild + 0x30;  // + 0x20 per slot
constexpr uint32_t kRebuildAfterInit = fn::kRebuild + 0x268;
constexpr uint32_t kRebuildAfterBind = fn::kRebuild + 0x2C4;
constexpr uint32_t kRebuildAfterPrepare = fn::kRebuild + 0x2D0;
constexpr uint32_t kRebuildAfterLink = fn::kRebuild + 0x2DC;

// ---------------------------------------------------------------------------
// InitParts: the block's words, then every set in block order, either through
// its initialiser or, for a set of one part, by its reset and its name.
struct InitStep {
    uint32_t set;         // B offset
    PPCFunc* initialiser;  // nullptr: a single part, reset and named
    uint32_t name_word;   // the single part's name pointer word
};
const InitStep kInitSteps[] = {
    {set::kSlot0, &sub_820DE0E0, 0},
    {set::kSlot1, nullptr, names::kNameSlot1},
    {set::kSlot2, &sub_820DE2C8, 0},
    {set::kSlot3, nullptr, names::kNameSlot3},
    {set::kSlot4, &sub_820DE498, 0},
    {set::kSlot5, &sub_820DE548, 0},
    {set::kSlot6, &sub_820DE600, 0},
    {set::kSlot7, &sub_820DE7E8, 0},
    {set::kRaceSlot6, &sub_820DE9D0, 0},
    {set::kSlot8, nullptr, names::kNameSlot8},
    {set::kSlot9, nullptr, names::kNameSlot9},
    {set::kRaceSlot8, nullptr, names::kNameRaceSlot8},
    {set::kSlot10, &sub_820DF740, 0},
    {set::kSlot11, &sub_820DEBF0, 0},
    {set::kSlot12, &sub_820DECD0, 0},
    {set::kSlot13, &sub_820DEE88, 0},
    {set::kSlot14, &sub_820DF020, 0},
    {set::kSlot15, &sub_820DF0C0, 0},
    {set::kSlot16, &sub_820DF128, 0},
};

// InitParts' frame: r31 the block.
constexpr uint32_t kInitFrame = 96;
constexpr unsigned kInitSaved = 1;
constexpr uint32_t kInitAfterStep = fn::kInitParts + 0x28;  // + 0x20 per step

// ---------------------------------------------------------------------------
// BindParts' third step: the calls each slot's model gets, in scene mode 0
// and in the other modes. Every call is r3 = the set, r4 = the slot model.
struct BindCall {
    PPCFunc* binder;
    uint32_t set;  // B offset
};
struct BindSteps {
    uint32_t count;
    BindCall calls[4];
};
struct BindRow {
    BindSteps mode0, other;
};
// clang-format off
const BindRow kBindRows[mps::kSlots] = {
    /* 0 */ {{1, {{&sub_820DE140, set::kSlot0}}}, {1, {{&sub_820DE140, set::kSlot0}}}},
    /* 1 */ {{1, {{&sub_820CEB30, set::kSlot1}}}, {1, {{&sub_820CEB30, set::kSlot1}}}},
    /* 2 */ {{1, {{&sub_820DE328, set::kSlot2}}}, {1, {{&sub_820DE328, set::kSlot2}}}},
    /* 3 */ {{1, {{&sub_820CEB30, set::kSlot3}}}, {1, {{&sub_820CEB30, set::kSlot3}}}},
    /* 4 */ {{1, {{&sub_820DE4E8, set::kSlot4}}}, {1, {{&sub_820DE4E8, set::kSlot4}}}},
    /* 5 */ {{1, {{&sub_820DE5B0, set::kSlot5}}}, {1, {{&sub_820DE5B0, set::kSlot5}}}},
    /* 6 */ {{1, {{&sub_820DE668, set::kSlot6}}}, {1, {{&sub_820DEA20, set::kRaceSlot6}}}},
    /* 7 */ {{1, {{&sub_820DE878, set::kSlot7}}}, {0, {}}},
    /* 8 */ {{1, {{&sub_820CEB30, set::kSlot8}}}, {1, {{&sub_820CEB30, set::kRaceSlot8}}}},
    /* 9 */ {{1, {{&sub_820CEB30, set::kSlot9}}}, {0, {}}},
    /* 10 */ {{1, {{&sub_820DF7F0, set::kSlot10}}}, {1, {{&sub_820DF7F0, set::kSlot10}}}},
    /* 11 */ {{1, {{&sub_820DEC58, set::kSlot11}}}, {1, {{&sub_820DEC58, set::kSlot11}}}},
    /* 12 */ {{1, {{&sub_820DED20, set::kSlot12}}}, {1, {{&sub_820DED20, set::kSlot12}}}},
    /* 13 */ {{1, {{&sub_820DEED8, set::kSlot13}}}, {1, {{&sub_820DEED8, set::kSlot13}}}},
    /* 14 */ {{2, {{&sub_820CEB30, set::kSlot14}, {&sub_820CEB30, set::kSlot14 + set::kPart}}},
              {2, {{&sub_820CEB30, set::kSlot14}, {&sub_820CEB30, set::kSlot14 + set::kPart}}}},
    /* 15 */ {{1, {{&sub_820E0080, set::kSlot15}}}, {1, {{&sub_820E0080, set::kSlot15}}}},
    /* 16 */ {{0, {}},
              {4, {{&sub_820CEB30, set::kSlot16}, {&sub_820CEB30, set::kSlot16 + set::kPart},
                   {&sub_820CEB30, set::kSlot16 + 2 * set::kPart},
                   {&sub_820CEB30, set::kSlot16 + 3 * set::kPart}}}},
};
// clang-format on

// BindParts' frame: r31 the block, r30 the slot models, r29 the slot.
constexpr uint32_t kBindFrame = 112;
constexpr unsigned kBindSaved = 3;
constexpr uint32_t kBindAfterCall = fn::kBindParts + 0x100;  // + 0x20 per slot, + 8 per call

// LinkSlotModels' frame: r31 the record, r30 the slot.
constexpr uint32_t kLinkFrame = 96;
constexpr unsigned kLinkSaved = 2;
constexpr uint32_t kLinkAfterHook = fn::kLinkSlotModels + 0x38;

// The body's pool-A object of the record at r31 (its CarBody's word +24), in
// r30; 0 when there is no body or the body holds no object.
void BodyObject(PPCContext& ctx, uint8_t* base, uint32_t body_word) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + body_word);  // lwz r11,body(r31)
    // qel-fix: a body whose own claim failed holds no pool-A object (and a
    // record not linked to a body has none); the body's words are then not
    // read through address 0.
    ctx.r30 = Low32(ctx.r11) == 0 ? 0u : PPC_LOAD_U32(Low32(ctx.r11) + car_body::kObject);  // lwz r30,24(r11)
}

}  // namespace

// sub_820E05E0 ModelParts::Rebuild(r3 record): the 17 slot models from the
// model set (+104) by the parameter words, InitParts on the block, the block's
// body words (the body, the parameter block, the body object's +32 and +3760),
// BindParts, the model set's preparation sub_820D6EB8, LinkSlotModels.
PPC_FUNC_IMPL(__imp__sub_820E05E0) {
    guest_frames::Open(ctx, base, kRebuildFrame, kRebuildSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    for (uint32_t slot = 0; slot < mps::kSlots; ++slot) {
        const SlotSource& source = kSlotSources[slot];
        const uint32_t return_address = kRebuildAfterSlot + 0x20 * slot;
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + mps::kObject);  // lwz r3,104(r31)
        bool ask = true;
        if (slot == kSlotWithoutModelChoice) {
            ctx.r11 = Choice(ctx, base, source.first);           // lwz r11,124(r31)
            ask = Low32(ctx.r11) != kNoModelChoice;               // cmpwi r11,13; beq
        }
        // qel-fix: a record whose model set could not be claimed (+104 = 0)
        // has no slot models; the set is not read through address 0.
        if (Low32(ctx.r3) == 0) ask = false;
        if (ask) {
            ctx.r4 = slot;                                  // li r4,slot
            ctx.r5 = Choice(ctx, base, source.first);
            ctx.r6 = Choice(ctx, base, source.second);
            Call(ctx, base, &sub_820D6E10, return_address);  // the slot's model
        } else {
            ctx.r3 = 0;  // li r3,0
        }
        PPC_STORE_U32(Low32(ctx.r31) + mps::kSlotModels + 4 * slot, Low32(ctx.r3));  // stw r3,32+4i(r31)
    }
    ctx.r3 = Low32(ctx.r31) + mps::kBlock;  // addi r3,r31,176
    Call(ctx, base, &sub_820E00F0, kRebuildAfterInit);  // ModelParts::InitParts
    BodyObject(ctx, base, mps::kBody);
    PPC_STORE_U32(Low32(ctx.r31) + mps::kBlock + set::kBody, Low32(ctx.r11));   // the body
    ctx.r10 = Low32(ctx.r31) + mps::kParams;                         // addi r10,r31,108
    PPC_STORE_U32(Low32(ctx.r31) + mps::kBlock + set::kParamsAddress, Low32(ctx.r10));
    if (Low32(ctx.r30) != 0) {
        ctx.r10 = Low32(ctx.r30) + body_object::kObject32;  // addi r10,r30,32
        PPC_STORE_U32(Low32(ctx.r31) + mps::kBlock + set::kObject32, Low32(ctx.r10));
        ctx.r10 = Low32(ctx.r30) + body_object::kObject3760;  // addi r10,r30,3760
        PPC_STORE_U32(Low32(ctx.r31) + mps::kBlock + set::kObject3760, Low32(ctx.r10));
    }
    ctx.r4 = Low32(ctx.r31) + mps::kSlotModels;  // addi r4,r31,32
    ctx.r3 = Low32(ctx.r31) + mps::kBlock;       // addi r3,r31,176
    Call(ctx, base, &sub_820E0258, kRebuildAfterBind);  // ModelParts::BindParts
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + mps::kObject);  // lwz r3,104(r31)
    // qel-fix: no model set, nothing to prepare.
    if (Low32(ctx.r3) != 0) Call(ctx, base, &sub_820D6EB8, kRebuildAfterPrepare);
    ctx.r3 = Low32(ctx.r31);                                 // mr r3,r31
    Call(ctx, base, &sub_820DF250, kRebuildAfterLink);  // ModelParts::LinkSlotModels
    guest_frames::Close(ctx, base, kRebuildFrame, kRebuildSaved);
}

// sub_820E00F0 ModelParts::InitParts(r3 block): the scene record (the word at
// 0x826C2E44) at +37088, +37076 and +37092 = 0; then every set in block
// order: the sets of several parts through their initialisers, the single
// parts of slots 1, 3, 8, 9 and the race slot 8 reset and named from their
// table words.
PPC_FUNC_IMPL(__imp__sub_820E00F0) {
    guest_frames::Open(ctx, base, kInitFrame, kInitSaved);
    ctx.r31 = Low32(ctx.r3);                                       // mr r31,r3
    ctx.r10 = LoadWord(ctx, base, names::kSceneGlobal);           // lwz r10,0x2E44(r11)
    PPC_STORE_U32(Low32(ctx.r31) + set::kScene, Low32(ctx.r10));
    ctx.r9 = 0;                                                    // li r9,0
    PPC_STORE_U32(Low32(ctx.r31) + set::kObject32, Low32(ctx.r9));
    PPC_STORE_U32(Low32(ctx.r31) + set::kObject3760, Low32(ctx.r9));
    uint32_t return_address = kInitAfterStep;
    for (const InitStep& step : kInitSteps) {
        ctx.r3 = Low32(ctx.r31) + step.set;  // addi r3,r31,set
        if (step.initialiser != nullptr) {
            Call(ctx, base, step.initialiser, return_address);
        } else {
            Call(ctx, base, &sub_820CEA08, return_address);  // ModelPart::Reset
            ctx.r4 = LoadWord(ctx, base, step.name_word);     // lwz r4,name@l(r11)
            ctx.r3 = Low32(ctx.r31) + step.set;
            Call(ctx, base, &sub_820CE900, return_address + 0x10);  // ModelPart::SetName
        }
        return_address += 0x20;
    }
    guest_frames::Close(ctx, base, kInitFrame, kInitSaved);
}

// sub_820E0258 ModelParts::BindParts(r3 block, r4 slot models): the slot-0
// set's +2648 from +37076; the slot-0 and slot-2 link words from the body
// object's +6700 and +6708; the mode's link words (mode 0: the slot-6 and
// slot-7 sets' +6080, +6084, +6000; other modes: the race slot-6 set's +5520
// and the slot-16 set's +960); then each non-empty slot's bind calls in the
// layout of the scene's mode, read again for every slot.
PPC_FUNC_IMPL(__imp__sub_820E0258) {
    guest_frames::Open(ctx, base, kBindFrame, kBindSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kObject32);  // lwz r11,37076(r31)
    PPC_STORE_U32(Low32(ctx.r31) + set::kSlot0Object32Word, Low32(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kBody);  // lwz r11,37084(r31)
    // qel-fix: the body object's words are read only when there is one.
    ctx.r10 = Low32(ctx.r11) == 0 ? 0u : PPC_LOAD_U32(Low32(ctx.r11) + car_body::kObject);  // lwz r10,24(r11)
    if (Low32(ctx.r10) != 0) {
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r10) + body_object::kWord6700);  // lwz r9,6700(r10)
        PPC_STORE_U32(Low32(ctx.r31) + set::kSlot0LinkWord, Low32(ctx.r9));
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r10) + body_object::kWord6708);  // lwz r9,6708(r10)
        PPC_STORE_U32(Low32(ctx.r31) + set::kSlot2LinkWord, Low32(ctx.r9));
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kScene);  // lwz r11,37088(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + mps::kSceneMode);  // lwz r11,4(r11)
    if (Low32(ctx.r11) == 0) {  // cmpwi r11,0; bne
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + set::kObject32);
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode0Slot6Object32, Low32(ctx.r10));
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode0Slot7Object32, Low32(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParamsAddress);
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode0Slot6Params, Low32(ctx.r10));
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode0Slot7Params, Low32(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + set::kObject3760);
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode0Slot6Object3760, Low32(ctx.r10));
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode0Slot7Object3760, Low32(ctx.r10));
    } else {
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParamsAddress);
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode1RaceSlot6Params, Low32(ctx.r10));
        PPC_STORE_U32(Low32(ctx.r31) + set::kMode1Slot16Params, Low32(ctx.r10));
    }
    for (uint32_t slot = 0; slot < mps::kSlots; ++slot) {
        ctx.r29 = slot;
        ctx.r4 = PPC_LOAD_U32(Low32(ctx.r30) + 4 * slot);  // lwz r4,4i(r30)
        if (Low32(ctx.r4) == 0) continue;                   // cmplwi r4,0; beq
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kScene);       // lwz r11,37088(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + mps::kSceneMode);  // lwz r11,4(r11)
        const BindSteps& steps = Low32(ctx.r11) == 0 ? kBindRows[slot].mode0 : kBindRows[slot].other;
        for (uint32_t c = 0; c < steps.count; ++c) {
            ctx.r4 = PPC_LOAD_U32(Low32(ctx.r30) + 4 * slot);  // lwz r4,4i(r30)
            ctx.r3 = Low32(ctx.r31) + steps.calls[c].set;      // addi r3,r31,set
            Call(ctx, base, steps.calls[c].binder, kBindAfterCall + 0x20 * slot + 8 * c);
        }
    }
    guest_frames::Close(ctx, base, kBindFrame, kBindSaved);
}

// sub_820DF250 ModelParts::LinkSlotModels(r3 record): every non-empty slot
// model's +452 = ModelDraw::SkeletonHookIfSet(the body's pool-A object),
// asked again for each slot.
PPC_FUNC_IMPL(__imp__sub_820DF250) {
    guest_frames::Open(ctx, base, kLinkFrame, kLinkSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    for (uint32_t slot = 0; slot < mps::kSlots; ++slot) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mps::kSlotModels + 4 * slot);  // lwz r11,32+4i(r31)
        if (Low32(ctx.r11) == 0) continue;                                      // cmplwi r11,0; beq
        BodyObject(ctx, base, mps::kBody);
        ctx.r3 = Low32(ctx.r30);  // lwz r3,24(r11)
        // qel-fix: without a body object there is no hook to ask for; the
        // slot model gets 0, the hook routine's answer for none.
        if (Low32(ctx.r3) != 0) Call(ctx, base, &sub_820D4588, kLinkAfterHook + 0x1C * slot);
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mps::kSlotModels + 4 * slot);  // lwz r11,32+4i(r31)
        PPC_STORE_U32(Low32(ctx.r11) + model_parts_model::kSkeletonHook, Low32(ctx.r3));  // stw r3,452(r11)
    }
    guest_frames::Close(ctx, base, kLinkFrame, kLinkSaved);
}
