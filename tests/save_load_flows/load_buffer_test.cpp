// The system save's load (SaveStatus::LoadSystemData) as the load flows meet
// it: a request the slot refuses leaves the load buffer as it was (a load
// still running into it keeps its bytes), a taken one clears it before the
// slot's tick reads into it.
#include <gtest/gtest.h>

#include <cstdint>

#include "qel_pch.h"
#include "records/save_status.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

PPC_FUNC(sub_8228FBC0);  // SaveStatus::LoadSystemData

namespace load_buffer_test {

namespace ss = save_status;
constexpr uint32_t kBlock = 0x45000000u, kBuffer = 0x45100000u;
constexpr uint32_t kCall64 = 0x820A0510u;

TEST(LoadBuffer, OnlyATakenLoadClearsTheBuffer) {
    for (uint32_t taken : {0u, 1u}) {
        test_support::GuestImage image;
        test_support::FakeCallees fakes(image);
        image.Write<uint32_t>(ss::kPlayerPads, 0);
        image.Write<uint32_t>(ss::buffers::kPointer, kBlock);
        image.Write<uint32_t>(kBlock + ss::buffers::kLoad, kBuffer);
        for (uint32_t k = 0; k < ss::buffers::kLoadBytes + 8; k += 4) image.Write<uint32_t>(kBuffer + k, 0x5A5A5A5Au);
        bool full_at_request = false;
        fakes.BindBody(ss::kSlotOfPad, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes.BindBody(kCall64, [&](PPCContext& ctx, uint8_t* base) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r7), kBuffer);
            full_at_request = PPC_LOAD_U32(kBuffer) == 0x5A5A5A5Au;
            ctx.r3 = taken;
        });
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0;
        sub_8228FBC0(ctx, image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), taken);
        EXPECT_TRUE(full_at_request);
        const uint32_t expected = taken != 0 ? 0u : 0x5A5A5A5Au;
        for (uint32_t k = 0; k < ss::buffers::kLoadBytes; k += 4)
            ASSERT_EQ(image.Read<uint32_t>(kBuffer + k), expected) << taken << " " << k;
        EXPECT_EQ(image.Read<uint32_t>(kBuffer + ss::buffers::kLoadBytes), 0x5A5A5A5Au) << "nothing past the buffer";
    }
}

}  // namespace load_buffer_test
