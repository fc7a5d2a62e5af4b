// The car audio task as the tests drive it: a module block, the race data's
// race mode, a sound object whose class slots are recording fakes (slot 29
// answers a category index the test names, slots 6, 8 and 14 answer words
// the test sets), the car sound functions recording their record, and
// XPhysicalAlloc handing out blocks from a bump range (or 0 where a test
// says), on one title-word set. Every call lands in one ordered log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_audio_task.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace car_audio_task_test {

namespace ca = car_audio_task;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kModule = 0x48000000u;
inline constexpr uint32_t kRaceData = 0x48100000u;
inline constexpr uint32_t kSoundObject = 0x48300000u;
inline constexpr uint32_t kSoundClass = 0x48300100u;
inline constexpr uint32_t kSlotFakes = 0x82F92000u;  // slot n's fake at + 4n
inline constexpr uint32_t kCarArray = 0x48400000u;
inline constexpr uint32_t kBlocks = 0x50000000u;    // the allocator's bump range
inline constexpr uint32_t kMessage = 0x48010000u;
inline constexpr uint32_t kCategory = 0x17;
constexpr uint32_t Car(uint32_t i) { return kCarArray + 1264 * i; }  // car record i

struct Event {
    std::string what;  // "slot 29", "Pause", "alloc", "memset", ...
    uint32_t r3 = 0, r4 = 0, r5 = 0, r6 = 0;
    bool operator==(const Event&) const = default;
};
void PrintTo(const Event& e, std::ostream* out);

class TaskTest : public testing::TestWithParam<ConstantSet> {
protected:
    TaskTest();

    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0);
    // The message {id, 0, 0} delivered to the module through
    // GameMessages::Deliver; a member-function delegate's function is then
    // called with its object (the fakes bound at the handlers record it).
    void Deliver(uint32_t id);
    void SetRaceMode(uint32_t mode) const;

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    float Float(uint32_t address) const { return image_.Read<float>(address); }
    void SetFloat(uint32_t address, float value) const { image_.Write<float>(address, value); }
    uint32_t State() const { return Word(kModule + ca::kState); }
    uint32_t Flags() const { return Word(kModule + ca::kFlags); }
    uint32_t K(uint32_t address) const { return test_support::physics::TitleWordValue(address, GetParam()); }
    std::vector<Event> EventsOf(const std::string& what) const;
    // Fakes that record at the given addresses under the given names.
    void Record(uint32_t address, const std::string& name);

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<Event> events_;
    uint32_t next_block_ = kBlocks;
    std::set<uint32_t> refused_sizes_;   // allocations of these sizes answer 0
    uint32_t refuse_car_ = ~0u;          // only this car's (the n-th pair) when set
    uint32_t pairs_ = 0;
    std::map<uint32_t, uint32_t> answers_;  // sound object slot -> its answer
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace car_audio_task_test
