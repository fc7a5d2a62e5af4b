// Translated function: the save image's part-by-part copy. The header, the
// race head, the car records and the stage list go by memcpy, the eleven
// words from +177,624 one by one, the racer snapshot block by the snapshots'
// own copy and the input recording by memcpy; the 12 unused bytes at
// +177,668 and the last 12 are not copied.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_image.h"

PPC_FUNC(sub_825A7410);  // memcpy
PPC_FUNC(sub_82104EA8);  // RacerSnapshots::Copy

namespace si = save_image;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;
constexpr uint32_t kCopy = 0x821A66A8u;

// The parts copied by memcpy, in order, with their calls' return sites.
struct Part {
    uint32_t offset, size, site;
};
constexpr Part kHeader = {0, si::kRaceHead, 0x1C};
constexpr Part kRaceHead = {si::kRaceHead, si::kRacerCount - si::kRaceHead, 0x30};
constexpr Part kCars = {si::kRacerCount, si::kStage - si::kRacerCount, 0x48};
constexpr Part kStage = {si::kStage, si::kRecordWords - si::kStage, 0x60};
constexpr Part kRecording = {si::kRecording, si::kSize - 12 - si::kRecording, 0xE8};
constexpr uint32_t kWordsFrom = si::kRecordWords, kWordCount = (si::kEmpty + 4 - si::kRecordWords) / 4;
constexpr uint32_t kSnapshotsSite = 0xCC;
static_assert(kWordCount == 11 && kCars.size == 177460 && kRecording.size == 1080004);

// addis r3,r31,hi; addi r3,r3,lo; addis r4,r30,hi; addi r4,r4,lo; li r5,size; bl memcpy.
void CopyPart(PPCContext& ctx, uint8_t* base, const Part& part) {
    ctx.r3 = U32(ctx.r31 + part.offset);
    ctx.r4 = U32(ctx.r30 + part.offset);
    ctx.r5 = part.size;
    Call(ctx, base, &sub_825A7410, kCopy + part.site);
}

}  // namespace

// sub_821A66A8 SaveImage::Copy (r3 destination, r4 source) -> the destination.
PPC_FUNC_IMPL(__imp__sub_821A66A8) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    CopyPart(ctx, base, kHeader);
    CopyPart(ctx, base, kRaceHead);
    CopyPart(ctx, base, kCars);
    CopyPart(ctx, base, kStage);
    for (uint32_t k = 0; k < kWordCount; ++k) {
        const uint32_t offset = kWordsFrom + 4 * k;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + offset));                      // addis r11,r30,hi; lwz r11,lo(r11)
        PPC_STORE_U32(U32(ctx.r31 + offset), U32(ctx.r11));                 // addis r10,r31,hi; stw r11,lo(r10)
    }
    ctx.r3 = U32(ctx.r31 + si::kSnapshots);                                 // addis r3,r31,hi; addi r3,r3,lo
    ctx.r4 = U32(ctx.r30 + si::kSnapshots);                                 // addis r4,r30,hi; addi r4,r4,lo
    Call(ctx, base, &sub_82104EA8, kCopy + kSnapshotsSite);
    CopyPart(ctx, base, kRecording);
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}
