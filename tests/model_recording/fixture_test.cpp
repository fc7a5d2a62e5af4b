// The world's own checks: the slot comparison names a word a recording
// changed that the host model did not expect, and one it expected but the
// recording left; a reference slot keeps bytes +0, +1 and words 2 and 3.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/model_recording_image.h"
#include "support/render_recording.h"

namespace {

using namespace test_support::model_recording;
using test_support::kListStorage;

TEST(ModelRecordingWorld, SlotComparisonCatchesStrayAndMissingWords) {
    World world;
    HostSlots host(world, kListStorage);
    host.Command(4, 1, 0);
    host.Item({0, 7});
    world.SetWord(kListStorage + 0, 4);
    world.SetWord(kListStorage + 4, 1);
    world.SetWord(kListStorage + 8, 0);
    world.SetWord(kListStorage + 16, 0);
    world.SetWord(kListStorage + 20, 7);
    ExpectSlots(world, host.writes, kListStorage, 4);
    world.SetWord(kListStorage + 12, 0);  // word 3 of the command slot
    EXPECT_NONFATAL_FAILURE(ExpectSlots(world, host.writes, kListStorage, 4), "slot +0x0 word 3");
    world.SetWord(kListStorage + 12, Pattern(kListStorage + 12));
    world.SetWord(kListStorage + 20, Pattern(kListStorage + 20));
    EXPECT_NONFATAL_FAILURE(ExpectSlots(world, host.writes, kListStorage, 4), "slot +0x1 word 1");
}

TEST(ModelRecordingWorld, ReferenceSlotKeepsItsOtherBytes) {
    World world;
    HostSlots host(world, kListStorage);
    host.Reference(kListStorage + 16, 4, 0x40001230u);
    EXPECT_EQ(host.writes.at(kListStorage + 16), (Pattern(kListStorage + 16) & 0xFFFF0000u) | 4u);
    EXPECT_EQ(host.writes.at(kListStorage + 20), 0x40001230u);
    EXPECT_EQ(host.writes.size(), 2u);
}

}  // namespace
