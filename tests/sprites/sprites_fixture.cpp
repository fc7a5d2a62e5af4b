/*
 * Builds the guest memory each sprite test starts from: the title's constants, the render-target
 * object, an empty-handed list with no open chunk, and a visible rectangle. A recording that
 * reaches the object's submit operation lands in a fake, which notes its registers in submitted_.
 * That vector grows with each call, so a test that runs several recordings clears it between them.
 */
#include "sprites_fixture.h"

#include <bit>

#include "command_list/list_record.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "support/caller_context.h"
#include "support/differential.h"

namespace sprites_test {
namespace {

namespace cl = ::command_list;
namespace os = ::overlay_sprites;
namespace ws = ::overlay_sprites::world_sprites;

}  // namespace

SpritesTest::SpritesTest() : set_(GetParam()) {
    test_support::physics::WriteTitleConstants(image_, set_);
    image_.Write<uint32_t>(ws::targets::kQueue, kTargets);
    image_.Write<uint32_t>(ws::targets::kList, kList);
    image_.Write<uint32_t>(kTargets, kTargetsTable);
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(kTargetsTable + 4 * slot, 0x7D100000u + slot);
    // Has to follow the loop, which fills all eight entries with distinct placeholder addresses
    // and would overwrite the fake's.
    image_.Write<uint32_t>(kTargetsTable + 4 * os::screen_rect::kSubmitSlot, kSubmitFake);
    fakes_.Bind(kSubmitFake, [this](PPCContext& ctx, uint8_t*) {
        // r5 is kept at its full 64 bits so that a test can check its high word too; the addresses
        // are cut to 32.
        submitted_.push_back(Submission{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), ctx.r5,
                                        std::bit_cast<uint64_t>(ctx.f1), static_cast<uint32_t>(ctx.lr),
                                        static_cast<uint32_t>(ctx.r1)});
    });
    ResetList(image_, kList, kBuffer, kUsedBefore, kBufferSlots - kUsedBefore);
    WriteRect(image_, kRect, PlainRect());
}

PPCContext SpritesTest::Context(uint32_t r3, uint64_t r4, uint64_t r5) {
    PPCContext ctx = test_support::CallerContext(r3);
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = kHighWordGarbage | 0x66u;
    return ctx;
}

std::vector<uint32_t> SpritesTest::Differences(const GuestImage& a, const GuestImage& b, size_t most) {
    // The filter keeps addresses outside the stack's range, since frames and spills there are not
    // part of a recording's result.
    return test_support::ChangedAddresses(a, b, most, [](uint32_t address) {
        return address < test_support::kStackTop - test_support::kStackSize || address >= test_support::kStackTop;
    });
}

}  // namespace sprites_test
