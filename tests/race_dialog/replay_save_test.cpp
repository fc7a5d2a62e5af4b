// The race's replay save through the in-race dialog on the real save stack:
// the dialog's translated screens and open operations over the real save
// status queries, replay list, save manager, the save-game object's
// requests, tick and state handlers and the host save files in a temporary
// folder. The box's steps and the two runners are played by the test as
// their description has them: each step ends at once, the opening step
// notes the message it shows. The joined suites run the same cases with
// the real runners and steps over a stand-in movie 14 (dialog_world.h),
// and the question, the notice and the device check beside them. A player
// answers each question with the item the case names and confirms every
// message. Each case gives
// the files on disk, the answers and what goes wrong, and checks the
// messages shown, the dialog's answer and the files after, the system save
// byte for byte among them.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include <algorithm>

#include <gtest/gtest.h>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_dialog.h"
#include "records/race_dialog_questions.h"
#include "records/race_results.h"
#include "records/replay_saves.h"
#include "records/save_game.h"
#include "records/save_status.h"
#include "replay_saves/replay_world.h"
#include "saves/save_files.h"
#include "saves/save_files_testing.h"
#include "saves/save_world.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/stand_in.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"
#include "dialog_world.h"

PPC_FUNC(sub_822185B0);  // RaceMenus::SwitchSubScreen
PPC_FUNC(sub_82218F30);  // RaceDialog::Update

// The world stands in for the page allocation and release and the wide
// print (stand_ins.cpp).

namespace replay_save_test {
namespace {

namespace dl = race_dialog::dialog;
namespace dq = race_dialog_questions;
namespace sg = save_game;
namespace sl = save_game::slot;
namespace sm = save_game::manager;
namespace ss = save_status;
namespace bf = save_status::buffers;
namespace ds = replay_saves::descriptor;
namespace sw = save_world;
using replay_test::Replay;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kApplication = 0x40008000u, kApplicationTable = 0x40008100u;
constexpr uint32_t kAppPlayers = 0x40008200u, kAppPlayersTable = 0x40008300u;
constexpr uint32_t kAppCode = 0x82F30000u;  // the application's and its player list's slots (fakes)
constexpr uint32_t kRaceDescriptor = 0x44000000u, kRaceImage = 0x44100000u;
constexpr uint32_t kHeap = 0x50000000u;
constexpr uint32_t kBox = 0x46000000u;  // movie 14's slot, movie and nodes when the box is real
constexpr uint32_t kBoxAnimation = 2;    // the stand-in movie's animations last two updates
constexpr int kMostTicks = 1500;

// The object's virtual operations that the queries and the replay list reach.
const std::pair<uint32_t, uint32_t> kOperations[] = {
    {sg::vslot::kRequestDeviceSelect, 0x820A5750u}, {sg::vslot::kDeviceOf, 0x820A5768u},
    {sg::vslot::kFreeBytesOf, 0x820A5780u},         {sg::vslot::kContentCount, 0x820A5798u},
    {sg::vslot::kContent, 0x820A57B0u},             {sg::vslot::kContentStatus, 0x820A57D0u},
    {sg::vslot::kStateOf, 0x820A57F0u},             {sg::vslot::kPendingRequests, 0x820A5808u},
    {sg::vslot::kResultOf, 0x820A5848u},            {sg::vslot::kAcknowledgeResult, 0x820A5860u},
    {sg::vslot::kRequestSave, 0x820A52E0u},         {sg::vslot::kRequestLoad, 0x820A53E8u},
    {sg::vslot::kRequestDelete, 0x820A54E8u},
};

const uint32_t kPads[4] = {0, 1, 2, 3};

Replay Stored(int32_t id) {
    Replay r;
    r.id = id;
    for (uint16_t k = 0; k < 5; ++k) r.values[k] = static_cast<uint16_t>(10 * id + k);
    r.kind = static_cast<uint32_t>(id) % 4, r.race_value = 30 + static_cast<uint32_t>(id), r.detail = 2;
    r.minutes = 1, r.seconds = static_cast<uint32_t>(id), r.milliseconds = 100 + static_cast<uint32_t>(id);
    return r;
}

// The race just run: other words than any stored replay.
Replay Race() {
    Replay r;
    r.id = 0;
    r.values[0] = 7, r.values[1] = 8, r.values[2] = 9, r.values[3] = 10, r.values[4] = 11;
    r.kind = 2, r.race_value = 20, r.detail = 5, r.minutes = 2, r.seconds = 3, r.milliseconds = 456;
    return r;
}

std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k * seed + k / 509 + seed);
    return bytes;
}

enum class Trouble { kNone, kWriteFails, kDeviceFullOnWrite, kNoRoom, kDeviceGoneInWait };

struct Case {
    const char* name;
    std::vector<int32_t> stored;          // replay ids on disk
    int32_t overwrite;                    // the id handed to the open, 0 a new replay
    bool race_as_stored;                  // the race's words those of the replay overwritten
    std::map<uint32_t, uint32_t> answers; // question code -> item chosen (default 0)
    Trouble trouble;
    std::vector<uint32_t> shown;          // message codes the box opened with
    uint32_t answer;                      // the dialog's answer
    int32_t written;                      // the id whose file holds the race's image, 0 none
    bool damaged = false;                 // the replay overwritten is a file of the wrong length
};

class ReplaySave : public ::testing::TestWithParam<std::tuple<ConstantSet, size_t>> {
protected:
    void SetUp() override {
        sw::MakeObject(image);
        test_support::physics::WriteTitleConstants(image, Set());
        kivo::runtime::BuildLookupTable(image.base(), qel::kImageInfo);
        saves::testing::UseFolder(Saves());
        std::filesystem::create_directories(Saves());
        for (const auto& [slot, address] : kOperations) image.Write<uint32_t>(sw::kObjectTable + 4 * slot, address);
        for (uint32_t i = 0; i < 4; ++i) image.Write<uint32_t>(sw::SlotAt(i) + sl::kFileHandle, sl::kNoFile);
        // The tick's player list.
        fakes.Bind(sw::kListSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = sw::kList; });
        fakes.Bind(sw::kPadSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPads[static_cast<uint32_t>(ctx.r4) & 3]; });
        // The application object: its player list and the save-game object.
        image.Write<uint32_t>(sm::kApplication, kApplication);
        image.Write<uint32_t>(kApplication, kApplicationTable);
        image.Write<uint32_t>(kApplicationTable + 4 * sm::kPlayerListSlot, kAppCode + 4 * sm::kPlayerListSlot);
        image.Write<uint32_t>(kApplicationTable + 4 * sm::kSaveGameSlot, kAppCode + 4 * sm::kSaveGameSlot);
        fakes.Bind(kAppCode + 4 * sm::kPlayerListSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kAppPlayers; });
        fakes.Bind(kAppCode + 4 * sm::kSaveGameSlot, [](PPCContext& ctx, uint8_t*) { ctx.r3 = sw::kObject; });
        image.Write<uint32_t>(kAppPlayers, kAppPlayersTable);
        image.Write<uint32_t>(kAppPlayersTable + 4 * sm::kPlayerCountSlot, kAppCode + 0x100);
        image.Write<uint32_t>(kAppPlayersTable + 4 * sm::kPlayerPadSlot, kAppCode + 0x104);
        fakes.Bind(kAppCode + 0x100, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 4; });
        fakes.Bind(kAppCode + 0x104, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPads[static_cast<uint32_t>(ctx.r4) & 3]; });
        for (uint32_t p = 0; p < 4; ++p) image.Write<uint32_t>(ss::kPlayerPads + 4 * p, kPads[p]);
        // The platform's pages from a heap of the test's, zeroed; the release kept.
        fakes.BindBody(ss::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r4);
            const uint32_t at = next_;
            next_ += (size + 0xFFFu) & ~0xFFFu;
            for (uint32_t b = 0; b < size; b += 4) image.Write<uint32_t>(at + b, 0);
            ctx.r3 = at;
        });
        fakes.BindBody(ss::kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        fakes.BindBody(ss::kSwprintf, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint16_t>(base, static_cast<uint32_t>(ctx.r3), 'D');
            guest::store_be<uint16_t>(base, static_cast<uint32_t>(ctx.r3) + 2, 0);
            ctx.r3 = 1;
        });
        BindDialog();
    }
    ConstantSet Set() const { return std::get<0>(GetParam()); }
    void TearDown() override {
        saves::testing::UseWriteCalls(nullptr);
        saves::testing::UseFolder(std::nullopt);
    }

    std::filesystem::path Saves() const { return folder.path() / "saves"; }
    std::string NameOf(const Replay& r) const { return replay_test::NameOf(r, Set()); }
    std::filesystem::path FileOf(const Replay& r) const { return Saves() / *saves::ReplayFileName(NameOf(r)); }
    std::filesystem::path SystemFile() const {
        return Saves() / (Set() == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSaveFile
                                                                : test_support::physics::save_words::kScrambledSaveFile);
    }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    uint32_t Status(uint32_t offset) const { return Word(Word(dl::kStatus) + offset); }
    uint32_t Record(uint32_t offset) const { return Word(Word(dl::kSwitch) + offset); }
    uint32_t List(uint32_t offset) const { return Word(Word(dl::kList) + offset); }

    void Call(PPCFunc* f, std::vector<uint32_t> args = {}) const {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x4000);
        for (size_t k = 0; k < args.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = args[k];
        f(ctx, image.base());
        last_ = static_cast<uint32_t>(ctx.r3);
    }
    void Tick() const { Call(&sub_820A4610, {sw::kObject}); }
    // Ticks until slot 0 is ready with nothing asked.
    void Settle() const {
        for (int t = 0; t < 60; ++t) {
            Tick();
            bool asked = false;
            for (uint32_t r = sl::kRequestSelect; r <= sl::kRequestAcknowledge; r += 4) asked = asked || Word(sw::SlotAt(0) + r);
            if (Word(sw::SlotAt(0) + sl::kState) == ss::kReadyState && !asked) return;
        }
        ADD_FAILURE() << "slot 0 still in state " << Word(sw::SlotAt(0) + sl::kState);
    }

    void WriteDescriptor(uint32_t at, const Replay& r) const {
        for (uint32_t k = 0; k < 5; ++k) image.Write<uint16_t>(at + ds::kValues[k], r.values[k]);
        image.Write<uint32_t>(at + ds::kTime, replay_test::PackedTime(r));
        image.Write<uint32_t>(at + ds::kKind, r.kind);
        image.Write<uint32_t>(at + ds::kRaceValue, r.race_value);
        image.Write<uint32_t>(at + ds::kId, static_cast<uint32_t>(r.id));
        image.Write<uint32_t>(at + ds::kDetail, r.detail);
    }

    // The box's steps and the two runners as described: every step ends on
    // its first call; the opening step notes its message, applies the
    // starting item of codes 1, 4, 5, 6 and 8 and restarts a wait's count;
    // the closing step makes the next layout the shown one.
    // Joined, the real runners and steps run over the stand-in movie 14
    // instead, and only the player is played.
    void BindDialog() {
        if (joined_) {
            box_.BuildBox(kBoxAnimation, kBox);
        } else {
            fakes.Bind(dq::callee::kSetQuestionText);
            fakes.Bind(dq::callee::kSetMessageText);
            fakes.Bind(dq::callee::kPlayUi);
        }
        // The player: on a question, the selection moves to the item the
        // case names (a moved tick confirms nothing), then confirms; every
        // message is confirmed.
        fakes.Bind(dq::callee::kListUpdate, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t list = static_cast<uint32_t>(ctx.r3);
            const auto it = answers_.find(Status(dl::kMessage));
            const uint32_t wanted = it == answers_.end() ? 0 : it->second;
            const uint32_t now = Word(list + 16);
            image.Write<uint32_t>(list + 24, wanted != now ? 1 : 0);
            if (wanted != now) {
                image.Write<uint32_t>(list + 20, now);
                image.Write<uint32_t>(list + 16, wanted);
            }
        });
        fakes.Bind(dq::callee::kFirstActionFired, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Word(static_cast<uint32_t>(ctx.r3) + 24) == 0 ? 1 : 0;
        });
    }
    uint32_t RunStep(uint32_t step, uint32_t word) {
        if (step == dq::step::kOpen && Word(word) == 0) {
            const uint32_t code = Status(dl::kMessage);
            shown_.push_back(code);
            const uint32_t s = Word(dl::kStatus);
            if (code == 1 || code == 4 || code == 5 || code == 6 || code == 8) image.Write<uint32_t>(s + dl::kStartItem, 1);
            if (Status(dl::kLayout) == dq::layout::kQuestion) {
                const uint32_t l = Word(dl::kList);
                image.Write<uint32_t>(l + 20, Word(l + 16));
                image.Write<uint32_t>(l + 16, Status(dl::kStartItem));
                image.Write<uint32_t>(l + 24, 0);
            }
            if (Status(dl::kLayout) == dq::layout::kWait) image.Write<uint32_t>(s + dl::kFrames, 0);
        }
        if (step == dq::step::kClose && Word(word) == 0) {
            image.Write<uint32_t>(Word(dl::kStatus) + dl::kLayout, Status(dl::kNextLayout));
        }
        image.Write<uint32_t>(word, 1);
        return 1;
    }
    void StepRunner() {
        if (joined_) {
            // The opening step's first call: the message it shows.
            const bool opening = static_cast<int32_t>(Record(12)) == dq::step::kOpen && Record(24) == 0;
            if (opening) shown_.push_back(Status(dl::kMessage));
            const size_t before = box_.events.size();
            Call(&sub_82218F30);  // RaceDialog::Update
            if (opening) {
                for (size_t k = before; k < box_.events.size(); ++k)
                    if (box_.events[k].op == race_dialog_test::Op::kMessageText) box_texts_.push_back(box_.events[k].a);
            }
            return;
        }
        const uint32_t r = Word(dl::kSwitch);
        const int32_t step = static_cast<int32_t>(Record(12));
        if (step == -1) return;
        const uint32_t done = step < -1 ? 1 : RunStep(static_cast<uint32_t>(step), r + 24);
        Call(&sub_8220BA28, {r, done});  // MenuList::ClearSelection
    }
    uint32_t ScreenRunner() {
        static PPCFunc* const kScreens[] = {&sub_82217E20, &sub_82217F40, &sub_82218168,
                                            &sub_822183A8, &sub_82218478, &sub_82217D40};
        if (joined_) {
            Call(&sub_822185B0);  // RaceMenus::SwitchSubScreen
            return last_;
        }
        const int32_t screen = static_cast<int32_t>(Record(0));
        if (screen == -1) return 0;
        Call(kScreens[screen]);
        return last_;
    }

    // Runs a case to the dialog's answer; the files before and after.
    // The files on disk, slot 0 with the host's device, listed; the buffers
    // and the replay list as the results screen leaves them; the dialog's
    // records.
    void Prepare(const Case& c) {
        answers_ = c.answers;
        system_ = Pattern(sg::kSystemSaveSize, 3);
        { std::ofstream(SystemFile(), std::ios::binary).write(reinterpret_cast<const char*>(system_.data()), system_.size()); }
        for (int32_t id : c.stored) {
            const bool short_file = c.damaged && id == c.overwrite;
            stored_[id] = Pattern(short_file ? 1000 : sg::kReplaySaveSize, 5 + static_cast<uint32_t>(id));
            std::ofstream(FileOf(Stored(id)), std::ios::binary)
                .write(reinterpret_cast<const char*>(stored_[id].data()), stored_[id].size());
        }
        const uint32_t s0 = sw::SlotAt(0);
        image.Write<uint32_t>(s0 + sl::kDevice, sg::kHostDevice);
        image.Write<uint64_t>(s0 + sl::kFreeBytes, sg::kHostFreeBytes);
        image.Write<uint32_t>(s0 + sl::kRequestList, 1);
        Settle();
        Call(&sub_8228F6B0);  // SaveStatus::AllocBuffers
        Call(&sub_82290378, {1});  // ReplaySaves::BuildList(1)
        ASSERT_EQ(last_, replay_saves::answer::kDone);
        Call(&sub_82217D70);  // RaceDialog::Create
        image_buffer_ = Word(Word(bf::kPointer) + bf::kImage);
        image.WriteBytes(kRaceImage, Pattern(sg::kReplaySaveSize, 11));
    }
    std::vector<uint8_t> ImageBuffer() const {
        std::vector<uint8_t> buffer(sg::kReplaySaveSize);
        for (uint32_t k = 0; k < sg::kReplaySaveSize; ++k) buffer[k] = image.Read<uint8_t>(image_buffer_ + k);
        return buffer;
    }
    // The folder's files, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Saves())) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    void RunFromResults();
    void Run(const Case& c) {
        Prepare(c);
        if (HasFatalFailure()) return;
        const uint32_t s0 = sw::SlotAt(0);
        const std::map<int32_t, std::vector<uint8_t>>& stored = stored_;
        const std::vector<uint8_t>& system = system_;
        const Replay race = c.race_as_stored ? Stored(c.overwrite) : Race();
        WriteDescriptor(kRaceDescriptor, race);
        Call(&sub_82219058, {static_cast<uint32_t>(c.overwrite), kRaceDescriptor, kRaceImage});

        saves::testing::WriteCalls failing = saves::testing::SystemWriteCalls();
        failing.write = [](int, const void*, size_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
        if (c.trouble == Trouble::kWriteFails) saves::testing::UseWriteCalls(&failing);
        if (c.trouble == Trouble::kDeviceFullOnWrite) {
            fakes.Bind(sg::kStartWrite, [](PPCContext& ctx, uint8_t* base) {
                const uint32_t s = static_cast<uint32_t>(ctx.r4);
                PPC_STORE_U32(s + sl::kFileBlock + sg::block::kStatus, sg::poll::kDiskFull);
                PPC_STORE_U32(s + sl::kFileEvent, 0);
                PPC_STORE_U32(s + sl::kFileHandle, sl::kNoFile);
                ctx.r3 = 1;
            });
        }
        if (c.trouble == Trouble::kNoRoom) image.Write<uint64_t>(s0 + sl::kFreeBytes, 0);

        uint32_t answer = 0;
        bool dropped = false;
        for (int t = 0; t < kMostTicks && answer == 0; ++t) {
            Tick();
            StepRunner();
            answer = ScreenRunner();
            if (c.trouble == Trouble::kDeviceGoneInWait && !dropped && Status(dl::kMessage) == dq::code::kSaveWait) {
                image.Write<uint32_t>(s0 + sl::kDevice, 0);
                dropped = true;
            }
        }
        saves::testing::UseWriteCalls(nullptr);
        EXPECT_EQ(shown_, c.shown) << c.name;
        ExpectBoxTexts(c.name);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(Status(dl::kOpen), 0u) << c.name << ": the finished screen clears the open flag";

        // The files after: the system save as it was; each stored replay as
        // it was unless it was the one overwritten; the race's image under
        // its id when written, and nothing else.
        EXPECT_EQ(Bytes(SystemFile()), system) << c.name << ": the system save changed";
        const std::vector<uint8_t> buffer = ImageBuffer();
        std::vector<std::string> expected_files = {SystemFile().filename().string()};
        for (const auto& [id, bytes] : stored) {
            if (c.damaged && id == c.overwrite) {
                // Put aside under its own name, byte for byte, by the write that replaced it.
                const std::filesystem::path aside = FileOf(Stored(id)).string() + ".damaged";
                expected_files.push_back(aside.filename().string());
                EXPECT_EQ(Bytes(aside), bytes) << c.name << ": the damaged replay was not kept";
            }
            if (c.written != 0 && id == c.written) continue;
            expected_files.push_back(FileOf(Stored(id)).filename().string());
            EXPECT_EQ(Bytes(FileOf(Stored(id))), bytes) << c.name << ": replay " << id << " changed";
        }
        if (c.written != 0) {
            Replay saved = race;
            saved.id = c.written;
            expected_files.push_back(FileOf(saved).filename().string());
            EXPECT_EQ(Bytes(FileOf(saved)), buffer) << c.name << ": the race's replay under id " << c.written;
        }
        std::sort(expected_files.begin(), expected_files.end());
        EXPECT_EQ(Files(), expected_files) << c.name;
    }

    // Joined: the box set each shown message's text into its message node,
    // and a question's also into its question node.
    void ExpectBoxTexts(const std::string& where) const {
        if (!joined_) return;
        static const uint32_t kString[12] = {62, 75, 69, 70, 76, 77, 79, 78, 79, 80, 81, 82};
        std::vector<uint32_t> expected;
        for (uint32_t code : shown_)
            if (code < 12) expected.push_back(kString[code]);
        EXPECT_EQ(box_texts_, expected) << where << ": the texts the opening steps set";
    }

    GuestImage image;
    FakeCallees fakes{image};
    bool joined_ = false;
    race_dialog_test::DialogWorld box_{image, fakes};
    std::vector<uint32_t> box_texts_;  // the message texts the opening steps set, in order
    test_support::TempFolder folder{"qel_race_dialog"};

    mutable uint32_t last_ = 0;
    std::vector<uint8_t> system_;
    std::map<int32_t, std::vector<uint8_t>> stored_;
    uint32_t image_buffer_ = 0;
    std::vector<uint32_t> shown_;

private:
    uint32_t next_ = kHeap;
    std::map<uint32_t, uint32_t> answers_;
};

using T = Trouble;
const Case kCases[] = {
    {"new replay beside ids 1, 2 and 4 takes id 3", {1, 2, 4}, 0, false, {}, T::kNone, {1, 9, 10}, 2, 3},
    {"new replay on an empty device takes id 1", {}, 0, false, {}, T::kNone, {1, 9, 10}, 2, 1},
    {"overwrite of id 2 with another race leaves only the new replay under id 2", {1, 2, 4}, 2, false, {},
     T::kNone, {5, 9, 10}, 2, 2},
    {"overwrite of id 2 with the same race words replaces its file", {1, 2, 4}, 2, true, {}, T::kNone, {5, 9, 10}, 2,
     2},
    {"overwrite of a damaged replay of the same name keeps the damaged file aside", {1, 2}, 2, true, {}, T::kNone,
     {5, 9, 10}, 2, 2, true},
    {"a failed write on a new replay reports 11, nothing written", {1, 2}, 0, false, {}, T::kWriteFails,
     {1, 9, 11, 6}, 2, 0},
    {"a failed write on an overwrite reports 11, the old replay kept", {1, 2, 4}, 2, false, {}, T::kWriteFails,
     {5, 9, 11, 6}, 2, 0},
    {"a failed write on an overwrite of the same name keeps the old replay", {2}, 2, true, {}, T::kWriteFails,
     {5, 9, 11, 6}, 2, 0},
    {"a full device on an overwrite reports 7, the old replay kept", {1, 2, 4}, 2, false, {}, T::kDeviceFullOnWrite,
     {5, 9, 7, 6}, 2, 0},
    {"a full device on a new replay reports 7", {1}, 0, false, {}, T::kDeviceFullOnWrite, {1, 9, 7, 6}, 2, 0},
    {"no room for a new replay reports 7", {1, 2}, 0, false, {}, T::kNoRoom, {1, 7, 6}, 2, 0},
    {"a failed write, then the list rebuilt from question 6", {1}, 0, false, {{6, 1}}, T::kWriteFails,
     {1, 9, 11, 6, 0}, 1, 0},
    {"declining the new replay, then closing", {1}, 0, false, {{1, 1}}, T::kNone, {1, 6}, 2, 0},
    {"declining the overwrite, then the list rebuilt", {1, 2}, 2, false, {{5, 1}, {6, 1}}, T::kNone, {5, 6, 0}, 1, 0},
    // The device gone during the wait: question 4, a device chosen again,
    // then the list rebuilt; the save queued before goes ahead on the
    // device chosen.
    {"the device gone during the wait", {1, 2, 4}, 0, false, {}, T::kDeviceGoneInWait, {1, 9, 4, 0}, 1, 3},
};

TEST_P(ReplaySave, ShowsItsMessagesAnswersAndLeavesItsFiles) { Run(kCases[std::get<1>(GetParam())]); }

std::string CaseName(const ::testing::TestParamInfo<std::tuple<ConstantSet, size_t>>& info) {
    return (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible_" : "Scrambled_") +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaySave,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::Range<size_t>(0, std::size(kCases))),
                         CaseName);

// The same save reached from the race results: the results flow's record
// for the finished race opens the dialog, and the results page's save
// answer screen waits on the dialog's answer (its screen runner played by
// the test) and gives the save buffers back once it is 2. The new replay
// lands in a file of its own; the system save stays byte for byte.
void ReplaySave::RunFromResults() {
    namespace rr = race_results;
    namespace rd = race_data;
    const Case c = {"from the results", {1, 2, 4}, 0, false, {}, Trouble::kNone, {1, 9, 10}, 2, 3};
    Prepare(c);
    ASSERT_FALSE(HasFatalFailure());
    constexpr uint32_t kFlowRecord = 0x47000000u, kRaceData = 0x48000000u, kRacer = 0x47800000u;
    image.Write<uint32_t>(rr::statics::kFlow, kFlowRecord);
    image.Write<uint32_t>(kFlowRecord + rr::flow::kSlots + 4, 0);  // the slot chosen: the new entry
    image.Write<uint32_t>(rd::kPointer, kRaceData);
    image.Write<uint32_t>(kRaceData + rr::stored::kCarModel, 12);
    image.Write<uint32_t>(kRaceData + rd::kSetupOrigin, 4);  // kind 2, no value
    image.Write<uint32_t>(rr::stored::kReplayImage, kRaceImage);
    fakes.Bind(rr::callee3::kLocalTime, [](PPCContext& ctx, uint8_t* base) {
        const uint16_t fields[8] = {2027, 1, 6, 2, 15, 1, 2, 3};
        for (uint32_t k = 0; k < 8; ++k) guest::store_be<uint16_t>(base, static_cast<uint32_t>(ctx.r3) + 2 * k, fields[k]);
    });
    fakes.Bind(rr::callee3::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacer; });
    fakes.Bind(rr::callee3::kFromTicks, [](PPCContext& ctx, uint8_t*) { ctx.r3 = (2u << 16) | (3u << 10) | 456u; });
    if (!joined_) fakes.Bind(rr::callee2::kSwitchSubScreen, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = ScreenRunner(); });
    fakes.Bind(rr::fn3::kSetUpSlotList);
    Call(&sub_8221D678);  // ResultsFlow::StoreRecord
    const std::vector<uint8_t> buffer = ImageBuffer();
    for (int t = 0; t < kMostTicks && Word(bf::kPointer) != 0; ++t) {
        Tick();
        StepRunner();
        Call(&sub_8221E908);  // ResultsFlow::ScreenA4 (the save answer screen)
    }
    EXPECT_EQ(Word(bf::kPointer), 0u) << "the buffers are given back on the answer 2";
    EXPECT_EQ(fakes.CallCount(rr::fn3::kSetUpSlotList), 0u);
    EXPECT_EQ(shown_, c.shown);
    ExpectBoxTexts(c.name);
    EXPECT_EQ(Bytes(SystemFile()), system_) << "the system save changed";
    Replay saved;
    saved.id = 3;
    saved.values[0] = 2027, saved.values[1] = 1, saved.values[2] = 2, saved.values[3] = 15, saved.values[4] = 1;
    saved.kind = 2, saved.race_value = 12, saved.detail = 0, saved.minutes = 2, saved.seconds = 3, saved.milliseconds = 456;
    EXPECT_EQ(Bytes(FileOf(saved)), buffer);
    std::vector<std::string> expected = {SystemFile().filename().string(), FileOf(saved).filename().string()};
    for (const auto& [id, bytes] : stored_) {
        expected.push_back(FileOf(Stored(id)).filename().string());
        EXPECT_EQ(Bytes(FileOf(Stored(id))), bytes) << id;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
}

class ResultsReplaySave : public ReplaySave {};

TEST_P(ResultsReplaySave, TheResultsSaveScreenSavesANewReplayBesideTheSystemSave) { RunFromResults(); }

INSTANTIATE_TEST_SUITE_P(Results, ResultsReplaySave,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::Values<size_t>(0)),
                         CaseName);

// The same cases with the whole dialog real: the open operation, the
// runners, the screens and the box's steps run tick by tick over the
// stand-in movie 14; only the player is played.
class JoinedReplaySave : public ReplaySave {
protected:
    void SetUp() override {
        joined_ = true;
        ReplaySave::SetUp();
    }
};

TEST_P(JoinedReplaySave, ShowsItsMessagesAnswersAndLeavesItsFiles) { Run(kCases[std::get<1>(GetParam())]); }

INSTANTIATE_TEST_SUITE_P(Cases, JoinedReplaySave,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::Range<size_t>(0, std::size(kCases))),
                         CaseName);

// The results page's record store and save answer screen over the whole
// dialog: its runner is reached by address.
class JoinedResultsReplaySave : public JoinedReplaySave {};

TEST_P(JoinedResultsReplaySave, TheResultsSaveScreenSavesANewReplayBesideTheSystemSave) { RunFromResults(); }

INSTANTIATE_TEST_SUITE_P(Results, JoinedResultsReplaySave,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::Values<size_t>(0)),
                         CaseName);

// The other openings over the whole dialog: a question answered with each
// item (the answer 1 for item 0, 2 for item 1), the notice confirmed and
// the device check with the host's device, each on the real save stack. The
// open sets its own text through the box's setters.
struct OpenCase {
    const char* name;
    PPCFunc* open;
    std::vector<uint32_t> args;
    std::map<uint32_t, uint32_t> answers;
    std::vector<race_dialog_test::Event> texts;  // the texts the open itself set
    std::vector<uint32_t> shown;
    uint32_t answer;
};

using race_dialog_test::Op;
const OpenCase kOpens[] = {
    {"question kind 0, item 0", &sub_82218B30, {0, 0}, {{13, 0}}, {{Op::kQuestionText, 1954}}, {13}, 1},
    {"question kind 0, item 1", &sub_82218B30, {0, 0}, {{13, 1}}, {{Op::kQuestionText, 1954}}, {13}, 2},
    {"question kind 3 for player 1, item 0", &sub_82218B30, {3, 1}, {{13, 0}}, {{Op::kQuestionText, 1957}}, {13}, 1},
    {"question kind 5, item 1", &sub_82218B30, {5, 0}, {{13, 1}}, {{Op::kQuestionText, 1959}}, {13}, 2},
    {"the notice confirmed", &sub_82218AB0, {}, {}, {{Op::kMessageText, 98}}, {12}, 2},
    {"the device check with the host's device", &sub_822189B8, {}, {}, {{Op::kMessageText, 70}}, {3, 0}, 1},
};

class JoinedOpen : public JoinedReplaySave {};

TEST_P(JoinedOpen, RunsToItsAnswer) {
    const OpenCase& o = kOpens[std::get<1>(GetParam())];
    const Case c = {o.name, {1, 2}, 0, false, o.answers, Trouble::kNone, o.shown, o.answer, 0};
    Prepare(c);
    ASSERT_FALSE(HasFatalFailure());
    const std::map<int32_t, std::vector<uint8_t>> stored = stored_;
    const size_t before = box_.events.size();
    Call(o.open, o.args);
    std::vector<race_dialog_test::Event> texts;
    for (size_t k = before; k < box_.events.size(); ++k)
        if (box_.events[k].op == Op::kQuestionText || box_.events[k].op == Op::kMessageText) texts.push_back(box_.events[k]);
    EXPECT_EQ(texts, o.texts) << o.name;
    uint32_t answer = 0;
    for (int t = 0; t < kMostTicks && answer == 0; ++t) {
        Tick();
        StepRunner();
        answer = ScreenRunner();
    }
    EXPECT_EQ(shown_, o.shown) << o.name;
    ExpectBoxTexts(o.name);
    EXPECT_EQ(answer, o.answer) << o.name;
    EXPECT_EQ(Status(dl::kOpen), 0u) << o.name;
    EXPECT_EQ(Bytes(SystemFile()), system_) << o.name << ": the system save changed";
    for (const auto& [id, bytes] : stored) EXPECT_EQ(Bytes(FileOf(Stored(id))), bytes) << o.name << ": replay " << id;
}

INSTANTIATE_TEST_SUITE_P(Opens, JoinedOpen,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::Range<size_t>(0, std::size(kOpens))),
                         CaseName);

}  // namespace
}  // namespace replay_save_test
