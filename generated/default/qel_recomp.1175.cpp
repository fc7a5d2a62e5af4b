// Translated functions: the UI movie library's container and file helpers:
// the container's magic test and its aligned check, an entry's address, the
// movie file's magic test, the scene after a chunk, a file animation's
// reference, and the chunk walk to a tag.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace um = ui_movies;
namespace ct = ui_movies::container;
namespace fl = ui_movies::file;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(um::fn::kIsXmd == 0x825A0C60u && um::fn::kIsMovieFile == 0x825A0E40u);

// r3 := 1 when the eight bytes at r3 + at are `magic`, else 0: lbz and
// cmplwi byte by byte, the zero bytes too.
void CompareMagic(PPCContext& ctx, uint8_t* base, uint32_t at, const uint32_t (&magic)[8]) {
    for (uint32_t k = 0; k < 8; ++k) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + at + k);                          // lbz r11,at+k(r3)
        if (U32(ctx.r11) != magic[k]) {                                       // cmplwi cr6,r11,magic[k]; bne cr6
            ctx.r3 = 0;                                                       // li r3,0
            return;
        }
    }
    ctx.r3 = 1;                                                               // li r3,1
}

}  // namespace

// sub_825A0C60 IsXmd(r3 address): 1 when the eight bytes there are "XMD", 0,
// "001", 0, else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_825A0C60) {
    CompareMagic(ctx, base, ct::kMagic, ct::kMagicBytes);
}

// sub_825A0CD0 XmdEntry(r3 container, r4 index): the container plus the
// entry's offset when the index is below the count (unsigned), else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_825A0CD0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ct::kCount);                         // lwz r11,12(r3)
    if (U32(ctx.r4) >= U32(ctx.r11)) {                                        // cmplw cr6,r4,r11; bge cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r10 = Rlwinm(ctx.r4, 2, 0, 29);                                       // rlwinm r10,r4,2,0,29
    ctx.r11 = U32(ctx.r3 + ct::kOffsets);                                     // addi r11,r3,16
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                           // lwzx r11,r11,r10
    ctx.r3 = U32(ctx.r11 + ctx.r3);                                           // add r3,r11,r3
}

// sub_825A0CF8 CheckXmd(r3 container): 0 when the address is not a multiple
// of 16, else IsXmd's answer. Nothing is written.
PPC_FUNC_IMPL(__imp__sub_825A0CF8) {
    guest_frames::Open(ctx, base, frames::kCheckXmd, frames::kCheckXmdSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Rlwinm(ctx.r31, 0, 28, 31);                                     // clrlwi r11,r31,28
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        Call(ctx, base, &sub_825A0C60, sites::kCheckXmdIsXmd);                // bl IsXmd
    }
    guest_frames::Close(ctx, base, frames::kCheckXmd, frames::kCheckXmdSaved);
}

// sub_825A0E40 IsMovieFile(r3 file): 1 when the eight bytes at +8 are 58 32
// 44 00 and "005", 0; the header's own tag is not compared. A leaf.
PPC_FUNC_IMPL(__imp__sub_825A0E40) {
    CompareMagic(ctx, base, fl::kMagic, fl::kMagicBytes);
}

// sub_825A0EB0 FileScene(r3 chunk): the next chunk when it is tagged "SCE",
// else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_825A0EB0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + um::chunk::kSize);                   // lwz r11,4(r3)
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + um::chunk::kTag);                   // lwz r10,0(r11)
    ctx.r9 = Join(Lis(um::tag::kScene), Low(um::tag::kScene));                // lis r9,21315; ori r9,r9,17664
    ctx.r3 = U32(ctx.r10) == U32(ctx.r9) ? U32(ctx.r11) : 0u;                 // cmplw; bne: li r3,0 / mr r3,r11
}

// sub_825A0ED8 FileAnimation(r3 file, r4 animation number): the reference of
// the file table's entry (+16) + number; no bound. A leaf.
PPC_FUNC_IMPL(__imp__sub_825A0ED8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + fl::kFirstAnimation);                // lwz r11,16(r3)
    ctx.r11 = U32(ctx.r11 + ctx.r4);                                          // add r11,r11,r4
    ctx.r11 = Rlwinm(ctx.r11, 3, 0, 28);                                      // rlwinm r11,r11,3,0,28
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + fl::kTable);                         // lwz r3,32(r11)
}

// sub_8259D5C8 FindChunk(r3 chunk, r4 tag): from the chunk after the given
// one, the first tagged r4; the walk ends at "TRM", which answers itself
// when "TRM" was asked for and 0 otherwise. A leaf.
PPC_FUNC_IMPL(__imp__sub_8259D5C8) {
    ctx.r9 = Join(Lis(um::tag::kEnd), Low(um::tag::kEnd));                    // lis r9,21586; ori r9,r9,19712
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + um::chunk::kSize);               // lwz r11,4(r3)
        // qel-fix: a size word of 0 keeps the walk on one chunk for ever; such
        // a chain has no later chunk, so the walk answers 0.
        if (U32(ctx.r11) == 0) {
            ctx.r3 = 0;
            return;
        }
        ctx.r3 = U32(ctx.r3 + ctx.r11);                                       // add r3,r3,r11
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + um::chunk::kTag);                // lwz r10,0(r3)
        if (U32(ctx.r10) == U32(ctx.r9)) {                                    // cmplw cr6,r10,r9; beq cr6
            if (U32(ctx.r4) != U32(ctx.r9)) ctx.r3 = 0;                       // cmplw cr6,r4,r9; beq: li r3,0
            return;
        }
        if (U32(ctx.r10) == U32(ctx.r4)) return;                              // cmplw cr6,r10,r4; beq cr6
    }
}
