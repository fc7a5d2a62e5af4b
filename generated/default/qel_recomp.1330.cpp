// Translated functions: the string table's lifetime and banks, and the text
// system's start-up, load, readiness and shutdown. Strings::Init makes the
// 4,304-byte object at the word 0x826C5C34; LoadBanks counts a use of each
// bank in the mask and asks the archive for the absent ones, whose
// completion (OnLoaded, on the archive's streaming thread) stores the bank's
// loaded word with release order; IsLoaded reads those words with acquire
// order and asks the font; Release drops uses by mask and frees a bank with
// its last use. Text::Init, Text::Load, Text::IsLoaded, Text::Shutdown and
// Text::Free tie the strings to the font.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/strings_font.h).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "strings_bank_reads.h"

namespace sf = strings_font;
namespace st = strings_font::strings;
namespace fo = strings_font::font;
namespace frames = strings_font::frames;
namespace sites = strings_font::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(sf::kStringsWord) == sf::kStringsWord && Built(sf::kFontWord) == sf::kFontWord);
static_assert(Built(sf::data::kBankResources) == sf::data::kBankResources);
static_assert(sf::fn::kVirtualAlloc == 0x82295398u && sf::fn::kVirtualFree == 0x82295330u);
static_assert(sf::fn::kResourceSize == 0x820A0678u && sf::fn::kResourceById == 0x8209DE48u);

// r11 := 1 << r29 (the bank's bit): li r11,1; slw r11,r11,r29.
uint32_t BankBit(const PPCContext& ctx) { return 1u << (U32(ctx.r29) & 31); }

}  // namespace

// sub_8210A860 Strings::Init(): nothing when the word at 0x826C5C34 holds an
// object (r3 unchanged); else 4,304 bytes from VirtualAlloc(0, 4304, commit,
// 4), the address stored in the word, the 17 bank words, the 17 use counts
// and the held mask set to 0, and r3 the object.
PPC_FUNC_IMPL(__imp__sub_8210A860) {
    guest_frames::Open(ctx, base, frames::kInit, frames::kInitSaved);
    ctx.r11 = Lis(sf::kStringsWord);                                          // lis r11,-32148
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kStringsWord)));             // lwz r10,23604(r11)
    if (U32(ctx.r10) != 0) {                                                  // cmplwi cr6,r10,0; bne cr6
        guest_frames::Close(ctx, base, frames::kInit, frames::kInitSaved);
        return;
    }
    ctx.r6 = sf::kReadWrite;                                                  // li r6,4
    ctx.r5 = sf::kCommit;                                                     // li r5,4096
    ctx.r4 = st::kBytes;                                                      // li r4,4304
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, sites::kInitAlloc);                        // bl VirtualAlloc
    ctx.r11 = Lis(sf::kStringsWord);                                          // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(sf::kStringsWord)), U32(ctx.r3));         // stw r3,23604(r11)
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = U32(ctx.r3);                                                     // mr r9,r3
    for (ctx.ctr = st::kBanks; ctx.ctr != 0; --ctx.ctr) {                     // li r8,17; mtctr r8
        PPC_STORE_U32(U32(ctx.r9) + st::kBankData, U32(ctx.r10));             // stw r10,0(r9)
        PPC_STORE_U32(U32(ctx.r9) + st::kUseCounts, U32(ctx.r10));            // stw r10,4236(r9)
        ctx.r9 = U32(ctx.r9 + 4);                                             // addi r9,r9,4; bdnz
    }
    PPC_STORE_U32(U32(ctx.r3) + st::kHeldMask, U32(ctx.r10));                 // stw r10,136(r3)
    guest_frames::Close(ctx, base, frames::kInit, frames::kInitSaved);
}

// sub_8210A850 Strings::OnLoaded(r6 address of a bank's loaded word), on the
// archive's streaming thread: 1 stored there, with release order (IsLoaded
// reads it with acquire order). r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_8210A850) {
    ctx.r11 = 1;                                                              // li r11,1
    guest_publish::PublishWord(base, U32(ctx.r6), U32(ctx.r11));              // stw r11,0(r6)
}

// sub_8210A8D0 Strings::LoadBanks(r3 strings, r4 mask): the held mask ored
// with the whole mask; for each bank i from 0 to 16 in the mask a use
// counted and, when its buffer word is 0, its loaded word 0, a buffer of the
// resource's size from VirtualAlloc and the resource asked for with
// OnLoaded and the loaded word's address. r31 strings, r30 mask, r29 i, r28
// the bank's resource id, r27 its size.
PPC_FUNC_IMPL(__imp__sub_8210A8D0) {
    guest_frames::Open(ctx, base, frames::kLoadBanks, frames::kLoadBanksSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + st::kHeldMask);                     // lwz r11,136(r31)
    ctx.r11 = U32(ctx.r11) | U32(ctx.r30);                                    // or r11,r11,r30
    PPC_STORE_U32(U32(ctx.r31) + st::kHeldMask, U32(ctx.r11));                // stw r11,136(r31)
    for (ctx.r29 = 0; U32(ctx.r29) < st::kBanks; ctx.r29 = U32(ctx.r29 + 1)) {  // li r29,0 ... cmpwi r29,17
        if ((U32(ctx.r30) & BankBit(ctx)) == 0) continue;                     // slw; and. r11,r11,r30; beq
        const uint32_t word = 4 * U32(ctx.r29);                               // rlwinm r26,r29,2,0,29
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + st::kUseCounts + word);         // lwz r11,4236(r10)
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
        PPC_STORE_U32(U32(ctx.r31) + st::kUseCounts + word, U32(ctx.r11));    // stw r11,4236(r10)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + st::kBankData + word);          // lwzx r11,r26,r31
        if (U32(ctx.r11) != 0) continue;                                      // cmplwi cr6,r11,0; bne cr6
        guest_publish::PublishWord(base, U32(ctx.r31) + st::kBankLoaded + word, 0);  // stw r25,68(r10)
        ctx.r11 = Lis(sf::data::kBankResources);                              // lis r11,-32256
        ctx.r11 = Join(ctx.r11, Low(sf::data::kBankResources));               // addi r11,r11,32208
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r11) + word);                          // lwzx r28,r26,r11
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_820A0678, sites::kLoadBanksSize);                // bl Archive::ResourceSize
        ctx.r27 = U32(ctx.r3);                                                // mr r27,r3
        // qel-fix: an unknown resource has size 0, VirtualAlloc(0) answers 0,
        // and the title then reads the bank into guest 0: no size or no
        // buffer makes no request, and the bank never becomes loaded.
        if (U32(ctx.r27) == 0) {
            base::Log(base::LogLevel::kError, "Strings: bank {} (resource {}) has size 0; it is not requested",
                      U32(ctx.r29), U32(ctx.r28));
            continue;
        }
        ctx.r6 = sf::kReadWrite;                                              // li r6,4
        ctx.r5 = sf::kCommit;                                                 // li r5,4096
        ctx.r4 = U32(ctx.r27);                                                // mr r4,r3
        ctx.r3 = 0;                                                           // li r3,0
        Call(ctx, base, &sub_82295398, sites::kLoadBanksAlloc);               // bl VirtualAlloc
        if (U32(ctx.r3) == 0) {
            base::Log(base::LogLevel::kError, "Strings: no buffer for bank {} (resource {}); it is not requested",
                      U32(ctx.r29), U32(ctx.r28));
            continue;
        }
        PPC_STORE_U32(U32(ctx.r31) + st::kBankData + word, U32(ctx.r3));      // stwx r3,r26,r31
        // qel-fix: the bank's size kept in the unused request page, so that a
        // look-up can bound the bank's entries and strings by it.
        PPC_STORE_U32(U32(ctx.r31) + st::kBankSizes + word, U32(ctx.r27));
        ctx.r8 = 0;                                                           // li r8,0
        ctx.r7 = 0;                                                           // li r7,0
        ctx.r6 = U32(ctx.r31 + st::kBankLoaded + word);                       // addi r6,r10,68
        ctx.r11 = Lis(sf::fn::kOnLoaded);                                     // lis r11,-32240
        ctx.r5 = Join(ctx.r11, Low(sf::fn::kOnLoaded));                       // addi r5,r11,-22448
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_8209DE48, sites::kLoadBanksRequest);             // bl Archive::ResourceById
    }
    guest_frames::Close(ctx, base, frames::kLoadBanks, frames::kLoadBanksSaved);
}

// sub_8210A538 Strings::Release(r3 strings, r4 mask): for each bank i from 0
// to 16 in the mask whose buffer word is not 0, one use dropped; with the
// last one the buffer freed (VirtualFree(buffer, 0, release)), the buffer
// and loaded words 0 and bit i of the held mask cleared. r31 strings, r30
// mask, r29 i.
PPC_FUNC_IMPL(__imp__sub_8210A538) {
    guest_frames::Open(ctx, base, frames::kRelease, frames::kReleaseSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    for (ctx.r29 = 0; U32(ctx.r29) < st::kBanks; ctx.r29 = U32(ctx.r29 + 1)) {  // li r29,0 ... cmpwi r29,17
        if ((U32(ctx.r30) & BankBit(ctx)) == 0) continue;                     // slw; and. r11,r11,r30; beq
        const uint32_t word = 4 * U32(ctx.r29);                               // rlwinm r28,r29,2,0,29
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + st::kBankData + word);          // lwzx r11,r28,r31
        if (U32(ctx.r11) == 0) continue;                                      // cmplwi cr6,r11,0; beq cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + st::kUseCounts + word);         // lwz r10,4236(r27)
        // qel-fix: the title drops a use of 0 to -1 and frees nothing; the
        // count stays at 0.
        if (S32(ctx.r10) < 1) {
            PPC_STORE_U32(U32(ctx.r31) + st::kUseCounts + word, 0);
            continue;
        }
        ctx.r9 = U32(ctx.r10 - 1);                                            // addi r9,r10,-1
        PPC_STORE_U32(U32(ctx.r31) + st::kUseCounts + word, U32(ctx.r9));     // stw r9,4236(r27)
        if (U32(ctx.r10) != 1) continue;                                      // cmpwi cr6,r10,1; bne cr6
        // qel-fix: the title frees a bank whose read is still pending, and the
        // read then lands in freed pages and its completion stores the loaded
        // word. A queued read is withdrawn first; a started one is orphaned
        // with the buffer, which the archive frees after the read.
        if (!strings_bank_reads::ArchiveFreesBank(ctx, base, U32(ctx.r31), U32(ctx.r29))) {
            ctx.r5 = sf::kRelease;                                            // li r5,0; ori r5,r5,32768
            ctx.r4 = 0;                                                       // li r4,0
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + st::kBankData + word);       // mr r3,r11
            Call(ctx, base, &sub_82295330, sites::kReleaseFree);              // bl VirtualFree
        }
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + st::kBankData + word, U32(ctx.r11));     // stwx r11,r28,r31
        guest_publish::PublishWord(base, U32(ctx.r31) + st::kBankLoaded + word, U32(ctx.r11));  // stw r11,68(r27)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + st::kHeldMask);                 // lwz r10,136(r31)
        ctx.r10 = U32(ctx.r10) & ~BankBit(ctx);                               // andc r10,r10,r9
        PPC_STORE_U32(U32(ctx.r31) + st::kHeldMask, U32(ctx.r10));            // stw r10,136(r31)
    }
    guest_frames::Close(ctx, base, frames::kRelease, frames::kReleaseSaved);
}

// sub_8210A768 Strings::IsLoaded(r3 strings): 0 when no bank from 0 to 16 is
// held, or when a held bank's loaded word (read with acquire order) is 0;
// else Font::IsLoaded of the font at the word 0x826C5C00, as 1 or 0.
PPC_FUNC_IMPL(__imp__sub_8210A768) {
    guest_frames::Open(ctx, base, frames::kIsLoaded, frames::kIsLoadedSaved);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + st::kHeldMask);                      // lwz r10,136(r3)
    if ((U32(ctx.r10) & st::kBankBits) == 0) {                                // rlwinm. r9,r10,0,15,31; beq
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, frames::kIsLoaded, frames::kIsLoadedSaved);
        return;
    }
    for (ctx.r11 = 0; U32(ctx.r11) < st::kBanks; ctx.r11 = U32(ctx.r11 + 1)) {  // li r11,0 ... cmpwi r11,17
        if ((U32(ctx.r10) & (1u << U32(ctx.r11))) == 0) continue;             // srw; clrlwi. r9,r9,31; beq
        ctx.r9 = guest_publish::ReadPublished(base, U32(ctx.r3) + st::kBankLoaded + 4 * U32(ctx.r11));  // lwz r9,68(r8)
        if (U32(ctx.r9) == 0) {                                               // cmplwi cr6,r9,0; beq cr6
            ctx.r3 = 0;                                                       // li r3,0
            guest_frames::Close(ctx, base, frames::kIsLoaded, frames::kIsLoadedSaved);
            return;
        }
    }
    ctx.r11 = Lis(sf::kFontWord);                                             // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kFontWord)));                 // lwz r3,23552(r11)
    Call(ctx, base, &sub_821081A0, sites::kIsLoadedFont);                     // bl Font::IsLoaded
    ctx.r3 = U32(ctx.r3) != 0 ? 1 : 0;                                        // cntlzw; rlwinm; xori r3,r11,1
    guest_frames::Close(ctx, base, frames::kIsLoaded, frames::kIsLoadedSaved);
}

// sub_82211C90 Text::IsLoaded(): Strings::IsLoaded of the object at the word
// 0x826C5C34 and, only when that is 1, Font::IsLoaded of the font at
// 0x826C5C00; 1 when both are non-zero.
PPC_FUNC_IMPL(__imp__sub_82211C90) {
    guest_frames::Open(ctx, base, frames::kTextIsLoaded, frames::kTextIsLoadedSaved);
    ctx.r11 = Lis(sf::kStringsWord);                                          // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kStringsWord)));              // lwz r3,23604(r11)
    Call(ctx, base, &sub_8210A768, sites::kTextIsLoadedStrings);              // bl Strings::IsLoaded
    if (U32(ctx.r3) == 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, frames::kTextIsLoaded, frames::kTextIsLoadedSaved);
        return;
    }
    ctx.r11 = Lis(sf::kFontWord);                                             // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kFontWord)));                 // lwz r3,23552(r11)
    Call(ctx, base, &sub_821081A0, sites::kTextIsLoadedFont);                 // bl Font::IsLoaded
    ctx.r3 = U32(ctx.r3) != 0 ? 1 : 0;                                        // neg; addic; subfe
    guest_frames::Close(ctx, base, frames::kTextIsLoaded, frames::kTextIsLoadedSaved);
}

// sub_821081A0 Font::IsLoaded(r3 font): 0 when no part bit 0 to 3 is set;
// else the parts 0, 1, 2, 3 whose bit is set tested in order, the first
// whose loaded word (+24 of its record, read with acquire order) is 0
// answering 0; 1 when all are loaded. A leaf.
PPC_FUNC_IMPL(__imp__sub_821081A0) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + fo::kPartBits);                      // lwz r10,12(r3)
    if ((U32(ctx.r10) & fo::kAllParts) == 0) {                                // clrlwi. r11,r10,28; beq
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    for (ctx.r11 = 0; U32(ctx.r11) < fo::kPartCount; ctx.r11 = U32(ctx.r11 + 1)) {  // li r11,0 ... cmpwi r11,4
        if ((U32(ctx.r10) & (1u << U32(ctx.r11))) == 0) continue;             // srw; clrlwi. r9,r9,31; beq
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + fo::kParts + 4 * U32(ctx.r11));   // lwz r9,20(r8)
        ctx.r9 = guest_publish::ReadPublished(base, U32(ctx.r9) + sf::part::kLoaded);  // lwz r9,24(r9)
        if (U32(ctx.r9) == 0) {                                               // cmplwi cr6,r9,0; beq cr6
            ctx.r3 = 0;                                                       // li r3,0
            return;
        }
    }
    ctx.r3 = 1;                                                               // li r3,1
}

// sub_82109A00 Font::Create(): 16,592 bytes from VirtualAlloc(0, 16592,
// commit, 4), the address stored in the word 0x826C5C00, then Font::Font on
// it.
PPC_FUNC_IMPL(__imp__sub_82109A00) {
    guest_frames::Open(ctx, base, frames::kFontCreate, frames::kFontCreateSaved);
    ctx.r6 = sf::kReadWrite;                                                  // li r6,4
    ctx.r5 = sf::kCommit;                                                     // li r5,4096
    ctx.r4 = fo::kBytes;                                                      // li r4,16592
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, sites::kFontCreateAlloc);                  // bl VirtualAlloc
    ctx.r11 = Lis(sf::kFontWord);                                             // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(sf::kFontWord)), U32(ctx.r3));            // stw r3,23552(r11)
    Call(ctx, base, &sub_82109228, sites::kFontCreateConstruct);              // bl Font::Font
    guest_frames::Close(ctx, base, frames::kFontCreate, frames::kFontCreateSaved);
}

// sub_8210ADD0 Text::Init(): Font::Create, then Strings::Init.
PPC_FUNC_IMPL(__imp__sub_8210ADD0) {
    guest_frames::Open(ctx, base, frames::kTextInit, frames::kTextInitSaved);
    Call(ctx, base, &sub_82109A00, sites::kTextInitFont);                     // bl Font::Create
    Call(ctx, base, &sub_8210A860, sites::kTextInitStrings);                  // bl Strings::Init
    guest_frames::Close(ctx, base, frames::kTextInit, frames::kTextInitSaved);
}

// sub_8210ADF8 Text::Load(): Font::Load(font, 15), then
// Strings::LoadBanks(strings, 0x8001): the four font parts, banks 0 and 15.
PPC_FUNC_IMPL(__imp__sub_8210ADF8) {
    guest_frames::Open(ctx, base, frames::kTextLoad, frames::kTextLoadSaved);
    ctx.r4 = fo::kAllParts;                                                   // li r4,15
    ctx.r11 = Lis(sf::kFontWord);                                             // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kFontWord)));                 // lwz r3,23552(r11)
    Call(ctx, base, &sub_82109498, sites::kTextLoadFont);                     // bl Font::Load
    ctx.r4 = sf::kStartBanks;                                                 // li r4,-32767; clrlwi r4,r4,16
    ctx.r11 = Lis(sf::kStringsWord);                                          // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kStringsWord)));              // lwz r3,23604(r11)
    Call(ctx, base, &sub_8210A8D0, sites::kTextLoadBanks);                    // bl Strings::LoadBanks
    guest_frames::Close(ctx, base, frames::kTextLoad, frames::kTextLoadSaved);
}

// sub_8210AE38 Text::Shutdown(): Font::Destroy, then Text::Free (which asks
// the font's release again, and frees the strings object). The banks still
// held keep their buffers.
PPC_FUNC_IMPL(__imp__sub_8210AE38) {
    guest_frames::Open(ctx, base, frames::kTextShutdown, frames::kTextShutdownSaved);
    Call(ctx, base, &sub_82109A40, sites::kTextShutdownFont);                 // bl Font::Destroy
    Call(ctx, base, &sub_8210A4D8, sites::kTextShutdownStrings);              // bl Text::Free
    guest_frames::Close(ctx, base, frames::kTextShutdown, frames::kTextShutdownSaved);
}

// sub_8210A4D8 Text::Free(): Font::Destroy; then, when the word at 0x826C5C34
// holds the strings object, its pages released (VirtualFree(object, 0,
// release)) and the word 0.
PPC_FUNC_IMPL(__imp__sub_8210A4D8) {
    guest_frames::Open(ctx, base, frames::kDestroy, frames::kDestroySaved);
    Call(ctx, base, &sub_82109A40, sites::kDestroyFont);                      // bl Font::Destroy
    ctx.r11 = Lis(sf::kStringsWord);                                          // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kStringsWord)));              // lwz r3,23604(r11)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r5 = sf::kRelease;                                                // li r5,0; ori r5,r5,32768
        ctx.r4 = 0;                                                           // li r4,0
        Call(ctx, base, &sub_82295330, sites::kDestroyFree);                  // bl VirtualFree
        ctx.r10 = 0;                                                          // li r10,0
        ctx.r11 = Lis(sf::kStringsWord);                                      // lis r11,-32148
        PPC_STORE_U32(Join(ctx.r11, Low(sf::kStringsWord)), U32(ctx.r10));    // stw r10,23604(r11)
    }
    guest_frames::Close(ctx, base, frames::kDestroy, frames::kDestroySaved);
}
