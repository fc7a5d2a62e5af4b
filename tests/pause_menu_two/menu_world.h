// The world of the pause menus' sub-screens and the movie-5 pause menu: the
// blocks placed at their statics (low, or ending at the top of the window),
// a stand-in UI movie whose nodes are plain guest records found by item and
// field and by child index, a scripted menu list input, and recording fakes
// for the movie calls, the sounds, the two category setters, the save data,
// the allocations and the dialog. The menu framework's record operations
// and this area's functions run for real through the lookup table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "guest/indirect_call.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/pause_menu_two.h"
#include "records/race_dialog.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace pause_menu_two_test {

namespace ps = pause_menu_two::pause;
namespace m5 = pause_menu_two::movie5;
namespace fn = pause_menu_two::fn;
namespace cl = pause_menu_two::callee;
namespace wd = pause_menu_two::words;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kNone = 0xFFFFFFFFu;

// Where the blocks lie.
struct Placement {
    const char* name;
    uint32_t cell, block, list, record, save;
};
inline constexpr uint32_t kSaveBytes = 129400;
inline constexpr Placement kLow{"low", 0x40000000u, 0x40000100u, 0x40000300u, 0x40000400u, 0x40100000u};
// Each block's last word ends at 2^32 (one at a time would hide an overlap;
// the four share the last page, the save below them).
inline constexpr Placement kTop{"top", 0xFFFFFFFCu, 0xFFFFFE00u - 160u, 0xFFFFFF00u - 72u, 0xFFFFFFC0u - 28u,
                                0xFFFFFD00u - kSaveBytes};

// One movie call as the fake received it.
struct MovieCall {
    std::string what;
    int32_t a, b, c;
    bool operator==(const MovieCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const MovieCall& c) {
    return os << c.what << "(" << c.a << "," << c.b << "," << c.c << ")";
}

// One tick's input to the list: a row move (-1, 0, +1), a sideways step and
// the actions fired.
struct Input {
    int32_t move = 0, side = 0;
    bool first = false, second = false, extra = false;
};
inline Input Move(int32_t m) { return Input{m, 0, false, false, false}; }
inline Input Side(int32_t s) { return Input{0, s, false, false, false}; }
inline Input Select() { return Input{0, 0, true, false, false}; }
inline Input Back() { return Input{0, 0, false, true, false}; }
inline Input Extra() { return Input{0, 0, false, false, true}; }
inline Input Idle() { return Input{}; }

class MenuWorld {
public:
    explicit MenuWorld(ConstantSet set = ConstantSet::kPlausible, Placement at = kLow) : at_(at), set_(set) {
        kivo::runtime::BuildLookupTable(image.base(), qel::kImageInfo);
        test_support::physics::WriteTitleWord(image, pause_menu_two::level_nodes::kPositionFactor, set);
        for (uint32_t w = 0; w < 12; ++w) test_support::physics::WriteTitleWord(image, m5::kRowTable + 4 * w, set);
        BindMovie();
        BindList();
        BindOthers();
    }

    GuestImage image;
    FakeCallees fakes{image};
    std::vector<MovieCall> calls;          // movie calls, in order
    std::vector<uint32_t> sounds;          // PlayUi ids
    std::vector<std::pair<char, int32_t>> setters;  // ('A' or 'B', level)
    std::vector<std::pair<uint32_t, uint32_t>> questions;  // (kind, player)
    std::vector<std::string> others;       // dialog updates, list set-ups, pose restores
    std::vector<uint32_t> allocations;     // sizes asked
    std::vector<uint32_t> freed;
    Input input;                           // this tick's list input
    uint32_t busy_updates = 0;             // UiMovie::Update answers busy this many more times
    uint32_t dialog_answer = 0;            // RaceMenus::SwitchSubScreen's answer
    uint32_t refuse_size = 0;              // VirtualAlloc refuses this size

    uint32_t Movie() const { return kMovie; }
    const Placement& At() const { return at_; }
    ConstantSet Set() const { return set_; }

    template <class T>
    T Read(uint32_t a) const { return image.Read<T>(a); }
    template <class T>
    void Write(uint32_t a, T v) const { image.Write<T>(a, v); }
    uint32_t Word(uint32_t a) const { return image.Read<uint32_t>(a); }
    int32_t Signed(uint32_t a) const { return static_cast<int32_t>(Word(a)); }
    float Float(uint32_t a) const { return image.Read<float>(a); }

    // A node by item and field (item -1: the scene's), and a child of a
    // node; each is a zeroed record made on first use.
    uint32_t Node(int32_t item, uint32_t field) { return Make(nodes_, {item, field, 0}); }
    uint32_t ChildOf(uint32_t node, uint32_t k) { return Make(children_, {static_cast<int32_t>(node), k, 1}); }
    bool Visible(uint32_t node) const { return Word(node + wd::kVisible) != 0; }

    // The pause menu's blocks at their statics, the movie in the cell.
    void PlacePause() {
        Write<uint32_t>(ps::kCell, at_.cell);
        Write<uint32_t>(at_.cell, kMovie);
        Write<uint32_t>(ps::kSettings, at_.block);
        Write<uint32_t>(ps::kList, at_.list);
        Write<uint32_t>(ps::kSwitch, at_.record);
        ClearRecord();
    }
    // The movie-5 menu's statics as Create3 left them (blocks taken through
    // the fake allocator at the placement's addresses).
    void PlaceMovie5() {
        Write<uint32_t>(m5::kCell, at_.cell);
        Write<uint32_t>(m5::kState, at_.block);
        Write<uint32_t>(m5::kList, at_.list);
        Write<uint32_t>(m5::kSwitch, at_.record);
        ClearRecord();
    }
    void ClearRecord() {
        for (uint32_t w : {0u, 4u, 8u}) Write<uint32_t>(at_.record + w, 0);
        for (uint32_t w : {12u, 16u, 20u}) Write<uint32_t>(at_.record + w, kNone);
        Write<uint32_t>(at_.record + 24, 0);
    }
    uint32_t Screen() const { return Word(at_.record + wd::kSwitchScreen); }
    uint32_t Step() const { return Word(at_.record + wd::kSwitchStep); }
    uint32_t Row() const { return Word(at_.list + wd::kListRow); }
    // The save's two level bytes and three adjustment bytes.
    uint8_t SaveByte(uint32_t offset) const { return Read<uint8_t>(at_.save + offset); }
    void SetSaveByte(uint32_t offset, uint8_t v) const { Write<uint8_t>(at_.save + offset, v); }

    // Calls a guest function with r3..r5.
    void Run(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r6 = r6;
        ctx.lr = 0x82000000u;
        last_r3_ = 0;
        guest::CallIndirect(ctx, image.base(), address);
        last_r3_ = static_cast<uint32_t>(ctx.r3);
    }
    uint32_t Answer() const { return last_r3_; }

    std::vector<MovieCall> TakeCalls() { return std::exchange(calls, {}); }

private:
    static constexpr uint32_t kMovie = 0x50000000u, kNodes = 0x50100000u, kNodeBytes = 0x100;
    using Key = std::tuple<int32_t, uint32_t, int>;

    uint32_t Make(std::map<Key, uint32_t>& table, Key key) {
        auto [it, made] = table.try_emplace(key, 0);
        if (made) it->second = kNodes + kNodeBytes * next_node_++;
        return it->second;
    }

    void Record(uint32_t address, std::string what, int args) {
        fakes.Bind(address, [this, what, args](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie) << what;
            const int32_t a = static_cast<int32_t>(ctx.r4), b = static_cast<int32_t>(ctx.r5),
                          c = static_cast<int32_t>(ctx.r6);
            calls.push_back({what, args > 0 ? a : 0, args > 1 ? b : 0, args > 2 ? c : 0});
        });
    }

    void BindMovie() {
        fakes.Bind(cl::kFindMovie, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), cl::kMovieTable);
            movie_ids.push_back(Word(static_cast<uint32_t>(ctx.r4)));
            Write<uint32_t>(kMovieSlot, kMovie);
            ctx.r3 = kMovieSlot;
        });
        fakes.Bind(cl::kFindNode, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie);
            ctx.r3 = Node(static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
        });
        fakes.Bind(cl::kChild, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = ChildOf(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
        });
        Record(cl::kPlay, "Play", 3);
        Record(cl::kStop, "Stop", 2);
        Record(cl::kLoop, "Loop", 2);
        Record(cl::kLoopLast, "LoopLast", 0);
        Record(cl::kPlayNamed, "PlayNamed", 1);
        Record(cl::kStopNamed, "StopNamed", 1);
        Record(cl::kLoopNamed, "LoopNamed", 1);
        Record(cl::kResetPose, "ResetPose", 0);
        fakes.Bind(cl::kSetNodeText, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie);
            texts[static_cast<uint32_t>(ctx.r4)] = {static_cast<uint32_t>(ctx.r5), static_cast<int32_t>(ctx.r6)};
        });
        fakes.Bind(cl::kSetText, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie);
            texts[Node(static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5))] = {static_cast<uint32_t>(ctx.r6), 0};
        });
        fakes.Bind(cl::kRestorePose, [this](PPCContext& ctx, uint8_t*) {
            poses.push_back({static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5)});
        });
        fakes.Bind(cl::kUpdate, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), 0u);
            ++updates;
            ctx.r3 = busy_updates > 0 ? (--busy_updates, 1u) : 0u;
        });
    }

    // The list's input: MenuList::Update moves the row by the tick's input
    // (wrapping over the row count +0) and sets +20, +24 and +28; the action
    // questions answer the tick's actions, not on a tick that moved.
    void BindList() {
        fakes.Bind(cl::kListUpdate, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t list = static_cast<uint32_t>(ctx.r3);
            const int32_t count = static_cast<int32_t>(Word(list));
            const int32_t row = static_cast<int32_t>(Word(list + wd::kListRow));
            int32_t next = row + input.move;
            if (count > 0) next = ((next % count) + count) % count;
            Write<uint32_t>(list + wd::kListPrevious, static_cast<uint32_t>(row));
            Write<uint32_t>(list + wd::kListRow, static_cast<uint32_t>(next));
            Write<uint32_t>(list + wd::kListMoved, static_cast<uint32_t>(next != row ? input.move : 0));
            Write<uint32_t>(list + wd::kListSideways, static_cast<uint32_t>(input.side));
            ++list_updates;
        });
        auto action = [this](uint32_t address, bool Input::*fired) {
            fakes.Bind(address, [this, fired](PPCContext& ctx, uint8_t*) {
                const uint32_t list = static_cast<uint32_t>(ctx.r3);
                ctx.r3 = (input.*fired && Word(list + wd::kListMoved) == 0) ? 1u : 0u;
            });
        };
        action(cl::kFirstAction, &Input::first);
        action(cl::kSecondAction, &Input::second);
        action(cl::kAction152, &Input::extra);
    }

    void BindOthers() {
        fakes.Bind(cl::kPlayUi, [this](PPCContext& ctx, uint8_t*) { sounds.push_back(static_cast<uint32_t>(ctx.r3)); });
        fakes.Bind(cl::kSetCategoryLevelA, [this](PPCContext& ctx, uint8_t*) {
            setters.push_back({'A', static_cast<int32_t>(ctx.r3)});
        });
        fakes.Bind(cl::kSetCategoryLevelB, [this](PPCContext& ctx, uint8_t*) {
            setters.push_back({'B', static_cast<int32_t>(ctx.r3)});
        });
        fakes.Bind(cl::kSaveDataOf, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
            ctx.r3 = at_.save;
        });
        // The menu's four blocks come from the placement in the order the
        // creation asks for them; every other block (a list's item words)
        // from a free area.
        auto allocate = [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r4);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), cl::kCommit);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r6), cl::kReadWrite);
            allocations.push_back(size);
            const uint32_t order[4] = {at_.cell, at_.block, at_.list, at_.record};
            const uint32_t sizes[4] = {4, 80, 72, 28};
            const size_t n = allocations.size() - 1;
            uint32_t given;
            if (n < 4 && size == sizes[n]) {
                given = order[n];
            } else {
                given = free_;
                free_ += (size + 0xFFu) & ~0xFFu;
            }
            ctx.r3 = size == refuse_size ? 0u : given;
        };
        fakes.Bind(cl::kVirtualAlloc, allocate);
        fakes.BindBody(cl::kVirtualAlloc, allocate);
        auto release = [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), cl::kRelease);
            freed.push_back(static_cast<uint32_t>(ctx.r3));
        };
        fakes.Bind(cl::kVirtualFree, release);
        fakes.BindBody(cl::kVirtualFree, release);
        fakes.Bind(cl::kDialogUpdate, [this](PPCContext&, uint8_t*) { others.push_back("dialog update"); });
        fakes.Bind(cl::kSwitchSubScreen, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = dialog_answer; });
        fakes.Bind(cl::kOpenQuestion, [this](PPCContext& ctx, uint8_t*) {
            questions.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
        });
        fakes.Bind(cl::kSetUpMainList, [this](PPCContext&, uint8_t*) { others.push_back("main list"); });
        fakes.Bind(cl::kRestoreItemPose, [this](PPCContext& ctx, uint8_t*) {
            others.push_back("pose " + std::to_string(static_cast<int32_t>(ctx.r3)) + "," +
                             std::to_string(static_cast<int32_t>(ctx.r4)));
        });
    }

    static constexpr uint32_t kMovieSlot = 0x50FF0000u;
    Placement at_;
    ConstantSet set_;
    std::map<Key, uint32_t> nodes_, children_;
    uint32_t next_node_ = 0;
    uint32_t last_r3_ = 0;
    uint32_t free_ = 0x41000000u;

public:
    std::vector<uint32_t> movie_ids;
    std::map<uint32_t, std::pair<uint32_t, int32_t>> texts;  // node -> (string id, first argument)
    std::vector<std::pair<uint32_t, uint32_t>> poses;        // (scene node, saved node)
    uint32_t updates = 0, list_updates = 0;
};

// A level row's marks (children 4..18) and segments (22..36) as shown, and
// what a level should show.
// Which of children 4..18 (marks) and 22..36 (segments) of a row are shown.
inline std::string Marks(MenuWorld& w, uint32_t node) {
    std::string s;
    for (uint32_t k = 4; k <= 18; ++k) s += w.Visible(w.ChildOf(node, k)) ? '1' : '0';
    return s;
}
inline std::string Bars(MenuWorld& w, uint32_t node) {
    std::string s;
    for (uint32_t k = 22; k <= 36; ++k) s += w.Visible(w.ChildOf(node, k)) ? '1' : '0';
    return s;
}
inline std::string OneMark(int32_t level) {
    std::string s(15, '0');
    if (level >= 1 && level <= 15) s[level - 1] = '1';
    return s;
}
inline std::string BarUpTo(int32_t level) {
    std::string s(15, '0');
    for (int32_t k = 1; k <= 15; ++k) s[k - 1] = k <= level ? '1' : '0';
    return s;
}

// The mark position of a value as the title computes it: the product
// rounded to single, truncated toward zero with saturation (NaN gives the
// smallest integer), subtracted from 16 and made a single again.
inline float MarkPosition(int32_t value, float k) {
    const float product = static_cast<float>(static_cast<double>(static_cast<float>(value + 10)) * static_cast<double>(k));
    int64_t n;
    if (product != product) n = INT32_MIN;
    else if (product >= 2147483647.0f) n = INT32_MAX;
    else if (product <= -2147483648.0f) n = INT32_MIN;
    else n = static_cast<int64_t>(product);
    return static_cast<float>(static_cast<int32_t>(16u - static_cast<uint32_t>(static_cast<int32_t>(n))));
}

}  // namespace pause_menu_two_test
