// The steps the HUD's translated widgets share: a node of a movie found by
// item and field, the whole part of a float as the HUD converts it (toward
// zero, saturating; a NaN gives 0x80000000), the power the leading-zero test
// compares against, and a movie found by id in the screens' table.
#pragma once

#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_hud.h"
#include "records/race_hud_modes.h"
#include "debug/flags.h"
#include "debug/log_call.h"

PPC_FUNC(sub_8211A578);  // UiMovie::FindNode
PPC_FUNC(sub_8211B3F0);  // UiMovies::Find
PPC_FUNC(sub_82117178);  // DataTables::Item

namespace hud_widget_steps {

using ppc_ops::U32;

// The screens' movie table.
inline constexpr uint32_t kMovieTable = 0x826C5CCCu;
// The conversion doubleword of every HUD frame: 80(r1).
inline constexpr uint32_t kConversion = 80;

// mr r3,movie; li r4,item; li r5,field; bl UiMovie::FindNode: the node in r3.
inline uint32_t FindNode(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint64_t field,
                         uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(item)));
    ctx.r5 = U32(field);
    ppc_ops::Call(ctx, base, &sub_8211A578, site);
    return U32(ctx.r3);
}

// stw value,at(node) and stfs value,at(node) through a node the movie
// library answered.
// qel-fix: a movie not loaded answers node 0 for every lookup; skip the store that would land in page 0.
inline void StoreNode(uint8_t* base, uint32_t node, uint32_t at, uint32_t value) {
    if (node != 0) PPC_STORE_U32(U32(node + at), value);
}
inline void StoreNodeFloat(uint8_t* base, uint32_t node, uint32_t at, double value) {
    if (node != 0) ppc_ops::Stfs(base, U32(node + at), value);
}

// fctiwz f0,fN; stfd f0,80(r1); lwz rN,84(r1): the HUD's float-to-integer
// rule, through the frame's conversion doubleword.
inline uint32_t Truncate(PPCContext& ctx, uint8_t* base, double value) {
    ctx.f0 = ppc_ops::Fctiwz(value);
    PPC_STORE_U64(U32(ctx.r1) + kConversion, std::bit_cast<uint64_t>(ctx.f0));
    return PPC_LOAD_U32(U32(ctx.r1) + kConversion + 4);
}

// The leading-zero test's power: x (f1) raised to n (r3) by repeated
// squaring, 1 / x^|n| for a negative n; the result in f1. Run in place by
// the widgets, as the title inlines it.
inline void PowInt(PPCContext& ctx) {
    ctx.f0 = 1.0;                                                                // fmr f0,one
    ctx.r11 = static_cast<int32_t>(ctx.r3) < 0 ? U32(0u - U32(ctx.r3)) : U32(ctx.r3);  // abs r11,r3
    while (U32(ctx.r11) != 0) {
        if (U32(ctx.r11) & 1u) ctx.f0 = ppc_ops::Fmul(ctx.f0, ctx.f1);           // fmul f0,f0,f1
        ctx.r11 = U32(ctx.r11) >> 1;                                             // srwi r11,r11,1
        if (U32(ctx.r11) != 0) ctx.f1 = ppc_ops::Fmul(ctx.f1, ctx.f1);           // fmul f1,f1,f1
    }
    if (static_cast<int32_t>(ctx.r3) < 0) ctx.f0 = ppc_ops::Fdiv(1.0, ctx.f0);  // fdiv f0,one,f0
    ctx.f1 = ctx.f0;                                                              // fmr f1,f0
}

// The whole part of PowInt (p, the digit base): the largest value with no
// more than p digits plus one.
inline uint32_t DigitLimit(PPCContext& ctx, uint8_t* base, uint32_t p) {
    ctx.r3 = p;
    ctx.f1 = ppc_ops::Lfd(base, race_hud::words::kDigitBase);  // lfd f1,-2264(r11)
    PowInt(ctx);
    return Truncate(ctx, base, ctx.f1);
}

// li r11,id; stw r11,80(r1); addi r4,r1,80; lis r3,table; bl UiMovies::Find;
// lwz r3,0(r3): the movie of an id (the default slot's word when not loaded).
inline uint32_t FindMovie(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r11 = id;
    PPC_STORE_U32(U32(ctx.r1) + kConversion, U32(ctx.r11));
    ctx.r4 = U32(ctx.r1) + kConversion;
    ctx.r3 = ppc_ops::Lis(kMovieTable);
    ctx.r3 = U32(ctx.r3 + ppc_ops::Low(kMovieTable));
    ppc_ops::Call(ctx, base, &sub_8211B3F0, site);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));
    return U32(ctx.r3);
}

// mr r29,picture; bl UiMovie::FindNode (r30 the movie, item -1); stw
// r29,108(r3): the picture of a node of the movie in r30.
inline void ShowPicture(PPCContext& ctx, uint8_t* base, uint64_t field, uint32_t picture, uint32_t site) {
    ctx.r29 = picture;
    const uint32_t node = FindNode(ctx, base, ctx.r30, race_hud::node::kTopLevel, field, site);
    StoreNode(base, node, race_hud::node::kPicture, U32(ctx.r29));
}

// divw; mulli; subf: n mod 10, truncating.
inline uint32_t Remainder10(uint64_t n) { return U32(n - ppc_ops::Divw(n, 10) * 10); }

// The packed race time in r28 as the readouts show it: above 59 minutes
// 59:59.999 (the sign kept), each field at most 59, 59 and 999.
struct TimeFields {
    uint32_t minutes, seconds, millis;
};
inline TimeFields ClampedTime(PPCContext& ctx) {
    constexpr uint32_t kMinutesMask = 0x7FFF0000u, kMostMinutes = 0x3B0000u, kLongest = 0x3BEFE7u;
    if ((U32(ctx.r28) & kMinutesMask) > kMostMinutes)                         // rlwinm; cmplwi; ble
        ctx.r28 = (U32(ctx.r28) & 0x80000000u) | kLongest;                    // rlwinm r28,r28,0,0,0; ori; oris
    TimeFields t{(U32(ctx.r28) >> 16) & 0x7FFFu, (U32(ctx.r28) >> 10) & 0x3Fu, U32(ctx.r28) & 0x3FFu};
    if (t.minutes > 59) t.minutes = 59;                                       // cmplwi r11,59; ble; li r11,59
    if (t.seconds > 59) t.seconds = 59;
    if (t.millis > 999) t.millis = 999;
    return t;
}

// The one-decimal readouts' value from f1: f31 = f1 kept between the
// empty value and the decimal top; r28 its whole part, r27 its tenths, one
// tenth more when hundredths are left (10 tenths carry into r28).
inline void DecimalParts(PPCContext& ctx, uint8_t* base) {
    namespace w = race_hud::words;
    ctx.r11 = ppc_ops::Lis(w::kZero);                                         // lis r11,-32256
    ctx.f0 = ppc_ops::Lfs(base, U32(ctx.r11 + ppc_ops::Low(w::kZero)));       // lfs f0,2612(r11)
    ppc_ops::Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                  // fcmpu cr6,f1,f0
    ctx.f31 = ctx.cr6.lt ? ctx.f0 : ctx.f1;                                   // bge cr6; fmr f31
    ctx.r10 = ppc_ops::Lis(w::kDecimalTop);                                   // lis r10,-32255
    ctx.f0 = ppc_ops::Lfs(base, U32(ctx.r10 + ppc_ops::Low(w::kDecimalTop))); // lfs f0,-2240(r10)
    ppc_ops::Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                 // fcmpu cr6,f31,f0
    if (ctx.cr6.gt) ctx.f31 = ctx.f0;                                         // ble cr6; fmr f31,f0
    ctx.r28 = Truncate(ctx, base, ctx.f31);                                   // fctiwz; stfd; lwz r28
    ctx.f0 = ppc_ops::Fmuls(ctx.f31, ppc_ops::Lfs(base, w::kTenths));         // lfs f13; fmuls f0,f31,f13
    ctx.r27 = Remainder10(Truncate(ctx, base, ctx.f0));                       // tenths
    ctx.f0 = ppc_ops::Fmuls(ctx.f31, ppc_ops::Lfs(base, w::kHundredths));     // lfs f13; fmuls f0,f31,f13
    ctx.r11 = Remainder10(Truncate(ctx, base, ctx.f0));                       // hundredths
    if (static_cast<int32_t>(ctx.r11) > 0) {                                  // cmpwi r11,0; ble
        ctx.r27 = U32(ctx.r27 + 1);                                           // addi r27,r27,1
        if (U32(ctx.r27) == 10) {                                             // cmpwi r27,10; bne
            ctx.r27 = 0;                                                      // li r27,0
            ctx.r28 = U32(ctx.r28 + 1);                                       // addi r28,r28,1
        }
    }
}

// The tens digit's picture of r28 (the whole part): a non-zero digit shows
// digit + 1, a zero one 1 only when r28 / 10 reaches the digit base's first
// power, else blank; r28 is left divided by 10.
inline uint32_t TensPicture(PPCContext& ctx, uint8_t* base) {
    ctx.r28 = ppc_ops::Divw(ctx.r28, 10);                                     // divw r28,r28,r10
    ctx.r27 = Remainder10(ctx.r28);                                           // the tens digit
    if (U32(ctx.r27) != 0) return U32(ctx.r27 + 1);                           // cmpwi r27,0; beq
    const uint32_t limit = DigitLimit(ctx, base, 1);
    return static_cast<int32_t>(ctx.r28) >= static_cast<int32_t>(limit) ? 1u : 0u;  // cmpw; blt
}

// The digit rule over the group (r25 item, field) of the movie in r30 for the
// value in r26: from the last child down, a non-zero digit or the last
// position shows digit + 1; a zero digit is blank while the value left is
// below 10^p (p places from the end), else it shows 1. `group_site` and
// `child_site` are the return addresses of the two FindNode calls.
inline void IntegerRow(PPCContext& ctx, uint8_t* base, uint64_t field, uint32_t group_site, uint32_t child_site) {
    namespace nd = race_hud::node;
    using ppc_ops::Divw;
    const uint32_t group = FindNode(ctx, base, ctx.r30, U32(ctx.r25), field, group_site);
    ctx.r29 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(group + nd::kChildCount);                        // lwz r28,104(r3)
    ctx.r27 = U32(ctx.r28 - 1);                                             // addi r27,r28,-1
    while (static_cast<int32_t>(ctx.r27) >= 0) {                            // cmpwi r27,0; blt
        ctx.r24 = Divw(ctx.r26, 10);                                        // divw r24,r26,r10
        ctx.r23 = U32(ctx.r26 - ctx.r24 * 10);                              // mulli r11,r24,10; subf r23,r11,r26
        const uint32_t node = FindNode(ctx, base, ctx.r30, U32(ctx.r25), U32(ctx.r29 + ctx.r27), child_site);
        ctx.r11 = U32(ctx.r28 - 1);                                         // addi r11,r28,-1
        if (U32(ctx.r23) != 0 || U32(ctx.r27) == U32(ctx.r11)) {            // cmpwi r23,0; cmpw r27,r11
            StoreNode(base, node, nd::kPicture, U32(ctx.r23 + 1));          // addi r10,r23,1; stw r10,108(r3)
            ctx.r26 = ctx.r24;                                              // mr r26,r24
        } else {
            ctx.r22 = node;                                                 // mr r22,r3
            const uint32_t limit = DigitLimit(ctx, base, U32(ctx.r28 - 1 - ctx.r27));
            if (static_cast<int32_t>(ctx.r26) < static_cast<int32_t>(limit)) {  // cmpw r26,r3; bge
                StoreNode(base, U32(ctx.r22), nd::kPicture, nd::kBlank);    // li r10,0; stw r10,108(r22)
            } else {
                StoreNode(base, U32(ctx.r22), nd::kPicture, 1u);            // li r10,1; stw r10,108(r22)
                ctx.r26 = ctx.r24;                                          // mr r26,r24
            }
        }
        ctx.r27 = U32(ctx.r27 - 1);                                         // addi r27,r27,-1
    }
}

// The slot decimal's row: in the group (item, r25 + 12) of the movie in r30,
// from the last child down, position 3 the tenths in r24 (+1), position 2
// the point, position 1 the ones digit of r26, the others its digits with
// leading zeros blank while 10^p (as a single) is above the value in f31.
inline void DecimalRow(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t group_site, uint32_t child_site) {
    namespace nd = race_hud::node;
    using ppc_ops::Divw;
    const uint32_t group = FindNode(ctx, base, ctx.r30, item, U32(ctx.r25 + 12), group_site);
    ctx.r29 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(group + nd::kChildCount);                        // lwz r28,104(r3)
    ctx.r27 = U32(ctx.r28 - 1);                                             // addi r27,r28,-1
    while (static_cast<int32_t>(ctx.r27) >= 0) {                            // cmpwi r27,0; blt
        const uint32_t node = FindNode(ctx, base, ctx.r30, item, U32(ctx.r29 + ctx.r27), child_site);
        ctx.r22 = node;                                                     // mr r22,r3
        ctx.r23 = U32(ctx.r26 - Divw(ctx.r26, 10) * 10);                    // divw; mulli; subf r23
        switch (static_cast<int32_t>(ctx.r27)) {
            case 3:
                StoreNode(base, node, nd::kPicture, U32(ctx.r24 + 1));      // addi r11,r24,1; stw r11,108(r3)
                break;
            case 2:
                StoreNode(base, node, nd::kPicture, nd::kPoint);            // li r11,11; stw r11,108(r3)
                break;
            case 1:
                StoreNode(base, node, nd::kPicture, U32(ctx.r23 + 1));      // addi r11,r23,1; stw r11,108(r3)
                ctx.r26 = Divw(ctx.r26, 10);                                // divw r26,r26,r10
                break;
            default: {
                bool blank = false;
                if (U32(ctx.r23) == 0) {                                    // cmpwi r23,0; bne
                    const uint32_t limit = DigitLimit(ctx, base, U32(ctx.r28 - 1 - ctx.r27));
                    ctx.f0 = ppc_ops::WordToSingleThrough(base, U32(ctx.r1) + kConversion, limit);  // extsw; std; lfd; fcfid
                    ppc_ops::Fcmpu(ctx.cr6, ctx.f0, ctx.f31);               // fcmpu cr6,f0,f31
                    blank = ctx.cr6.gt;                                     // ble cr6
                }
                if (blank) {
                    StoreNode(base, U32(ctx.r22), nd::kPicture, nd::kBlank); // li r11,0; stw r11,108(r22)
                } else {
                    StoreNode(base, U32(ctx.r22), nd::kPicture, U32(ctx.r23 + 1));  // addi r11,r23,1; stw
                    ctx.r26 = Divw(ctx.r26, 10);                            // divw r26,r26,r10
                }
            }
        }
        ctx.r27 = U32(ctx.r27 - 1);                                         // addi r27,r27,-1
    }
}

// A slot decimal's value in f1 is shown only from the empty value up to
// (not including) the tenths multiplier: the two compares, before the frame.
inline bool SlotDecimalInRange(PPCContext& ctx, uint8_t* base) {
    namespace w = race_hud::words;
    ctx.r11 = ppc_ops::Lis(w::kTenths);                                       // lis r11,-32256
    ctx.f0 = ppc_ops::Lfs(base, U32(ctx.r11 + ppc_ops::Low(w::kTenths)));     // lfs f0,8152(r11)
    ppc_ops::Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                  // fcmpu cr6,f1,f0
    if (!ctx.cr6.lt) return false;                                            // bnllr cr6
    ctx.f13 = ppc_ops::Lfs(base, U32(ctx.r11 + ppc_ops::Low(w::kZero)));      // lfs f13,2612(r11)
    ppc_ops::Fcmpu(ctx.cr6, ctx.f1, ctx.f13);                                 // fcmpu cr6,f1,f13
    return !ctx.cr6.lt;                                                       // bltlr cr6
}

// The slot decimal's parts of f1, in the frame: f31 the value, r26 its whole
// part, r24 its tenths digit.
inline void SlotDecimalParts(PPCContext& ctx, uint8_t* base) {
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.r26 = Truncate(ctx, base, ctx.f31);                                   // fctiwz; stfd; lwz r26
    ctx.f0 = ppc_ops::Fmuls(ctx.f31, ppc_ops::Lfs(base, race_hud::words::kTenths));  // lfs f13; fmuls f0,f31,f13
    ctx.r24 = Remainder10(Truncate(ctx, base, ctx.f0));                       // fctiwz; divw; mulli; subf r24
}

// bl with the call log before it: with --log_pause_movie set, the call
// (label, return address, r3 to r6) is logged as the callee receives it.
inline void LoggedCall(PPCContext& ctx, uint8_t* base, const char* label, PPCFunc* function, uint32_t site) {
    ctx.lr = site;
    if (FLAGS_log_pause_movie_storage_().get()) debug::LogCall(label, ctx);
    function(ctx, base);
}

// mr r3,movie; li r4,item; li r5,field; bl UiMovie::FindNode; stw rN,80(r3):
// a node's visibility.
inline void SetVisible(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t item, uint64_t field,
                       uint32_t visible, uint32_t site) {
    const uint32_t node = FindNode(ctx, base, movie, item, field, site);
    StoreNode(base, node, race_hud::node::kVisible, visible);
}

// mr r3,id; bl DataTables::Item; lbz r11,34(r3); extsb; cmpwi r11,48; blt;
// addi r11,id,-262: an item's picture, its record's signed byte +34 below
// 48, else id - 262; in r11.
inline uint32_t ItemPicture(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    namespace rows = race_hud_modes::rows;
    ctx.r3 = id;
    ppc_ops::Call(ctx, base, &sub_82117178, site);
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3) + rows::kItemByte))));
    if (static_cast<int32_t>(ctx.r11) >= static_cast<int32_t>(rows::kPictureLimit)) ctx.r11 = U32(id - rows::kPictureBias);
    return U32(ctx.r11);
}

}  // namespace hud_widget_steps
