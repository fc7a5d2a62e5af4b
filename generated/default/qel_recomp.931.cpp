// Translated functions: the part groups record's setters (the link, the two
// by-value size triples with their size offsets, the variant, the entry word
// and the two words +44 and +60), each handing the parameters on to the
// pool-A object, and the forwarding draw of the object's part set with its
// 96-byte block by value.
//
// qel-fix: the title hands the record's +28 on without a test, and a record
// without an object (never claimed, released, or left without one by a
// refused claim) would have its parameters copied over guest 28..183 and
// the object's updates and draw run on guest 0. The record keeps the values
// the setters write, and every call through its zero object word is skipped.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/part_groups.h"

namespace rec = pool_b5;
namespace fn = part_groups_fn;

using namespace ppc_ops;

namespace {

// The setters with calls keep the record in r31; the forwarding draw keeps
// nothing, its frame only holds the outgoing copy of the block's last 40
// bytes.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr uint32_t kDrawFrame = 144;

// The block's bytes 56..95 in the caller's outgoing argument area (and, at
// the same offsets, in this function's): 8 bytes at +88, 16 at +96 and 16
// at +112.
constexpr uint32_t kByValueFirst = 88;
constexpr uint32_t kByValueEnd = 128;
static_assert(kByValueEnd <= kDrawFrame && kByValueEnd - kByValueFirst == 40);

constexpr uint32_t kTriplesAfterCopy = fn::kSetTriples + 0x54;
static_assert(kTriplesAfterCopy < fn::kSetWord100);
constexpr uint32_t kWord120AfterCopy = fn::kSetWord120 + 0x24;
constexpr uint32_t kWord120AfterUpdate = fn::kSetWord120 + 0x30;
static_assert(kWord120AfterUpdate < fn::kSetWords44And60);
constexpr uint32_t kWordsAfterCopy = fn::kSetWords44And60 + 0x28;
constexpr uint32_t kWordsAfterUpdate = fn::kSetWords44And60 + 0x34;
static_assert(kWordsAfterUpdate < fn::kResetA);
constexpr uint32_t kDrawAfterDraw = fn::kDrawPartSet + 0x4C;
static_assert(kDrawAfterDraw < fn::kConstructA);

static_assert(fn::kCopyParams156 == 0x820D8EC0u && fn::kUpdatePart2336 == 0x820D8ED0u);
static_assert(fn::kUpdateWords44 == 0x820D8F18u && fn::kDrawObjectSet == 0x820D91E0u);

// A by-value triple's two registers into the record's +at: srdi r11,first,32;
// stw r11,at(r31) (n); stw first,at+4(r31) (R); srdi r11,second,32;
// stw r11,at+8(r31) (V).
void StoreTriple(PPCContext& ctx, uint8_t* base, uint64_t first, uint64_t second, uint32_t at) {
    ctx.r11 = first >> 32;                                        // srdi r11,first,32
    PPC_STORE_U32(U32(ctx.r31 + at), U32(ctx.r11));               // stw r11,at(r31)
    PPC_STORE_U32(U32(ctx.r31 + at + 4), U32(first));             // stw first,at+4(r31)
    ctx.r11 = second >> 32;                                       // srdi r11,second,32
    PPC_STORE_U32(U32(ctx.r31 + at + 8), U32(ctx.r11));           // stw r11,at+8(r31)
}

// The hand-on, with r31 the record: addi r4,r31,32; lwz r3,28(r31); the
// object's test; bl ModelDraw::CopyParams156. False, with no call, for a
// record without an object.
bool CopyToObject(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = U32(ctx.r31 + rec::kParams);                         // addi r4,r31,32
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rec::kObject));           // lwz r3,28(r31)
    if (U32(ctx.r3) == 0) return false;                           // qel-fix: cmplwi cr6,r3,0; beq cr6
    Call(ctx, base, &sub_820D8EC0, return_address);               // ModelDraw::CopyParams156
    return true;
}

}  // namespace

// sub_820E7378 PoolB5::SetLink(r3 record, r4 link): +16776 = r4.
PPC_FUNC_IMPL(__imp__sub_820E7378) {
    PPC_STORE_U32(U32(ctx.r3 + rec::kLink), U32(ctx.r4));         // stw r4,16776(r3)
}

// sub_820E7380 PoolB5::SetTriples(r3 record, r4 and r5 the size offsets,
// r6:r7 triple 1, r8:r9 triple 2 by value): +104 = r4, +108 = r5, triple 1
// into +76..+84 and triple 2 into +88..+96 (n in the first register's upper
// half, R in its lower half, V in the second's upper half); then the
// parameters to the object.
PPC_FUNC_IMPL(__imp__sub_820E7380) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31 + rec::kSizeOffset1), U32(ctx.r4)); // stw r4,104(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kSizeOffset2), U32(ctx.r5)); // stw r5,108(r31)
    StoreTriple(ctx, base, ctx.r6, ctx.r7, rec::kTriple1);        // +76, +80, +84
    StoreTriple(ctx, base, ctx.r8, ctx.r9, rec::kTriple2);        // +88, +92, +96
    CopyToObject(ctx, base, kTriplesAfterCopy);
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E7410 PoolB5::SetWord100(r3 record, r4 variant): +100 = r4; the
// parameters to the object as a tail call (LR is the caller's).
PPC_FUNC_IMPL(__imp__sub_820E7410) {
    PPC_STORE_U32(U32(ctx.r3 + rec::kVariant), U32(ctx.r4));      // stw r4,100(r3)
    ctx.r4 = U32(ctx.r3 + rec::kParams);                          // addi r4,r3,32
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3 + rec::kObject));            // lwz r3,28(r3)
    if (U32(ctx.r3) == 0) return;                                 // qel-fix: cmplwi cr6,r3,0; beqlr cr6
    sub_820D8EC0(ctx, base);                                      // b ModelDraw::CopyParams156
}

// sub_820E7428 PoolB5::SetWord120(r3 record, r4 value): +120 = r4; the
// parameters to the object; ModelDraw::UpdatePart2336 on the object.
PPC_FUNC_IMPL(__imp__sub_820E7428) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31 + rec::kWord120), U32(ctx.r4));     // stw r4,120(r31)
    if (CopyToObject(ctx, base, kWord120AfterCopy)) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rec::kObject));       // lwz r3,28(r31)
        Call(ctx, base, &sub_820D8ED0, kWord120AfterUpdate);      // ModelDraw::UpdatePart2336
    }
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E7470 PoolB5::SetWords44And60(r3 record, r4, r5): +44 = r4, +60 =
// r5; the parameters to the object; sub_820D8F18 on the object.
PPC_FUNC_IMPL(__imp__sub_820E7470) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31 + rec::kWord44), U32(ctx.r4));      // stw r4,44(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kWord60), U32(ctx.r5));      // stw r5,60(r31)
    if (CopyToObject(ctx, base, kWordsAfterCopy)) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rec::kObject));       // lwz r3,28(r31)
        Call(ctx, base, &sub_820D8F18, kWordsAfterUpdate);        // sub_820D8F18
    }
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E8A00 PoolB5::DrawPartSet(r3 record, r4..r10 and the caller's
// outgoing words +88..+127: a 96-byte block by value): the block's last 40
// bytes copied into this frame's outgoing area at the same offsets, then
// sub_820D91E0 with r3 = the object and r4..r10 as they came.
PPC_FUNC_IMPL(__imp__sub_820E8A00) {
    guest_frames::Open(ctx, base, kDrawFrame, 0);
    for (uint32_t o = kByValueFirst; o < kByValueEnd; o += 8) {
        ctx.r11 = PPC_LOAD_U64(U32(ctx.r1 + kDrawFrame + o));     // ld r11,144+o(r1)
        PPC_STORE_U64(U32(ctx.r1 + o), ctx.r11);                  // std r11,o(r1)
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3 + rec::kObject));            // lwz r3,28(r3)
    if (U32(ctx.r3) != 0)                                         // qel-fix: cmplwi cr6,r3,0; beq cr6
        Call(ctx, base, &sub_820D91E0, kDrawAfterDraw);           // sub_820D91E0
    guest_frames::Close(ctx, base, kDrawFrame, 0);
}
