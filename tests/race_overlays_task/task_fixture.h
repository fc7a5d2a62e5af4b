// The race overlays task as the tests drive it: a module block with its slot
// table, the race data, the viewports table and the scene laid out by hand,
// on one title-word set. The objects are recording stand-ins: their
// constructor writes a class table whose slots 0, 3, 4, 5 and 6 are
// recording fakes, their views are made and released by recording fakes
// over the real view table, and OverlayView::Set runs as built. VirtualAlloc
// hands out pages from a bump range and records each block; Vehicle::Get
// and ScenePools::FindModel answer words the tests can name; SlotOf and
// ShareTextures, not built here, are answered by fakes that do what the
// title's do. Every call lands in one ordered log.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_overlays.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace race_overlays_task_test {

namespace co = car_overlays;
namespace tk = car_overlays::task;
using test_support::physics::ConstantSet;

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

inline constexpr uint32_t kModule = 0x48000000u;
inline constexpr uint32_t kRecord = kModule + tk::kSlotTable;
inline constexpr uint32_t kRaceData = 0x48100000u;
inline constexpr uint32_t kViewportTable = 0x48200000u;
inline constexpr uint32_t kScene = 0x48210000u;
inline constexpr uint32_t kObjectClass = 0x48300000u;
inline constexpr uint32_t kPages = 0x48400000u;  // the bump range, one 0x1000 block per allocation
inline constexpr uint32_t kViewports[2] = {0x48220000u, 0x48230000u};
inline constexpr uint32_t kObjectSlotFakes = 0x82F91000u;  // slot n's fake at + 4n
constexpr uint32_t VehicleOf(uint32_t n) { return 0x4A000000u + 0x100u * n; }
constexpr uint32_t ModelOf(uint32_t kind, uint32_t n) { return 0x4B000000u + 0x100u * kind + n; }

enum class Kind { kAlloc, kFree, kConstruct, kLoad, kSlot, kMakeView, kReleaseView, kShare };

struct Event {
    Kind kind;
    uint32_t object = 0;  // r3 (kAlloc: the block had)
    uint32_t a = 0;       // kAlloc: size; kSlot: the slot; views: the number; kLoad: the resource
    uint32_t b = 0;       // kAlloc: type; kSlot 0: flags
    std::vector<uint32_t> description;  // kSlot 6: the seven words at r4
    bool operator==(const Event&) const = default;
};
std::string Describe(const Event& e);
void PrintTo(const Event& e, std::ostream* out);

// How often a line stands in a log's text.
inline size_t Occurrences(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

struct ViewWords {
    uint32_t vehicle, model, viewport;
    bool operator==(const ViewWords&) const = default;
};
void PrintTo(const ViewWords& v, std::ostream* out);

class TaskTest : public testing::TestWithParam<ConstantSet> {
protected:
    TaskTest();

    // Runs a function on the main thread's context; the kept registers and
    // r1 come back as they went.
    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0);
    // The race data's car count and the viewports table's third word.
    void SetCars(uint32_t count) const;
    void SetSplit(bool split) const;
    // The message {id, 0, 0} delivered to the module through
    // GameMessages::Deliver, and the delegate it answers invoked as the
    // message pump does: a member-function delegate's function with its
    // object; the empty one does nothing.
    void Deliver(uint32_t id);

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t SlotWord(uint32_t n) const { return Word(kRecord + tk::Slot(n)); }
    uint32_t State() const { return Word(kModule + tk::kState); }
    // View n of an object: its words, or nullopt-like {0,0,0} with present
    // false when the table word is 0.
    bool HasView(uint32_t object, uint32_t n) const;
    ViewWords ViewOf(uint32_t object, uint32_t n) const;
    std::vector<Event> EventsOf(Kind kind) const;
    std::vector<Event> SlotCalls(uint32_t slot) const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<Event> events_;
    uint32_t next_page_ = kPages;
    uint32_t views_made_ = 0;
    bool refuse_objects_ = false;  // VirtualAlloc answers 0 for the 848-byte blocks
    std::mutex archive_lock_;       // the archive's lock, as its semaphore calls take it
};

}  // namespace race_overlays_task_test
