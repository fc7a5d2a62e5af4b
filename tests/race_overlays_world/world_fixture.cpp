/*
 * Sets up the guest memory that the recorder tests start from and compares it with a model after a
 * run. The constructor points the render targets at a queue whose submit entry is a fake, then
 * writes the pass matrix, an empty command list and one shown sprite. Each submission is appended
 * to submitted_, which ResetList leaves alone, so a test that records repeatedly clears it itself.
 * Lists of quads are not written by default; a test calls WriteList before it records one. Run
 * calls a function on the image, and Differences then reports where the image departs from the
 * model.
 */
#include "world_fixture.h"

#include <bit>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "support/differential.h"

namespace race_overlays_world_test {
namespace {

namespace cl = ::command_list;
namespace ws = ::overlay_sprites::world_sprites;
namespace wl = ::overlay_sprites::world_sprites::list;
namespace sl = ::overlay_sprites::sprite_list;

}  // namespace

WorldTest::WorldTest() : set_(GetParam()) {
    test_support::physics::WriteTitleConstants(image_, set_);
    image_.Write<uint32_t>(ws::targets::kQueue, kQueue);
    image_.Write<uint32_t>(ws::targets::kList, kCommandList);
    image_.Write<uint32_t>(kQueue, kQueueTable);
    // Every entry gets its own value, so a call through a wrong slot does not reach the fake. The
    // submit entry is written after the loop and therefore keeps its address even if it is one of
    // these eight.
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(kQueueTable + 4 * slot, 0x7D100000u + slot);
    image_.Write<uint32_t>(kQueueTable + 4 * ws::fn::kQueueSubmitSlot, kSubmitFake);
    // The depth is kept as the bits of the double, so that a negative zero or a NaN payload can be
    // compared exactly.
    fakes_.Bind(kSubmitFake, [this](PPCContext& ctx, uint8_t*) {
        submitted_.push_back(Submission{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                        static_cast<uint32_t>(ctx.r5), std::bit_cast<uint64_t>(ctx.f1), static_cast<uint32_t>(ctx.lr)});
    });
    // The pass's view-projection, unlike the records' matrices.
    for (uint32_t e = 0; e < 16; ++e) image_.Write<float>(kPass + 144 + 4 * e, 0.375f * (e + 1) - 2.0625f);
    ResetList();
    WriteSprite();
}

void WorldTest::ResetList(uint32_t room, uint32_t buffer, uint32_t slots) {
    // Each word holds a value derived from its offset, so a stray write shows. The address is
    // 32-bit and wraps: with buffer 0xFFFFFF00 the 65th word lands at guest 0.
    for (uint32_t o = 0; o < 16 * slots; o += 4) image_.Write<uint32_t>(buffer + o, kPatternBase + o);
    image_.Write<uint32_t>(kCommandList + cl::kVtable, cl::kClassTable);
    image_.Write<uint32_t>(kCommandList + cl::kBufferIndex, 0);
    // The extra one makes room the exact number of slots that can be granted: with room 0 the
    // capacity is kUsedBefore + 1 and no slot is given.
    image_.Write<uint32_t>(kCommandList + cl::kCapacity, kUsedBefore + room + 1);
    image_.Write<uint32_t>(kCommandList + cl::kUsed, kUsedBefore);
    image_.Write<uint32_t>(kCommandList + cl::kPreviousUsed, 0);
    image_.Write<uint32_t>(kCommandList + cl::kStorage, buffer);
    image_.Write<uint32_t>(kCommandList + cl::kBuffer0Base, buffer);
    image_.Write<uint32_t>(kCommandList + cl::kBuffer1Base, buffer + 16 * slots);
    // With all these fields at the buffer's start the list is empty, and the next chunk's head is
    // the buffer itself.
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
        image_.Write<uint32_t>(kCommandList + field, buffer);
    image_.Write<uint32_t>(kCommandList + cl::kOpenFlag, 0);
    // This count lives at a fixed address outside the list. Left at 1 with the list's own flag
    // clear, it would make the recorders refuse.
    image_.Write<uint32_t>(cl::kOpenChunkCount, 0);
}

void WorldTest::WriteSprite(uint32_t at, uint32_t blend, uint32_t cull) {
    // Elements 0, 5, 10 and 15, the diagonal, get 2 added: element 5 is 1.25 - 1.5 + 2 = 1.75.
    for (uint32_t e = 0; e < 16; ++e) image_.Write<float>(at + 4 * e, 0.25f * e - 1.5f + (e % 5 == 0 ? 2.0f : 0.0f));
    image_.Write<uint32_t>(at + sl::kHidden, 0);
    image_.Write<uint32_t>(at + sl::kBlend, blend);
    image_.Write<uint32_t>(at + sl::kCull, cull);
    image_.Write<uint32_t>(at + 76, 0x76767676u);
    for (uint32_t k = 0; k < 4; ++k) {
        // Corner 2, element 3 is 23.125, so a swapped corner or element changes the result.
        for (uint32_t e = 0; e < 4; ++e) image_.Write<float>(at + sl::Corner(k) + 4 * e, 10.0f * k + e + 0.125f);
        for (uint32_t e = 0; e < 4; ++e)
            image_.Write<uint32_t>(at + sl::Colour(k) + 4 * e, 0x12345600u * (e + 1) + 0x11u * (4 * k + e) + 3u);
    }
    for (uint32_t e = 0; e < 4; ++e) image_.Write<float>(at + sl::kRect + 4 * e, 0.0625f + 0.2f * e);
    image_.Write<uint32_t>(at + sl::kTexture, 0x7E00C0DEu);
}

// The count word and the number of quads written are separate, so a test can store a count far
// above what memory holds. Quads from filled on keep their earlier contents.
void WorldTest::WriteList(uint32_t count, uint32_t filled, uint32_t at) {
    for (uint32_t e = 0; e < 16; ++e) image_.Write<float>(at + 4 * e, 0.5f - 0.125f * e + (e % 5 == 0 ? 1.0f : 0.0f));
    image_.Write<uint32_t>(at + wl::kHidden, 0);
    image_.Write<uint32_t>(at + wl::kBlend, 1);
    image_.Write<uint32_t>(at + wl::kCull, 2);
    image_.Write<uint32_t>(at + 76, 0x76767676u);
    for (uint32_t i = 0; i < filled; ++i) {
        for (uint32_t k = 0; k < 4; ++k) {
            for (uint32_t e = 0; e < 4; ++e)
                image_.Write<float>(at + wl::Corner(i, k) + 4 * e, static_cast<float>(i) + 0.25f * k - 0.0625f * e);
            for (uint32_t e = 0; e < 4; ++e)
                image_.Write<uint32_t>(at + wl::Colour(i, k) + 4 * e, 0xA5A5A500u + ((7 * i + 3 * k + e) & 0xFF));
        }
        image_.Write<uint32_t>(at + wl::Mirror(i), i % 5);
        // Mirror and cell together repeat every 25 quads: quad 31 has mirror 1 and cell 1, as quad
        // 6 does.
        image_.Write<uint32_t>(at + wl::Cell(i), (i / 5) % 5);
    }
    image_.Write<uint32_t>(at + wl::kCount, count);
    image_.Write<uint32_t>(at + wl::kTexture, 0x7E00BEEFu);
}

PPCContext WorldTest::Run(PPCFunc* function, uint32_t record, uint32_t pass, uint32_t layer) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = record;
    ctx.r4 = pass;
    ctx.r5 = layer;
    ctx.lr = 0x8211EF9Cu;
    function(ctx, image_.base());
    return ctx;
}

std::vector<uint32_t> WorldTest::Differences(size_t most) const {
    // Addresses inside the guest stack are left out, since the recorder saves registers there and
    // the host writer does not.
    return test_support::ChangedAddresses(model_, image_, most, [](uint32_t a) {
        return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
    });
}

}  // namespace race_overlays_world_test
