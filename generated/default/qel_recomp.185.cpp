// Translated functions: the action mappers' update, from the list of bound
// mappers down to the per-action repeat and curve operations.
#include <cmath>

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

using game_core::R3;
using ppc_ops::EnterScalar;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Fnmsubs;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;
using ppc_ops::Lfs;
using ppc_ops::Stfs;

// These constants are guest addresses, not the values themselves: each use loads the number from
// guest memory through Lfs or a word load. The last two are different, being return addresses that
// go into lr before a call.
constexpr uint32_t kZero = 0x82000A34;
constexpr uint32_t kOne = 0x82000A30;
constexpr uint32_t kNeg = 0x82001BE0;
constexpr uint32_t kRawScale = 0x82007F58;
constexpr uint32_t kPairScale = 0x82007F5C;
constexpr uint32_t kPairBias = 0x82001BE4;
constexpr uint32_t kUnsignedScale = 0x82002BD4;
constexpr uint32_t kCentre = 0x82007F64;
constexpr uint32_t kCentredScale = 0x82007F60;
constexpr uint32_t kMapperUpdateReturn = 0x8210B058;  // the mapper update's call in the list update
constexpr uint32_t kHeldTestReturn = 0x8210C624;      // the held test's call in the mapper update

// fctidz by the host's rule (2^63 itself gives 0x8000000000000000), then the
// low 16 bits of the integer stored by sth.
uint16_t Fctidz16(double value) { return static_cast<uint16_t>(std::bit_cast<uint64_t>(ppc_ops::HostFctidz(value))); }

// Clears just the sign bit, so -0.0 becomes 0.0 and a NaN keeps its payload.
double Fabs(double value) { return std::bit_cast<double>(std::bit_cast<uint64_t>(value) & ~(1ull << 63)); }

// Calls slot `slot` of the object in r3's table with the context as it stands.
void CallObjectSlot(PPCContext& __restrict ctx, uint8_t* base, uint32_t slot, uint32_t return_address) {
    // The object's first word points to its table, which has four bytes per slot, so slot 1 is the
    // word at +4. The caller sets r3 and the other argument registers beforehand and finds the
    // results in the context afterwards.
    const uint32_t object = R3(ctx);
    const uint32_t target = PPC_LOAD_U32(PPC_LOAD_U32(object) + 4 * slot);
    ctx.ctr = target;
    ctx.lr = return_address;
    PPC_CALL_INDIRECT_FUNC(target);
}

}  // namespace

// ActionMappers::Update (0x8210B018): r3 = the input client list.
PPC_FUNC_IMPL(__imp__sub_8210B018) {
    // Kept in a local because the calls below overwrite r3, and the list is needed again for the
    // count after each mapper.
    const uint32_t list = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    ctx.r3 = list;
    ctx.r4 = 2;
    ctx.r5 = 0;
    ctx.lr = 0x8210B03C;
    sub_8259C898(ctx, base);
    uint32_t bound = R3(ctx);
    if (bound != 0) {
        for (uint32_t i = 0;; ++i) {
            // The mapper found for index i comes back in r3 and goes straight into the mapper
            // update, so nothing may touch r3 between the two calls.
            ctx.r3 = 2;
            ctx.r4 = i;
            ctx.lr = 0x8210B050;
            sub_8259C818(ctx, base);
            ctx.lr = kMapperUpdateReturn;
            sub_8210C370(ctx, base);
            ctx.r3 = list;
            ctx.r4 = 2;
            ctx.r5 = 0;
            ctx.lr = 0x8210B06C;
            sub_8259C898(ctx, base);
            bound = R3(ctx);
            // The count is read again after each update, so the loop follows a list that changes
            // size while it runs. The last count read is also what the function returns in r3.
            if (!(i + 1 < bound)) break;
        }
    }
    ctx.r3 = bound;
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::Update (0x8210C370): r3 = the mapper. The frame holds the
// button test table: masks at +80, action ids at +136.
PPC_FUNC_IMPL(__imp__sub_8210C370) {
    EnterScalar(ctx);
    // Fills the 30 halfwords at m+388 in a fixed order: clear, signed pad values, held buttons,
    // then the entries derived from pairs. Each stage may overwrite or read what the one before it
    // left, and only the finished array goes on to sub_8210C0E0.
    const uint32_t m = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 208);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    static constexpr uint32_t kMasks[14] = {0x1,  0x2,    0x4,     0x8,    0x10,    0x20,     0x40,
                                            0x80, 0x1000, 0x10000, 0x4000, 0x40000, 0x100000, 0x200000};
    static constexpr uint32_t kIds[14] = {153, 154, 155, 156, 159, 158, 160, 157, 161, 162, 165, 166, 152, 151};
    for (uint32_t row = 0; row < 14; ++row) {
        PPC_STORE_U32(r1 + 80 + 4 * row, kMasks[row]);
        PPC_STORE_U32(r1 + 136 + 4 * row, kIds[row]);
    }
    const uint32_t raw = m + 388;
    // Entries are written below only when their input is active, so without this clear a released
    // stick or button would keep its value from the last update.
    for (uint32_t i = 0; i < 30; ++i) PPC_STORE_U16(raw + 2 * i, 0);

    const uint32_t values = PPC_LOAD_U32(m + 2880);
    const double zero = Lfs(base, kZero);
    const double scale = Lfs(base, kRawScale);
    // Each row is the byte offset of a float, the entry for a positive value and the entry for a
    // negative one. With {4, 16, 17}, a positive float at values+4 puts its scaled magnitude in
    // entry 16 and a negative one puts it in entry 17; the other entry stays 0, as both do for a
    // zero value.
    static constexpr uint32_t kStick[4][3] = {{4, 16, 17}, {0, 19, 18}, {20, 20, 21}, {16, 23, 22}};
    for (const auto& stick : kStick) {
        const double v = Lfs(base, values + stick[0]);
        if (v > zero) {
            PPC_STORE_U16(raw + 2 * stick[1], Fctidz16(Fabs(Fmuls(v, scale))));
        } else if (v < zero) {
            PPC_STORE_U16(raw + 2 * stick[2], Fctidz16(Fabs(Fmuls(v, scale))));
        }
    }
    // Entries 12 and 13 each take one float whatever its sign, so there is no second entry for the
    // negative side.
    PPC_STORE_U16(raw + 24, Fctidz16(Fabs(Fmuls(Lfs(base, values + 8), scale))));
    PPC_STORE_U16(raw + 26, Fctidz16(Fabs(Fmuls(Lfs(base, values + 24), scale))));

    // A held mask gives its action the full value 0x7FFF. This runs after the stick values, so a
    // button mapped to the same entry replaces them.
    for (uint32_t row = 0; row < 14; ++row) {
        ctx.r3 = m + 2464;
        ctx.r4 = r1 + 80 + 4 * row;
        ctx.lr = kHeldTestReturn;
        sub_8258CF10(ctx, base);
        if ((ctx.r3 & 0xFF) == 0) continue;
        ctx.r3 = m;
        ctx.r4 = PPC_LOAD_U32(r1 + 136 + 4 * row);
        ctx.lr = 0x8210C648;
        sub_8210B140(ctx, base);
        PPC_STORE_U16(raw + 2 * R3(ctx), 0x7FFF);
    }

    const double pair_scale = Lfs(base, kPairScale);
    const double pair_bias = Lfs(base, kPairBias);
    // Each row is the entry that adds, the entry that subtracts and the entry that receives the
    // result. The two steps below compute bias + (b - a) * pair_scale, so equal or idle inputs
    // leave just the bias, scaled. For {17, 16, 27}, entries 17 and 16 pull entry 27 in opposite
    // directions.
    static constexpr uint32_t kPair[6][3] = {{3, 2, 25}, {5, 4, 24}, {17, 16, 27}, {19, 18, 26}, {21, 20, 29}, {23, 22, 28}};
    for (const auto& pair : kPair) {
        const double a = static_cast<double>(PPC_LOAD_U16(raw + 2 * pair[1]));
        const double b = static_cast<double>(PPC_LOAD_U16(raw + 2 * pair[0]));
        const double t1 = Fnmsubs(a, pair_scale, pair_bias);
        const double u = Fmadds(b, pair_scale, t1);
        PPC_STORE_U16(raw + 2 * pair[2], Fctidz16(Fmuls(u, scale)));
    }

    ctx.r3 = m + 448;
    ctx.r4 = m + 372;
    ctx.r5 = raw;
    ctx.lr = 0x8210C6F4;
    sub_8210C0E0(ctx, base);
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::Rebuild (0x8210C0E0): r3 = m+448, r4 = m+372, r5 = m+388.
PPC_FUNC_IMPL(__imp__sub_8210C0E0) {
    // The analog pass must come first, because the loop tests the floats it leaves at words+684.
    // The loop's results become one candidate bit per action, which sub_8210BBA0 reads through a
    // pointer into this frame.
    const uint32_t words = R3(ctx), tables = static_cast<uint32_t>(ctx.r4), raw = static_cast<uint32_t>(ctx.r5);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 128);
    const uint32_t candidate_word = static_cast<uint32_t>(ctx.r1) + 80;
    ctx.r3 = words + 624;
    ctx.r4 = tables + 8;
    ctx.r5 = raw;
    ctx.lr = 0x8210C110;
    sub_8210B7D0(ctx, base);
    uint32_t candidate = 0;
    for (uint32_t i = 0; i < 30; ++i) {
        ctx.f1 = Lfs(base, words + 684 + 4 * i);
        ctx.r3 = words;
        ctx.r4 = i;
        ctx.r5 = tables;
        ctx.lr = 0x8210C148;
        sub_8210B718(ctx, base);
        // Only the low byte of r3 counts as the answer; action i owns bit i, so bits 30 and 31
        // stay clear.
        if ((ctx.r3 & 0xFF) != 0) candidate |= 1u << i;
    }
    PPC_STORE_U32(candidate_word, candidate);
    ctx.r3 = words;
    ctx.r4 = tables;
    ctx.r5 = candidate_word;
    ctx.lr = 0x8210C188;
    sub_8210BBA0(ctx, base);
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::Analog (0x8210B7D0): r3 = m+1072, r4 = m+380, r5 = m+388.
PPC_FUNC_IMPL(__imp__sub_8210B7D0) {
    EnterScalar(ctx);
    // The analog block holds 30 halfword inputs at +0, 30 floats at +60 and 30 curve object
    // pointers at +180.
    const uint32_t analog = R3(ctx), tables = static_cast<uint32_t>(ctx.r4), raw = static_cast<uint32_t>(ctx.r5);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 128);
    const uint32_t kinds = PPC_LOAD_U32(tables);
    const uint32_t partners = PPC_LOAD_U32(tables + 4);
    for (uint32_t i = 0; i < 30; ++i) {
        uint32_t kind = PPC_LOAD_U32(kinds + 4 * i);
        const uint32_t q = PPC_LOAD_U32(partners + 4 * i);
        // Of two partnered actions, the lower index wins while its raw input is nonzero. The test
        // q < i comes first, so a partner of 30, which means none, never causes a read beyond the
        // 30 entries.
        if (q < i && PPC_LOAD_U16(raw + 2 * q) != 0) kind = 0;
        if (kind == 0) {
            PPC_STORE_U16(analog + 2 * i, 0);
            PPC_STORE_U32(analog + 60 + 4 * i, PPC_LOAD_U32(kZero));
        } else if (kind == 1 || kind == 2) {
            // A kind other than 0, 1 or 2 reaches neither branch and leaves the action's previous
            // halfword and float in place.
            const uint16_t input = PPC_LOAD_U16(raw + 2 * i);
            PPC_STORE_U16(analog + 2 * i, input);
            ctx.r3 = analog;
            ctx.r4 = i;
            ctx.r5 = input;
            ctx.lr = kind == 1 ? 0x8210B87C : 0x8210B8A4;
            if (kind == 1) {
                sub_8210B4A8(ctx, base);
            } else {
                sub_8210B500(ctx, base);
            }
            Stfs(base, analog + 60 + 4 * i, Frsp(ctx.f1));
        }
    }
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::CurveUnsigned (0x8210B4A8): r3 = m+1072, r4 = i, r5 = raw input.
PPC_FUNC_IMPL(__imp__sub_8210B4A8) {
    EnterScalar(ctx);
    const uint32_t analog = R3(ctx), i = static_cast<uint32_t>(ctx.r4);
    const double input = static_cast<double>(static_cast<uint16_t>(ctx.r5));
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    // Scales the input without an offset, then lets the action's curve object shape it; the
    // curve's answer stays in f1 for the analog pass to store.
    ctx.f1 = Fmuls(input, Lfs(base, kUnsignedScale));
    ctx.r3 = PPC_LOAD_U32(analog + 180 + 4 * i);
    CallObjectSlot(ctx, base, 1, 0x8210B4E4);
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::CurveCentered (0x8210B500): r3 = m+1072, r4 = i, r5 = raw input.
PPC_FUNC_IMPL(__imp__sub_8210B500) {
    EnterScalar(ctx);
    const uint32_t analog = R3(ctx), i = static_cast<uint32_t>(ctx.r4);
    const double input = static_cast<double>(static_cast<uint16_t>(ctx.r5));
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    // Subtracts the centre before scaling, so inputs below kCentre and above it reach the curve
    // with opposite signs.
    ctx.f1 = Fmuls(Fsubs(input, Lfs(base, kCentre)), Lfs(base, kCentredScale));
    ctx.r3 = PPC_LOAD_U32(analog + 180 + 4 * i);
    CallObjectSlot(ctx, base, 1, 0x8210B548);
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::Hysteresis (0x8210B718): r3 = m+448, r4 = i, r5 = m+372, f1 = the analog value.
PPC_FUNC_IMPL(__imp__sub_8210B718) {
    EnterScalar(ctx);
    const uint32_t words = R3(ctx), i = static_cast<uint32_t>(ctx.r4), tables = static_cast<uint32_t>(ctx.r5);
    // Each stage is 20 bytes: on threshold +0, off threshold +4, lockout +8, countdown +12 and the
    // state byte +16, which carries over between updates.
    const uint32_t stage = words + 1404 + 20 * i;
    double v = ctx.f1;
    if (v < Lfs(base, kZero)) v = Fmuls(v, Lfs(base, kNeg));
    const double on = Lfs(base, stage);
    const double off = Lfs(base, stage + 4);
    uint32_t state = PPC_LOAD_U8(stage + 16);
    // With on 0.6 and off 0.4, a value of 0.6 switches on, 0.4 switches off and 0.5 keeps the
    // stored state. Equal thresholds leave no band between them, so the value must be strictly
    // above. The negated comparisons also decide NaN: with unequal thresholds it switches on,
    // which v >= on would not do.
    if (on == off) {
        state = v > off ? 1 : 0;
    } else if (!(v < on)) {
        state = 1;
    } else if (!(v > off)) {
        state = 0;
    }
    const uint32_t countdown = PPC_LOAD_U32(stage + 12);
    // The forced 0 is also stored as the state, so once the countdown ends a value between the
    // thresholds does not switch the action back on.
    if (countdown != 0) {
        state = 0;
        PPC_STORE_U32(stage + 12, countdown - 1);
    }
    PPC_STORE_U8(stage + 16, state);
    if (state == 1) {
        // While this action is on, its partner's countdown is reloaded at every update. With a
        // lockout of 3, a partner with a higher index runs later in the same pass and is already
        // down to 2, so it stays blocked for two updates after release; a lower one stays blocked
        // for three.
        const uint32_t q = PPC_LOAD_U32(PPC_LOAD_U32(tables + 4) + 4 * i);
        if (q != 30) {
            const uint32_t partner = words + 1404 + 20 * q;
            PPC_STORE_U32(partner + 12, PPC_LOAD_U32(partner + 8));
        }
    }
    ctx.r3 = state;
}

// ActionMapper::Words (0x8210BBA0): r3 = m+448, r4 = m+372, r5 = &candidate.
PPC_FUNC_IMPL(__imp__sub_8210BBA0) {
    const uint32_t words = R3(ctx), tables = static_cast<uint32_t>(ctx.r4);
    const uint32_t candidate = PPC_LOAD_U32(ctx.r5);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 128);
    const uint32_t enables = PPC_LOAD_U32(tables);
    const uint32_t partners = PPC_LOAD_U32(tables + 4);
    uint32_t held = 0;
    for (uint32_t i = 0; i < 30; ++i) {
        const bool wanted = ((candidate >> i) & 1u) != 0 && PPC_LOAD_U32(enables + 4 * i) == 1;
        const uint32_t q = PPC_LOAD_U32(partners + 4 * i);
        // Built in ascending order, so the partner's bit is final when it is tested. A partner
        // that is disabled or itself beaten has no bit in held and blocks nothing.
        const bool beaten = q < i && ((held >> q) & 1u) != 0;
        if (wanted && !beaten) held |= 1u << i;
    }
    // Bits in the word at +20 count as pressed for one update and are then cleared. With old held
    // 0110, new held 0011 and extra 1000, before is 1110, pressed is 1001 and released is 1100. An
    // extra bit that is not held therefore shows as pressed and released together.
    const uint32_t extra = PPC_LOAD_U32(words + 20);
    const uint32_t before = PPC_LOAD_U32(words) | extra;
    PPC_STORE_U32(words + 4, before);
    PPC_STORE_U32(words, held);
    const uint32_t pressed = (held & ~before) | extra;
    PPC_STORE_U32(words + 8, pressed);
    PPC_STORE_U32(words + 12, before & ~held);
    PPC_STORE_U32(words + 16, pressed);
    PPC_STORE_U32(words + 20, 0);
    // Called for actions that are not held as well, since the callee gets the held bit in r4. An
    // answer in the low byte of r3 adds the action to the word at +16 only; the pressed word at +8
    // stays as it was.
    for (uint32_t i = 0; i < 30; ++i) {
        ctx.r3 = PPC_LOAD_U32(words + 24 + 4 * i);
        ctx.r4 = (held >> i) & 1u;
        CallObjectSlot(ctx, base, 1, 0x8210BCF8);
        if ((ctx.r3 & 0xFF) != 0) PPC_STORE_U32(words + 16, PPC_LOAD_U32(words + 16) | (1u << i));
    }
    game_core::PopSaved(ctx, frame);
}

// ActionRepeat::Update (0x8210B568): r3 = the repeat object, r4 = held (low byte).
PPC_FUNC_IMPL(__imp__sub_8210B568) {
    const uint32_t repeat = R3(ctx);
    if ((ctx.r4 & 0xFF) == 0) {
        PPC_STORE_U32(repeat + 4, 0);
        ctx.r3 = 0;
        return;
    }
    uint32_t counter = PPC_LOAD_U32(repeat + 4);
    const uint32_t delay = PPC_LOAD_U32(repeat + 8);
    const uint32_t period = PPC_LOAD_U32(repeat + 12);
    uint32_t fire = 0;
    // With delay 3 and period 2, the first fire comes on the sixth held call, then on every second
    // one, as the counter goes back to 3 and is stored as 4. The test against delay matters when
    // delay + period wraps: 5 + 0xFFFFFFFF is 4, and a counter of 4 must not fire.
    if (counter >= delay && counter == delay + period) {
        fire = 1;
        counter = delay;
    }
    PPC_STORE_U32(repeat + 4, counter + 1);
    ctx.r3 = fire;
}

// ActionCurve::Apply (0x8210B5B8): r3 = the curve object, f1 = input -> f1.
PPC_FUNC_IMPL(__imp__sub_8210B5B8) {
    EnterScalar(ctx);
    const uint32_t curve = R3(ctx);
    const double x = ctx.f1;
    const double centre = Lfs(base, curve + 4);
    const double dead_zone = Lfs(base, curve + 8);
    const double saturation = Lfs(base, curve + 12);
    const double neg = Lfs(base, kNeg);
    // The lower limit is derived from saturation alone and does not move with the centre.
    const double low_end = Fmuls(saturation, neg);
    if (low_end > x) {
        ctx.f1 = neg;
        return;
    }
    if (x > saturation) {
        ctx.f1 = Lfs(base, kOne);
        return;
    }
    const double lo = Fsubs(centre, dead_zone);
    // The limit tests above must stay ahead of both ramps. An x below lo but not below low_end
    // means the two differ, so equal ends never reach this division; the same holds for hi and
    // saturation.
    if (x < lo) {
        ctx.f1 = Fmuls(Fdivs(Fsubs(x, lo), Fsubs(low_end, lo)), neg);
        return;
    }
    const double hi = Fadds(dead_zone, centre);
    if (x > hi) {
        // With centre 0, dead zone 0.2 and saturation 0.9, an input of 0.55 gives 0.35 / 0.7 =
        // 0.5, and 0.9 gives 1.
        ctx.f1 = Fdivs(Fsubs(x, hi), Fsubs(saturation, hi));
        return;
    }
    // Reached from lo to hi inclusive, and also by a NaN input, which fails every comparison
    // above.
    ctx.f1 = Lfs(base, kZero);
}
