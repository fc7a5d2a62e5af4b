// The course load's tests: a guest image with the native heap fresh over it,
// recording fakes, the title's ending caught (a refusal throws TitleEnded),
// no outstanding reads from an earlier test, and the log read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "image_changes.h"
#include "kivo/guest_memory.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/mesh_load.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "support/title_end_catcher.h"
#include "track_collision/course_owner.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"

namespace track_collision_test {

using test_support::FakeCallees;
using test_support::FreshHeap;
using test_support::GuestImage;
using test_support::MakeContext;
using test_support::ScopedSwitch;
using test_support::TitleEnded;

inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
using test_support::course::kMeshRecord;  // support/mesh_load.h
inline constexpr uint32_t kOwnerGlobal = 0x826C5B28u;
inline constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x400u;

class CourseTest : public testing::Test {
protected:
    CourseTest() {
        track_collision::ForgetCourseReads();
        track_collision::NoteOwnerStored();
    }
    ~CourseTest() override { track_collision::ForgetCourseReads(); }

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    std::string Log() const { return log_.Text(); }
    size_t LogCount(std::string_view part) const { return test_support::Occurrences(log_.Text(), part); }

    test_support::LogFileCapture log_{"qel_course"};
    GuestImage image_;
    FakeCallees fakes_{image_};
    FreshHeap heap_{image_};
    test_support::TitleEndCatcher ending_;
};

// A guest range a run may change.
struct Allowed {
    uint32_t address;
    uint32_t length;
};

// The guest bytes `after` holds that differ from `before` outside the
// allowed ranges (at most 8 lines).
inline std::vector<std::string> ChangedOutside(const GuestImage& before, const GuestImage& after,
                                               std::initializer_list<Allowed> allowed) {
    test_support::ScratchMask mask;
    for (const Allowed& a : allowed) mask.ranges.push_back({a.address, a.length});
    return ChangedOutside(before, after, mask);
}

}  // namespace track_collision_test
