// Translated function: the title's narrow string's replace of a range of its
// characters by a text, which String::ReplaceAll makes on each match.
#include "guest_frames.h"
#include "guest_string_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace {

using guest_string::kCapacityOffset;
using guest_string::kNpos;
using guest_string::kSizeOffset;
using ppc_ops::U32;

constexpr uint32_t kReplaceFrame = 144;
constexpr unsigned kReplaceGprs = 7;  // r31 down to r25
constexpr const char* kReplaceName = "std::string::replace(size_t, size_t, const char*, size_t)";

}  // namespace

// string& std::string::replace(size_t offset, size_t length, const char* text,
// size_t count) (0x82592E18): r3 = the string, r4 = offset, r5 = length, r6 =
// text, r7 = count. The length is cut to the characters from the offset on;
// the kept tail behind the range moves down (before _Grow) when the text is
// shorter than the range, and up (after _Grow, in the buffer _Grow may have
// replaced) when it is longer; the text's count bytes then go to the offset
// through memcpy_s and the string ends at its new size. A range and a text
// both empty change nothing. An offset beyond the size is the title's range
// error, a new size of npos or more its length error, and a text among the
// string's own characters goes to the title's replace from its own substring,
// which is not built. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_82592E18) {
    guest_string::Enter(ctx, base, kReplaceFrame, kReplaceGprs);  // r31 string, r30 offset, r29 length
    ctx.r28 = U32(ctx.r6);                                        // mr r28,r6: the text
    ctx.r27 = U32(ctx.r7);                                        // mr r27,r7: its count
    if (guest_string::Inside(base, U32(ctx.r31), U32(ctx.r28))) {
        guest_string::EndTitle(U32(ctx.r31), kReplaceName, "its replace from its own characters", 0x82592E74);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kSizeOffset);  // lwz r11,20(r31)
    if (U32(ctx.r11) < U32(ctx.r30)) {              // cmplw cr6,r11,r30; bge cr6
        guest_string::EndTitle(U32(ctx.r31), kReplaceName,
                               fmt::format("its range error (offset {} of a string of {})", U32(ctx.r30), U32(ctx.r11)),
                               0x82592E88);
    }
    ctx.r10 = U32(ctx.r11 - ctx.r30);                    // subf r10,r30,r11: the characters from the offset
    if (U32(ctx.r10) < U32(ctx.r29)) ctx.r29 = ctx.r10;  // cmplw cr6,r10,r29; bge cr6; mr r29,r10
    ctx.r9 = U32(kNpos - U32(ctx.r27));                  // li r9,-1; subf r9,r27,r9
    ctx.r8 = U32(ctx.r11 - ctx.r29);                     // subf r8,r29,r11: the characters kept
    if (U32(ctx.r9) <= U32(ctx.r8)) {                    // cmplw cr6,r9,r8; bgt cr6
        guest_string::EndTitle(
            U32(ctx.r31), kReplaceName,
            fmt::format("its length error ({} characters for {} of {})", U32(ctx.r27), U32(ctx.r29), U32(ctx.r11)),
            0x82592EB0);
    }
    ctx.r26 = U32(ctx.r10 - ctx.r29);  // subf r26,r29,r10: the tail behind the range
    if (U32(ctx.r27) < U32(ctx.r29)) {
        ctx.r11 = U32(guest_string::DataAddress(base, U32(ctx.r31)) + ctx.r30);  // add r11,r11,r30
        guest_string::Move(ctx, base, U32(ctx.r11 + ctx.r27), U32(ctx.r11 + ctx.r29), U32(ctx.r26), 0x82592EF4);
    }
    if (U32(ctx.r27) == 0 && U32(ctx.r29) == 0) {  // or. r11,r27,r29 ... beq: nothing to do
        guest_string::LeaveWithString(ctx, base, kReplaceFrame, kReplaceGprs);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kSizeOffset);
    ctx.r25 = U32(ctx.r11 + ctx.r27 - ctx.r29);  // add r11,r11,r27; subf r25,r29,r11: the new size
    if (guest_string::Grow(ctx, base, U32(ctx.r31), U32(ctx.r25), 0x82592F24)) {
        ctx.r11 = U32(guest_string::DataAddress(base, U32(ctx.r31)) + ctx.r30);
        if (U32(ctx.r29) < U32(ctx.r27)) {
            guest_string::Move(ctx, base, U32(ctx.r11 + ctx.r27), U32(ctx.r11 + ctx.r29), U32(ctx.r26), 0x82592F64);
            ctx.r11 = U32(guest_string::DataAddress(base, U32(ctx.r31)) + ctx.r30);
        }
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + kCapacityOffset);
        guest_string::CopyS(ctx, base, U32(ctx.r11), U32(ctx.r10 - ctx.r30), U32(ctx.r28), U32(ctx.r27), 0x82592FA0);
        guest_string::EndAt(base, U32(ctx.r31), U32(ctx.r25));
    }
    guest_string::LeaveWithString(ctx, base, kReplaceFrame, kReplaceGprs);
}
