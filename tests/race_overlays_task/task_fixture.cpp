/*
 * Lays a small race out in a guest image and binds host lambdas to guest addresses, so that calls
 * from the code under test land in events_ in the order made. The fakes also leave guest state for
 * later steps: allocation hands out a block, construction points it at a class table of slot
 * fakes, and making or releasing a view sets or clears its table word. Tests drive this through
 * Run or Deliver, then read image words and filtered copies of the log.
 */
#include "task_fixture.h"

#include <fmt/format.h>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/stand_in.h"
#include "task_delivery.h"

QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(8215E000)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(82123350)
QEL_TEST_STAND_IN(82125888)
QEL_TEST_STAND_IN(82126660)
QEL_TEST_STAND_IN(82126570)
QEL_TEST_STAND_IN(820C0468)
QEL_TEST_STAND_IN(820C5D70)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)

namespace race_overlays_task_test {

namespace ov = overlay_views;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Indexed by the integer value of Kind, so the order must follow the enum; a kind without a name
// here would make Describe read past the end.
constexpr const char* kKindNames[] = {"alloc", "free", "construct", "load", "slot", "make view", "release view",
                                      "share"};
constexpr uint32_t kObjectSlots[] = {co::kSlotDestructor, co::kSlotReset, co::kSlotUpdate, co::kSlotRecordSprites,
                                     co::kSlotInit};
constexpr uint32_t kVirtualAlloc = 0x82295398u, kVirtualFree = 0x82295330u;
constexpr uint32_t kMakeView = 0x82126660u, kReleaseView = 0x82126570u;
constexpr uint32_t kVehicleGet = 0x820C0468u, kFindModel = 0x820C5D70u;
constexpr uint32_t kMessage = 0x48240000u;  // the message record the tests deliver

}  // namespace

// gtest wants a distinct name for each parameter: anything but kPlausible is called Scrambled, so
// a third set would need a branch of its own.
std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

std::string Describe(const Event& e) {
    std::string text = fmt::format("{} r3=0x{:08X} a=0x{:X} b=0x{:X}", kKindNames[static_cast<int>(e.kind)], e.object,
                                   e.a, e.b);
    for (uint32_t w : e.description) text += fmt::format(" d:0x{:X}", w);
    return text;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Event.
void PrintTo(const Event& e, std::ostream* out) { *out << Describe(e); }

void PrintTo(const ViewWords& v, std::ostream* out) {
    *out << fmt::format("{{vehicle 0x{:08X}, model 0x{:08X}, viewport 0x{:08X}}}", v.vehicle, v.model, v.viewport);
}

TaskTest::TaskTest() : set_(GetParam()) {
    test_support::physics::WriteTitleConstants(image_, set_);
    image_.Write<uint32_t>(tk::kRaceDataWord, kRaceData);
    image_.Write<uint32_t>(co::kViewportsWord, kViewportTable);
    image_.Write<uint32_t>(co::kSceneWord, kScene);
    image_.Write<uint32_t>(kViewportTable + 0, kViewports[0]);
    image_.Write<uint32_t>(kViewportTable + 4, kViewports[1]);
    image_.Write<uint32_t>(kRaceData + tk::kRaceWord4, 0x00000104u);
    image_.Write<uint32_t>(kRaceData + tk::kRaceKind, 3);
    image_.Write<uint32_t>(kRaceData + tk::kRaceWord32, 0x00000120u);
    SetCars(1);

    // Blocks are 0x1000 apart whatever the size asked for, so a request must fit in one: the first
    // two are 0x48400000 and 0x48401000. A refusal is logged with block 0 and uses up no page;
    // other sizes still succeed while refuse_objects_ is set.
    fakes_.BindBody(kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = Low(ctx.r4);
        uint32_t block = 0;
        if (!(refuse_objects_ && size == co::kSize)) {
            block = next_page_;
            next_page_ += 0x1000u;
        }
        events_.push_back({Kind::kAlloc, block, size, Low(ctx.r5)});
        ctx.r3 = block;
    });
    fakes_.BindBody(kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
        events_.push_back({Kind::kFree, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)});
        ctx.r3 = 1;
    });
    fakes_.BindBody(co::fn::kConstruct, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t object = Low(ctx.r3);
        events_.push_back({Kind::kConstruct, object});
        // Calls through the object's class table reach the slot fakes bound below because of this
        // word. The zeroed view words make HasView false until the make fake runs.
        image_.Write<uint32_t>(object + co::kTable, kObjectClass);
        for (uint32_t n = 0; n < ov::view_table::kCount; ++n) image_.Write<uint32_t>(object + ov::view_table::Word(n), 0);
        for (uint32_t w : {co::kTextureTable, co::kPackage, co::kTexturesLoaded, co::kTaskWord820, co::kTaskWord824,
                           co::kResetMark})
            image_.Write<uint32_t>(object + w, 0);
    });
    // Only the request is recorded: the loaded word stays 0, as the constructor fake left it,
    // until something else writes it.
    fakes_.BindBody(co::fn::kLoadTextures, [this](PPCContext& ctx, uint8_t*) {
        events_.push_back({Kind::kLoad, Low(ctx.r3), Low(ctx.r4)});
    });
    for (uint32_t slot : kObjectSlots) {
        const uint32_t fake = kObjectSlotFakes + 4 * slot;
        image_.Write<uint32_t>(kObjectClass + 4 * slot, fake);
        fakes_.Bind(fake, [this, slot](PPCContext& ctx, uint8_t*) {
            Event e{Kind::kSlot, Low(ctx.r3), slot, Low(ctx.r4)};
            // Copied during the call, so the log keeps the description even if the block at r4 is
            // overwritten later.
            if (slot == co::kSlotInit)
                for (uint32_t w = 0; w < co::description::kWords; ++w) e.description.push_back(Word(Low(ctx.r4) + 4 * w));
            events_.push_back(e);
        });
    }
    fakes_.BindBody(kMakeView, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t object = Low(ctx.r3), n = Low(ctx.r4);
        events_.push_back({Kind::kMakeView, object, n});
        // Non-zero, since 0 reads as no view, and new each time, since a release leaves
        // views_made_ alone: the third view made is 0x4C000020.
        image_.Write<uint32_t>(object + ov::view_table::Word(n), 0x4C000000u + 0x10u * views_made_++);
    });
    fakes_.BindBody(kReleaseView, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t object = Low(ctx.r3), n = Low(ctx.r4);
        events_.push_back({Kind::kReleaseView, object, n});
        image_.Write<uint32_t>(object + ov::view_table::Word(n), 0);
    });
    // The archive lock: a host mutex the tests' streaming threads take too.
    fakes_.BindBody(0x82592670u, [this](PPCContext&, uint8_t*) { archive_lock_.lock(); });
    // A std::mutex has to be unlocked by the thread that locked it, so the two calls must pair up
    // on one thread.
    fakes_.BindBody(0x825926E8u, [this](PPCContext&, uint8_t*) { archive_lock_.unlock(); });
    fakes_.BindBody(kVehicleGet, [](PPCContext& ctx, uint8_t*) { ctx.r3 = VehicleOf(Low(ctx.r3)); });
    fakes_.BindBody(kFindModel, [](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(Low(ctx.r3), kScene);
        ctx.r3 = ModelOf(Low(ctx.r4), Low(ctx.r5));
    });
    // The set-up calls the built ShareTextures directly: its stand-in runs
    // this record of the call, which does what the title's does. SlotOf runs
    // as built.
    fakes_.BindBody(tk::fn::kShareTextures, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t record = Low(ctx.r3);
        events_.push_back({Kind::kShare, record});
        // Slot 0 must hold an object by now, as its pointer is used unchecked. Empty slots are
        // passed over below, since a write through 0 would land in low guest memory.
        const uint32_t first = Word(record);
        for (uint32_t n = 1; n < tk::kSlots; ++n) {
            const uint32_t object = Word(record + tk::Slot(n));
            if (object != 0) image_.Write<uint32_t>(object + co::kTextureTable, Word(first + co::kTextureTable));
        }
    });
}

PPCContext TaskTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    // r14 to r31 must survive a call under the PowerPC convention. Each gets its own pattern, such
    // as 0x0E0E0E0E for r14, so a register lost or swapped shows up.
    for (int r = 14; r < 32; ++r) ctx.gpr(r) = 0x01010101u * static_cast<uint32_t>(r);
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    for (int r = 14; r < 32; ++r) EXPECT_EQ(ctx.gpr(r), 0x01010101u * static_cast<uint32_t>(r)) << "kept r" << r;
    return ctx;
}

void TaskTest::SetCars(uint32_t count) const {
    image_.Write<uint32_t>(kRaceData + tk::kRaceCarCount, count);
}

void TaskTest::SetSplit(bool split) const { image_.Write<uint32_t>(kViewportTable + 8, split ? 0x48250000u : 0); }

void TaskTest::Deliver(uint32_t id) { DeliverToModule(image_, kModule, kMessage, id); }

bool TaskTest::HasView(uint32_t object, uint32_t n) const { return Word(object + ov::view_table::Word(n)) != 0; }

// Check HasView first: with a zero table word the reads go to small offsets from address 0.
ViewWords TaskTest::ViewOf(uint32_t object, uint32_t n) const {
    const uint32_t view = Word(object + ov::view_table::Word(n));
    return {Word(view + ov::view::kVehicle), Word(view + ov::view::kModel), Word(view + ov::view::kViewport)};
}

std::vector<Event> TaskTest::EventsOf(Kind kind) const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

// The kind is checked as well because the same field holds other things in other events, such as a
// size or a view number.
std::vector<Event> TaskTest::SlotCalls(uint32_t slot) const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if (e.kind == Kind::kSlot && e.a == slot) out.push_back(e);
    return out;
}

}  // namespace race_overlays_task_test
