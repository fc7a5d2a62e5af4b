// RaceFlow::OnState23's replay request after its racers: bit 0x20000 of the
// race flags is cleared when set, and with 0x40 set as well message 34 is
// queued at slot (first + count) mod 50; a full ring refuses it with the
// poster's line and no slot changes. Both forms, no racers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "handlers_fixture.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"

namespace handlers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace gm = game_core::game_messages;
namespace bits = ::race_flow::race_bits;

constexpr uint32_t kRequest = bits::kPlaybackRanOut;  // 0x20000
constexpr uint32_t kPlayBack = bits::kPlayBack;       // 0x40
constexpr uint32_t kOtherBit = 0x80000000u;           // kept through the clear

struct RequestCase {
    const char* name;
    uint32_t flags;
    uint32_t first;
    uint32_t count;
    uint32_t flags_after;
    std::optional<uint32_t> slot;  // where message 34 lands; none: no slot changes
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

uint32_t Slot(uint32_t n) { return tf::kQueue + gm::kQueueRing + game_core::message::kSize * n; }

class ReplayRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(ReplayRequest, ClearsTheRequestAndQueuesMessage34WhenPlayingBack) {
    const RequestCase& c = GetParam();
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        const GuestImage image = tf::MakeRaceFlowImage({.race_flags = c.flags});
        tf::SetQueue(image, c.first, c.count);
        // Every slot holds a message of its own before the call.
        for (uint32_t n = 0; n < gm::kRingCapacity; ++n) {
            image.Write<uint32_t>(Slot(n) + game_core::message::kId, 0x100 + n);
            image.Write<uint32_t>(Slot(n) + game_core::message::kA, 0x200 + n);
            image.Write<uint32_t>(Slot(n) + game_core::message::kB, 0x300 + n);
        }
        test_support::FakeCallees fakes(image);
        tf::FakeAi ai(fakes);
        test_support::LogFileCapture log;
        const PPCContext after = RunHandler(Handler::kOnState23, form, image);

        EXPECT_EQ(after.r3, 1u);
        EXPECT_EQ(image.Read<uint32_t>(test_support::race::RaceField(race_data::kRaceFlags)), c.flags_after);
        EXPECT_EQ(image.Read<uint32_t>(tf::kQueue + gm::kQueueReadCounter), c.first);
        EXPECT_EQ(image.Read<uint32_t>(tf::kQueue + gm::kQueuePending), c.count + (c.slot ? 1 : 0));
        for (uint32_t n = 0; n < gm::kRingCapacity; ++n) {
            const bool posted = c.slot == n;
            EXPECT_EQ(image.Read<uint32_t>(Slot(n) + game_core::message::kId), posted ? 34u : 0x100 + n) << n;
            EXPECT_EQ(image.Read<uint32_t>(Slot(n) + game_core::message::kA), posted ? 0u : 0x200 + n) << n;
            EXPECT_EQ(image.Read<uint32_t>(Slot(n) + game_core::message::kB), posted ? 0u : 0x300 + n) << n;
        }
        const bool refused = (c.flags & kRequest) && (c.flags & kPlayBack) && !c.slot;
        EXPECT_EQ(log.Text().find("full (50 pending), message 34 dropped") != std::string::npos, refused)
            << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ReplayRequest,
    testing::Values(
        RequestCase{"BothBitsClearTheRequestAndQueueTheMessage", kOtherBit | kRequest | kPlayBack, 0, 0,
                    kOtherBit | kPlayBack, 0},
        RequestCase{"TheRequestWithoutPlayBackIsOnlyCleared", kOtherBit | kRequest, 0, 0, kOtherBit, std::nullopt},
        RequestCase{"PlayBackWithoutTheRequestChangesNothing", kPlayBack, 0, 0, kPlayBack, std::nullopt},
        RequestCase{"NeitherBitChangesNothing", kOtherBit, 7, 3, kOtherBit, std::nullopt},
        RequestCase{"AnEmptyQueueFromSlot49TakesItInSlot49", kRequest | kPlayBack, 49, 0, kPlayBack, 49},
        RequestCase{"FortyFiveFromSlot10WrapToSlot5", kRequest | kPlayBack, 10, 45, kPlayBack, 5},
        RequestCase{"AFirstIndexPastTheRingIsTakenMod50", kRequest | kPlayBack, 0xFFFFFFF0u, 3, kPlayBack,
                    (0xFFFFFFF0u + 3) % 50},
        // qel-fix: a full ring refuses the message; the title overwrote the
        // oldest one.
        RequestCase{"AFullQueueRefusesItButTheRequestIsCleared", kRequest | kPlayBack, 3, 50, kPlayBack,
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handlers_test
