// Translated functions: the model part's construction and reset, its two name
// setters, the name match (lengths equal, 'a'..'z' folded to upper case, a
// '*' on either side matching the other's character), the binding by part
// name through the engine model's node table and by bone name through its
// posed skeleton, and the lookup of a name among a resource package's named
// entries.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"

namespace mp = model_part;
namespace fn = model_part::fn;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lwz of a title word through the constants' page in r11.
uint32_t KWord(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = Lis(word);
    return PPC_LOAD_U32(Join(ctx.r11, Low(word)));
}

// The identity at `m` from immediates: li r11,0; lis r10,16256; sixteen stw.
void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t m) {
    ctx.r11 = 0;
    ctx.r10 = 0x3F800000u;
    for (uint32_t e = 0; e < 16; ++e) PPC_STORE_U32(m + 4 * e, Low32(e % 5 == 0 ? ctx.r10 : ctx.r11));
}

// Both binds' first step on the part at r31: +228 = -1, +0, +4, +8 = 0, the
// bind matrix the identity.
void Unbind(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0xFFFFFFFFu;                                    // li r11,-1
    PPC_STORE_U32(Low32(ctx.r31) + mp::kPartIndex, Low32(ctx.r11));
    ctx.r10 = 0;                                              // li r10,0
    PPC_STORE_U32(Low32(ctx.r31) + mp::kSkeleton, Low32(ctx.r10));
    PPC_STORE_U32(Low32(ctx.r31) + mp::kModel, Low32(ctx.r10));
    PPC_STORE_U32(Low32(ctx.r31) + mp::kPartRecord, Low32(ctx.r10));
    StoreIdentity(ctx, base, Low32(ctx.r31) + mp::kBindMatrix);
}

// r3 := NameMatches(r3, r4).
void Matches(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    Call(ctx, base, &sub_820CE800, return_address);
}

// BindToNode's frame: r31 the part, r30 the model, r29 the node index, r28
// the node, r27 the part record.
constexpr uint32_t kBindFrame = 128;
constexpr unsigned kBindSaved = 5;
constexpr uint32_t kBindAfterMatch = fn::kBindToNode + 0x8C;

// BindToNodeWithMatrix's frame: r31 the part, r30 the model, r29 the
// skeleton, r28 the bone count, r27 the bone index; the turn R at +80, the
// product at +144.
constexpr uint32_t kBoneFrame = 288;
constexpr unsigned kBoneSaved = 5;
constexpr uint32_t kTurn = 80, kProduct = 144;
static_assert(kProduct + 64 <= kBoneFrame - 8 - 8 * kBoneSaved);
namespace bone_calls {
inline constexpr uint32_t kRotate = fn::kBindToNodeWithMatrix + 0x6C;
inline constexpr uint32_t kBuild = fn::kBindToNodeWithMatrix + 0x78;
inline constexpr uint32_t kPose = fn::kBindToNodeWithMatrix + 0x80;
inline constexpr uint32_t kUpdate = fn::kBindToNodeWithMatrix + 0x88;
inline constexpr uint32_t kCount = fn::kBindToNodeWithMatrix + 0x90;
inline constexpr uint32_t kMatch = fn::kBindToNodeWithMatrix + 0xBC;
inline constexpr uint32_t kCopyBone = fn::kBindToNodeWithMatrix + 0xF0;
inline constexpr uint32_t kMultiply = fn::kBindToNodeWithMatrix + 0x128;
inline constexpr uint32_t kCopyBack = fn::kBindToNodeWithMatrix + 0x134;
inline constexpr uint32_t kInverse = fn::kBindToNodeWithMatrix + 0x164;
}  // namespace bone_calls

// FindNamedEntry's frame: r31 the package, r30 the name, r29 the count, r28 i.
constexpr uint32_t kFindFrame = 128;
constexpr unsigned kFindSaved = 4;
constexpr uint32_t kFindAfterCount = fn::kFindNamedEntry + 0x20;
constexpr uint32_t kFindAfterName = fn::kFindNamedEntry + 0x3C;
constexpr uint32_t kFindAfterMatch = fn::kFindNamedEntry + 0x48;

}  // namespace

// sub_820CE800 ModelPart::NameMatches(r3 a, r4 b) -> r3: 0 when the lengths
// differ; 1 when both are empty; else position by position, each character
// in 'a'..'z' taken 32 lower, a '*' on either side matching, the first
// unequal position 0, the end 1.
PPC_FUNC_IMPL(__imp__sub_820CE800) {
    ctx.r11 = Low32(ctx.r3);  // mr r11,r3
    do {
        ctx.r10 = PPC_LOAD_U8(Low32(ctx.r11));  // lbz r10,0(r11)
        ctx.r11 = Low32(ctx.r11) + 1;           // addi r11,r11,1
    } while (Low32(ctx.r10) != 0);              // cmplwi r10,0; bne
    ctx.r9 = Low32(ctx.r11) - Low32(ctx.r3) - 1;  // subf r9,r3,r11; addi r9,r9,-1: len(a)
    ctx.r11 = Low32(ctx.r4);
    do {
        ctx.r10 = PPC_LOAD_U8(Low32(ctx.r11));
        ctx.r11 = Low32(ctx.r11) + 1;
    } while (Low32(ctx.r10) != 0);
    ctx.r8 = Low32(ctx.r11) - Low32(ctx.r4) - 1;  // len(b)
    if (Low32(ctx.r9) != Low32(ctx.r8)) {         // cmpw r9,r8; beq
        ctx.r3 = 0;
        return;
    }
    if (Low32(ctx.r9) == 0) {  // cmpwi r9,0; bne
        ctx.r3 = 1;
        return;
    }
    ctx.r7 = 0;  // li r7,0
    do {
        ctx.r11 = PPC_LOAD_U8(Low32(ctx.r3) + Low32(ctx.r7));  // lbzx r11,r3,r7
        ctx.r10 = PPC_LOAD_U8(Low32(ctx.r4) + Low32(ctx.r7));  // lbzx r10,r4,r7
        ctx.r6 = Low32(ctx.r11) - 'a';                          // addi r6,r11,-97
        if (Low32(ctx.r6) <= 'z' - 'a') ctx.r11 = Low32(ctx.r11) - 32;  // cmplwi r6,25; bgt; addi r11,r11,-32
        ctx.r6 = Low32(ctx.r10) - 'a';
        if (Low32(ctx.r6) <= 'z' - 'a') ctx.r10 = Low32(ctx.r10) - 32;
        if (Low32(ctx.r11) != '*' && Low32(ctx.r10) != '*' &&  // cmpwi r11,42; beq; cmpwi r10,42; beq
            Low32(ctx.r11) != Low32(ctx.r10)) {                 // cmpw r11,r10; beq
            ctx.r3 = 0;
            return;
        }
        ctx.r7 = Low32(ctx.r7) + 1;             // addi r7,r7,1
    } while (Low32(ctx.r7) < Low32(ctx.r9));    // cmplw r7,r9; blt
    ctx.r3 = 1;
}

// sub_820CE8D8 ModelPart::SetName2(r3 part, r4 name): the name and its
// terminator copied byte by byte to the bone name at +160. Without a bound:
// the callers' names are title constants that fit the 32 bytes.
PPC_FUNC_IMPL(__imp__sub_820CE8D8) {
    ctx.r11 = Low32(ctx.r3) + mp::kBoneName;  // addi r11,r3,160
    do {
        ctx.r10 = PPC_LOAD_U8(Low32(ctx.r4));     // lbz r10,0(r4)
        PPC_STORE_U8(Low32(ctx.r11), ctx.r10);    // stb r10,0(r11)
        ctx.r4 = Low32(ctx.r4) + 1;
        ctx.r11 = Low32(ctx.r11) + 1;
    } while (Low32(ctx.r10) != 0);  // cmplwi r10,0; bne
}

// sub_820CE900 ModelPart::SetName(r3 part, r4 name): the same into the part
// name at +192.
PPC_FUNC_IMPL(__imp__sub_820CE900) {
    ctx.r11 = Low32(ctx.r3) + mp::kPartName;  // addi r11,r3,192
    do {
        ctx.r10 = PPC_LOAD_U8(Low32(ctx.r4));
        PPC_STORE_U8(Low32(ctx.r11), ctx.r10);
        ctx.r4 = Low32(ctx.r4) + 1;
        ctx.r11 = Low32(ctx.r11) + 1;
    } while (Low32(ctx.r10) != 0);
}

// sub_820CEA08 ModelPart::Reset(r3 part): +0, +4, +8 = 0; both matrices the
// identity from immediates; the position (K34, K34, K34, K30) copied as
// stored; both names emptied; +224 = +228 = -1. +12 and +232..+239 keep
// their words.
PPC_FUNC_IMPL(__imp__sub_820CEA08) {
    ctx.r10 = 0;  // li r10,0
    PPC_STORE_U32(Low32(ctx.r3) + mp::kSkeleton, Low32(ctx.r10));
    PPC_STORE_U32(Low32(ctx.r3) + mp::kModel, Low32(ctx.r10));
    PPC_STORE_U32(Low32(ctx.r3) + mp::kPartRecord, Low32(ctx.r10));
    StoreIdentity(ctx, base, Low32(ctx.r3) + mp::kBindMatrix);
    StoreIdentity(ctx, base, Low32(ctx.r3) + mp::kInverseBind);
    ctx.r9 = KWord(ctx, base, mp::k::kZero);  // lwz r9,K34(r11)
    ctx.r8 = KWord(ctx, base, mp::k::kOne);   // lwz r8,K30(r11)
    PPC_STORE_U32(Low32(ctx.r3) + mp::kPosition + 0, Low32(ctx.r9));
    PPC_STORE_U32(Low32(ctx.r3) + mp::kPosition + 4, Low32(ctx.r9));
    PPC_STORE_U32(Low32(ctx.r3) + mp::kPosition + 8, Low32(ctx.r9));
    PPC_STORE_U32(Low32(ctx.r3) + mp::kPosition + 12, Low32(ctx.r8));
    ctx.r10 = 0;
    PPC_STORE_U8(Low32(ctx.r3) + mp::kBoneName, ctx.r10);  // stb r10,160(r3)
    PPC_STORE_U8(Low32(ctx.r3) + mp::kPartName, ctx.r10);  // stb r10,192(r3)
    ctx.r10 = 0xFFFFFFFFu;                                  // li r10,-1
    PPC_STORE_U32(Low32(ctx.r3) + mp::kBoneIndex, Low32(ctx.r10));
    PPC_STORE_U32(Low32(ctx.r3) + mp::kPartIndex, Low32(ctx.r10));
}

// sub_820D0270 ModelPart::ModelPart(r3 part) -> r3 part: K30's word into the
// fourth word of each of the nine rows from +16 to +159, then Reset.
PPC_FUNC_IMPL(__imp__sub_820D0270) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = Low32(ctx.r3);                 // mr r31,r3
    ctx.r10 = KWord(ctx, base, mp::k::kOne);  // lwz r10,K30(r11)
    for (uint32_t row = mp::kBindMatrix; row < mp::kBoneName; row += mp::kRowSize)
        PPC_STORE_U32(Low32(ctx.r31) + row + 12, Low32(ctx.r10));  // stw r10,row+12(r31)
    Call(ctx, base, &sub_820CEA08, fn::kConstruct + 0x40);          // ModelPart::Reset
    ctx.r3 = Low32(ctx.r31);
    guest_frames::Close(ctx, base, 96, 1);
}

// sub_820CEB30 ModelPart::BindToNode(r3 part, r4 model) -> r3: the part
// unbound (+228 = -1; +0, +4, +8 = 0; the bind matrix the identity); when
// the model has nodes (+408 above 0, signed), the first node in table order
// whose part index (node +40) is not -1 and whose part record (part table +
// index x 544) is named like the part (+192) binds it: +4 the model, +8 the
// part record, +228 the index, r3 = 1. No match: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_820CEB30) {
    guest_frames::Open(ctx, base, kBindFrame, kBindSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    Unbind(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + mp::model::kNodeCount);  // lwz r11,408(r30)
    ctx.r3 = 0;
    if (static_cast<int32_t>(Low32(ctx.r11)) > 0) {  // cmpwi r11,0; ble
        ctx.r29 = 0;                                   // li r29,0
        for (;;) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + mp::model::kNodes);  // lwz r11,36(r30)
            ctx.r28 = Low32(ctx.r11) + Low32(ctx.r29) * mp::model::kNodeSize;  // mulli r10,r29,192; add r28
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + mp::model::kNodePartIndex);  // lwz r10,40(r28)
            if (Low32(ctx.r10) != 0xFFFFFFFFu) {  // cmpwi r10,-1; beq
                ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + mp::model::kParts);  // lwz r11,40(r30)
                ctx.r27 = Low32(ctx.r11) + Low32(ctx.r10) * mp::model::kPartRecordSize;  // mulli; add r27
                ctx.r3 = Low32(ctx.r27);
                ctx.r4 = Low32(ctx.r31) + mp::kPartName;  // addi r4,r31,192
                Matches(ctx, base, kBindAfterMatch);
                if (Low32(ctx.r3) != 0) {  // cmpwi r3,0; beq
                    PPC_STORE_U32(Low32(ctx.r31) + mp::kModel, Low32(ctx.r30));
                    PPC_STORE_U32(Low32(ctx.r31) + mp::kPartRecord, Low32(ctx.r27));
                    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + mp::model::kNodePartIndex);
                    PPC_STORE_U32(Low32(ctx.r31) + mp::kPartIndex, Low32(ctx.r10));
                    ctx.r3 = 1;
                    break;
                }
            }
            ctx.r29 = Low32(ctx.r29) + 1;                                     // addi r29,r29,1
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + mp::model::kNodeCount);  // lwz r11,408(r30)
            if (static_cast<int32_t>(Low32(ctx.r29)) >= static_cast<int32_t>(Low32(ctx.r11))) {  // cmpw; blt
                ctx.r3 = 0;
                break;
            }
        }
    }
    guest_frames::Close(ctx, base, kBindFrame, kBindSaved);
}

// sub_820D02D0 ModelPart::BindToNodeWithMatrix(r3 part, r4 model) -> r3: the
// part unbound as BindToNode does; a model with no nodes (+408 = 0) gives 0
// without touching the skeleton. Else R = the identity turned about y by
// the angle K(2A50); the skeleton (model + 112) posed (BuildNodeMatrices,
// PoseBones, UpdateMatrices); of its NodeCount bones the first named like
// the part's bone name (+160) binds it: +4 the model, +0 the skeleton; the
// bind matrix bone i's matrix with its translation x, y, z times K(1FBC),
// times R (into the frame, copied back); the position its row 3; the inverse
// bind matrix its inverse; +224 = i; r3 = 1. No bone matched: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_820D02D0) {
    using namespace bone_calls;
    guest_frames::Open(ctx, base, kBoneFrame, kBoneSaved);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    Unbind(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + mp::model::kNodeCount);  // lwz r11,408(r30)
    if (Low32(ctx.r11) == 0) {                                       // cmpwi r11,0; bne
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kBoneFrame, kBoneSaved);
        return;
    }
    StoreIdentity(ctx, base, Low32(ctx.r1) + kTurn);
    ctx.r11 = Lis(mp::k::kBindAngle);
    ctx.r5 = Join(ctx.r11, Low(mp::k::kBindAngle));  // addi r5,r11,K(2A50)
    ctx.r4 = Low32(ctx.r1) + kTurn;                 // addi r4,r1,80
    ctx.r3 = Low32(ctx.r1) + kTurn;                 // addi r3,r1,80
    Call(ctx, base, &sub_820A67F8, kRotate);        // Matrix::RotateY
    ctx.r29 = Low32(ctx.r30) + mp::model::kSkeleton;  // addi r29,r30,112
    ctx.r3 = Low32(ctx.r29);
    Call(ctx, base, &sub_82599AF0, kBuild);  // Skeleton::BuildNodeMatrices
    ctx.r3 = Low32(ctx.r29);
    Call(ctx, base, &sub_82599C58, kPose);  // Skeleton::PoseBones
    ctx.r3 = Low32(ctx.r29);
    Call(ctx, base, &sub_825998A0, kUpdate);  // Skeleton::UpdateMatrices
    ctx.r3 = Low32(ctx.r29);
    Call(ctx, base, &sub_82599880, kCount);  // Skeleton::NodeCount
    ctx.r28 = Low32(ctx.r3);                 // mr r28,r3
    ctx.r3 = 0;
    if (static_cast<int32_t>(Low32(ctx.r28)) >= 1) {  // cmpwi r28,1; blt
        ctx.r27 = 0;                                    // li r27,0
        for (;;) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29) + mp::skeleton::kBones);  // lwz r11,84(r29)
            ctx.r3 = Low32(ctx.r11) + Low32(ctx.r27) * mp::skeleton::kBoneSize;  // mulli; add r3
            ctx.r4 = Low32(ctx.r31) + mp::kBoneName;                            // addi r4,r31,160
            Matches(ctx, base, kMatch);
            if (Low32(ctx.r3) != 0) break;  // cmpwi r3,0; bne
            ctx.r27 = Low32(ctx.r27) + 1;
            if (static_cast<int32_t>(Low32(ctx.r27)) >= static_cast<int32_t>(Low32(ctx.r28))) break;  // cmpw; blt
        }
        if (Low32(ctx.r3) != 0) {
            PPC_STORE_U32(Low32(ctx.r31) + mp::kModel, Low32(ctx.r30));     // stw r30,4(r31)
            PPC_STORE_U32(Low32(ctx.r31) + mp::kSkeleton, Low32(ctx.r29));  // stw r29,0(r31)
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29) + mp::skeleton::kBoneMatrices);  // lwz r11,148(r29)
            ctx.r4 = Low32(ctx.r11) + (Low32(ctx.r27) << 6);                      // rlwinm r10,r27,6; add r4
            ctx.r3 = Low32(ctx.r31) + mp::kBindMatrix;                                  // addi r3,r31,16
            Call(ctx, base, &sub_820A0AC0, kCopyBone);                            // Matrix::Copy
            EnterScalar(ctx);
            ctx.r11 = Lis(mp::k::kBindScale);
            ctx.f0 = Lfs(base, Join(ctx.r11, Low(mp::k::kBindScale)));  // lfs f0,K(1FBC)(r11)
            for (uint32_t c = 0; c < 12; c += 4) {
                const uint32_t at = Low32(ctx.r31) + mp::kBindMatrix + 3 * mp::kRowSize + c;
                ctx.f13 = Lfs(base, at);               // lfs f13,64+c(r31)
                ctx.f13 = Fmuls(ctx.f13, ctx.f0);      // fmuls f13,f13,f0
                Stfs(base, at, ctx.f13);               // stfs f13,64+c(r31)
            }
            ctx.r5 = Low32(ctx.r1) + kTurn;        // addi r5,r1,80
            ctx.r4 = Low32(ctx.r31) + mp::kBindMatrix;   // addi r4,r31,16
            ctx.r3 = Low32(ctx.r1) + kProduct;     // addi r3,r1,144
            Call(ctx, base, &sub_8209BD50, kMultiply);  // Matrix::Multiply
            ctx.r4 = Low32(ctx.r1) + kProduct;
            ctx.r3 = Low32(ctx.r31) + mp::kBindMatrix;
            Call(ctx, base, &sub_820A0AC0, kCopyBack);  // Matrix::Copy
            guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + mp::kPosition,
                                    Low32(ctx.r31) + mp::kBindMatrix + 3 * mp::kRowSize);
            ctx.r4 = Low32(ctx.r31) + mp::kBindMatrix;         // addi r4,r31,16
            ctx.r3 = Low32(ctx.r31) + mp::kInverseBind;  // addi r3,r31,80
            Call(ctx, base, &sub_820A9988, kInverse);    // Matrix::Inverse
            PPC_STORE_U32(Low32(ctx.r31) + mp::kBoneIndex, Low32(ctx.r27));  // stw r27,224(r31)
            ctx.r3 = 1;
        }
    }
    guest_frames::Close(ctx, base, kBoneFrame, kBoneSaved);
}

// sub_820D09B8 ModelDraw::FindNamedEntry(r3 package, r4 name) -> r3: of the
// package's named entries (their count through sub_82596F20, entry i's name
// through sub_82596F40) the index of the first named like `name`, else -1.
PPC_FUNC_IMPL(__imp__sub_820D09B8) {
    guest_frames::Open(ctx, base, kFindFrame, kFindSaved);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    Call(ctx, base, &sub_82596F20, kFindAfterCount);  // the named entries' count
    ctx.r29 = Low32(ctx.r3);
    ctx.r28 = 0;
    ctx.r3 = 0xFFFFFFFFu;
    while (static_cast<int32_t>(Low32(ctx.r28)) < static_cast<int32_t>(Low32(ctx.r29))) {  // cmpw r28,r29; bge
        ctx.r4 = Low32(ctx.r28);
        ctx.r3 = Low32(ctx.r31);
        Call(ctx, base, &sub_82596F40, kFindAfterName);  // entry i's name
        ctx.r4 = Low32(ctx.r30);
        Matches(ctx, base, kFindAfterMatch);
        if (Low32(ctx.r3) != 0) {  // cmpwi r3,0; beq
            ctx.r3 = Low32(ctx.r28);
            break;
        }
        ctx.r28 = Low32(ctx.r28) + 1;
        ctx.r3 = 0xFFFFFFFFu;  // li r3,-1
    }
    guest_frames::Close(ctx, base, kFindFrame, kFindSaved);
}
