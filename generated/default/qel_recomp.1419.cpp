// Translated functions: the progress condition dispatcher. Evaluate reads a
// condition record's id and runs its evaluator (or its own short test for
// ids 29, 58, 61, 64 and 66) with the record and the tier key; the answer is
// 1 when the value equals the record's expected value. Id 0 and ids above 67
// hold and id 67 fails without a comparison. The day case (id 1) is a
// function of its own that the case table reaches.
#include <array>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace cd = progress_conditions::conditions;

namespace {

// Evaluate and the day case: r31 the record.
inline constexpr uint32_t kFrame = 96, kSaved = 1;

// The evaluator of each id, none where the dispatcher answers itself.
const std::array<PPCFunc*, cd::kLastId + 1> kEvaluators = [] {
    std::array<PPCFunc*, cd::kLastId + 1> t{};
    t[2] = sub_821404D8;
    t[3] = sub_8213FE00;
    t[4] = sub_82140568;
    t[5] = sub_82140608;
    t[6] = sub_82140718;
    t[7] = sub_82140788;
    t[8] = sub_821407F8;
    t[9] = sub_82140868;
    t[10] = sub_821406A8;
    t[11] = sub_82140938;
    t[12] = sub_82140980;
    t[13] = sub_8213FE98;
    t[14] = sub_8213FF38;
    t[15] = sub_821409C8;
    t[16] = sub_82140A48;
    t[17] = sub_8213FFC8;
    t[18] = sub_82140048;
    t[19] = sub_82140AC8;
    t[20] = sub_82140B80;
    t[21] = sub_82140C70;
    t[22] = sub_82140D18;
    t[23] = sub_821400C8;
    t[24] = sub_82140188;
    t[25] = sub_82140DB8;
    t[26] = sub_82140208;
    t[27] = sub_82140E58;
    t[28] = sub_82140EC8;
    t[30] = sub_82140F38;
    t[31] = sub_82141060;
    t[32] = sub_82141158;
    t[33] = sub_82141248;
    t[34] = sub_821412E8;
    t[35] = sub_821413A8;
    t[36] = sub_82141468;
    t[37] = sub_82141528;
    t[38] = sub_821415F0;
    t[39] = sub_82140FA8;
    t[40] = sub_82141668;
    t[41] = sub_82141738;
    t[42] = sub_82141858;
    t[43] = sub_82141990;
    t[44] = sub_82141A60;
    t[45] = sub_82141B30;
    t[46] = sub_82141BD0;
    t[47] = sub_82141C70;
    t[48] = sub_82141D10;
    t[49] = sub_82141E10;
    t[50] = sub_82141F08;
    t[51] = sub_82141FC8;
    t[52] = sub_82142070;
    t[53] = sub_82142110;
    t[54] = sub_821421D8;
    t[55] = sub_82142280;
    t[56] = sub_82142328;
    t[57] = sub_821423C0;
    t[59] = sub_82142558;
    t[60] = sub_82142648;
    t[62] = sub_82140FF0;
    t[63] = sub_821426D8;
    t[65] = sub_82140290;
    return t;
}();

// lha r10,0(r31); extsw; cmpw cr6,r3,r10: 1 when the value in r3 is the
// record's expected value.
void CompareExpected(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::condition::kExpected)));  // lha r10,0(r31)
    ctx.r3 = U32(ctx.r3) == U32(ctx.r10) ? 1 : 0;                             // cmpw cr6,r3,r10; li r3,1/0
}

// li r3,0; bl SaveData::Of: r3 save slot 0's block.
void SaveSlot0(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, sub_82105620, site);                                      // bl SaveData::Of
}

}  // namespace

// sub_82142820 ProgressConditions::Evaluate(r3 condition record, r4 tier key
// pointer): 1 when the evaluator of the record's id gives its expected
// value, else 0.
PPC_FUNC_IMPL(__imp__sub_82142820) {
    constexpr uint32_t kSelf = pc::fn::kEvaluate;
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3 + pc::condition::kId));                 // lhz r11,2(r3)
    if (U32(ctx.r11) > cd::kLastId) {                                         // cmplwi cr6,r11,67; bgt cr6
        ctx.r3 = 1;                                                           // li r3,1; blr
        return;
    }
    if (U32(ctx.r11) == cd::kAlways) {                                        // case 0: li r3,1; blr
        ctx.r3 = 1;
        return;
    }
    if (U32(ctx.r11) == cd::kNever) {                                         // case 67: li r3,0; blr
        ctx.r3 = 0;
        return;
    }
    if (U32(ctx.r11) == cd::kDay) {                                           // case 1: b EvaluateDayCase
        sub_82142868(ctx, base);
        return;
    }
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    switch (U32(ctx.r11)) {                                                   // the case table
        case cd::kSelection2IsSix:
            ctx.r11 = Lis(pc::kInstance);                                     // lis r11,-32148
            ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(pc::kInstance)));        // lwz r11,24696(r11)
            ctx.r3 = 0;                                                       // li r3,0
            if (U32(ctx.r11) != 0)                                            // cmplwi cr6,r11,0; beq cr6
                ctx.r3 = PPC_LOAD_U16(U32(ctx.r11 + pc::sums::kSelection2)) == cd::kSixthSelection ? 1 : 0;
            break;
        case cd::kExpectedItself:
            SaveSlot0(ctx, base, kSelf + 0x98);
            ctx.r3 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::condition::kExpected)));  // lha r3,0(r31)
            break;
        case cd::kOne:
            ctx.r3 = 1;                                                       // li r3,1
            break;
        case cd::kSaveFlag:
            SaveSlot0(ctx, base, kSelf + 0xC0);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cd::kSaveFlagWord));          // lwz r11,109840(r3)
            ctx.r3 = Rlwinm(ctx.r11, 27, 31, 31);                             // rlwinm r3,r11,27,31,31
            break;
        case cd::kSlotByte:
            SaveSlot0(ctx, base, kSelf + 0xE0);
            ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3 + cd::kSlotByteOffset)));  // lbz; extsb
            ctx.r3 = S32(ctx.r11) <= 0 ? 1 : 0;                               // cmpwi cr6,r11,0; bgt cr6
            break;
        default:
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31 (r4 unchanged)
            Call(ctx, base, kEvaluators[U32(ctx.r11)], kSelf + 0x100);        // bctrl
            break;
    }
    CompareExpected(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82142868 ProgressConditions::EvaluateDayCase(r3 condition record, r4
// tier key pointer): DayAtLeast compared with the expected value.
PPC_FUNC_IMPL(__imp__sub_82142868) {
    constexpr uint32_t kSelf = 0x82142868u;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, sub_82140458, kSelf + 0x14);                              // bl DayAtLeast
    CompareExpected(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
