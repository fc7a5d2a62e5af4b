// The screen driver's own parts that the module's cases do not reach yet: a
// fake mapper answers only for the actions pressed on it in the current tick,
// through the slots a screen calls; the stand-in movie's animations end after
// the chosen number of updates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/indirect_call.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/screen_driver.h"

namespace screen_driver_test {

constexpr uint32_t kModule = test_support::kScratch + 0x10000;
constexpr uint32_t kRecord = test_support::kScratch + 0x8000;
constexpr uint32_t kMapper = test_support::kScratch + 0x300;

class DriverWorld : public testing::Test {
protected:
    uint32_t Ask(uint32_t slot, uint32_t action) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kMapper;
        ctx.r4 = action;
        ctx.lr = 0x82F00010u;
        const uint32_t table = image_.Read<uint32_t>(kMapper);
        guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(table + 4 * slot));
        return static_cast<uint32_t>(ctx.r3);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::ScreenDriver driver_{image_, fakes_, kModule, 9640, kRecord};
};

TEST_F(DriverWorld, AMapperAnswersOnlyOnTheTickOfItsPress) {
    auto& mapper = driver_.Mapper(kMapper, 10, 11);
    driver_.Press(mapper, 2, 159);
    const uint32_t cases[][3] = {
        // tick, action, answer
        {0, 159, 0}, {1, 159, 0}, {2, 159, 1}, {2, 158, 0}, {3, 159, 0},
    };
    for (const auto& c : cases) {
        while (driver_.tick() < c[0]) driver_.Tick();
        EXPECT_EQ(Ask(10, c[1]), c[2]) << "pressed, tick " << c[0] << " action " << c[1];
        EXPECT_EQ(Ask(11, c[1]), c[2]) << "fired, tick " << c[0] << " action " << c[1];
    }
}

TEST_F(DriverWorld, AnAnimationEndsAfterItsLength) {
    driver_.SetAnimationLength(3);
    driver_.Play("open");
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(driver_.Playing("open")) << k;
        driver_.Update();
    }
    EXPECT_FALSE(driver_.Playing("open"));
    EXPECT_FALSE(driver_.Playing("never played"));
}

TEST_F(DriverWorld, ScheduledActionsRunBeforeTheirTicksUpdate) {
    std::vector<uint32_t> seen;
    driver_.At(1, [&] { seen.push_back(driver_.tick()); });
    driver_.At(3, [&] { seen.push_back(driver_.tick()); });
    driver_.Ticks(5);
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 3}));
}

}  // namespace screen_driver_test
