// Translated functions: the engine library's two pad updates that the title's
// own Input::Update calls, a logical pad's sum of its sources and a physical
// pad's read from the platform's pad calls.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// Title words the two updates read.
constexpr uint32_t kOneWord = 0x82000A30;            // the upper bound; a digital entry's value
constexpr uint32_t kLowerBoundWord = 0x82001BE0;     // the sticks' lower bound
constexpr uint32_t kThumbScaleWord = 0x82002BD4;     // a thumb to a fraction
constexpr uint32_t kNegatedThumbWord = 0x8206CBFC;   // the same, negated
constexpr uint32_t kTriggerScaleWord = 0x82002200;   // a trigger byte to a fraction
constexpr uint32_t kMotorScaleWord = 0x8200223C;     // a rumble level to a motor speed

// The platform's pad calls (their import thunks) and the rumble channel's operations.
constexpr uint32_t kGetCapabilities = 0x825DBE04;
constexpr uint32_t kGetState = 0x825DBE14;
constexpr uint32_t kSetState = 0x825DBE24;

// The pad records.
constexpr uint32_t kLogicalValues = 36;
constexpr uint32_t kFlags = 4;
constexpr uint32_t kPhysicalValues = 8;
constexpr uint32_t kChannel0 = 168;
constexpr uint32_t kChannel1 = 180;
constexpr uint32_t kCapabilities = 192;

// PhysicalPad::Read's frame: the state record, the vibration record and the
// two conversion slots.
constexpr uint32_t kReadFrame = 160;
constexpr uint32_t kState = 80;
constexpr uint32_t kVibration = 96;
constexpr uint32_t kSpeedSlot = 104;
constexpr uint32_t kConvertSlot = 112;

// One digital entry: the one word stored when the button's bit is set; the
// entry keeps the read's cleared 0 otherwise.
inline void Digital(PPCContext& ctx, uint8_t* base, uint32_t bit, uint32_t entry) {
    ctx.r11 = ctx.r10 & bit;                                   // andi. r11,r10,bit
    if (Low(ctx.r11) != 0) Stfs(base, ctx.r31 + kPhysicalValues + 4 * entry, ctx.f10);
}

// A rumble channel's speed: ClearValues::Value, times the motor factor in
// f13, fctidz, the low halfword kept at r1 + at.
inline void Speed(PPCContext& ctx, uint8_t* base, uint32_t channel, uint32_t call, uint32_t at) {
    ctx.r3 = Low(ctx.r31 + channel);                           // addi r3,r31,channel
    ctx.lr = call + 4;
    sub_825A18F8(ctx, base);                                   // bl ClearValues::Value
    ctx.f0 = Fmuls(ctx.f1, ctx.f13);                           // fmuls f0,f1,f13
    ctx.f0 = Fctidz(ctx.f0);                                   // fctidz f0,f0
    PPC_STORE_U64(ctx.r1 + kSpeedSlot, std::bit_cast<uint64_t>(ctx.f0));  // stfd f0,104(r1)
    ctx.r11 = PPC_LOAD_U16(ctx.r1 + kSpeedSlot + 6);           // lhz r11,110(r1)
    PPC_STORE_U16(ctx.r1 + at, Low(ctx.r11));                  // sth r11,at(r1)
}

}  // namespace

// LogicalPad::Update (0x82591918): r3 = the pad. Its 40 values cleared, each
// enabled source with a pad in it added in place (its block from slot 1 of
// its table), then the 40 entries limited from above by the one word and
// entries 0 to 7 from below by the lower bound word.
PPC_FUNC_IMPL(__imp__sub_82591918) {
    ctx.r12 = ctx.lr;                                          // mflr r12
    PPC_STORE_U32(ctx.r1 - 8, Low(ctx.r12));                   // stw r12,-8(r1)
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);                       // std r30,-24(r1)
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);                       // std r31,-16(r1)
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 112;                                  // stwu r1,-112(r1)
    PPC_STORE_U32(ctx.r1, caller_r1);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r11 = 0;                                               // li r11,0
    for (uint32_t i = 0; i < 160; i += 4) PPC_STORE_U32(ctx.r31 + kLogicalValues + i, Low(ctx.r11));

    for (ctx.r30 = 0; Low(ctx.r30) < 32; ctx.r30 = ctx.r30 + 8) {
        ctx.r10 = Low(ctx.r31 + ctx.r30);                      // add r10,r31,r30
        ctx.r11 = PPC_LOAD_U8(ctx.r10 + 4);                    // lbz r11,4(r10)
        if (Low(ctx.r11) == 0) continue;                       // cmplwi; beq
        ctx.r3 = PPC_LOAD_U32(ctx.r10 + 8);                    // lwz r3,8(r10)
        if (Low(ctx.r3) == 0) continue;                        // cmplwi; beq
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);                    // lwz r11,0(r3)
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4);                   // lwz r11,4(r11)
        ctx.ctr = ctx.r11;                                     // mtctr r11
        ctx.lr = 0x82591970;
        PPC_CALL_INDIRECT_FUNC(ctx.ctr);                       // bctrl
        EnterScalar(ctx);
        for (uint32_t i = 0; i < 160; i += 4) {
            ctx.f0 = Lfs(base, ctx.r3 + i);                    // lfs f0,i(r3)
            ctx.f13 = Lfs(base, ctx.r31 + kLogicalValues + i); // lfs f13,36+i(r31)
            ctx.f0 = Fadds(ctx.f0, ctx.f13);                   // fadds f0,f0,f13
            Stfs(base, ctx.r31 + kLogicalValues + i, ctx.f0);  // stfs f0,36+i(r31)
        }
    }

    ctx.r11 = kOneWord & 0xFFFF0000u;                          // lis r11,-32256
    ctx.f13 = Lfs(base, ctx.r11 + (kOneWord & 0xFFFF));        // lfs f13,2608(r11)
    ctx.f12 = Lfs(base, ctx.r11 + (kLowerBoundWord & 0xFFFF)); // lfs f12,7136(r11)
    for (uint32_t i = 0; i < 160; i += 4) {
        ctx.f0 = Lfs(base, ctx.r31 + kLogicalValues + i);
        if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;                // fcmpu cr6,f0,f13; ble: fmr f0,f13
        if (i < 32 && ctx.f0 < ctx.f12) ctx.f0 = ctx.f12;      // fcmpu cr6,f0,f12; bge: fmr f0,f12
        Stfs(base, ctx.r31 + kLogicalValues + i, ctx.f0);
    }

    ctx.r1 = ctx.r1 + 112;                                     // addi r1,r1,112
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;                                          // mtlr r12
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// PhysicalPad::Read (0x82591C18): r3 = the pad, r4 = the address of the user
// word. r3 = 1 when the pad connected in this read and the platform filled its
// capabilities, else 0.
PPC_FUNC_IMPL(__imp__sub_82591C18) {
    ctx.r12 = ctx.lr;                                          // mflr r12
    PPC_STORE_U32(ctx.r1 - 8, Low(ctx.r12));                   // stw r12,-8(r1)
    PPC_STORE_U64(ctx.r1 - 40, ctx.r28);                       // std r28,-40(r1)
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);                       // std r29,-32(r1)
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);                       // std r30,-24(r1)
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);                       // std r31,-16(r1)
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kReadFrame;                           // stwu r1,-160(r1)
    PPC_STORE_U32(ctx.r1, caller_r1);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                          // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);                  // lwz r11,4(r31)
    ctx.r28 = ctx.r11 & 1;                                     // clrlwi r28,r11,31: connected before
    ctx.r11 = 0;                                               // li r11,0
    for (uint32_t i = 0; i < 160; i += 4) PPC_STORE_U32(ctx.r31 + kPhysicalValues + i, Low(ctx.r11));

    ctx.r3 = PPC_LOAD_U32(ctx.r30 + 0);                        // lwz r3,0(r30)
    ctx.r4 = 0;                                                // li r4,0
    ctx.r5 = Low(ctx.r1 + kState);                             // addi r5,r1,80
    ctx.lr = 0x82591C6C;
    PPC_CALL_UNBUILT(0x82591C68, kGetState);                   // bl XamInputGetState
    EnterScalar(ctx);
    if (Low(ctx.r3) != 0) {                                    // cmpwi r3,0; beq
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
        ctx.r11 = ctx.r11 & ~5u;                               // rlwinm: bits 0 and 2 cleared
        if (Low(ctx.r28) != 0) ctx.r11 = ctx.r11 | 4;          // ori r11,r11,4: just gone
        PPC_STORE_U32(ctx.r31 + kFlags, Low(ctx.r11));
        ctx.r3 = 0;                                            // li r3,0
    } else {
        ctx.r29 = 0;                                           // li r29,0
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
        if (Low(ctx.r28) != 0) {
            ctx.r11 = (ctx.r11 & ~3u) | 1;                     // rlwinm; ori: still connected
            PPC_STORE_U32(ctx.r31 + kFlags, Low(ctx.r11));
        } else {
            ctx.r11 = ctx.r11 | 3;                             // ori r11,r11,3: just connected
            PPC_STORE_U32(ctx.r31 + kFlags, Low(ctx.r11));
            ctx.r3 = PPC_LOAD_U32(ctx.r30 + 0);                // lwz r3,0(r30)
            ctx.r4 = 1;                                        // li r4,1: a gamepad
            ctx.r5 = Low(ctx.r31 + kCapabilities);             // addi r5,r31,192
            ctx.lr = 0x82591CC4;
            PPC_CALL_UNBUILT(0x82591CC0, kGetCapabilities);    // bl XamInputGetCapabilities
            ctx.r29 = Low(ctx.r3) == 0 ? 1 : 0;                // cntlzw; srwi r29,r11,5
        }
        ctx.r3 = Low(ctx.r31 + kChannel0);                     // addi r3,r31,168
        ctx.lr = 0x82591CD4;
        sub_825A1900(ctx, base);                               // bl ClearValues::Tick
        ctx.r3 = Low(ctx.r31 + kChannel1);                     // addi r3,r31,180
        ctx.lr = 0x82591CDC;
        sub_825A1900(ctx, base);                               // bl ClearValues::Tick
        EnterScalar(ctx);
        ctx.r11 = kMotorScaleWord & 0xFFFF0000u;               // lis r11,-32256
        ctx.f13 = Lfs(base, ctx.r11 + (kMotorScaleWord & 0xFFFF));  // lfs f13,8764(r11)
        Speed(ctx, base, kChannel0, 0x82591CE4, kVibration);
        Speed(ctx, base, kChannel1, 0x82591CFC, kVibration + 2);
        ctx.r3 = PPC_LOAD_U32(ctx.r30 + 0);                    // lwz r3,0(r30)
        ctx.r4 = 0;                                            // li r4,0
        ctx.r5 = Low(ctx.r1 + kVibration);                     // addi r5,r1,96
        ctx.lr = 0x82591D20;
        PPC_CALL_UNBUILT(0x82591D1C, kSetState);               // bl XamInputSetState
        EnterScalar(ctx);

        // The values block from the state record.
        ctx.r11 = kThumbScaleWord & 0xFFFF0000u;               // lis r11,-32256
        ctx.f13 = Lfs(base, ctx.r11 + (kThumbScaleWord & 0xFFFF));    // lfs f13,11220(r11)
        ctx.f11 = Lfs(base, ctx.r11 + (kTriggerScaleWord & 0xFFFF));  // lfs f11,8704(r11)
        ctx.f10 = Lfs(base, ctx.r11 + (kOneWord & 0xFFFF));           // lfs f10,2608(r11)
        ctx.r9 = (kNegatedThumbWord + 0x8000u) & 0xFFFF0000u;  // lis r9,-32249
        ctx.f12 = Lfs(base, Low(ctx.r9 + static_cast<int16_t>(kNegatedThumbWord & 0xFFFF)));  // lfs f12,-13316(r9)
        const auto thumb = [&](uint32_t at) {                  // lha; extsw; std; lfd; fcfid; frsp
            ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r1 + at))));
            return WordToSingleThrough(base, ctx.r1 + kConvertSlot, ctx.r11);
        };
        const auto byte = [&](uint32_t at) {                   // lbz; std; lfd; fcfid; frsp
            ctx.r11 = PPC_LOAD_U8(ctx.r1 + at);
            return UnsignedWordToSingleThrough(base, ctx.r1 + kConvertSlot, ctx.r11);
        };
        const auto store = [&](uint32_t entry, double value) { Stfs(base, ctx.r31 + kPhysicalValues + 4 * entry, value); };
        // A left thumb axis: its value at `entry` and at `direction` and
        // `direction` + 4, its negation at the two entries after those.
        const auto left_thumb = [&](uint32_t at, uint32_t entry, uint32_t direction) {
            ctx.f9 = thumb(at);
            ctx.f0 = Fmuls(ctx.f9, ctx.f13);                   // fmuls f0,f9,f13
            store(entry, ctx.f0);
            store(direction, ctx.f0);
            store(direction + 4, ctx.f0);
            ctx.f0 = Fmuls(ctx.f9, ctx.f12);                   // fmuls f0,f9,f12
            store(direction + 1, ctx.f0);
            store(direction + 5, ctx.f0);
        };
        left_thumb(kState + 8, 0, 34);                         // x: 0, 34, 38; negated 35, 39
        left_thumb(kState + 10, 1, 32);                        // y: 1, 32, 36; negated 33, 37
        // The right thumb: entries 4 and 5.
        ctx.f9 = thumb(kState + 12);
        ctx.f0 = Fmuls(ctx.f9, ctx.f13);
        store(4, ctx.f0);
        ctx.f9 = thumb(kState + 14);
        ctx.f0 = Fmuls(ctx.f9, ctx.f13);
        store(5, ctx.f0);
        // The triggers: entries 2 and 21, 6 and 25.
        ctx.f9 = byte(kState + 6);
        ctx.f0 = Fmuls(ctx.f9, ctx.f11);
        store(2, ctx.f0);
        store(21, ctx.f0);
        ctx.f9 = byte(kState + 7);
        ctx.f0 = Fmuls(ctx.f9, ctx.f11);
        store(6, ctx.f0);
        store(25, ctx.f0);
        // The digital buttons.
        ctx.r10 = PPC_LOAD_U16(ctx.r1 + kState + 4);           // lhz r10,84(r1)
        Digital(ctx, base, 0x0001, 8);                         // d-pad up
        Digital(ctx, base, 0x0002, 9);                         // d-pad down
        Digital(ctx, base, 0x0004, 10);                        // d-pad left
        Digital(ctx, base, 0x0008, 11);                        // d-pad right
        Digital(ctx, base, 0x1000, 12);                        // A
        Digital(ctx, base, 0x2000, 13);                        // B
        Digital(ctx, base, 0x4000, 14);                        // X
        Digital(ctx, base, 0x8000, 15);                        // Y
        Digital(ctx, base, 0x0100, 20);                        // left shoulder
        Digital(ctx, base, 0x0040, 22);                        // left thumb press
        Digital(ctx, base, 0x0200, 24);                        // right shoulder
        Digital(ctx, base, 0x0080, 26);                        // right thumb press
        Digital(ctx, base, 0x0010, 28);                        // start
        Digital(ctx, base, 0x0020, 29);                        // back
        ctx.r3 = ctx.r29;                                      // mr r3,r29
    }

    ctx.r1 = ctx.r1 + kReadFrame;                              // addi r1,r1,160
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;                                          // mtlr r12
    ctx.r28 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
