// Translated functions: the string formatting. Strings::FormatV and
// Strings::Format expand a string of the table into a destination, code by
// code: a nested string (0xFFD7) formatted from the argument list as it
// stands after its id slot, while the outer string goes on from that same
// position; numbers through the title's three templates with their digit
// parameter; grouped numbers (Strings::FormatGrouped); Shift-JIS byte strings
// (FormatV only); every other unit as it is. swprintf prints each piece
// through the runtime library's wide formatter.
//
// Argument lists are 8-byte big-endian slots, aligned to 8 before each read:
// a string id is a slot's low 16 bits, an integer or an address its low 32
// bits, a floating value the whole slot. The destination is a text page:
// what would pass its 2,047 units stops there, and nested strings deeper
// than text_pages::kMostNesting format as nothing.
#include <atomic>
#include <bit>
#include <cstdint>

#include "base/log.h"
#include "c_runtime/format_wide_output.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "text_pages.h"

namespace sf = strings_font;
namespace un = strings_font::unit;
namespace dt = strings_font::data;
namespace frames = strings_font::frames;
namespace sites = strings_font::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(dt::kTemplateA) == dt::kTemplateA && Built(dt::kTemplateC) == dt::kTemplateC);
static_assert(Built(dt::kNegativeFormat) == dt::kNegativeFormat && Built(dt::kGroupScale) == dt::kGroupScale);
static_assert(sf::fn::kVswprintf == 0x825A9980u);

void ReportTooDeep(uint32_t id) {
    static std::atomic<uint32_t> reported{0};
    text_pages::ReportLimited(reported, "Strings: further strings nested too deep are not logged",
                              "Strings: string {} nests strings more than {} deep; the nested string is left out", id,
                              text_pages::kMostNesting);
}

// memset(r3, 0, 4096): the piece page cleared.
void ClearPage(uint8_t* base, uint32_t page) {
    for (uint32_t at = 0; at < sf::page::kBytes; at += 8) PPC_STORE_U64(page + at, 0);
}

// The next slot of the list at r28: addi r11,r28,7; rlwinm r11,r11,0,0,28;
// addi r28,r11,8. r11 the slot.
void TakeSlot(PPCContext& ctx) {
    ctx.r11 = U32(ctx.r28 + 7) & ~7u;
    ctx.r28 = U32(ctx.r11 + 8);
}

// The call sites of one of the two expansions.
struct ExpandSites {
    uint32_t lookup, nested, build, print, grouped, widen;
};

// The expansion both functions carry: r31 strings, r30 the destination, r29
// the source's unit, r28 the list position, r27 the unit, r26 the string's
// id; the piece page, the argument-format buffer and the character buffer
// in the frame. `shift_jis`: FormatV's reading of 0xFFD2.
void Expand(PPCContext& ctx, uint8_t* base, bool shift_jis, const ExpandSites& at) {
    ctx.r4 = U32(ctx.r26);                                                    // mr r4,r26
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8210A800, at.lookup);                                // bl Strings::Lookup
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ClearPage(base, U32(ctx.r1 + frames::kPiece));                            // addi r3,r1,96; bl memset
    for (;; ctx.r29 = U32(ctx.r29 + 2)) {                                     // addi r29,r29,2
        ctx.r27 = PPC_LOAD_U16(U32(ctx.r29));                                 // lhz r27,0(r29)
        if (U32(ctx.r27) == un::kEnd) break;                                  // cmplwi cr6,r27,0; beq cr6
        const uint32_t u = U32(ctx.r27);
        ctx.r25 = U32(ctx.r1 + frames::kPiece);                               // addi r25,r1,96: the piece
        if (u == un::kNested) {
            TakeSlot(ctx);
            ctx.r5 = PPC_LOAD_U16(U32(ctx.r11) + 6);                          // lhz r5,6(r11)
            ClearPage(base, U32(ctx.r25));                                    // bl memset
            uint32_t& depth = text_pages::NestingDepth();
            // qel-fix: a string that nests itself, directly or through
            // others, recurses until the guest stack is gone.
            if (depth >= text_pages::kMostNesting) {
                ReportTooDeep(U32(ctx.r5));
            } else {
                ctx.r6 = U32(ctx.r28);                                        // mr r6,r28
                ctx.r4 = U32(ctx.r25);                                        // addi r4,r1,96
                ctx.r3 = U32(ctx.r31);                                        // mr r3,r31
                ++depth;
                Call(ctx, base, &sub_8210A990, at.nested);                    // bl Strings::FormatV
                --depth;
            }
        } else if (u >= un::kIntegerC && u <= un::kIntegerALast) {
            TakeSlot(ctx);
            ctx.r24 = U32(ctx.r11);                                           // mr r24,r11
            if (u <= un::kIntegerCLast) {
                ctx.r5 = un::kIntegerCLast - u;                               // subfic r5,r27,-32543 (n)
                ctx.r4 = dt::kTemplateC;                                      // lis; addi r4,r11,32452
            } else if (u <= un::kFloatLast) {
                ctx.r5 = un::kFloatLast - u;                                  // subfic r5,r27,-32533
                ctx.r4 = dt::kTemplateFloat;                                  // lis; addi r4,r11,32436
            } else {
                ctx.r5 = un::kIntegerALast - u;                               // subfic r5,r27,-32523
                ctx.r4 = dt::kTemplateA;                                      // lis; addi r4,r11,32424
            }
            ctx.r3 = U32(ctx.r1 + frames::kArgumentFormat);                   // addi r3,r1,4192
            Call(ctx, base, &sub_8210A490, at.build);                         // bl swprintf
            if (u >= un::kFloat && u <= un::kFloatLast) {
                ctx.f0 = Lfd(base, U32(ctx.r24));                             // lfd f0,0(r24)
                ctx.f1 = Frsp(ctx.f0);                                        // frsp f1,f0
                ctx.r5 = std::bit_cast<uint64_t>(ctx.f1);                     // stfd f1; ld r5
            } else {
                ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(S32(PPC_LOAD_U32(U32(ctx.r24) + 4))));  // lwa r5,4(r24)
            }
            ctx.r4 = U32(ctx.r1 + frames::kArgumentFormat);                   // addi r4,r1,4192
            ctx.r3 = U32(ctx.r25);                                            // addi r3,r1,96
            Call(ctx, base, &sub_8210A490, at.print);                         // bl swprintf
        } else if (u == un::kGrouped) {
            TakeSlot(ctx);
            ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(S32(PPC_LOAD_U32(U32(ctx.r11) + 4))));  // lwa r4,4(r11)
            ClearPage(base, U32(ctx.r25));                                    // bl memset
            ctx.r5 = U32(ctx.r25);                                            // addi r5,r1,96
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_8210A680, at.grouped);                       // bl Strings::FormatGrouped
        } else if (u == un::kShiftJis && shift_jis) {
            TakeSlot(ctx);
            ctx.r5 = PPC_LOAD_U32(U32(ctx.r11) + 4);                          // lwz r5,4(r11)
            ClearPage(base, U32(ctx.r25));                                    // bl memset
            ctx.r4 = U32(ctx.r25);                                            // addi r4,r1,96
            ctx.r11 = Lis(sf::kFontWord);                                     // lis r11,-32148
            ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kFontWord)));         // lwz r3,23552(r11)
            Call(ctx, base, &sub_82108A70, at.widen);                         // bl Strings::WidenShiftJis
        } else {
            ctx.r25 = U32(ctx.r1 + frames::kCharacter);                       // addi r25,r1,4320
            PPC_STORE_U16(U32(ctx.r25), U32(ctx.r27));                        // sth r27,0(r25)
            PPC_STORE_U16(U32(ctx.r25) + 2, 0);                               // sth r10,2(r25)
        }
        // The piece appended over the destination's 0 unit.
        if (!text_pages::Append(base, U32(ctx.r30), U32(ctx.r25), "a formatted string")) break;
    }
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
}

constexpr ExpandSites kFormatVSites{sites::kFormatVLookup, sites::kFormatVNested, sites::kFormatVBuild,
                                    sites::kFormatVPrint,  sites::kFormatVGrouped, sites::kFormatVWiden};
constexpr ExpandSites kFormatSites{sites::kFormatLookup, sites::kFormatNested, sites::kFormatBuild,
                                   sites::kFormatPrint,  sites::kFormatGrouped, 0};

}  // namespace

// sub_8210A490 swprintf(r3 buffer, r4 format, r5 onward the arguments): r5 to
// r10 in their home slots at r1 + 32 to + 72, the list from the first; the
// wide formatter writes the text and its 0 unit; r3 the units written. The
// runtime library's native formatter takes the call, with its scratch at r1 -
// 2576; a call it declines goes to the title's _vswprintf_l.
PPC_FUNC_IMPL(__imp__sub_8210A490) {
    for (uint32_t k = 0; k < 6; ++k)                                          // std r5,32(r1) ... std r10,72(r1)
        PPC_STORE_U64(U32(ctx.r1) + frames::kSwprintfHome + 8 * k, ctx.gpr(5 + k));
    const uint32_t scratch = U32(ctx.r1) - frames::kSwprintfScratch;
    guest_frames::Open(ctx, base, frames::kSwprintf, frames::kSwprintfSaved);
    ctx.r6 = U32(ctx.r1 + frames::kSwprintf + frames::kSwprintfHome);         // addi r6,r1,128
    ctx.r5 = 0;                                                               // li r5,0 (the locale)
    int written = 0;
    if (c_runtime::Vswprintf(base, U32(ctx.r3), U32(ctx.r4), U32(ctx.r6), scratch, written)) {
        ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(written));
    } else {
        Call(ctx, base, &sub_825A9980, sites::kSwprintfFormat);               // bl _vswprintf_l
    }
    guest_frames::Close(ctx, base, frames::kSwprintf, frames::kSwprintfSaved);
}

// sub_8210A680 Strings::FormatGrouped(r3 strings, not read; r4 value, r5
// destination): m = |value| (the most negative value stays as it is); when
// float(m) x F1 (the float at 0x820029D8, rounded to single) is below F0
// (0x82000A30) m printed through the leading group's format (0x82007E94),
// else m / 1000 grouped into the destination first and m mod 1000 printed
// through the further group's format (0x82007E9C); the piece appended; a
// negative value's whole destination then printed through the negative
// format (0x82007E8C) and copied back. r3 the destination. r31 the
// destination, r30 the value, r29 m, r28 m / 1000; the conversion
// doubleword at r1 + 80, the scratch text at r1 + 96.
PPC_FUNC_IMPL(__imp__sub_8210A680) {
    guest_frames::Open(ctx, base, frames::kFormatGrouped, frames::kFormatGroupedSaved);
    ctx.r31 = U32(ctx.r5);                                                    // mr r31,r5
    ctx.r30 = static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r4)));       // mr r30,r4
    ctx.r29 = S32(ctx.r30) < 0 ? U32(0u - U32(ctx.r30)) : U32(ctx.r30);       // srawi; xor; subf (|value|)
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + frames::kGroupedConversion, ctx.r29);  // extsw; std; lfd; fcfid; frsp
    ctx.f13 = Lfs(base, dt::kGroupScale);                                     // lis r11,-32256; lfs f13,10712(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.f12 = Lfs(base, dt::kOne);                                            // lis r11,-32256; lfs f12,2608(r11)
    if (ctx.f0 < ctx.f12) {                                                   // fcmpu cr6,f0,f12; bge cr6
        ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r29)));   // extsw r5,r29
        ctx.r4 = dt::kLeadingGroup;                                           // lis; addi r4,r11,32404
        ctx.r3 = U32(ctx.r1 + frames::kGroupedScratch);                       // addi r3,r1,96
        Call(ctx, base, &sub_8210A490, sites::kGroupedLeading);               // bl swprintf
    } else {
        ctx.r28 = static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r29) / 1000));  // li r11,1000; divw r28,r29,r11
        ctx.r5 = U32(ctx.r31);                                                // mr r5,r31
        ctx.r4 = U32(ctx.r28);                                                // mr r4,r28
        Call(ctx, base, &sub_8210A680, sites::kGroupedRecurse);               // bl Strings::FormatGrouped
        ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r29) - S32(ctx.r28) * 1000));  // mulli; subf
        ctx.r4 = dt::kFurtherGroup;                                           // lis; addi r4,r11,32412
        ctx.r3 = U32(ctx.r1 + frames::kGroupedScratch);                       // addi r3,r1,96
        Call(ctx, base, &sub_8210A490, sites::kGroupedFurther);               // bl swprintf
    }
    text_pages::Append(base, U32(ctx.r31), U32(ctx.r1 + frames::kGroupedScratch), "a grouped number");
    if (S32(ctx.r30) < 0) {                                                   // cmpwi cr6,r30,0; bge cr6
        ctx.r5 = U32(ctx.r31);                                                // mr r5,r31
        ctx.r4 = dt::kNegativeFormat;                                         // lis; addi r4,r11,32396
        ctx.r3 = U32(ctx.r1 + frames::kGroupedScratch);                       // addi r3,r1,96
        Call(ctx, base, &sub_8210A490, sites::kGroupedNegative);              // bl swprintf
        PPC_STORE_U16(U32(ctx.r31), 0);                                       // wcscpy(r31, r1 + 96)
        text_pages::Append(base, U32(ctx.r31), U32(ctx.r1 + frames::kGroupedScratch), "a grouped number");
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kFormatGrouped, frames::kFormatGroupedSaved);
}

// sub_8210A990 Strings::FormatV(r3 strings, r4 destination, r5 id, r6
// argument list): the string of the id expanded onto the destination's text
// (the destination is not cleared), 0xFFD2 taking the address of a Shift-JIS
// byte string; r3 the destination.
PPC_FUNC_IMPL(__imp__sub_8210A990) {
    guest_frames::Open(ctx, base, frames::kFormatV, frames::kFormatVSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r26 = U32(ctx.r5);                                                    // mr r26,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    Expand(ctx, base, true, kFormatVSites);
    guest_frames::Close(ctx, base, frames::kFormatV, frames::kFormatVSaved);
}

// sub_8210ABC0 Strings::Format(r3 strings, r4 destination, r5 id, r6 onward
// the arguments): r6 to r10 in their home slots at r1 + 40 to + 72, the list
// from the first; the expansion of FormatV, 0xFFD2 copied as it is.
PPC_FUNC_IMPL(__imp__sub_8210ABC0) {
    for (uint32_t k = 0; k < 5; ++k)                                          // std r6,40(r1) ... std r10,72(r1)
        PPC_STORE_U64(U32(ctx.r1) + frames::kFormatHome + 8 * k, ctx.gpr(6 + k));
    guest_frames::Open(ctx, base, frames::kFormat, frames::kFormatSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r26 = U32(ctx.r5);                                                    // mr r26,r5
    ctx.r28 = U32(ctx.r1 + frames::kFormat + frames::kFormatHome);            // addi r28,r1,4824
    Expand(ctx, base, false, kFormatSites);
    guest_frames::Close(ctx, base, frames::kFormat, frames::kFormatSaved);
}
