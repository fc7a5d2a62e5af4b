#include "hooks/heap_setup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/log.h"

#include "support/fake_callees.h"
#include "support/temp_folder.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

constexpr uint32_t kR1 = 0x7000F000;

class HeapSetupTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = MakeContext(kR1);
};

TEST_F(HeapSetupTest, RunsTheCreatorWithTheHeapParametersInItsOwnFrame) {
    PPCContext seen{};
    fakes_.Bind(hooks::kHeapCreator, [&](PPCContext& ctx, uint8_t*) {
        seen = ctx;
        ctx.r3 = 0x12340000;
    });
    image_.Write<uint32_t>(kR1 - 80 + 4, 0xDEAD);  // stale word inside the record

    EXPECT_TRUE(hooks::MakeHeap(ctx_, image_.base()));

    EXPECT_EQ(seen.r1, kR1 - 160);
    EXPECT_EQ(image_.Read<uint32_t>(kR1 - 160), kR1) << "back chain";
    EXPECT_EQ(seen.lr, 0x82297CB0u);
    EXPECT_EQ(seen.r3, 2u);
    EXPECT_EQ(seen.r4, 0u);
    EXPECT_EQ(seen.r5, 0x100000u);
    EXPECT_EQ(seen.r6, 0x1000u);
    EXPECT_EQ(seen.r7, 0u);
    EXPECT_EQ(seen.r8, kR1 - 80);
    EXPECT_EQ(image_.Read<uint32_t>(kR1 - 80), 48u);
    for (uint32_t word = 4; word < 48; word += 4) EXPECT_EQ(image_.Read<uint32_t>(kR1 - 80 + word), 0u) << word;
    EXPECT_EQ(image_.Read<uint32_t>(hooks::kProcessHeapHandle), 0x12340000u);
    EXPECT_EQ(ctx_.r1, kR1);
}

TEST_F(HeapSetupTest, AnExistingHeapRunsNoGuestCode) {
    fakes_.Bind(hooks::kHeapCreator);
    image_.Write<uint32_t>(hooks::kProcessHeapHandle, 0x55);
    sub_82297C08(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 1u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_F(HeapSetupTest, ACreatorThatFailsGivesZeroFromTheCreationRoutine) {
    fakes_.Bind(hooks::kHeapCreator, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    sub_82297C08(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 0u);
    EXPECT_EQ(ctx_.r1, kR1);
}

TEST_F(HeapSetupTest, OnlyTheLowWordOfTheCreatorsResultIsTheHandle) {
    fakes_.Bind(hooks::kHeapCreator, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xFFFFFFFF00000000ull; });
    EXPECT_FALSE(hooks::MakeHeap(ctx_, image_.base()));
}

TEST(HeapSetupDeathTest, TheStartUpRoutineEndsTheProcessWhenNoHeapCanBeMade) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(hooks::kHeapCreator, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = MakeContext(kR1);
    EXPECT_EXIT(sub_82297CE0(ctx, image.base()), testing::ExitedWithCode(1), "");
}

TEST(HeapSetupDeathTest, TheFailureIsLoggedAtError) {
    const std::string path = testing::TempDir() + "/qel-heap-failure.log";
    std::remove(path.c_str());
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(hooks::kHeapCreator, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = MakeContext(kR1);
    EXPECT_EXIT(
        {
            base::StartLogFile(path, "info");
            sub_82297CE0(ctx, image.base());
        },
        testing::ExitedWithCode(1), "");
    const std::string text = test_support::ReadAll(path);
    EXPECT_NE(text.find("[error] [qel] [t"), std::string::npos) << text;
    EXPECT_NE(text.find("The game's heap couldn't be made"), std::string::npos) << text;
}

TEST(HeapSetupDeathTest, AnUnbuiltCreatorFailsLoudly) {
    GuestImage image;
    PPCContext ctx = MakeContext(kR1);
    EXPECT_DEATH(hooks::MakeHeap(ctx, image.base()), "Unresolved call from 0x82297CAC to 0x822997B0");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
