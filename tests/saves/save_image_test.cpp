// The save image's copy on a 0x5A-filled destination, with the racer
// snapshots' copy faked as a byte copy of its block.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_image.h"
#include "save_bytes.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/stand_in.h"

// Runs the translated copy routine sub_821A66A8 on images in guest memory and compares every byte
// of the result with a patterned source. The routine hands the snapshot block to a callee, which
// is replaced here by a fake, so the test also checks that it is called once and with which
// addresses. Unused decides which offsets must still hold the fill value afterwards.
QEL_TEST_STAND_IN(82104EA8)  // RacerSnapshots::Copy

namespace save_image_test {

namespace si = save_image;
using test_support::FakeCallees;
using test_support::GuestImage;

constexpr uint32_t kSnapshotCopy = 0x82104EA8u;
constexpr uint32_t kSnapshotBytes = si::kRecording - si::kSnapshots;

std::vector<uint8_t> Bytes(const GuestImage& image, uint32_t address, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = image.Read<uint8_t>(address + i);
    return bytes;
}

// Two stretches are left alone: from the end of the word at kEmpty up to the snapshots, and the
// last 12 bytes of the image.
bool Unused(uint32_t offset) {
    return (offset >= si::kEmpty + 4 && offset < si::kSnapshots) || offset >= si::kSize - 12;
}

void CopyImage(const GuestImage& image, uint32_t to, uint32_t from) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = to;
    ctx.r4 = from;
    sub_821A66A8(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), to);
}

TEST(SaveImageCopy, CopiesEveryPartAndLeavesTheUnusedStretches) {
    // The second and third layouts put an image at the very top of the 32-bit address space, once
    // as destination and once as source. Its end address wraps to 0 there, which breaks a loop
    // that compares against the end.
    const struct {
        uint32_t to, from;
    } layouts[] = {{0x41000000u, 0x40000000u},
                   {static_cast<uint32_t>(0x100000000ull - si::kSize), 0x40000000u},
                   {0x41000000u, static_cast<uint32_t>(0x100000000ull - si::kSize)}};
    for (const auto& layout : layouts) {
        GuestImage image;
        FakeCallees fakes(image);
        fakes.BindBody(kSnapshotCopy, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t i = 0; i < kSnapshotBytes; ++i)
                base[static_cast<uint32_t>(ctx.r3) + i] = base[static_cast<uint32_t>(ctx.r4) + i];
        });
        auto source = saves_test::Pattern(si::kSize, 3);
        // A full input recording's count is a word like any other.
        source[1296608] = 0;
        // The four bytes are big-endian: 0x0000D2F0 is 54000, the value read back below.
        source[1296609] = 0;
        source[1296610] = 0xD2;
        source[1296611] = 0xF0;
        image.WriteBytes(layout.from, source);
        image.WriteBytes(layout.to, std::vector<uint8_t>(si::kSize, 0x5A));
        CopyImage(image, layout.to, layout.from);
        const auto copied = Bytes(image, layout.to, si::kSize);
        size_t wrong = 0;
        for (uint32_t i = 0; i < si::kSize; ++i) {
            // Every wrong byte is counted, but only the first four are reported.
            if (copied[i] != (Unused(i) ? 0x5A : source[i]) && wrong++ < 4) ADD_FAILURE() << "byte " << i;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(image.Read<uint32_t>(layout.to + 1296608), 54000u);
        const auto calls = fakes.CallsTo(kSnapshotCopy);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), layout.to + si::kSnapshots);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), layout.from + si::kSnapshots);
        // The source is left as it was.
        EXPECT_EQ(Bytes(image, layout.from, si::kSize), source);
    }
}

}  // namespace save_image_test
