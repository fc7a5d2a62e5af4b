// Translated functions: pool A's 140-byte record, its creation
// (ScenePoolsA::Create, sub_820C3C40: committed read-write pages, the
// address in the global at 0x826C2E40, state 0) and its reset to the shared
// state (ScenePoolsA::Reset, sub_820C3C80: holders 2, state 4).
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/title_end.h"
#include "car_specs/scene_records.h"
#include "guest_frames.h"

namespace {

namespace sc = car_specs::scene;

constexpr uint32_t kMemCommit = 0x1000u;
constexpr uint32_t kPageReadWrite = 4u;

// lis r11,-32148: the page of the two scene globals.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPoolAGlobal = static_cast<int32_t>(sc::kPoolAGlobal & 0xFFFFu);

// Create's frame: 96 bytes, no saved registers.
constexpr uint32_t kFrame = 96;

}  // namespace

// sub_820C3C40 ScenePoolsA::Create(): r3 = the new record (the title ends
// when no pages could be had).
PPC_FUNC_IMPL(__imp__sub_820C3C40) {
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.r3 = 0;
    ctx.r4 = sc::kPoolASize;
    ctx.r5 = kMemCommit;
    ctx.r6 = kPageReadWrite;
    ctx.lr = 0x820C3C5Cu;
    sub_82295398(ctx, base);  // VirtualAlloc
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(ctx.r11 + kPoolAGlobal, ctx.r3);
    // qel-fix: the title stores the state word at +4 of whatever VirtualAlloc
    // answered, so a failed allocation wrote guest word 4, and the scene's
    // reset later writes guest words 0 and 4 through the global's 0. No
    // scene can be drawn without the record, so this ends the title with one
    // error line instead and writes nothing through the null record.
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        base::EndTitle(1, fmt::format("scene pools: pool A's {}-byte record could not be allocated; ending the "
                                      "program",
                                      sc::kPoolASize));
    }
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r3 + sc::kPoolAState, ctx.r10);
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_820C3C80 ScenePoolsA::Reset(): the record the global names gets +0 = 2
// (holders) and +4 = 4 (shared); a leaf, r3 as it came.
PPC_FUNC_IMPL(__imp__sub_820C3C80) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kPoolAGlobal);
    ctx.r10 = sc::kPoolASharedHolders;
    PPC_STORE_U32(ctx.r11 + sc::kPoolAHolders, ctx.r10);
    ctx.r10 = sc::kPoolAShared;
    PPC_STORE_U32(ctx.r11 + sc::kPoolAState, ctx.r10);
}
