// The natives' once-lines: with the switch on, the track sets' overrides run
// twice each (and the clear-values set-up) log every label once; with it off
// none. With the native heap off the heap rows log nothing while the others
// still run natively. Each count is taken in a freshly started child.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "animation_world.h"
#include "memory/flags.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "title_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace track_set_forms;
using test_support::ScopedSwitch;

// Overrides that need only the model animation switch; with the native heap off they must still
// log, apart from the view's row, which that test skips. The text has to match the logged label
// letter for letter, since it is the lookup key in the counts.
const char* const kTrackSetLabels[] = {
    "sub_825A6670 TrackSet::Clear",        "sub_825A1B70 TrackSet::TrackSet",
    "sub_825A6690 TrackSet::View",         "sub_825A66D8 TrackSet::Count",
    "sub_825A1F08 TrackSet::StartTime",    "sub_825A1F50 TrackSet::EndTime",
    "sub_825A2000 TrackSet::Track",        "sub_825A2030 TrackSet::Channels",
    "sub_825A66F8 Key::Interpolate",       "sub_825A1F98 Curve::Sample",
    "sub_825A1C88 TrackSet::SampleFloat4", "sub_825A0FE0 TrackSet::Sample32",
    "sub_825A1D68 TrackSet::Advance",      "sub_825A10A8 TrackSet::Advance32",
    "sub_82594B60 Model::Animate",
};
// These rows allocate or free slot arrays, so they run natively only while the native heap is on
// as well.
const char* const kHeapLabels[] = {
    "sub_825A11D0 TrackSet::ReleaseArray", "sub_825A1BA8 TrackSet::Release",
    "sub_825A1E08 TrackSet::SetupFloat4",  "sub_825A1218 TrackSet::Setup32",
    "sub_825A1BE8 TrackSet::SetupFloat",   "sub_825A1A38 TrackSet::Setup208",
};
constexpr const char* kRecordClearLabel = "sub_825A18D8 RecordClear";

// Every override twice over a model with both sets: constructed, set up over
// a two-track block (the 208-byte set over none), animated, released.
std::map<std::string, int> LinesOfARun(bool native, bool native_heap) {
    const std::string text = test_support::LogOfAChild("QEL_TRACK_SET_ONCE_LOG", "track-set-once", [&] {
        const GuestImage image = ScrambledImage();
        test_support::FreshHeap heap(image);
        // Takes the requests of the translated set-ups when the native heap is off.
        TitleHeap title(image);
        const ScopedSwitch animation(FLAGS_native_model_animation_storage_(), native);
        const ScopedSwitch heap_switch(FLAGS_native_heap_storage_(), native_heap);
        const std::vector<KeyPlan> keys = {KeyAt(0.0f, 0, 1.0f, 0.5f, 0.5f), KeyAt(2.0f, 2, 3.0f), KeyAt(4.0f, 8, -1.0f)};
        const tb::TrackPlan track = tb::CountedTrack({{0, keys}, {3, keys}}, 0.0f, 4.0f);
        tb::WriteBlock(image, kBlock, tb::BlockOf(1.0f, 4.0f, {track, track}));
        // The native 208-byte set-up declines a block that has tracks, so a block of none is what
        // lets its override run natively and log.
        tb::WriteBlock(image, kSecondBlock, tb::BlockOf(1.0f, 4.0f, {}));
        auto call = [&](PPCFunc* f, uint32_t r3, uint32_t r4 = 0) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = r3;
            ctx.r4 = r4;
            f(ctx, image.base());
        };
        const uint32_t plain = kModel + 324, set208 = kModel + 384;
        // A line written on each call instead of once would raise a count to 2 in the second pass.
        for (int run = 0; run < 2; ++run) {
            // Construction comes first because it zeroes each slots word; otherwise a set-up would
            // take leftover bits for an old array to free.
            for (uint32_t set : {kSet, kSet32, plain, set208}) call(&sub_825A1B70, set);
            call(&sub_825A1E08, kSet, kBlock);
            call(&sub_825A1218, kSet32, kBlock);
            call(&sub_825A1BE8, plain, kBlock);
            call(&sub_825A1A38, set208, kSecondBlock);
            // The samplers and time steps are not called directly in this loop, so their labels
            // can come only from inside its other calls.
            call(&sub_82594B60, kModel);
            // The 208-byte set needs no release, since a block of no tracks leaves it without
            // slots. The other three are freed before the next pass constructs them again and
            // clears their slots words.
            call(&sub_825A11D0, kSet);
            call(&sub_825A11D0, kSet32);
            call(&sub_825A1BA8, plain);
            call(&sub_825A18D8, kSlots);
        }
    });
    return test_support::NativeLabelCounts(text);
}

TEST(NativeOnceLines, WithTheSwitchOnEveryLabelStandsOnce) {
    const auto counts = LinesOfARun(true, true);
    // A label that was not logged has no entry and at() would throw, so absence is read as 0.
    for (const char* label : kTrackSetLabels) EXPECT_EQ(counts.count(label) ? counts.at(label) : 0, 1) << label;
    for (const char* label : kHeapLabels) EXPECT_EQ(counts.count(label) ? counts.at(label) : 0, 1) << label;
    EXPECT_EQ(counts.count(kRecordClearLabel) ? counts.at(kRecordClearLabel) : 0, 1);
    // Same function address under another name: it must log under one label only.
    EXPECT_EQ(counts.count("sub_825A18D8 ClearValues::Init"), 0u);
}

TEST(NativeOnceLines, WithTheSwitchOffNoModelAnimationLabelStands) {
    // The native heap stays on, so the heap rows fall silent through the model animation switch
    // alone.
    const auto counts = LinesOfARun(false, true);
    for (const char* label : kTrackSetLabels) EXPECT_EQ(counts.count(label), 0u) << label;
    for (const char* label : kHeapLabels) EXPECT_EQ(counts.count(label), 0u) << label;
    EXPECT_EQ(counts.count(kRecordClearLabel), 0u);
}

TEST(NativeOnceLines, WithoutTheNativeHeapOnlyTheHeapRowsRunTranslated) {
    const auto counts = LinesOfARun(true, false);
    // The view is reached natively only from the set-ups.
    for (const char* label : kTrackSetLabels) {
        // Converted to std::string because == on two char pointers would compare addresses, not
        // text.
        if (std::string(label) == "sub_825A6690 TrackSet::View") continue;
        EXPECT_EQ(counts.count(label) ? counts.at(label) : 0, 1) << label;
    }
    for (const char* label : kHeapLabels) EXPECT_EQ(counts.count(label), 0u) << label;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
