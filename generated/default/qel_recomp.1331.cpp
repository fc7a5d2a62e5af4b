// Translated functions: the string table's look-up of an id and its page
// helpers: Strings::Lookup (the bank by the id bounds at 0x82007E18, the
// entry of its packed table), Strings::PageCount, Strings::CopyPage (a page
// without its first lines appended to a destination) and
// Strings::WidenShiftJis (a Shift-JIS byte string into 16-bit units).
//
// Banks come from the disc: the look-up bounds the entry's string by the
// bank, and a bad entry reads as the title's empty string. The helpers that
// write a page stop at its 2,047th unit with the terminator written.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "text_pages.h"

namespace sf = strings_font;
namespace st = strings_font::strings;
namespace un = strings_font::unit;
namespace frames = strings_font::frames;
namespace sites = strings_font::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(sf::data::kBankBounds) == sf::data::kBankBounds);
static_assert(Built(sf::data::kEmptyString) == sf::data::kEmptyString);
static_assert(sf::fn::kPackedEntry == 0x82294730u && sf::fn::kCodeToUtf16 == 0x8259C6C0u);

void ReportBadEntry(uint32_t id, uint32_t bank, const char* why) {
    static std::atomic<uint32_t> reported{0};
    text_pages::ReportLimited(reported, "Strings: further strings outside their banks are not logged",
                              "Strings: string {} of bank {} {}; it reads as the empty string", id, bank, why);
}

// qel-fix: the title trusts the bank's count, offsets and terminators, and a
// bank not loaded (or an entry past the count) gives the string at guest 0.
// Why the string at `entry` (PackedTable::Entry's answer) of bank `bank`
// cannot be read, or nullptr when it ends with a 0 unit inside the bank.
const char* EntryFault(uint8_t* base, uint32_t strings, uint32_t bank, uint32_t entry) {
    const uint32_t data = PPC_LOAD_U32(strings + st::kBankData + 4 * bank);
    if (data == 0 || guest_publish::ReadPublished(base, strings + st::kBankLoaded + 4 * bank) == 0)
        return "is asked for while its bank is not loaded";
    if (entry == 0) return "is past its bank's count";
    const uint32_t size = PPC_LOAD_U32(strings + st::kBankSizes + 4 * bank);
    const uint32_t offset = entry - data;
    if (offset >= size || size - offset < 2) return "begins outside its bank";
    for (uint32_t at = offset; size - at >= 2; at += 2)
        if (PPC_LOAD_U16(data + at) == 0) return nullptr;
    return "has no end inside its bank";
}

}  // namespace

// sub_8210A800 Strings::Lookup(r3 strings, r4 id): the id's low 16 bits; the
// first bank k from 0 to 16 whose bound (the word at 0x82007E1C + 4k) is
// above the id, compared as signed words; PackedTable::Entry(bank k's
// buffer, id - the word at 0x82007E18 + 4k, 0). An id at or above the last
// bound gives the title's empty string (0x82007E60). r31 strings, r30 id.
PPC_FUNC_IMPL(__imp__sub_8210A800) {
    guest_frames::Open(ctx, base, frames::kLookup, frames::kLookupSaved);
    const uint64_t strings = U32(ctx.r3);
    ctx.r4 = U32(ctx.r4) & 0xFFFFu;                                           // clrlwi r4,r4,16
    ctx.r11 = Lis(sf::data::kBankBounds);                                     // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(sf::data::kBankBounds));                      // addi r11,r11,32280
    for (ctx.r10 = 0; U32(ctx.r10) < st::kBanks; ctx.r10 = U32(ctx.r10 + 1)) {  // li r10,0 ... cmpwi r10,17
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + 4 + 4 * U32(ctx.r10));           // lwz r9,4(r8)
        if (S32(ctx.r4) < S32(ctx.r9)) break;                                 // cmpw cr6,r4,r9; blt cr6
    }
    if (U32(ctx.r10) == st::kBanks) {
        ctx.r11 = Lis(sf::data::kEmptyString);                                // lis r11,-32256
        ctx.r3 = Join(ctx.r11, Low(sf::data::kEmptyString));                  // addi r3,r11,32352
        guest_frames::Close(ctx, base, frames::kLookup, frames::kLookupSaved);
        return;
    }
    const uint32_t id = U32(ctx.r4), bank = U32(ctx.r10);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + 4 * U32(ctx.r10));                   // lwzx r9,r8,r11
    ctx.r4 = U32(ctx.r4 - ctx.r9);                                            // subf r4,r9,r4
    ctx.r3 = PPC_LOAD_U32(U32(strings) + st::kBankData + 4 * U32(ctx.r10));   // lwzx r3,r8,r3
    ctx.r5 = 0;                                                               // li r5,0
    Call(ctx, base, &sub_82294730, sites::kLookupEntry);                      // bl PackedTable::Entry
    if (const char* why = EntryFault(base, U32(strings), bank, U32(ctx.r3))) {
        ReportBadEntry(id, bank, why);
        ctx.r3 = sf::data::kEmptyString;
    }
    guest_frames::Close(ctx, base, frames::kLookup, frames::kLookupSaved);
}

// sub_8210A5C0 Strings::PageCount(r3 strings, r4 text): the number of 0xFFD1
// units before the text's 0 unit. A leaf.
PPC_FUNC_IMPL(__imp__sub_8210A5C0) {
    ctx.r3 = 0;                                                               // li r3,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r4));                                  // lhz r11,0(r4)
        if (U32(ctx.r11) == un::kEnd) break;                                  // cmplwi cr6,r11,0; beq cr6
        if (U32(ctx.r11) == un::kPageBreak) ctx.r3 = U32(ctx.r3 + 1);         // cmplwi cr6,r11,65489; addi r3,r3,1
        ctx.r4 = U32(ctx.r4 + 2);                                             // addi r4,r4,2
    }
}

// sub_8210A5E8 Strings::CopyPage(r3 strings, r4 destination, r5 source, r6
// page, r7 lines to skip): the source skipped past `page` page breaks (a 0
// unit ends the skipping there); then each unit up to a 0 or 0xFFD1 unit is
// written over the destination's 0 unit with a new 0 after it while the skip
// count is below 1, the count dropping by one after each 0x000A. r3 the
// destination. A leaf.
PPC_FUNC_IMPL(__imp__sub_8210A5E8) {
    while (S32(ctx.r6) >= 1) {                                                // cmpwi cr6,r6,1; blt cr6
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r5));                                  // lhz r11,0(r5)
        if (U32(ctx.r11) == un::kEnd) break;                                  // cmplwi cr6,r11,0; beq cr6
        if (U32(ctx.r11) == un::kPageBreak) ctx.r6 = U32(ctx.r6 - 1);         // addi r6,r6,-1
        ctx.r5 = U32(ctx.r5 + 2);                                             // addi r5,r5,2
    }
    ctx.r10 = U32(ctx.r4);                                                    // mr r10,r4
    uint32_t length = text_pages::Length(base, U32(ctx.r4));
    ctx.r10 = U32(ctx.r4 + 2 * length);                                       // the destination's 0 unit
    for (;;) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r5));                                  // lhz r11,0(r5)
        if (U32(ctx.r11) == un::kEnd || U32(ctx.r11) == un::kPageBreak) break;  // beq cr6; cmplwi; beq cr6
        if (S32(ctx.r7) < 1) {                                                // cmpwi cr6,r7,1; bge cr6
            // qel-fix: the title writes on past the page.
            if (length == sf::page::kMostUnits) {
                PPC_STORE_U16(U32(ctx.r10), 0);
                text_pages::ReportCut("a copied page", U32(ctx.r4));
                break;
            }
            PPC_STORE_U16(U32(ctx.r10), U32(ctx.r11));                        // sth r11,0(r10)
            PPC_STORE_U16(U32(ctx.r10) + 2, 0);                               // sth r9,2(r10)
            ctx.r10 = U32(ctx.r10 + 2);                                       // addi r10,r10,2
            ++length;
        }
        if (U32(ctx.r11) == un::kLineFeed) ctx.r7 = U32(ctx.r7 - 1);          // cmplwi cr6,r11,10; addi r7,r7,-1
        ctx.r5 = U32(ctx.r5 + 2);                                             // addi r5,r5,2
    }
    ctx.r3 = U32(ctx.r4);                                                     // mr r3,r4
}

// sub_82108A70 Strings::WidenShiftJis(r3 font, not read; r4 out, r5 bytes):
// the bytes up to their 0 byte as codes: a byte 0x81 to 0x9F or 0xE0 to
// 0xFE with the byte after it (lead x 256 + trail), any other byte alone;
// 0x0A gives the unit 0x000A, every other code ShiftJis::CodeToUtf16; one
// unit each from out's start, then a 0 unit; r3 out. A lead byte just before
// the 0 byte ends the conversion there. r31 the unit's address, r30 the
// byte's, r29 out, r28 the units written.
PPC_FUNC_IMPL(__imp__sub_82108A70) {
    guest_frames::Open(ctx, base, frames::kWidenShiftJis, frames::kWidenShiftJisSaved);
    ctx.r29 = U32(ctx.r4);                                                    // mr r29,r4
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    for (ctx.r28 = 0;; ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r30));                                  // lbz r11,0(r30)
        if (U32(ctx.r11) == 0) break;                                         // cmplwi cr6,r11,0; beq cr6
        const uint32_t lead = U32(ctx.r11);
        if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFE)) {  // addi; cmplwi 30; addi; cmplwi 30
            ctx.r10 = PPC_LOAD_U8(U32(ctx.r30) + 1);                          // lbz r10,1(r30)
            if (U32(ctx.r10) == 0) break;                                     // cmplwi cr6,r10,0; beq cr6
            ctx.r3 = (U32(ctx.r11) << 8) | U32(ctx.r10);                      // rlwinm r11,r11,8,16,23; or r3
            ctx.r30 = U32(ctx.r30 + 2);                                       // addi r30,r30,2
        } else {
            ctx.r3 = U32(ctx.r11);                                            // mr r3,r11
            ctx.r30 = U32(ctx.r30 + 1);                                       // addi r30,r30,1
        }
        // qel-fix: the title writes on past the page.
        if (U32(ctx.r28) == sf::page::kMostUnits) {
            text_pages::ReportCut("a widened Shift-JIS string", U32(ctx.r29));
            break;
        }
        if (U32(ctx.r3) != un::kLineFeed) {                                   // cmplwi cr6,r3,10; beq cr6
            Call(ctx, base, &sub_8259C6C0, sites::kWidenConvert);             // bl ShiftJis::CodeToUtf16
        }
        PPC_STORE_U16(U32(ctx.r31), U32(ctx.r3));                             // sth r3,0(r31)
        ctx.r31 = U32(ctx.r31 + 2);                                           // addi r31,r31,2
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U16(U32(ctx.r31), U32(ctx.r11));                                // sth r11,0(r31)
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    guest_frames::Close(ctx, base, frames::kWidenShiftJis, frames::kWidenShiftJisSaved);
}
