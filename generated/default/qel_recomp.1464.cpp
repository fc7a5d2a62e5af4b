// Translated functions: the standard library's _clearfp and _abstract_sw,
// and log10 over log. The control word is the FPSCR's low word as mffs reads
// it from the host (RN only); the library exchanges it with the five enable
// bits inverted.
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_fpscr_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kLog10EWord = 0x3FDBCB7B1526E50Eull;  // log10 e

constexpr uint64_t kEnableBits = 0xF8;
// _clearfp's mask: every bit but the five enables and the sticky flags
// around them, so RN (and the mode) stays.
constexpr uint64_t kClearMask = 0xFFFFFFFFFFF80700ull;

constexpr uint32_t kFrameSize = 96;
constexpr uint32_t kWordSlot = 80;  // the FPSCR image's doubleword in the frame

// The callers' link words.
constexpr uint32_t kClearFpAfterAbstract = 0x825AB5A8u;
constexpr uint32_t kLog10AfterLog = 0x825A9D90u;

}  // namespace

// sub_825AB380 _abstract_sw(r3 w): the low byte of a control word as the
// library's abstract word: the enables 0x08, 0x20, 0x40, 0x10, 0x80 give
// 0x01, 0x02, 0x04, 0x08, 0x10; RN 0, 1, 2, 3 gives 0x000, 0x300, 0x200,
// 0x100; 0x80000 always set. r3 zero-extended.
PPC_FUNC_IMPL(__imp__sub_825AB380) {
    ctx.r11 = static_cast<uint32_t>(ctx.r3);  // clrldi r11,r3,32
    ctx.r3 = 0x80000;                         // lis r3,8
    if (ctx.r11 & 0x08) ctx.r3 |= 0x01;       // andi. r10,r11,8; beq; ori r3,r3,1
    if (ctx.r11 & 0x20) ctx.r3 |= 0x02;
    if (ctx.r11 & 0x40) ctx.r3 |= 0x04;
    if (ctx.r11 & 0x10) ctx.r3 |= 0x08;
    if (ctx.r11 & 0x80) ctx.r3 |= 0x10;
    ctx.r10 = ctx.r11 & 3;  // clrlwi r10,r11,30: RN
    if (ctx.r10 == 1)
        ctx.r3 |= 0x300;
    else if (ctx.r10 == 2)
        ctx.r3 |= 0x200;
    else if (ctx.r10 == 3)
        ctx.r3 |= 0x100;
}

// sub_825AB568 _clearfp(): the FPSCR read, the word
// (((0 ^ old) ^ 0xF8) & mask) ^ old written back (RN kept, the flush bits
// gone with the write), r3 = _abstract_sw(old ^ 0xF8), zero-extended.
PPC_FUNC_IMPL(__imp__sub_825AB568) {
    guest_frames::Open(ctx, base, kFrameSize, 0);  // mflr r12; stw r12,-8(r1); stwu r1,-96(r1)
    // mffs f0; stfd f0,80(r1); lwz r11,84(r1)
    PPC_STORE_U64(ctx.r1 + kWordSlot, FpscrFrom(_mm_getcsr()));
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kWordSlot + 4);
    ctx.r10 = 0 ^ ctx.r11;  // li r10,0; xor r10,r10,r11
    ctx.r10 = ctx.r10 ^ kEnableBits;
    ctx.r10 = ctx.r10 & kClearMask;
    ctx.r10 = ctx.r10 ^ ctx.r11;
    // stw r10,84(r1); lfd f0,80(r1); mtfsf 0xFF,f0
    PPC_STORE_U32(ctx.r1 + kWordSlot + 4, static_cast<uint32_t>(ctx.r10));
    MtfsfRounding(ctx, PPC_LOAD_U32(ctx.r1 + kWordSlot + 4));
    ctx.r3 = ctx.r11 ^ kEnableBits;
    ctx.lr = kClearFpAfterAbstract;
    sub_825AB380(ctx, base);
    ctx.r3 = static_cast<uint32_t>(ctx.r3);  // clrldi r3,r3,32
    guest_frames::Close(ctx, base, kFrameSize, 0);
}

// sub_825A9D80 log10(f1 x): log(x) times log10 e, the special results of log
// included.
PPC_FUNC_IMPL(__imp__sub_825A9D80) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrameSize, 0);  // mflr r12; stw r12,-8(r1); stwu r1,-96(r1)
    ctx.lr = kLog10AfterLog;
    sub_825A9C00(ctx, base);                          // bl log
    ctx.f1 = HostFmul(ctx.f1, Word(kLog10EWord));     // fmul f1,f1,f0
    guest_frames::Close(ctx, base, kFrameSize, 0);
}
