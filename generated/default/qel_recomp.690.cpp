// Translated functions: the camera passes' two loops. sub_8209F8A0
// CameraPasses::RecordBegins and sub_8209F900 CameraPasses::RecordEnds walk
// the 21 pass records from 0x826BAC00 in ascending order and call the pass's
// begin (end) for every record whose enabled word (+588) is not 0, with r3 =
// the record. The callee is reached by its callable name, so its override
// decides between its native and its translation on every call.
//
// Frame: 112 bytes, LR at the caller's r1 - 8, r31 (the record pointer,
// stepping by 592) and r30 (the records left) saved below it. The record
// array is lis r11,-32149; addi r31,r11,-21504. The per-pass call is the
// instruction at +0x30, so it returns to the function's address + 0x34. No
// floats: the flush bits stay as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"

using namespace ppc_ops;

namespace {

namespace cp = camera_pass;
namespace cr = camera_recording;

constexpr uint32_t kFrame = 112;
static_assert(kFrame == cr::kLoopFrame);
constexpr unsigned kSaved = 2;  // r31, r30

// lis r11,-32149; addi r31,r11,-21504: the first pass record.
constexpr uint64_t kPassesHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPassesLow = -21504;
static_assert(static_cast<uint32_t>(kPassesHigh + kPassesLow) == cp::kPasses);

constexpr int32_t kEnabledOffset = 588;
static_assert(kEnabledOffset == cp::kEnabled);
constexpr int32_t kRecordStep = 592;
static_assert(kRecordStep == cp::kRecordSize);
constexpr uint64_t kRecordCount = 21;
static_assert(kRecordCount == cp::kCount);

// The per-pass calls' return addresses: bl at +0x30.
constexpr uint32_t kBeginsReturn = 0x8209F8D4u;
static_assert(kBeginsReturn == cr::kBeginsPassReturn);
constexpr uint32_t kEndsReturn = 0x8209F934u;
static_assert(kEndsReturn == cr::kEndsPassReturn);

// The body both loops share:
//   lis r11,-32149; addi r31,r11,-21504; li r30,21
// loop:
//   lwz r11,588(r31); cmpwi cr6,r11,0; beq cr6,next
//   mr r3,r31; bl <per pass>
// next:
//   addi r30,r30,-1; addi r31,r31,592; cmpwi cr6,r30,0; bne cr6,loop
void WalkPasses(PPCContext& ctx, uint8_t* base, PPCFunc* per_pass, uint32_t return_address) {
    ctx.r11 = kPassesHigh;                     // lis r11,-32149
    ctx.r31 = ctx.r11 + kPassesLow;            // addi r31,r11,-21504
    ctx.r30 = kRecordCount;                    // li r30,21
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kEnabledOffset);  // lwz r11,588(r31)
        if (static_cast<int32_t>(U32(ctx.r11)) != 0) {          // cmpwi cr6,r11,0; beq cr6,next
            ctx.r3 = ctx.r31;                                   // mr r3,r31
            ctx.lr = return_address;
            per_pass(ctx, base);                                // bl
        }
        ctx.r30 = ctx.r30 - 1;                  // addi r30,r30,-1
        ctx.r31 = ctx.r31 + kRecordStep;        // addi r31,r31,592
    } while (static_cast<int32_t>(U32(ctx.r30)) != 0);  // cmpwi cr6,r30,0; bne cr6,loop
}

}  // namespace

// sub_8209F8A0 CameraPasses::RecordBegins(): CameraPass::RecordBegin for
// every enabled pass, 0 to 20.
PPC_FUNC_IMPL(__imp__sub_8209F8A0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    WalkPasses(ctx, base, sub_820A0CC0, kBeginsReturn);  // CameraPass::RecordBegin
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8209F900 CameraPasses::RecordEnds(): CameraPass::RecordEnd for every
// enabled pass, 0 to 20.
PPC_FUNC_IMPL(__imp__sub_8209F900) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    WalkPasses(ctx, base, sub_820A1C30, kEndsReturn);  // CameraPass::RecordEnd
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
