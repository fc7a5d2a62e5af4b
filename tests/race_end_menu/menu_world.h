// A small world for the race end menu's translated functions: a guest image
// with the title words of one set, the real menu list and switch record
// operations (reached through the lookup table), a bump allocator for
// VirtualAlloc, and recording fakes for movie 9, its row group and row
// nodes, the sounds, the in-race dialog and the list's input (its update and
// confirm test, which the cases script).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/menu_framework.h"
#include "records/race_end_menu.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82211D10);  // PostRaceMenu::Tick
PPC_FUNC(sub_8221BD20);  // PostRaceMenu::Choice (PostRaceMenu::RunScreen)

namespace race_end_menu_test {

using test_support::physics::ConstantSet;
namespace rm = race_end_menu;
namespace st = rm::statics;
namespace mf = menu_framework::fn;

// The world's records lie above the save stack's (0x40000000 on), so that a
// suite can run the menu over the real save stack.
inline constexpr uint32_t kWorld = 0x60000000u;
inline constexpr uint32_t kMovie = kWorld + 0x10000;
inline constexpr uint32_t kMovieTableSlot = kWorld + 0x100;
inline constexpr uint32_t kGroup = kWorld + 0x11000;
inline constexpr uint32_t kRowNodes = kWorld + 0x12000;  // field f at + 0x100 f
inline constexpr uint32_t kFirstRowField = 10;
inline constexpr uint32_t kItem0Nodes = kWorld + 0x14000;  // (0, f) at + 0x100 f
inline constexpr uint32_t kChildren = kWorld + 0x16000;    // child i of (0, 2) at + 0x100 i
inline constexpr uint32_t kHeap = kWorld + 0x80000;
inline constexpr uint32_t kUi = kWorld + 0x300;  // a race UI record's word +1020 lives here
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
// Pad 0's mapper, its slot table and its pressed and fired slots (fakes).
inline constexpr uint32_t kMapper = kWorld + 0x20000, kMapperTable = kWorld + 0x20100;
inline constexpr uint32_t kPressedCode = 0x82F40000u, kFiredCode = 0x82F40010u;
// The list's actions: previous, next, back and confirm.
inline constexpr uint32_t kPrevious = 153, kNext = 154, kBack = 158, kConfirm = 159;

// What the fakes record, in one sequence.
enum Kind : uint32_t {
    kText,       // a = field, b = string (item 4 always)
    kPlay,       // a = item, b = animation, c = the c argument
    kLoop,       // a = item, b = animation
    kStop,       // a = item, b = animation
    kPlayNamed,  // a = id
    kStopNamed,  // a = id
    kMoveNamed,  // a = id, b = to loop
    kSound,      // a = cue
    kQuestion,   // a = kind, b = player slot
    kDeviceCheck,
    kAllocBuffers,
    kDialogUpdate,
    kResetPose,
    kItemText,    // item 0: a = field, b = string, c = first argument, d = the time's seconds x 1000 + ms
    kClearText,   // item 0: a = field
    kNodeText,    // a = child index of (0, 2), b = string, c = argument
    kClearNode,   // a = child index of (0, 2)
    kFreeBuffers,
    kNotice,
    kSave,        // a = replay id, b = image
};
struct Event {
    Kind kind;
    uint32_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const Event&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.kind << " " << e.a << " " << e.b << " " << e.c << " " << e.d << "}";
}

// The menu's fakes over an image and fake set a world owns: a suite with
// a world of its own (the race states') binds them there.
class MenuFakes {
public:
    MenuFakes(test_support::GuestImage& image, test_support::FakeCallees& fakes) : image_(image), fakes_(fakes) {}

    // The platform's allocation, the in-race dialog and the list's input, as
    // recording fakes the cases script.
    void BindDialogAndInput() {
        BindAllocation();
        BindDialog();
        BindScriptedInput();
    }

    // VirtualAlloc from the bump heap (the `refuse_`th allocation refused),
    // VirtualFree recorded.
    void BindAllocation() {
        fakes_.BindBody(mf::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            sizes_.push_back(uint32_t(ctx.r4));
            if (refuse_ != 0 && sizes_.size() == refuse_) {
                ctx.r3 = 0;
                return;
            }
            uint32_t at = next_;
            if (top_size_ != 0 && uint32_t(ctx.r4) == top_size_ && !top_placed_) {
                at = static_cast<uint32_t>(0x100000000ull - top_size_);
                top_placed_ = true;
            } else {
                next_ += (uint32_t(ctx.r4) + 15) & ~15u;
            }
            ctx.r3 = at;
            for (uint32_t k = 0; k < uint32_t(ctx.r4); k += 4) SetWord(at + k, 0xC0DE0000u + k);
        });
        fakes_.BindBody(mf::kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
            freed_.push_back(uint32_t(ctx.r3));
            EXPECT_EQ(uint32_t(ctx.r5), rm::callee::kMemRelease);
            ctx.r3 = 1;
        });
    }

    // The in-race dialog: its openings and update recorded, the sub-screen
    // switch answering `answer_`.
    void BindDialog() {
        Log(rm::callee::kOpenQuestion, [](const PPCContext& c) { return Event{kQuestion, R(c.r3), R(c.r4)}; });
        Log(rm::callee::kOpenDeviceCheck, [](const PPCContext&) { return Event{kDeviceCheck}; });
        Log(rm::callee::kAllocBuffers, [](const PPCContext&) { return Event{kAllocBuffers}; });
        Log(rm::callee::kDialogUpdate, [](const PPCContext&) { return Event{kDialogUpdate}; });
        fakes_.Bind(rm::callee::kSwitchSubScreen, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = answer_; });
    }

    void BindScriptedInput() {
        // The list's input: a scripted row move and confirm, one tick each.
        // A move past the last visible row scrolls the window (the row
        // stays, +24 0, +4 moves on); +8 keeps the first row before.
        fakes_.Bind(mf::kUpdate, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t list = uint32_t(ctx.r3);
            const int32_t row = int32_t(Word(list + 16)), rows = int32_t(Word(list + 12));
            const int32_t count = int32_t(Word(list + 0)), first = int32_t(Word(list + 4));
            SetWord(list + 8, uint32_t(first));
            SetWord(list + 20, uint32_t(row));
            int32_t to = row + move_;
            if (to >= rows && first + rows < count) {
                SetWord(list + 4, uint32_t(first + 1));
                to = rows - 1;
            } else if (to < 0 && first > 0) {
                SetWord(list + 4, uint32_t(first - 1));
                to = 0;
            }
            if (to < 0 || to >= rows) to = row;
            SetWord(list + 16, uint32_t(to));
            SetWord(list + 24, uint32_t(to > row ? 1 : to < row ? -1 : 0));
            SetWord(list + 32, 0);
            move_ = 0;
        });
        fakes_.Bind(mf::kFirstActionFired, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = confirm_ && Word(uint32_t(ctx.r3) + 24) == 0 ? 1 : 0;
            confirm_ = false;
        });
    }

    // The player's pad: pad 0 (player 0's) holds a mapper whose pressed and
    // fired slots answer the actions in `pressed_`; the other pads' input is
    // off. The real menu list operations read it.
    void BindPad() {
        namespace pads = menu_framework::pads;
        for (uint32_t k = 0; k < 4; ++k) {
            SetWord(pads::kEntries + pads::kEntryBytes * k + pads::kEntryMapper, k == 0 ? kMapper : 0);
            SetWord(pads::kEntries + pads::kEntryBytes * k + pads::kEntryState, k == 0 ? 0 : pads::kInputOff);
        }
        SetWord(kMapper, kMapperTable);
        SetWord(kMapperTable + 4 * pads::kSlotPressed, kPressedCode);
        SetWord(kMapperTable + 4 * pads::kSlotFired, kFiredCode);
        for (uint32_t code : {kPressedCode, kFiredCode}) {
            fakes_.Bind(code, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = pressed_.count(R(ctx.r4)) ? 1 : 0; });
        }
    }

    // Movie 9 with its row group, row nodes, item 0's nodes and the row
    // group's children, and the sounds, as recording fakes. With a real
    // dialog beside it, the calls movie 14 shares go through Fake.
    void BindMovie() {
        SetWord(kMovieTableSlot, kMovie);
        Fake(0x8211B3F0u, [this](PPCContext& ctx, uint8_t*) {  // UiMovies::Find
            EXPECT_EQ(Word(uint32_t(ctx.r4)), rm::movie::kId);
            ctx.r3 = kMovieTableSlot;
        });
        Log(0x8211ABA8u, [](const PPCContext&) { return Event{kResetPose}; });
        Fake(0x8211A578u, [](PPCContext& ctx, uint8_t*) {  // UiMovie::FindNode
            EXPECT_EQ(uint32_t(ctx.r3), kMovie);
            const uint32_t item = uint32_t(ctx.r4), field = uint32_t(ctx.r5);
            EXPECT_TRUE(item == rm::movie::kRowsItem || item == 0) << item;
            if (item == 0) ctx.r3 = Item0(field);
            else ctx.r3 = field == 0 ? kGroup : kRowNodes + 0x100 * field;
        });
        fakes_.Bind(rm::callee::kChild, [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(uint32_t(ctx.r3), Item0(rm::replays::kGroup));
            ctx.r3 = Child(uint32_t(ctx.r4));
        });
        Log(0x8211C1F8u, [](const PPCContext& c) {
            if (uint32_t(c.r4) == 0) {
                // The date and the time take arguments (the year; minutes,
                // seconds and milliseconds), the other texts none.
                const bool time = uint32_t(c.r6) == rm::replays::kTimeText;
                const bool args = time || uint32_t(c.r6) == rm::replays::kDateText;
                return Event{kItemText, R(c.r5), R(c.r6), args ? R(c.r7) : 0, time ? R(c.r8) * 1000 + R(c.r9) : 0};
            }
            EXPECT_EQ(uint32_t(c.r4), rm::movie::kRowsItem);
            return Event{kText, R(c.r5), R(c.r6)};
        });
        Log(rm::callee::kClearText, [](const PPCContext& c) {
            EXPECT_EQ(uint32_t(c.r4), 0u);
            return Event{kClearText, R(c.r5)};
        });
        Log(0x8211C7E8u, [](const PPCContext& c) { return Event{kNodeText, ChildIndex(R(c.r4)), R(c.r5), R(c.r6)}; });
        Log(rm::callee::kClearNodeText, [](const PPCContext& c) { return Event{kClearNode, ChildIndex(R(c.r4))}; });
        Log(rm::callee::kPlay, [](const PPCContext& c) { return Event{kPlay, R(c.r4), R(c.r5), R(c.r6)}; });
        Log(rm::callee::kLoop, [](const PPCContext& c) { return Event{kLoop, R(c.r4), R(c.r5)}; });
        Log(rm::callee::kStop, [](const PPCContext& c) { return Event{kStop, R(c.r4), R(c.r5)}; });
        Log(0x8211DAC8u, [](const PPCContext& c) { return Event{kPlayNamed, R(c.r4)}; });
        Log(0x8211DF20u, [](const PPCContext& c) { return Event{kStopNamed, R(c.r4)}; });
        Log(rm::callee::kMoveNamed, [](const PPCContext& c) { return Event{kMoveNamed, R(c.r4), R(c.r5)}; });
        Log(rm::callee::kPlayUi, [](const PPCContext& c) { return Event{kSound, R(c.r3)}; });
        Fake(0x8211E1B8u, [this](PPCContext& ctx, uint8_t*) {  // UiMovie::Update
            EXPECT_EQ(uint32_t(ctx.r3), kMovie);
            EXPECT_EQ(uint32_t(ctx.r4), 0u);
            ++updates_;
            ctx.r3 = busy_ > 0 ? 1 : 0;
            if (busy_ > 0) --busy_;
        });
    }

    static uint32_t R(uint64_t r) { return static_cast<uint32_t>(r); }
    template <typename Make>
    void Log(uint32_t address, Make make) {
        Fake(address, [this, make](PPCContext& ctx, uint8_t*) { events_.push_back(make(ctx)); });
    }
    // Binds a fake of movie 9, or hands it to `route_` when a suite shares
    // the address with another movie's fakes.
    void Fake(uint32_t address, test_support::FakeCallees::Behaviour behaviour) {
        if (route_) route_(address, std::move(behaviour));
        else fakes_.Bind(address, std::move(behaviour));
    }

    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    // The row group: `rows` row nodes from field 10, each shown.
    void SetRowGroup(uint32_t rows) const {
        SetWord(kGroup + rm::movie::kGroupRows, rows);
        SetWord(kGroup + rm::movie::kGroupFirst, kFirstRowField);
        for (uint32_t e = 0; e < 6; ++e) SetWord(RowNode(e) + rm::movie::kVisible, 1);
    }
    static uint32_t RowNode(uint32_t e) { return kRowNodes + 0x100 * (kFirstRowField + e); }
    static uint32_t Item0(uint32_t field) { return kItem0Nodes + 0x100 * field; }
    static uint32_t Child(uint32_t index) { return kChildren + 0x100 * index; }
    static uint32_t ChildIndex(uint32_t node) { return (node - kChildren) / 0x100; }

    // Row set `set` of the item table holds `codes` (the rest -1).
    void SetRowSet(uint32_t set, std::initializer_list<uint32_t> codes) const {
        uint32_t k = 0;
        for (uint32_t code : codes) SetWord(rm::items::kTable + 16 * set + 4 * k++, code);
        for (; k < 4; ++k) SetWord(rm::items::kTable + 16 * set + 4 * k, kNone);
    }

    // Runs a function with r3 to r5 from `args`; the result context kept.
    void Run(PPCFunc* function, std::initializer_list<uint64_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5};
        size_t i = 0;
        for (uint64_t a : args) *regs[i++] = a;
        ctx.lr = 0x82F00010u;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        function(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the frame is closed";
        result_ = ctx;
    }
    uint32_t R3() const { return static_cast<uint32_t>(result_.r3); }

    // One frame as a race state runs it: the tick (PostRaceMenu::Tick with
    // the race UI record, whose word +1020 is the movie slot), then the
    // poll (PostRaceMenu::Choice); the poll's answer.
    uint32_t Frame() {
        Run(&sub_82211D10, {kUi});
        Run(&sub_8221BD20);
        return R3();
    }

    uint32_t State(uint32_t offset) const { return Word(Word(st::kState) + offset); }
    uint32_t Record(uint32_t offset) const { return Word(Word(st::kRecord) + offset); }
    uint32_t List(uint32_t offset) const { return Word(Word(st::kList) + offset); }

    // The menu's movie slot as the race UI holds it (word +1020 of `ui`).
    void PutSlotIn(uint32_t ui) const { SetWord(ui + rm::kUiMovieSlot, Word(st::kMovieSlot)); }

    test_support::GuestImage& image_;
    test_support::FakeCallees& fakes_;
    std::vector<Event> events_;
    std::set<uint32_t> pressed_;  // the pad's actions this frame
    std::vector<uint32_t> sizes_, freed_;
    uint32_t next_ = kHeap;
    size_t refuse_ = 0;  // the allocation (1-based) that is refused; 0 none
    uint32_t top_size_ = 0;  // the first block of this size is placed to end at 2^32; 0 none
    bool top_placed_ = false;
    uint32_t busy_ = 0, updates_ = 0, answer_ = 0;
    int32_t move_ = 0;
    bool confirm_ = false;
    PPCContext result_{};
    bool real_dialog_ = false;  // the dialog, the allocation and the input are the suite's own
    std::function<void(uint32_t, test_support::FakeCallees::Behaviour)> route_;
};

// The world owning the image and the fakes MenuFakes works on.
struct MenuImage {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
};

class MenuWorld : public testing::TestWithParam<ConstantSet>, private MenuImage, public MenuFakes {
protected:
    MenuWorld() : MenuFakes(MenuImage::image, MenuImage::fakes) {}
    using MenuFakes::Run;  // not the test's own

    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        BindMovie();
        if (!real_dialog_) BindDialogAndInput();
        SetRowGroup(4);
    }
};

}  // namespace race_end_menu_test
