// Translated functions: the progress conditions object's address
// (sub_821434E8 ProgressConditions::Instance) and the route flags that a
// local player's car sets in it (sub_8213C248 AiPath::UpdateProgressFlags,
// reached from AiDriver::Observe).
#include "guest_frames.h"
#include "qel_pch.h"

// Vehicle::Identity and ProgressConditions::Instance.
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_821434E8);

namespace {

uint32_t U32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32148: the progress conditions word 0x826C6078.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kProgressConditionsLow = 24696;

constexpr int32_t kOwner = 0;                // the path's driver record
constexpr int32_t kVehicle = 160;            // the record's car
constexpr int32_t kWord6168 = 6168;          // the car's word that holds the flags back
constexpr int32_t kSection = 4, kSlice = 6;  // u16 in the car's track position
// The four route flags: the first pair for sections 13 and 14, the second
// for sections 4 and 5.
constexpr int32_t kFlagA = 4, kFlagB = 8, kFlagC = 12, kFlagD = 16;

constexpr uint32_t kFrame = 112, kGprs = 2;  // r30, r31
constexpr uint32_t kReturnInstance = 0x8213C25Cu;
constexpr uint32_t kReturnIdentity = 0x8213C28Cu;

// One pair of flags: `second` = 0; in section `first_section` the first flag
// = 1 up to slice 9 (kept beyond); in the section after it up to slice 4 the
// second flag = 1; anywhere else the first flag = 0. r11 = the section, r10 =
// the slice (unsigned compares).
void FlagPair(PPCContext& __restrict ctx, uint8_t* base, uint32_t first_section, int32_t first, int32_t second) {
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r30 + second, U32(ctx.r9));
    if (U32(ctx.r11) == first_section) {
        if (U32(ctx.r10) <= 9) {
            ctx.r9 = 1;
            PPC_STORE_U32(ctx.r30 + first, U32(ctx.r9));
        }
    } else if (U32(ctx.r11) == first_section + 1 && U32(ctx.r10) <= 4) {
        ctx.r9 = 1;
        PPC_STORE_U32(ctx.r30 + second, U32(ctx.r9));
    } else {
        PPC_STORE_U32(ctx.r30 + first, U32(ctx.r9));
    }
}

}  // namespace

// sub_821434E8 ProgressConditions::Instance(): r3 = the word at 0x826C6078.
// lis r11,-32148; lwz r3,24696(r11); blr.
PPC_FUNC_IMPL(__imp__sub_821434E8) {
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kProgressConditionsLow);
}

// sub_8213C248 AiPath::UpdateProgressFlags(r3 path): the owner is the word at
// path + 0; nothing while there is no progress conditions object, the owner
// has no car or the car's word +6168 is not 0. r3 = the owner's vehicle word
// when nothing is written, else the car's track position record.
PPC_FUNC_IMPL(__imp__sub_8213C248) {
    guest_frames::Open(ctx, base, kFrame, kGprs);
    ctx.r31 = ctx.r3;
    ctx.lr = kReturnInstance;
    sub_821434E8(ctx, base);  // ProgressConditions::Instance
    ctx.r30 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kVehicle);
    if (U32(ctx.r30) == 0 || U32(ctx.r3) == 0) {
        guest_frames::Close(ctx, base, kFrame, kGprs);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kWord6168);
    if (U32(ctx.r11) != 0) {
        guest_frames::Close(ctx, base, kFrame, kGprs);
        return;
    }
    ctx.lr = kReturnIdentity;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r11 = PPC_LOAD_U16(ctx.r3 + kSection);
    ctx.r10 = PPC_LOAD_U16(ctx.r3 + kSlice);
    FlagPair(ctx, base, 13, kFlagA, kFlagB);
    FlagPair(ctx, base, 4, kFlagC, kFlagD);
    guest_frames::Close(ctx, base, kFrame, kGprs);
}
