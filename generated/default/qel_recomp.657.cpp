// Translated functions: a local player's pad reads. sub_82102350
// PlayerInput::Read asks the action mapper of the player's pad for one
// action in one of five ways; sub_82102488 PlayerInput::Control reads one of
// the 30 numbered controls, an action or a pair of opposite actions, through
// the title's switch table of bytes at 0x82006978; sub_821024D0 is the pair
// read that control 1's case calls.
//
// Frames: Read 96 bytes with r31 the output; Control 112 with r31 the
// player, r30 the kind, r29 the output and r28 a pair's second action; the
// pair read 112 with r31, r30 and r29 as Control's. A mapper's slot runs on
// Read's frame and returns to Read's call site of its kind (0x821023D0 the
// analog float, 0x82102400 the raw analog word, 0x82102468 held, pressed and
// fired, which share one call through a slot offset formed from the kind).
//
// Read loads the pad's mapper into r3 before it tests anything: a read that
// asks no slot leaves the mapper there, except the inactive raw read, which
// leaves 0. Each function clears the flush bits on entry (scalar code), as
// the natives run: the analog float is rounded to single (frsp, stfs), and a
// pair's float is compared with K34 (fcmpu) and negated (fneg), with the
// shared float helpers.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_flow.h"

using namespace ppc_ops;

namespace {

namespace rf = race_flow;
namespace cs = race_flow::control_switch;
namespace slot = race_flow::mapper_slot;

// lis r11,-32148: the pad map at 0x826BABA4 and the mapper table at
// 0x826BAB80, both below 0x826C0000.
constexpr uint64_t kPadsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPadMapLow = static_cast<int32_t>(rf::pads::kPadMap - 0x826C0000u);
constexpr int32_t kMapperTableLow = static_cast<int32_t>(rf::pads::kMapperTable - 0x826C0000u);
static_assert(kPadMapLow == -21596 && kMapperTableLow == -21632);

// lis r11,-32256; addi r11,r11,27000: the switch table, one byte a control.
constexpr int32_t kSwitchLow = static_cast<int32_t>(cs::kTable - 0x82000000u);
static_assert(kSwitchLow == 27000);
// lis r12,-32240; addi r12,r12,9480: the base its bytes are offsets from.
constexpr uint64_t kCaseBaseHigh = 0xFFFFFFFF82100000ull;
constexpr int32_t kCaseBaseLow = static_cast<int32_t>(cs::kCaseBase - 0x82100000u);
static_assert(kCaseBaseLow == 9480);
static_assert(kConstantsHigh + kZero == (0xFFFFFFFF00000000ull | rf::kK34));

constexpr uint32_t kReadFrame = rf::frame::kRead;
constexpr unsigned kReadSaved = 1;  // r31
constexpr uint32_t kControlFrame = rf::frame::kControl;
constexpr unsigned kControlSaved = 4;  // r31 to r28
constexpr uint32_t kPairReadFrame = rf::frame::kPairRead;
constexpr unsigned kPairReadSaved = 3;  // r31 to r29

// Control's bctr, and its calls' return addresses: case 1's call of the
// pair read, then the single and pair reads of the two result tails.
constexpr uint32_t kDispatchSite = 0x821024CCu;
constexpr uint32_t kPairReadReturn = 0x8210250Cu;
constexpr uint32_t kSingleReturn1 = 0x82102604u, kSingleReturn0 = 0x82102610u;
constexpr uint32_t kPairFirstReturn1 = 0x8210261Cu, kPairSecondReturn1 = 0x82102660u;
constexpr uint32_t kPairFirstReturn0 = 0x8210266Cu, kPairSecondReturn0 = 0x821026B0u;
// The pair read's two calls.
constexpr uint32_t kPairReadFirstReturn = 0x821024F4u, kPairReadSecondReturn = 0x82102500u;

// mr r3,r31; mr r5,r30; mr r6,r29; bl PlayerInput::Read: the read of the
// action in r4 with the caller's player, kind and output.
void CallRead(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r31;
    ctx.r5 = ctx.r30;
    ctx.r6 = ctx.r29;
    ctx.lr = return_address;
    sub_82102350(ctx, base);
}

// The pair's test after its first read, on the kind in r30 and the output
// at r29: true when the second action is to be read. A flag read stands
// when non-zero; a raw word stands negated (neg) when non-zero; a float
// stands with its sign flipped (fneg) when it is not K34, a NaN included
// (fcmpu: unordered is not equal). Kinds 5 and above read no second action.
bool SecondReadWanted(PPCContext& ctx, uint8_t* base) {
    if (U32(ctx.r30) <= rf::read_kind::kFired) {  // cmplwi cr6,r30,2; bgt cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + 0);  // lwz r11,0(r29)
        return U32(ctx.r11) == 0;                  // cmpwi cr6,r11,0; bne cr6: done
    }
    if (U32(ctx.r30) == rf::read_kind::kAnalogRaw) {  // cmplwi cr6,r30,3; bne cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + 0);
        if (U32(ctx.r11) == 0) return true;       // cmpwi cr6,r11,0; beq cr6: the second read
        ctx.r11 = 0 - ctx.r11;                    // neg r11,r11
        PPC_STORE_U32(U32(ctx.r29) + 0, ctx.r11);  // stw r11,0(r29)
        return false;
    }
    if (U32(ctx.r30) == rf::read_kind::kAnalogFloat) {  // cmplwi cr6,r30,4; bne cr6: done
        ctx.f0 = Lfs(base, U32(ctx.r29) + 0);          // lfs f0,0(r29)
        ctx.r11 = kConstantsHigh;                      // lis r11,-32256
        ctx.f13 = Lfs(base, ctx.r11 + kZero);          // lfs f13,2612(r11)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);               // fcmpu cr6,f0,f13
        if (ctx.cr6.eq) return true;                   // beq cr6: the second read
        ctx.f0 = Fneg(ctx.f0);                         // fneg f0,f0
        Stfs(base, U32(ctx.r29) + 0, ctx.f0);          // stfs f0,0(r29)
        return false;
    }
    return false;
}

}  // namespace

// sub_82102350 PlayerInput::Read(r3 player, r4 action, r5 kind, r6 output).
// The player's pad (word [0x826BABA4 + 4 player]) gives its mapper entry
// (0x826BAB80 + 8 pad). Kinds 5 and above write nothing. An entry whose
// inactive word is 1 asks nothing: kinds 0 to 3 store 0 (the raw read
// through r3), kind 4 copies the K34 word. Otherwise the kind's slot of the
// mapper's table runs with r3 = mapper, r4 = action: held, pressed and fired
// store the result's low byte, the raw read the whole word, the analog float
// f1 rounded to single.
PPC_FUNC_IMPL(__imp__sub_82102350) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kReadFrame, kReadSaved);
    ctx.r11 = kPadsHigh;                              // lis r11,-32148
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);               // slwi r10,r3,2
    ctx.r9 = ctx.r11 + kPadMapLow;                    // addi r9,r11,-21596
    ctx.r31 = ctx.r6;                                 // mr r31,r6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r9));    // lwzx r10,r10,r9: the pad
    ctx.r11 = ctx.r11 + kMapperTableLow;              // addi r11,r11,-21632
    ctx.r10 = Rlwinm(ctx.r10, 3, 0, 28);              // slwi r10,r10,3
    ctx.r11 = ctx.r10 + ctx.r11;                      // add r11,r10,r11: the pad's entry
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + 0);          // lwz r3,0(r11): the mapper
    if (U32(ctx.r5) > rf::read_kind::kAnalogFloat) goto done;  // cmplwi cr6,r5,4; bgt cr6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + rf::pads::kEntryInactive);  // lwz r10,4(r11)
    if (U32(ctx.r10) == 1) goto inactive;                            // cmpwi cr6,r10,1; beq cr6
    if (U32(ctx.r5) == rf::read_kind::kAnalogFloat) {                // cmplwi cr6,r5,4; bne cr6
        guest_frames::CallSlot(ctx, base, slot::kAnalogFloat / 4, rf::return_address::kReadFloat);
        ctx.f0 = Frsp(ctx.f1);              // frsp f0,f1
        Stfs(base, U32(ctx.r31), ctx.f0);   // stfs f0,0(r31)
        goto done;
    }
    if (U32(ctx.r5) == rf::read_kind::kAnalogRaw) {  // cmplwi cr6,r5,3; bne cr6
        guest_frames::CallSlot(ctx, base, slot::kAnalogRaw / 4, rf::return_address::kReadRaw);
        goto store_raw;
    }
    ctx.r10 = Rlwinm(ctx.r5, 3, 0, 28);              // slwi r10,r5,3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + 0);         // lwz r11,0(r3)
    ctx.r10 = ctx.r10 + slot::kHeld;                 // addi r10,r10,32
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));  // lwzx r11,r10,r11
    ctx.ctr = ctx.r11;                               // mtctr r11
    ctx.lr = rf::return_address::kReadFlag;          // bctrl
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
    ctx.r11 = Rlwinm(ctx.r3, 0, 24, 31);             // clrlwi r11,r3,24
    PPC_STORE_U32(U32(ctx.r31) + 0, ctx.r11);        // stw r11,0(r31)
    goto done;
inactive:
    if (U32(ctx.r5) == rf::read_kind::kAnalogFloat) {  // cmplwi cr6,r5,4; bne cr6
        ctx.r11 = kConstantsHigh;                       // lis r11,-32256
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);        // lwz r10,2612(r11)
        PPC_STORE_U32(U32(ctx.r31) + 0, ctx.r10);       // stw r10,0(r31)
        goto done;
    }
    if (U32(ctx.r5) == rf::read_kind::kAnalogRaw) {  // cmplwi cr6,r5,3; bne cr6
        ctx.r3 = 0;                                   // li r3,0
        goto store_raw;
    }
    ctx.r11 = 0;                               // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + 0, ctx.r11);  // stw r11,0(r31)
    goto done;
store_raw:
    PPC_STORE_U32(U32(ctx.r31) + 0, ctx.r3);  // stw r3,0(r31)
done:
    guest_frames::Close(ctx, base, kReadFrame, kReadSaved);
}

// sub_821024D0, the pair read of control 1 (r3 player, r5 kind, r6 output):
// action 155, then, unless the first read stands, action 156.
PPC_FUNC_IMPL(__imp__sub_821024D0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kPairReadFrame, kPairReadSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r5;  // mr r30,r5
    ctx.r29 = ctx.r6;  // mr r29,r6
    ctx.r4 = 155;      // li r4,155
    ctx.lr = kPairReadFirstReturn;
    sub_82102350(ctx, base);  // PlayerInput::Read
    if (SecondReadWanted(ctx, base)) {
        ctx.r4 = 156;  // li r4,156
        CallRead(ctx, base, kPairReadSecondReturn);
    }
    guest_frames::Close(ctx, base, kPairReadFrame, kPairReadSaved);
}

// sub_82102488 PlayerInput::Control(r3 player, r4 control, r5 kind, r6
// output) -> r3 the control's source kind. A control above 30 reads nothing
// and gives 0; the others jump to the case at 0x82102508 + byte
// [0x82006978 + control] of the title's switch table (a table of bytes, so
// that it fits before the next title word used). A byte that names none of
// the cases below is a jump into code this translation does not have: the
// unresolved-call line, then the end.
PPC_FUNC_IMPL(__imp__sub_82102488) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kControlFrame, kControlSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3: the player
    ctx.r30 = ctx.r5;  // mr r30,r5: the kind
    ctx.r29 = ctx.r6;  // mr r29,r6: the output
    if (U32(ctx.r4) > cs::kEntries - 1) goto source_0;  // cmplwi cr6,r4,30; bgt cr6
    ctx.r11 = kConstantsHigh;                          // lis r11,-32256
    ctx.r12 = kCaseBaseHigh;                           // lis r12,-32240
    ctx.r11 = ctx.r11 + kSwitchLow;                    // addi r11,r11,27000
    ctx.r12 = ctx.r12 + kCaseBaseLow;                  // addi r12,r12,9480
    ctx.r0 = PPC_LOAD_U8(U32(ctx.r4 + ctx.r11));       // lbzx r0,r4,r11
    ctx.r12 = ctx.r12 + ctx.r0;                        // add r12,r12,r0
    ctx.ctr = ctx.r12;                                 // mtctr r12; bctr
    switch (U32(ctx.ctr)) {
        case cs::kCases[0]: goto source_0;
        case cs::kCases[1]:
            ctx.lr = kPairReadReturn;  // bl 0x821024D0
            sub_821024D0(ctx, base);
            goto source_1;
        case cs::kCases[2]: ctx.r4 = 154; ctx.r28 = 153; goto pair_1;  // li r4,154; li r28,153
        case cs::kCases[3]: ctx.r4 = 155; goto single_1;                // li r4,155
        case cs::kCases[4]: ctx.r4 = 156; goto single_1;
        case cs::kCases[5]: ctx.r4 = 153; goto single_1;
        case cs::kCases[6]: ctx.r4 = 154; goto single_1;
        case cs::kCases[7]: ctx.r4 = 159; goto single_1;
        case cs::kCases[8]: ctx.r4 = 158; goto single_1;
        case cs::kCases[9]: ctx.r4 = 160; goto single_1;
        case cs::kCases[10]: ctx.r4 = 157; goto single_1;
        case cs::kCases[11]: ctx.r4 = 152; goto single_1;
        case cs::kCases[12]: ctx.r4 = 151; goto single_1;
        case cs::kCases[13]: ctx.r4 = 163; goto single_0;
        case cs::kCases[14]: ctx.r4 = 164; goto single_0;
        case cs::kCases[15]: ctx.r4 = 161; goto single_1;
        case cs::kCases[16]: ctx.r4 = 162; goto single_1;
        case cs::kCases[17]: ctx.r4 = 165; goto single_1;
        case cs::kCases[18]: ctx.r4 = 169; ctx.r28 = 170; goto pair_0;
        case cs::kCases[19]: ctx.r4 = 168; ctx.r28 = 167; goto pair_0;
        case cs::kCases[20]: ctx.r4 = 169; goto single_0;
        case cs::kCases[21]: ctx.r4 = 170; goto single_0;
        case cs::kCases[22]: ctx.r4 = 167; goto single_0;
        case cs::kCases[23]: ctx.r4 = 168; goto single_0;
        case cs::kCases[24]: ctx.r4 = 166; goto single_1;
        case cs::kCases[25]: ctx.r4 = 173; ctx.r28 = 174; goto pair_0;
        case cs::kCases[26]: ctx.r4 = 172; ctx.r28 = 171; goto pair_0;
        case cs::kCases[27]: ctx.r4 = 173; goto single_0;
        case cs::kCases[28]: ctx.r4 = 174; goto single_0;
        case cs::kCases[29]: ctx.r4 = 171; goto single_0;
        case cs::kCases[30]: ctx.r4 = 172; goto single_0;
        default: ::guest::FailUnresolvedCall(kDispatchSite, U32(ctx.ctr));
    }
single_1:
    CallRead(ctx, base, kSingleReturn1);
    goto source_1;
single_0:
    CallRead(ctx, base, kSingleReturn0);
    goto source_0;
pair_1:
    CallRead(ctx, base, kPairFirstReturn1);
    if (SecondReadWanted(ctx, base)) {
        ctx.r4 = ctx.r28;  // mr r4,r28
        CallRead(ctx, base, kPairSecondReturn1);
    }
    goto source_1;
pair_0:
    CallRead(ctx, base, kPairFirstReturn0);
    if (SecondReadWanted(ctx, base)) {
        ctx.r4 = ctx.r28;
        CallRead(ctx, base, kPairSecondReturn0);
    }
    goto source_0;
source_1:
    ctx.r3 = 1;  // li r3,1
    goto done;
source_0:
    ctx.r3 = 0;  // li r3,0
done:
    guest_frames::Close(ctx, base, kControlFrame, kControlSaved);
}
