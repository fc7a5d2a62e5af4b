// The once-lines of the recordings' natives, in a freshly started child:
// each native names its guest function once however often it runs, and
// DestroyInputs only once it frees (a refusal leaves the translated destroy
// to run, which logs nothing).
#include <gtest/gtest.h>

#include "memory/crt_allocators.h"
#include "qel_pch.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/race_image.h"

namespace recordings_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = race_data::car_input;
namespace race = test_support::race;
using test_support::GuestImage;

void FillTableFromTheHeap(uint8_t* base) {
    for (uint32_t k = 0; k < ci::kTableSlots; ++k)
        guest::store_be<uint32_t>(base, race_data::kCarInputTable + 4 * k,
                                  memory::crt::OperatorNew(base, ci::kSize).value_or(0));
}

TEST(OnceLines, EachNativeNamesItsFunctionOnce) {
    const std::string text = test_support::LogOfAChild("QEL_RECORDINGS_ONCE_LOG", "qel-recordings-once", [] {
        const GuestImage image = race::MakeRaceImage();
        test_support::FreshHeap heap(image);
        for (const uint32_t n : {0u, 1u, 0u}) racer_controllers::RecordingHasRoom(image.base(), n);
        for (int round = 0; round < 2; ++round) {
            FillTableFromTheHeap(image.base());
            unsigned int r3 = 0;
            if (!racer_controllers::DestroyInputs(image.base(), &r3)) std::exit(2);
        }
    });
    auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels["sub_82102968 InputRecording::HasRoom"], 1) << text;
    EXPECT_EQ(labels["sub_82102300 CarInputs::Destroy"], 1) << text;
}

TEST(OnceLines, ARefusedDestroyWritesNoLine) {
    const std::string text = test_support::LogOfAChild("QEL_RECORDINGS_ONCE_LOG", "qel-recordings-refused", [] {
        const GuestImage image = race::MakeRaceImage();  // the table names the guest heap's records
        test_support::FreshHeap heap(image);
        unsigned int r3 = 0;
        if (racer_controllers::DestroyInputs(image.base(), &r3)) std::exit(2);
    });
    EXPECT_EQ(test_support::NativeLabelCounts(text).count("sub_82102300 CarInputs::Destroy"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace recordings_test
