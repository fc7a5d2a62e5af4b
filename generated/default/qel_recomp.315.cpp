// Translated functions: the end of the collision source file, which serves
// the vehicles and the race cameras: the car input step, the vehicle's
// response record, the body refresh, a camera curve row, a matrix from four
// rows and TimesThreePlus.
#include "qel_pch.h"

#include "ppc_double_ops.h"

using namespace ppc_ops;

namespace {

// The title constants these functions read.
constexpr uint32_t kU = 0x82000A30;      // one
constexpr uint32_t kZ = 0x82000A34;      // zero
constexpr uint32_t kStep = 0x82601838;   // the physics step time s
constexpr uint32_t kK1E8C = 0x82001E8C;
constexpr uint32_t kK21F8 = 0x820021F8;  // digital handbrake rate
constexpr uint32_t kK2204 = 0x82002204;  // byte scale
constexpr uint32_t kK27A8 = 0x820027A8;
constexpr uint32_t kK2BC0 = 0x82002BC0;
constexpr uint32_t kK2BD4 = 0x82002BD4;  // one over 32767
constexpr uint32_t kCurveRows = 0x82600EE8;

// extsh/extsb, std to the frame word at r1 + 80, lfd, fcfid: a signed
// integer in r11 becomes a double in f0, through the guest stack.
inline void IntToDouble(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U64(ctx.r1 + 80, ctx.r11);
    ctx.f0 = Fcfid(Word(PPC_LOAD_U64(ctx.r1 + 80)));
}

}  // namespace

// sub_820BFBB8 Matrix::SetRows3(r3 matrix, r4 a, r5 b, r6 c, r7 d): the four
// words of a, then of b, c and d, each loaded and stored one at a time to
// matrix +0, +16, +32 and +48.
PPC_FUNC_IMPL(__imp__sub_820BFBB8) {
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned word = 0; word < 16; word += 4) {
            ctx.r11 = PPC_LOAD_U32(ctx.gpr(4 + row) + word);
            PPC_STORE_U32(ctx.r3 + 16 * row + word, ctx.r11);
        }
    }
}

// sub_820BFC48 Vehicle::InitResponse(r3 record = vehicle + 6160, r4 vehicle)
// in a 1168-byte frame: the record's scalars in their store order, then a
// curve pair built at r1 + 80 from the vehicle's +4644 and evaluated at 0,
// whose float +1048 becomes the record's +104. +16 to +71 are not written.
PPC_FUNC_IMPL(__imp__sub_820BFC48) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 1168;
    PPC_STORE_U32(ctx.r1, caller_r1);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.f0 = Lfs(base, kZ);
    ctx.r11 = 0;
    ctx.f13 = Lfs(base, kK1E8C);
    ctx.r10 = 0xFFFFFFFFFFFFFFFFull;
    ctx.f12 = Lfs(base, kU);
    Stfs(base, ctx.r31 + 76, ctx.f0);
    Stfs(base, ctx.r31 + 0, ctx.f0);
    PPC_STORE_U32(ctx.r31 + 72, ctx.r11);
    Stfs(base, ctx.r31 + 84, ctx.f0);
    PPC_STORE_U32(ctx.r31 + 80, ctx.r11);
    Stfs(base, ctx.r31 + 88, ctx.f0);
    PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
    Stfs(base, ctx.r31 + 92, ctx.f13);
    PPC_STORE_U32(ctx.r31 + 12, ctx.r11);
    Stfs(base, ctx.r31 + 96, ctx.f13);
    PPC_STORE_U16(ctx.r31 + 4, ctx.r10);
    PPC_STORE_U16(ctx.r31 + 6, ctx.r10);
    Stfs(base, ctx.r31 + 100, ctx.f12);
    ctx.r4 = ctx.r30 + 4644;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BFCB4;
    sub_820CE7D8(ctx, base);  // CurvePair::SetUpperLimit
    ctx.r4 = 0;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BFCC0;
    sub_820CE1D8(ctx, base);  // CurvePair::Evaluate
    ctx.f0 = Lfs(base, ctx.r1 + 80 + 1048);
    Stfs(base, ctx.r31 + 104, ctx.f0);
    ctx.r1 = ctx.r1 + 1168;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820BFCE8 CurveTable::LoadRow(r3 record, r4 row, r5 value): for each of
// the 90 entries first record + 360 + 4i = Z, then record + 4i = the word of
// row r4 of the table at 0x82600EE8 (360 bytes a row); record + 720 = r5.
PPC_FUNC_IMPL(__imp__sub_820BFCE8) {
    EnterScalar(ctx);
    ctx.r11 = static_cast<uint32_t>(ctx.r4) * 360u;
    ctx.r10 = kCurveRows;
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + ctx.r10);
    ctx.f0 = Lfs(base, kZ);
    ctx.r9 = ctx.r3;
    ctx.ctr = 90;
    do {
        Stfs(base, ctx.r9 + 360, ctx.f0);
        ctx.r8 = PPC_LOAD_U32(ctx.r11);
        PPC_STORE_U32(ctx.r9, ctx.r8);
        ctx.r11 = static_cast<uint32_t>(ctx.r11 + 4);
        ctx.r9 = static_cast<uint32_t>(ctx.r9 + 4);
    } while (--ctx.ctr != 0);
    PPC_STORE_U32(ctx.r3 + 720, ctx.r5);
}

// sub_820BFD30 Vehicle::CorrectSteering(r3 vehicle, r4 CarInput): steering by
// the input's mode, brake, throttle, handbrake, reverse, the request bits and
// the boost toggle, each group reading the input word anew. r31 vehicle, r30
// input, f31 the step time s; integers reach the FPU through r1 + 80.
PPC_FUNC_IMPL(__imp__sub_820BFD30) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_F64(ctx.r1 - 40, ctx.f31);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 144;
    PPC_STORE_U32(ctx.r1, caller_r1);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.f31 = Lfs(base, kStep);

    // 1. Steering, by the mode byte.
    ctx.r29 = PPC_LOAD_U8(ctx.r30 + 17);
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r29), 2);
    if (!ctx.cr6.gt) {
        if (!ctx.cr6.eq) {
            // Modes 0 and 1: the coefficient g from the steering byte.
            ctx.r11 = static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(ctx.r30 + 16)));
            ctx.r11 = ctx.r11 + 10;
            IntToDouble(ctx, base);
            ctx.f0 = Frsp(ctx.f0);
            ctx.f13 = Lfs(base, kK2204);
            ctx.f12 = Lfs(base, kU);
            ctx.f0 = Fnmsubs(ctx.f0, ctx.f13, ctx.f12);  // fnmsubs
            ctx.f11 = Lfs(base, kK27A8);
            ctx.f10 = Lfs(base, kK2BC0);
            ctx.f3 = Fmadds(ctx.f0, ctx.f11, ctx.f10);
            ctx.r11 = PPC_LOAD_U32(ctx.r30);
            const bool digital = ctx.r29 == 0 && (ctx.r11 & 0x02000000u) != 0;
            if (digital) {
                ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r30 + 8)));
                ctx.f1 = Lfs(base, kZ);
                ctx.r4 = 0;
                ctx.r5 = 0;
                Cmpw(ctx.cr6, static_cast<int32_t>(ctx.r11), -32767);
                if (ctx.cr6.eq) {
                    ctx.r4 = 1;
                } else {
                    Cmpw(ctx.cr6, static_cast<int32_t>(ctx.r11), 32767);
                    if (ctx.cr6.eq) ctx.r5 = 1;
                }
            } else {
                ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r30 + 8)));
                IntToDouble(ctx, base);
                ctx.f0 = Frsp(ctx.f0);
                ctx.f13 = Lfs(base, kK2BD4);
                ctx.f1 = Frsp(Fmul(ctx.f0, ctx.f13));
                ctx.r4 = 0;
                ctx.r5 = 0;
            }
            ctx.f2 = ctx.f31;
            ctx.r3 = ctx.r31;
            if (ctx.r29 == 0) {
                ctx.lr = 0x820BFE1C;
                sub_820B5FD8(ctx, base);  // Vehicle::SteerTowards
            } else {
                ctx.lr = 0x820BFE28;
                sub_820B6170(ctx, base);  // Vehicle::SteerTowardsValue
            }
        } else {
            // Mode 2: the value scaled in single precision.
            ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r30 + 8)));
            IntToDouble(ctx, base);
            ctx.f0 = Frsp(ctx.f0);
            ctx.f13 = Lfs(base, kK2BD4);
            ctx.f1 = Fmuls(ctx.f0, ctx.f13);
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820BFE50;
            sub_820B3D10(ctx, base);  // Vehicle::SetSteering
        }
    }

    // 2. and 3. Brake (+6, +15, bit 5), then throttle (+4, +14, bit 3).
    struct Pedal {
        uint32_t value, byte, bit;
        bool brake;
    };
    static constexpr Pedal kPedals[2] = {{6, 15, 0x20, true}, {4, 14, 0x08, false}};
    for (const Pedal& pedal : kPedals) {
        ctx.r11 = static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(ctx.r30 + pedal.byte)));
        ctx.r11 = ctx.r11 + 10;
        IntToDouble(ctx, base);
        ctx.f0 = Frsp(ctx.f0);
        ctx.f13 = Lfs(base, kK2204);
        ctx.f12 = Frsp(Fmul(ctx.f0, ctx.f13));  // y
        ctx.r11 = PPC_LOAD_U32(ctx.r30);
        ctx.r3 = ctx.r31;
        if ((ctx.r11 & pedal.bit) == 0) {
            ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r30 + pedal.value)));
            IntToDouble(ctx, base);
            ctx.f0 = Frsp(ctx.f0);
            ctx.f13 = Lfs(base, kK2BD4);
            ctx.f0 = Frsp(Fmul(ctx.f0, ctx.f13));     // x
            ctx.f13 = Fmuls(ctx.f0, ctx.f0);          // q = x * x
            ctx.f11 = Fsubs(ctx.f0, ctx.f13);         // t = x - q
            ctx.f11 = Fadds(ctx.f11, ctx.f0);         // t + x
            ctx.f11 = Fsubs(ctx.f11, ctx.f13);        // u = (t + x) - q
            ctx.f1 = Fmadds(ctx.f11, ctx.f12, ctx.f13);  // u * y + q
            ctx.lr = pedal.brake ? 0x820BFEB8 : 0x820BFF40;
            if (pedal.brake) {
                sub_820B3E08(ctx, base);  // Vehicle::SetBrake
            } else {
                sub_820B3E68(ctx, base);  // Vehicle::SetThrottle
            }
        } else {
            ctx.f13 = Lfs(base, kK2BC0);
            ctx.f11 = Lfs(base, kU);
            ctx.f0 = Fmadds(ctx.f12, ctx.f13, ctx.f11);  // v
            ctx.f1 = Frsp(Fmul(ctx.f0, ctx.f31));
            ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r30 + pedal.value)));
            ctx.r4 = ctx.r11 == 0x7FFF ? 1 : 0;
            ctx.lr = pedal.brake ? 0x820BFEE8 : 0x820BFF70;
            if (pedal.brake) {
                sub_820B03E0(ctx, base);  // Vehicle::RampBrake
            } else {
                sub_820B0428(ctx, base);  // Vehicle::RampThrottle
            }
        }
    }

    // 4. Handbrake: analog unscaled, digital as a ramp.
    ctx.r11 = PPC_LOAD_U32(ctx.r30);
    ctx.r3 = ctx.r31;
    if ((ctx.r11 & 0x80000000u) == 0) {
        ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r30 + 10)));
        IntToDouble(ctx, base);
        ctx.f1 = Frsp(ctx.f0);
        ctx.lr = 0x820BFFA8;
        sub_820B3E38(ctx, base);  // Vehicle::SetHandbrake
    } else {
        ctx.f0 = Lfs(base, kK21F8);
        ctx.f1 = Frsp(Fmul(ctx.f0, ctx.f31));
        ctx.r11 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r30 + 10)));
        ctx.r4 = ctx.r11 == 0x7FFF ? 1 : 0;
        ctx.lr = 0x820BFFD0;
        sub_820B04C0(ctx, base);  // Vehicle::RampHandbrake
    }

    // 5. Reverse.
    ctx.r11 = PPC_LOAD_U32(ctx.r30);
    ctx.r4 = (ctx.r11 >> 9) & 1;
    ctx.f1 = ctx.f31;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BFFE8;
    sub_820B0478(ctx, base);  // Vehicle::RampReverseThrottle

    // 6. Requests.
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 2249);
    ctx.r11 = PPC_LOAD_U32(ctx.r30);
    ctx.r3 = ctx.r31;
    if (ctx.r10 != 0) {
        if (ctx.r11 & 0x00002000u) {
            ctx.lr = 0x820C0010;
            sub_820B00B8(ctx, base);  // Vehicle::SetFlag2286
        }
    } else if (ctx.r11 & 0x00000001u) {
        ctx.lr = 0x820C0030;
        sub_820B0098(ctx, base);  // Vehicle::RequestShiftUp
    } else if (ctx.r11 & 0x00000002u) {
        ctx.lr = 0x820C0040;
        sub_820B00A8(ctx, base);  // Vehicle::RequestShiftDown
    }

    // 7. Boost toggle.
    ctx.r11 = PPC_LOAD_U32(ctx.r30);
    if (ctx.r11 & 0x00000100u) {
        ctx.r10 = PPC_LOAD_U8(ctx.r31 + 2424);
        if (ctx.r10 != 0) {
            ctx.r10 = 0;
        } else {
            ctx.f0 = Lfs(base, ctx.r31 + 2420);
            ctx.f13 = Lfs(base, kZ);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
            ctx.r10 = ctx.cr6.gt ? 1 : 0;
        }
        PPC_STORE_U8(ctx.r31 + 2424, ctx.r10);
    }

    ctx.r1 = ctx.r1 + 144;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820C0118 Vehicle::RefreshContacts(r3 vehicle): f1 = the step time,
// r11 = 0x82600000, then a tail call of Vehicle::UpdateFromBody.
PPC_FUNC_IMPL(__imp__sub_820C0118) {
    ctx.r11 = 0x82600000;
    ctx.f1 = Lfs(base, ctx.r11 + 0x1838);
    sub_820B62E8(ctx, base);  // Vehicle::UpdateFromBody
}

// sub_8228F090 TimesThreePlus(r3 a, r4 b): r11 = a * 3, r3 = r11 + b, both
// in 64-bit register arithmetic, so the high word carries whatever the full
// registers give.
// qel-fix: the native override writes only the low word, zero-extended; the
// two forms agree on the low word, which is all any caller reads.
PPC_FUNC_IMPL(__imp__sub_8228F090) {
    ctx.r11 = ctx.r3 * 3;
    ctx.r3 = ctx.r11 + ctx.r4;
}
