// An overlay object whose 848 bytes cross the top of the 4 GiB window: its
// view table and own view below 2^32, its children's words, state words and
// racer id past it at the bottom of the window. Each step reads and writes
// every word where the guest's 32-bit arithmetic puts it, and tells the
// children what it tells them from an object lower down.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "steps_fixture.h"

namespace car_overlays_marker_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace co = ::car_overlays;
namespace ms = ::car_overlays::marker_steps;

constexpr uint32_t kHigh = 0xFFFFFE80u;  // +384 and above lie past 2^32

class WindowTest : public StepsTest {
protected:
    WindowTest() {
        // A contact so that the sparks emit, a racer whose sprites show.
        SetWord(ContactAt(0) + ms::contact::kObject, 0x49E00000u);
        image_.Write<uint8_t>(ContactAt(0) + ms::contact::kNoObject, 0);
        SetVec(ContactAt(0) + ms::contact::kPosition, {BodyPosition().x - 3.0f, BodyPosition().y, BodyPosition().z + 1.0f, 1});
        SetFloat(ContactAt(0) + ms::contact::kStrength, 9000.0f);
        SetWord(ContactAt(0) + ms::contact::kNext, 0);
        SetWord(kCollision + ms::contact::kFirst, ContactAt(0));
        SetWord(kObject + co::kBoundRacer, 357);
        SetWord(kObject + co::kTaskWord820, 1);
        SetRacerFlags(2);
    }
    // The object's 848 bytes copied to `to`, word by word in 32-bit steps.
    void CopyObject(uint32_t to) const {
        for (uint32_t k = 0; k < co::kSize; k += 4) SetWord(to + k, Word(kObject + k));
    }
    // The calls the children saw, with r3 and the return address as seen.
    std::vector<std::vector<uint64_t>> Heard() const {
        std::vector<std::vector<uint64_t>> out;
        for (const Seen& s : log_) {
            out.push_back({s.callee, s.r[0], s.r[1], s.r[2], s.r[3], s.r[4], s.r[5], s.lr,
                           Bits(static_cast<float>(s.f1)), Bits(static_cast<float>(s.f2)), Bits(s.at_r4.x),
                           Bits(s.at_r4.y), Bits(s.at_r4.z), Bits(s.at_r4.w)});
        }
        return out;
    }
};

TEST_P(WindowTest, EachStepOnAnObjectAcrossTheTop) {
    for (PPCFunc* step : {&__imp__sub_82124728, &__imp__sub_82123E48, &__imp__sub_82123A80}) {
        CopyObject(kHigh);
        ClearCalls();
        Run(step, kObject);
        const auto low = Heard();
        const uint32_t sparks = Word(kObject + co::kSparksState), shown = Word(kObject + co::kMarkerShown);
        ClearCalls();
        Run(step, kHigh);
        EXPECT_EQ(Heard(), low);
        EXPECT_EQ(Word(kHigh + co::kSparksState), sparks);
        EXPECT_EQ(Word(kHigh + co::kMarkerShown), shown);
        EXPECT_LT(kHigh + co::kSparksState, kHigh);  // the word lies past 2^32
        EXPECT_FALSE(low.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, WindowTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_marker_steps_test
