// The race end menu's replay list and replay save on the real save stack:
// the menu runs frame by frame as the race state runs it (its tick, then its
// poll), over the real in-race dialog (its open operations, screens,
// runners and box steps, on a stand-in movie 14), the real menu list
// operations with the input read from a fake pad mapper, the save status
// queries, the replay list, the save manager, the save-game object's tick and
// state handlers and the host save files in a temporary folder. Movie 9 is
// a recording fake whose text setters show every string id asked for.
// Each case checks the rows, the arrows and the detail panel, and the files
// after, the system save byte for byte among them.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "menu_world.h"
#include "race_dialog/dialog_world.h"
#include "records/race_data.h"
#include "records/race_dialog.h"
#include "records/race_dialog_questions.h"
#include "records/replay_saves.h"
#include "records/save_game.h"
#include "records/save_status.h"
#include "replay_saves/replay_world.h"
#include "saves/save_files.h"
#include "saves/save_files_testing.h"
#include "saves/save_status_world.h"
#include "support/temp_folder.h"

PPC_FUNC(sub_8221B1F0);  // PostRaceMenu::Create
PPC_FUNC(sub_8221BA68);  // PostRaceMenu::Open
PPC_FUNC(sub_8221A3E8);  // PostRaceMenu::Destroy
PPC_FUNC(sub_82217D70);  // RaceDialog::Create

namespace race_end_menu_test {
namespace real_saves_test {

namespace rp = rm::replays;
namespace dl = race_dialog::dialog;
namespace sg = save_game;
namespace sl = save_game::slot;
namespace bf = save_status::buffers;
namespace sw = save_status_world;
using replay_test::Replay;

constexpr uint32_t kHeapAt = 0x50000000u;
constexpr uint32_t kBox = 0x46000000u;  // movie 14's slot, movie and nodes
constexpr uint32_t kBoxAnimation = 2;
constexpr uint32_t kRaceData = 0x48000000u, kRacer = 0x47800000u, kRaceImage = 0x44100000u;
constexpr uint32_t kRowSet = 3;  // the item table's row set: codes 0, 2, 7
constexpr uint32_t kFind = 0x8211B3F0u;
constexpr int kMostFrames = 3000;

// Which of the menu's blocks ends at 2^32.
enum class Top : uint32_t { kNone = 0, kState = 24, kRecord = 28, kList = 72 };

// A stored replay: sound words (kind 0 to 3, race value 0 to 71, detail 2),
// each id its own.
Replay Stored(int32_t id) {
    Replay r;
    r.id = id;
    for (uint16_t k = 0; k < 5; ++k) r.values[k] = static_cast<uint16_t>(10 * id + k);
    r.kind = static_cast<uint32_t>(id) % 4, r.race_value = static_cast<uint32_t>(id) % 72, r.detail = 2;
    r.minutes = 1, r.seconds = static_cast<uint32_t>(id) % 60, r.milliseconds = 100 + static_cast<uint32_t>(id);
    return r;
}

// The race just run as the save codes it: the local time's year, month,
// day, hour and minute, race mode 2 (kind 1, the last racer's class 5), the
// race data's word +60 and the last racer's time.
Replay Race(int32_t id) {
    Replay r;
    r.id = id;
    const uint16_t values[5] = {2027, 1, 2, 15, 1};
    std::copy(std::begin(values), std::end(values), r.values);
    r.kind = 1, r.race_value = 12, r.detail = 5, r.minutes = 2, r.seconds = 3, r.milliseconds = 456;
    return r;
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k * seed + k / 509 + seed);
    return bytes;
}

std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Whether a text the menu set takes its id from the table of the field it
// is for: a row text 1960 to 1968; the replay rows 471 and 472; in the
// detail panel the date 530, the time 528, the kinds 473 to 476, the class
// field's car names 4650 to 5049, eight class texts and 477, and each race
// text its own table of 72.
bool InTables(const Event& e) {
    const auto in = [](uint32_t id, uint32_t first, uint32_t count) { return id >= first && id < first + count; };
    const uint32_t id = e.b;
    switch (e.kind) {
    case kText: return in(id, rm::items::kFirstText, rm::items::kLastCode + 1);
    case kNodeText: return id == rp::kIdText || id == rp::kNewText;
    case kItemText:
        for (uint32_t i = 0; i < 3; ++i)
            if (e.a == rp::kValueTexts[i]) return in(id, rp::kValueStrings[i], replay_saves::kRaceValues);
        if (e.a == rp::kDate) return id == rp::kDateText;
        if (e.a == rp::kTime) return id == rp::kTimeText;
        if (e.a == rp::kKind) return in(id, rp::kKindTexts, replay_saves::title::kKinds);
        if (e.a == rp::kClass)
            return id == rp::kOtherKind || in(id, rp::kCarNames, replay_saves::kItems) ||
                   std::count(std::begin(rp::kClassStrings), std::end(rp::kClassStrings), id) != 0;
        return false;
    default: return true;
    }
}

class RealSaves : public MenuWorld {
protected:
    void SetUp() override {
        saves::testing::UseFolder(Saves());
        std::filesystem::create_directories(Saves());
        stack_.emplace(image_, fakes_, GetParam());
        sw::MakeTickable(*stack_);
        image_.Write<uint32_t>(sw::kObject + sg::object::kMostContents, 128);
        // Movie 9's fakes and the box's share five addresses: each call goes
        // to the fake of the movie it names.
        real_dialog_ = true;
        route_ = [this](uint32_t a, test_support::FakeCallees::Behaviour b) { menu_fakes_[a] = std::move(b); };
        MenuWorld::SetUp();
        route_ = nullptr;
        box_.route = [this](uint32_t a, test_support::FakeCallees::Behaviour b) { box_fakes_[a] = std::move(b); };
        box_.BuildBox(kBoxAnimation, kBox);
        BindRouted();
        BindPlatform();
        BindPad();
        BindRace();
    }
    void TearDown() override { saves::testing::UseFolder(std::nullopt); }

    void BindRouted() {
        for (const auto& [address, menu] : menu_fakes_) {
            const auto it = box_fakes_.find(address);
            if (it == box_fakes_.end()) {
                fakes_.Bind(address, menu);
                continue;
            }
            const test_support::FakeCallees::Behaviour box = it->second;
            if (address == kFind) {
                fakes_.Bind(address, [box, menu](PPCContext& ctx, uint8_t* base) {
                    (guest::load_be<uint32_t>(base, R(ctx.r4)) == race_dialog::box::kMovie ? box : menu)(ctx, base);
                });
            } else if (address == rm::callee::kPlayUi) {
                fakes_.Bind(address, [box, menu](PPCContext& ctx, uint8_t* base) {
                    box(ctx, base);
                    menu(ctx, base);
                });
            } else {
                fakes_.Bind(address, [this, box, menu](PPCContext& ctx, uint8_t* base) {
                    (R(ctx.r3) == box_.movie ? box : menu)(ctx, base);
                });
            }
        }
        for (const auto& [address, box] : box_fakes_)
            if (menu_fakes_.count(address) == 0) fakes_.Bind(address, box);
    }

    // The platform's pages, zeroed, from a heap of the test's; the first
    // block of the size `top_` names placed to end at 2^32.
    void BindPlatform() {
        fakes_.BindBody(mf::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = R(ctx.r4);
            uint32_t at = heap_;
            if (top_ != Top::kNone && size == static_cast<uint32_t>(top_) && !placed_top_) {
                at = static_cast<uint32_t>(0x100000000ull - size);
                placed_top_ = true;
            } else {
                heap_ += (size + 0xFFFu) & ~0xFFFu;
            }
            for (uint32_t b = 0; b < size; b += 4) SetWord(at + b, 0);
            ctx.r3 = at;
        });
        fakes_.BindBody(mf::kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
            freed_.push_back(R(ctx.r3));
            ctx.r3 = 1;
        });
        fakes_.BindBody(save_status::kSwprintf, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint16_t>(base, R(ctx.r3), 'D');
            guest::store_be<uint16_t>(base, R(ctx.r3) + 2, 0);
            ctx.r3 = 1;
        });
    }

    // The finished race: the race data, its last racer and the replay image.
    void BindRace() {
        SetWord(race_data::kPointer, kRaceData);
        SetWord(kRaceData + rp::kRaceValueWord, 12);
        SetWord(kRaceData + race_data::kSetupOrigin, 2);
        SetWord(kRacer + rp::kRacerTime, (2u << 16) | (3u << 10) | 456u);
        SetWord(kRacer + rp::kRacerValue, 5);
        SetWord(kRacer + rp::kRacerPlace, 9);
        fakes_.Bind(rm::callee::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacer; });
        fakes_.Bind(rm::callee::kLocalTime, [](PPCContext& ctx, uint8_t* base) {
            const uint16_t fields[8] = {2027, 1, 6, 2, 15, 1, 2, 3};
            for (uint32_t k = 0; k < 8; ++k) guest::store_be<uint16_t>(base, R(ctx.r3) + 2 * k, fields[k]);
        });
        SetWord(rp::kReplayImage, kRaceImage);
        image_.WriteBytes(kRaceImage, Pattern(sg::kReplaySaveSize, 11));
    }

    std::filesystem::path Saves() const { return folder_.path() / "saves"; }
    std::filesystem::path SystemFile() const {
        return Saves() / (GetParam() == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSaveFile
                                                                : test_support::physics::save_words::kScrambledSaveFile);
    }
    std::filesystem::path FileOf(const Replay& r) const {
        return Saves() / *saves::ReplayFileName(replay_test::NameOf(r, GetParam()));
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Saves())) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // The system save and the replays `ids` on disk (of full size when
    // `full`), slot 0 on the host's device and listed; the menu's blocks
    // (one at the top when `top`), the menu opened on row set 3 and the
    // dialog's records.
    void Prepare(int32_t count, bool full, Top top) {
        system_ = Pattern(sg::kSystemSaveSize, 3);
        std::ofstream(SystemFile(), std::ios::binary).write(reinterpret_cast<const char*>(system_.data()), system_.size());
        for (int32_t id = 1; id <= count; ++id) {
            stored_[id] = full ? Pattern(sg::kReplaySaveSize, 5 + static_cast<uint32_t>(id)) : std::vector<uint8_t>{1, 2, 3};
            std::ofstream(FileOf(Stored(id)), std::ios::binary)
                .write(reinterpret_cast<const char*>(stored_[id].data()), stored_[id].size());
        }
        stack_->Put(0, sw::SlotWords{});
        SetWord(sw::Stack::Slot(0) + sl::kRequestList, 1);
        for (int t = 0; t < 600 && !Settled(); ++t) sw::TickObject(*stack_);
        ASSERT_TRUE(Settled()) << "slot 0 never listed its contents";

        top_ = top;
        Run(&sub_8221B1F0);
        SetWord(kUi + rm::kUiMovieSlot, Word(st::kMovieSlot));
        SetRowSet(kRowSet, {rm::items::kFinishFirst, rm::items::kReplays, rm::items::kFinishLast});
        Run(&sub_8221BA68, {Word(st::kMovieSlot), kRowSet, 0});
        Run(&sub_82217D70);  // RaceDialog::Create
        if (top != Top::kNone) {
            const uint32_t block = top == Top::kState ? st::kState : top == Top::kRecord ? st::kRecord : st::kList;
            ASSERT_EQ(uint64_t{Word(block)} + static_cast<uint32_t>(top), 0x100000000ull) << "the block ends at 2^32";
        }
    }
    bool Settled() const {
        const uint32_t s = sw::Stack::Slot(0);
        for (uint32_t r = sl::kRequestSelect; r <= sl::kRequestAcknowledge; r += 4)
            if (Word(s + r) != 0) return false;
        return Word(s + sl::kState) == save_status::kReadyState;
    }

    // The dialog's words.
    uint32_t Dialog(uint32_t pointer, uint32_t offset) const { return Word(Word(pointer) + offset); }

    // One frame: the save-game object's tick, the player's presses, the
    // menu's tick and poll. The player answers the dialog: on a question the
    // item `answers_` names for its code (0 by default), reached with
    // previous, then confirm; every message confirmed. On the menu's own
    // settled screens it presses the next of `keys_`.
    uint32_t Step() {
        sw::TickObject(*stack_);
        pressed_.clear();
        const int32_t screen = static_cast<int32_t>(Record(rm::record::kScreen));
        const bool settled = Record(rm::record::kStep) == rm::record::kNone;
        const bool dialog_up = screen == rm::kDeviceCheck || screen == rm::kSaveAnswer || screen == rm::kNotice;
        const int32_t dialog_screen = static_cast<int32_t>(Dialog(dl::kSwitch, 0));
        const bool dialog_settled = Dialog(dl::kSwitch, 12) == rm::record::kNone;
        if (dialog_up && dialog_settled && dialog_screen == 1) {
            const auto it = answers_.find(Dialog(dl::kStatus, dl::kMessage));
            const uint32_t wanted = it == answers_.end() ? 0 : it->second;
            pressed_.insert(Dialog(dl::kList, 16) == wanted ? kConfirm : kPrevious);
        } else if (dialog_up && dialog_settled && dialog_screen == 0) {
            pressed_.insert(kConfirm);
        } else if (!dialog_up && settled && (screen == rm::kMenu || screen == rm::kReplayList) && !keys_.empty()) {
            pressed_.insert(keys_.front());
            keys_.pop_front();
        }
        const uint32_t answer = Frame();
        const uint32_t now = Record(rm::record::kScreen);
        if (now != rm::record::kNone && (screens_.empty() || screens_.back() != now)) screens_.push_back(now);
        return answer;
    }
    // Frames until the menu rests on `screen` with no key left to press.
    void Until(uint32_t screen) {
        for (int f = 0; f < kMostFrames; ++f) {
            if (Record(rm::record::kScreen) == screen && Record(rm::record::kStep) == rm::record::kNone && keys_.empty())
                return;
            Step();
        }
        FAIL() << "the menu never rested on screen " << screen << " (it is on " << int32_t(Record(rm::record::kScreen))
               << ")";
    }
    void Press(std::initializer_list<uint32_t> keys, uint32_t then) {
        keys_.insert(keys_.end(), keys);
        Until(then);
    }
    // From the item list (row 0) into the replay list: row 1 (code 2), then
    // the device check and the list built.
    void EnterList() {
        Until(rm::kMenu);
        Press({kNext, kConfirm}, rm::kReplayList);
    }

    // The ids of the entries, in list order.
    std::vector<int32_t> Ids() const {
        const uint32_t b = Word(rp::kBuffers);
        std::vector<int32_t> ids;
        for (uint32_t k = 0; k < Word(b + rp::kCount); ++k)
            ids.push_back(static_cast<int32_t>(Word(Word(b + rp::kEntries) + rp::kEntryBytes * k + rp::kId)));
        return ids;
    }
    // Events from here on are the ones Rows and Detail read.
    void Mark() { mark_ = events_.size(); }
    // The rows the last drawing since the mark wrote (child 5 on: the string
    // and its id).
    std::vector<std::pair<uint32_t, uint32_t>> Rows() const {
        std::vector<std::pair<uint32_t, uint32_t>> rows;
        for (size_t k = mark_; k < events_.size(); ++k) {
            const Event& e = events_[k];
            if (e.kind == kClearNode && e.a == rp::kFirstRowChild) rows.clear();
            if (e.kind == kNodeText && e.a >= rp::kFirstRowChild && e.a < rp::kBelowChild) rows.push_back({e.b, e.c});
        }
        return rows;
    }
    // The rows entries `first` on should show.
    std::vector<std::pair<uint32_t, uint32_t>> RowsFrom(const std::vector<int32_t>& ids, uint32_t first) const {
        std::vector<std::pair<uint32_t, uint32_t>> rows;
        for (uint32_t k = first; k < ids.size() && k < first + rp::kMostRows; ++k)
            rows.push_back(ids[k] == 0 ? std::pair{rp::kNewText, 0u} : std::pair{rp::kIdText, uint32_t(ids[k])});
        return rows;
    }
    bool Shown(uint32_t field) const { return Word(Item0(field) + rm::movie::kVisible) != 0; }
    // The detail panel's texts since the mark, the last of each field.
    std::map<uint32_t, Event> Detail() const {
        std::map<uint32_t, Event> detail;
        for (size_t k = mark_; k < events_.size(); ++k)
            if (events_[k].kind == kItemText || events_[k].kind == kClearText) detail[events_[k].a] = events_[k];
        return detail;
    }
    // The detail's last text of `field` since the mark ({kResetPose, field}
    // when none).
    Event At(uint32_t field) const {
        const std::map<uint32_t, Event> d = Detail();
        const auto it = d.find(field);
        return it == d.end() ? Event{kResetPose, field} : it->second;
    }
    // The detail a stored replay shows: its date's year, its kind, its race
    // value's first text.
    void ExpectDetailOf(const Replay& r) const {
        EXPECT_EQ(At(rp::kDate), (Event{kItemText, rp::kDate, rp::kDateText, r.values[0]})) << "replay " << r.id;
        EXPECT_EQ(At(rp::kKind), (Event{kItemText, rp::kKind, rp::kKindTexts + r.kind})) << "replay " << r.id;
        EXPECT_EQ(At(rp::kValueTexts[0]), (Event{kItemText, rp::kValueTexts[0], rp::kValueStrings[0] + r.race_value}))
            << "replay " << r.id;
    }
    // Every text the menu set took its id from its tables.
    void ExpectAllInTables() const {
        for (const Event& e : events_) EXPECT_TRUE(InTables(e)) << "a string id outside the tables: " << e;
    }
    void ExpectStoredKept() const {
        EXPECT_EQ(Bytes(SystemFile()), system_) << "the system save changed";
        for (const auto& [id, bytes] : stored_) EXPECT_EQ(Bytes(FileOf(Stored(id))), bytes) << "replay " << id;
    }
    std::vector<uint8_t> Buffer(uint32_t at) const {
        std::vector<uint8_t> bytes(sg::kReplaySaveSize);
        for (uint32_t k = 0; k < bytes.size(); ++k) bytes[k] = image_.Read<uint8_t>(at + k);
        return bytes;
    }

    test_support::TempFolder folder_{"qel_race_end_menu"};
    std::optional<sw::Stack> stack_;
    race_dialog_test::DialogWorld box_{image_, fakes_};
    std::map<uint32_t, test_support::FakeCallees::Behaviour> menu_fakes_, box_fakes_;
    std::deque<uint32_t> keys_;
    std::map<uint32_t, uint32_t> answers_;
    std::vector<uint8_t> system_;
    std::map<int32_t, std::vector<uint8_t>> stored_;
    uint32_t heap_ = kHeapAt;
    Top top_ = Top::kNone;
    bool placed_top_ = false;
    size_t mark_ = 0;
    std::vector<uint32_t> screens_;  // the menu's screens in the order entered
};

// 0, 6, 7 and 99 replays: the new-replay row first unless 99 are stored,
// the rows and arrows of the window, previous on the top row wrapping to the
// last entry and next on it wrapping back, and next six times scrolling the
// window by one; backing out frees the buffers and restores the item row.
TEST_P(RealSaves, ListsZeroSixSevenAndNinetyNineReplaysAndScrollsAtBothEnds) {
    for (const auto& [replays, top] :
         {std::pair{0, Top::kList}, std::pair{6, Top::kState}, std::pair{7, Top::kRecord}, std::pair{99, Top::kNone}}) {
        SCOPED_TRACE(testing::Message() << replays << " replays");
        // A fresh folder and menu for each count over the same stack.
        std::filesystem::remove_all(Saves());
        std::filesystem::create_directories(Saves());
        stored_.clear();
        placed_top_ = false;
        Prepare(replays, false, top);
        ASSERT_FALSE(HasFatalFailure());
        Mark();
        EnterList();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<int32_t> want;
        if (replays < 99) want.push_back(0);
        for (int32_t id = 1; id <= replays; ++id) want.push_back(id);
        ASSERT_EQ(Ids(), want);
        const uint32_t n = static_cast<uint32_t>(want.size());
        EXPECT_EQ(List(0), n);
        EXPECT_EQ(List(12), std::min(n, rp::kMostRows));
        EXPECT_EQ(Rows(), RowsFrom(want, 0));
        EXPECT_FALSE(Shown(rp::kUp));
        EXPECT_EQ(Shown(rp::kDown), n > rp::kMostRows);

        // Previous on the top row wraps to the last entry.
        Mark();
        Press({kPrevious}, rm::kReplayList);
        const uint32_t last_first = n > rp::kMostRows ? n - rp::kMostRows : 0;
        EXPECT_EQ(List(4), last_first);
        EXPECT_EQ(List(16), std::min(n, rp::kMostRows) - 1);
        if (n > 1) {
            ExpectDetailOf(Stored(want.back()));
            EXPECT_EQ(image_.Read<float>(Child(0) + 16), 40.0f * float(std::min(n, rp::kMostRows) - 1)) << "the bar";
        }
        if (n > rp::kMostRows) {
            EXPECT_EQ(Rows(), RowsFrom(want, last_first));
            EXPECT_TRUE(Shown(rp::kUp));
            EXPECT_FALSE(Shown(rp::kDown));
        }
        // Next on the last entry wraps to the first.
        Mark();
        Press({kNext}, rm::kReplayList);
        EXPECT_EQ(List(4), 0u);
        EXPECT_EQ(List(16), 0u);
        if (n > rp::kMostRows) {
            EXPECT_EQ(Rows(), RowsFrom(want, 0));
        }
        if (n > 1 && want[0] == 0) {
            EXPECT_EQ(At(rp::kDate), (Event{kClearText, rp::kDate}));
        }
        if (n > 1 && want[0] != 0) ExpectDetailOf(Stored(want[0]));
        // Six times next: the window scrolls by one when there is more.
        Mark();
        Press({kNext, kNext, kNext, kNext, kNext, kNext}, rm::kReplayList);
        if (n > rp::kMostRows) {
            EXPECT_EQ(List(4), 1u);
            EXPECT_EQ(List(16), rp::kMostRows - 1);
            EXPECT_EQ(Rows(), RowsFrom(want, 1));
            EXPECT_TRUE(Shown(rp::kUp));
            EXPECT_EQ(Shown(rp::kDown), n > rp::kMostRows + 1);
            ExpectDetailOf(Stored(want[rp::kMostRows]));
        }
        ExpectAllInTables();

        // Back: the buffers given back, the item row of code 2 restored.
        Press({kBack}, rm::kMenu);
        EXPECT_EQ(Word(bf::kPointer), 0u) << "the save buffers are freed";
        EXPECT_EQ(List(16), 1u) << "the item row that led into the list";
        EXPECT_EQ(State(rm::state::kSaved), 1u);
        ExpectStoredKept();
        Run(&sub_8221A3E8);  // PostRaceMenu::Destroy, for the next count
    }
}

// A descriptor written straight into the list past the list's checks (kind
// 4, class 8, race value 200): moving onto it clears the kind text and the
// race value's three texts, leaves the class text and the icon of the
// replay before, and no text asks for an id outside the tables.
TEST_P(RealSaves, ADescriptorPastTheTablesShowsNoTextFromOutsideThem) {
    Prepare(6, false, Top::kList);
    ASSERT_FALSE(HasFatalFailure());
    EnterList();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t entry = Word(Word(rp::kBuffers) + rp::kEntries) + 2 * rp::kEntryBytes;
    SetWord(entry + rp::kDescKind, 4);
    SetWord(entry + rp::kValue, 8);
    SetWord(entry + rp::kRaceValue, 200);
    Press({kNext}, rm::kReplayList);  // entry 1: replay 1, kind 1, class 2
    EXPECT_EQ(Word(Item0(rp::kIcon) + 108), 1u);
    const Event class_text = At(rp::kClass);
    EXPECT_EQ(class_text.b, rp::kClassStrings[2]);
    Mark();
    Press({kNext}, rm::kReplayList);  // entry 2: the written descriptor
    EXPECT_EQ(At(rp::kKind), (Event{kClearText, rp::kKind}));
    for (uint32_t field : rp::kValueTexts) EXPECT_EQ(At(field), (Event{kClearText, field}));
    EXPECT_EQ(At(rp::kDate).b, rp::kDateText);
    EXPECT_EQ(At(rp::kClass), (Event{kResetPose, rp::kClass})) << "the class text left";
    EXPECT_EQ(Word(Item0(rp::kIcon) + 108), 1u) << "the icon left";
    ExpectAllInTables();
    ExpectStoredKept();
}

// A new replay saved from the new-replay row: the question for a new
// replay answered yes, the wait, the saved message; the dialog's answer 2
// takes the menu back to the item list with the buffers freed. The replay
// lands under id 7 beside the six, the system save and the six unchanged;
// entering the list again builds it from the device with the highlight on
// the new-replay row and the new replay last, with the race's words.
TEST_P(RealSaves, ANewReplayIsSavedBesideTheSystemSaveAndTheListIsBuiltAgain) {
    Prepare(6, true, Top::kList);
    ASSERT_FALSE(HasFatalFailure());
    EnterList();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t image_buffer = Word(Word(bf::kPointer) + bf::kImage);
    Press({kConfirm}, rm::kMenu);
    EXPECT_EQ(Word(bf::kPointer), 0u) << "the save buffers are freed";
    const std::vector<uint8_t> buffer = Buffer(image_buffer);
    EXPECT_EQ(Bytes(FileOf(Race(7))), buffer) << "the race's replay under id 7";
    ExpectStoredKept();
    std::vector<std::string> files = {SystemFile().filename().string(), FileOf(Race(7)).filename().string()};
    for (const auto& [id, bytes] : stored_) files.push_back(FileOf(Stored(id)).filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Files(), files);

    Mark();
    Press({kConfirm}, rm::kReplayList);  // the item row restored: code 2
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(List(4), 0u);
    EXPECT_EQ(List(16), 0u) << "the highlight on the new-replay row";
    EXPECT_EQ(image_.Read<float>(Child(0) + 16), 0.0f);
    EXPECT_EQ(At(rp::kDate), (Event{kClearText, rp::kDate})) << "the new-replay row's empty panel";
    const uint32_t last = Word(Word(rp::kBuffers) + rp::kEntries) + 7 * rp::kEntryBytes;
    EXPECT_EQ(Word(last + rp::kDescKind), 1u);
    EXPECT_EQ(Word(last + rp::kRaceValue), 12u);
    EXPECT_EQ(Word(last + rp::kValue), 5u);
    EXPECT_EQ(Word(last + rp::kRaceTime), (2u << 16) | (3u << 10) | 456u);
    ExpectAllInTables();
}

// An overwrite of replay 2: the question to overwrite answered yes deletes
// replay 2 and writes the race under id 2; replays 1 and 3 and the system
// save unchanged. Declining the overwrite of replay 2 and then asking for
// the list at question 6 rebuilds the list in place: the menu's save answer
// 1, the highlight back on the new-replay row, the buffers kept.
TEST_P(RealSaves, AnOverwriteReplacesTheReplayAndADeclinedSaveRebuildsTheList) {
    Prepare(3, true, Top::kRecord);
    ASSERT_FALSE(HasFatalFailure());
    EnterList();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t image_buffer = Word(Word(bf::kPointer) + bf::kImage);
    Press({kNext, kNext, kConfirm}, rm::kMenu);
    const std::vector<uint8_t> old = stored_[2];
    stored_.erase(2);
    EXPECT_EQ(Bytes(FileOf(Race(2))), Buffer(image_buffer)) << "the race's replay under id 2";
    EXPECT_FALSE(std::filesystem::exists(FileOf(Stored(2)))) << "the old replay 2 deleted";
    ExpectStoredKept();
    std::vector<std::string> files = {SystemFile().filename().string(), FileOf(Race(2)).filename().string(),
                                      FileOf(Stored(1)).filename().string(), FileOf(Stored(3)).filename().string()};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Files(), files);

    // The list again, then a new replay declined and the list asked for.
    Press({kConfirm}, rm::kReplayList);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 2, 3}));
    answers_ = {{race_dialog_questions::code::kAskOverwrite, 1}, {race_dialog_questions::code::kAskGiveUp, 1}};
    screens_.clear();
    Press({kNext, kNext, kConfirm}, rm::kReplayList);
    EXPECT_EQ(screens_, (std::vector<uint32_t>{rm::kReplayList, rm::kSaveAnswer, rm::kReplayList}));
    EXPECT_EQ(List(16), 0u) << "the highlight on the new-replay row";
    EXPECT_EQ(List(4), 0u);
    EXPECT_NE(Word(bf::kPointer), 0u) << "the buffers kept for the list";
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 2, 3}));
    ExpectStoredKept();
    ExpectAllInTables();
}

// The device gone while the list is up: the notice, confirmed, takes the
// menu back to the item list with the buffers freed and the files as they
// were.
TEST_P(RealSaves, TheDeviceGoneWhileTheListIsUpShowsTheNoticeAndLeaves) {
    Prepare(2, false, Top::kState);
    ASSERT_FALSE(HasFatalFailure());
    EnterList();
    ASSERT_FALSE(HasFatalFailure());
    SetWord(sw::Stack::Slot(0) + sl::kDevice, 0);
    bool notice = false;
    for (int f = 0; f < kMostFrames && !(Record(rm::record::kScreen) == rm::kMenu && Record(rm::record::kStep) == rm::record::kNone); ++f) {
        Step();
        notice = notice || (Record(rm::record::kScreen) == rm::kNotice &&
                            Dialog(dl::kStatus, dl::kMessage) == race_dialog_questions::code::kNotice);
    }
    EXPECT_TRUE(notice) << "the notice on screen 4";
    EXPECT_EQ(Record(rm::record::kScreen), rm::kMenu);
    EXPECT_EQ(Word(bf::kPointer), 0u) << "the save buffers are freed";
    EXPECT_EQ(List(16), 1u) << "the item row that led into the list";
    ExpectStoredKept();
    EXPECT_EQ(Files().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Sets, RealSaves, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace real_saves_test
}  // namespace race_end_menu_test
