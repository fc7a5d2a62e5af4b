// The boot into a race of seven cars with the player on the program's input
// layer (BootSevenCarsDriven, race_boot_world.h: the program's start-up, main,
// the game systems, the boot mode into the race, its files through the real
// archive layer and its streaming thread), run with every native_* switch on
// and with every one off: after every scheduler pass the runs must have left
// the same guest memory.
//
// What is compared at each pass's note (the input update's entry, before the
// pass's handlers: what the pass before left, after the title's wait for the
// streaming thread): every 64 KiB block of guest memory that either run has
// written (test_support::WrittenBlockHashes: the title's data, the heap's
// blocks, the world's records, both guest stacks, in the undriven race the
// render list's record that ends at 2^32), the main thread's stack pointer
// there, the mode and the race rules' state. Left out (BootLeftOut): the main thread's stack below
// that pointer (the frames of calls that have returned, which a native form
// does not build as its translation does; the frames above it, main's down
// to the scheduler's, are compared) and the stale stack bytes every race
// leaves (test_support::RaceStaleStackBytes, and the scene's texture
// entries' two, SceneEntryStaleBytesOfARun). The streaming thread's stack
// is compared above its pointer: at each note it waits for its next pass at
// the same place, having run the same requests, and every guest frame below
// that place has returned.
//
// Each boot runs in a child process of its own, as the program boots once
// in its process: a second boot in one process starts from what the first
// left in the process (the runtime's kernel handles, the signed-in user),
// not from what a boot finds.
//
// The boots run the title's heap on the native heap (as every boot world,
// boot_world.h), as the program does: with the switches off malloc, free,
// operator new and delete run their translations (counted, and checked to
// run there and not with the switches on), and from the start-up walk's end
// to main's every byte the native heap had not handed out must stay as it
// was (test_support::FreeBytesWatch).
//
// GameApp::Run starts on a main stack cleared below its caller's frame: the
// translated allocators' frames that main's calls before it made (the
// application's operator new) leave words there that a native form does
// not, and GameApp::Run's frames never write some of them.
//
// Scheduler::Run starts on a main stack cleared below its caller's frame:
// its frame and the frames the loop makes above each pass's note (the
// invoke of the input's update) are live at every note, and what their
// owners never write in them is what the start-up's calls (GameApp's
// initialisation, run before the loop at those depths) left there, frames
// of calls that have returned, which a native form does not build as its
// translation does. Cleared, those bytes are the same either way, and what
// the loop's frames hold is compared.
//
// Held the same way in both runs: the switches with no translated form on
// the boot's path, on (boot_switches.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "boot_switches.h"
#include "car_specs/scene_records.h"
#include "records/render_buckets.h"
#include "support/render_recording.h"
#include "kivo/guest_memory.h"
#include "race_boot_world.h"
#include "records/online_layer.h"
#include "records/tga_image.h"
#include "support/block_hashes.h"
#include "support/child_process.h"
#include "support/free_bytes_watch.h"

// Scheduler::Run, which the boot starts on a cleared stack.
QEL_TEST_STAND_IN(8209A760)
extern "C" void __real_sub_8209A760(PPCContext& __restrict ctx, uint8_t* base);
// GameApp::Run, which the boot starts on a cleared stack as well.
QEL_TEST_STAND_IN(8209ABE8)
extern "C" void __real_sub_8209ABE8(PPCContext& __restrict ctx, uint8_t* base);
// The translated bodies of malloc, free, operator new and operator delete,
// which the allocators' overrides run when their switch is off.
extern "C" void __real___imp__sub_825A9A90(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real___imp__sub_825A9B58(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real___imp__sub_825A6880(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real___imp__sub_825A70E8(PPCContext& __restrict ctx, uint8_t* base);

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ts = test_support;
constexpr uint32_t kRacing = 23, kRaceEnd = 26;
constexpr uint32_t kSchedulerRun = 0x8209A760u, kGameAppRun = 0x8209ABE8u;
// The memory is compared after every pass but the racing passes past the
// first kEveryRacingPass of a race, of which every kRacingStride-th is
// compared: three laps' racing passes are the same steps over and over,
// and hashing the boot's memory (some 30 MB by then) after each of them
// would make the comparison some four minutes long.
constexpr int kEveryRacingPass = 600, kRacingStride = 8;
// The main thread's stack: the race's deepest calls go some 74 KiB below
// its top, past the 64 KiB ts::kStackSize names; the world puts nothing else
// in the 256 KiB below the top.
constexpr uint32_t kStackBottom = ts::kStackTop - 0x40000u;
constexpr uint32_t kStackTopFrame = ts::kStackTop - 0x100;  // where the world's calls put r1
// The streaming thread's stack pointer, which its loop (the host's) keeps
// for every guest call it makes, and the 64 KiB below it those calls use.
constexpr uint32_t kStreamStack = test_support::course::CourseDiskArchive::kStreamStack;
constexpr uint32_t kStreamStackBottom = kStreamStack - 0x10000u;
// The undriven race's render list component, made at the top of the window
// (the queue's list and its render buckets, which every pass's update and
// recording write, end at 2^32).
constexpr uint32_t kTopRenderList = 0u - (ts::kQueueBuckets + render_buckets::kBucketsSize);

// What the comparison leaves out: the main thread's stack below
// `stack_pointer`, the streaming thread's below its pointer, the online
// voice record's creation tick (GetTickCount: the host clock's
// milliseconds, which a boot's start-up reaches at another time each run
// and which nothing on the boot's path reads), and the race's stale stack
// bytes.
std::vector<ts::GuestRange> BootLeftOut(uint32_t stack_pointer, std::vector<ts::GuestRange> race_stale) {
    namespace voice = online_layer::voice;
    std::vector<ts::GuestRange> out{{kStackBottom, stack_pointer - kStackBottom},
                                    {kStreamStackBottom, kStreamStack - kStreamStackBottom},
                                    {voice::kRecord + voice::kLastSendTick, 4}};
    out.insert(out.end(), race_stale.begin(), race_stale.end());
    return out;
}

// The scene's texture entries' two stale bytes (the header's bytes 3 and
// 9 of each of the 19 entries and of the paint entry): a texture's entry is
// built in a TgaFile on the streaming thread's stack, whose header the
// reader and the clear leave alone at those two bytes, and all 20 bytes are
// copied into the scene, so those carry what that stack held there (a
// translated callee's saved word where its native form writes nothing);
// the entries' copies carry them on, and nothing else on the boot's path
// differs from them (the driven race to mode 2 compares the same with only
// these left out). Once the scene word is 0 the
// released record keeps them, so the last scene seen stays left out.
class SceneEntryStaleBytesOfARun {
public:
    std::vector<ts::GuestRange> Now(const ts::GuestImage& image) {
        namespace sc = car_specs::scene;
        if (const uint32_t scene = image.Read<uint32_t>(sc::kSceneGlobal); scene != 0) scene_ = scene;
        std::vector<ts::GuestRange> out;
        if (scene_ == 0) return out;
        const auto entry = [&out](uint32_t at) {
            for (const uint32_t b : {tga_header::kUnwritten3, tga_header::kUnwritten9}) out.push_back({at + b, 1});
        };
        entry(scene_ + sc::kPaintEntry);
        for (uint32_t k = 0; k < sc::kTextureEntryCount; ++k) entry(scene_ + sc::kTextureEntries + sc::kTextureEntrySize * k);
        return out;
    }

private:
    uint32_t scene_ = 0;
};

// What a pass's note found.
struct PassDigest {
    std::vector<std::pair<uint64_t, uint64_t>> blocks;
    uint32_t stack_pointer = 0, mode_id = 0, rules = 0;
    bool operator==(const PassDigest&) const = default;
};

struct SwitchedRun {
    size_t switches = 0;
    std::vector<PassDigest> passes;
    int racing = 0;          // racing passes
    bool ended = false;      // the rules reached the race's end
    bool next_mode = false;  // mode 2 was made after the race
    uint64_t main_result = ~0ull;
    bool page_zero_untouched = false;
    // The translated malloc and operator new, and free and operator delete,
    // run (their overrides hand on to them with the switch off).
    uint64_t translated_takes = 0, translated_gives = 0;
    // Bytes of the native heap's range that it had not handed out and that
    // changed from the start-up walk's end to main's.
    uint64_t free_bytes_written = 0;
    bool failed = false;     // a check of the boot's own failed in its process
    std::string difference;  // the first pass that differs from the run compared against
};

// How far a boot goes: `racing_passes` passes of racing and then the game's
// end, or (0) on to the race's end, its end screens' confirm and the next
// mode.
struct BootPlan {
    bool on;
    ConstantSet set;
    int racing_passes;
    const SwitchedRun* against;  // compared pass by pass when given
    const char* what;
};

// The boot of `World`: BootSevenCarsDriven (the player on the program's
// input layer, driven round the ring, the race's end confirmed on the A
// button) or BootSevenCars (the player on the input layer from the world's
// pad at rest, the car standing; the render list component made at the top
// of the window, kTopRenderList, before the start-up).
template <class World>
class SwitchedBoot : public World {
    static constexpr bool kDriven = std::is_base_of_v<BootSevenCarsDriven, World>;
    using World::Bytes, World::Current, World::MountCourses, World::PostShutDown, World::RunMain, World::RunStartupWalk;
    using World::fakes_, World::image_, World::laps_, World::max_passes_, World::on_pass_, World::race_,
        World::race_pass_, World::race_pass_limit_;

public:
    explicit SwitchedBoot(const BootPlan& plan) : World(plan.set), plan_(plan) {
        laps_ = 1;
        if constexpr (!kDriven) {
            this->render_list_ = kTopRenderList;
            this->StartRenderList();
        }
    }

    SwitchedRun Run() {
        constexpr int kIdlePasses = 40;
        race_pass_limit_ = 600 + 2400 + 1200;
        max_passes_ = race_pass_limit_ + 200;
        race_pass_ = [this] {
            if (ending_) return;  // the game's end is posted: the last passes run on as they are
            const uint32_t rules = Word(race_ + rt::StateWord(rt::kRaceRules));
            if constexpr (kDriven) {
                this->controls_ = {};
                this->confirm_ = false;
            }
            if (rules == kRacing) {
                if constexpr (kDriven) this->controls_ = ts::ring_driver::Drive(this->PlayersMotion(), RingRadius());
                if (++run_.racing == plan_.racing_passes) {
                    ending_ = true;
                    PostShutDown();
                }
                return;
            }
            if (rules < kRaceEnd) return;
            run_.ended = true;
            const int k = end_passes_++;
            if constexpr (kDriven) this->confirm_ = k >= kIdlePasses && (k - kIdlePasses) % 20 == 10;
        };
        const std::pair<uint32_t, PPCFunc*> takes[] = {{0x825A9A90u, &__real___imp__sub_825A9A90},
                                                       {0x825A6880u, &__real___imp__sub_825A6880}};
        const std::pair<uint32_t, PPCFunc*> gives[] = {{0x825A9B58u, &__real___imp__sub_825A9B58},
                                                       {0x825A70E8u, &__real___imp__sub_825A70E8}};
        for (const auto& [address, body] : takes)
            fakes_.BindBody(address, [this, body](PPCContext& ctx, uint8_t* b) {
                ++run_.translated_takes;
                body(ctx, b);
            });
        for (const auto& [address, body] : gives)
            fakes_.BindBody(address, [this, body](PPCContext& ctx, uint8_t* b) {
                ++run_.translated_gives;
                body(ctx, b);
            });
        fakes_.BindBody(kGameAppRun, [this](PPCContext& ctx, uint8_t* b) {
            ClearStackBelow(static_cast<uint32_t>(ctx.r1));
            __real_sub_8209ABE8(ctx, b);
        });
        fakes_.BindBody(kSchedulerRun, [this](PPCContext& ctx, uint8_t* b) {
            ClearStackBelow(static_cast<uint32_t>(ctx.r1));
            __real_sub_8209A760(ctx, b);
        });
        const std::function<void()> pass = on_pass_;
        on_pass_ = [this, pass] {
            pass();
            Note();
        };
        MountCourses();
        const std::vector<uint8_t> page0 = Bytes(0, 0x1000);
        EXPECT_EQ(RunStartupWalk(), 0u);
        ClearStackBelow(kStackTopFrame);
        const ts::FreeBytesWatch watch(image_);
        EXPECT_GT(watch.Watched(), 0u) << "the start-up left the native heap no free bytes to watch";
        run_.main_result = RunMain();
        const std::vector<ts::FreeBytesWatch::Change> changes = watch.Changes();
        run_.free_bytes_written = changes.size();
        for (const auto& c : changes)
            ADD_FAILURE() << std::hex << "0x" << c.address << " was free and went from 0x" << int{c.was} << " to 0x"
                          << int{c.now};
        if constexpr (kDriven) run_.next_mode = this->mode2_ != 0;
        run_.page_zero_untouched = Bytes(0, 0x1000) == page0;
        return std::move(run_);
    }

private:
    void TestBody() override {}

    uint32_t Word(uint32_t address) const { return ReadWord(image_, address); }
    static uint32_t ReadWord(const ts::GuestImage& image, uint32_t address) { return image.Read<uint32_t>(address); }
    static void Clear(const ts::GuestImage& image, uint32_t address) { image.Write<uint32_t>(address, 0); }

    void ClearStackBelow(uint32_t stack_pointer) {
        for (uint32_t at = kStackBottom; at < stack_pointer; at += 4) Clear(image_, at);
    }

    void Note() {
        // The streaming thread's steps after the hold the pass began with
        // (the archive lock's release, a pass it was given before it came
        // back to its wait) are done before the memory is read.
        if (!this->disk_.AwaitParked()) run_.difference = "the streaming thread did not come back to its wait";
        PassDigest digest;
        digest.stack_pointer = static_cast<uint32_t>(Current().r1);
        digest.mode_id = Word(gs::kCurrentModeId);
        digest.rules = race_ == 0 ? 0 : Word(race_ + rt::StateWord(rt::kRaceRules));
        std::vector<ts::GuestRange> stale = stale_.Now(image_);
        for (const ts::GuestRange& r : scene_entries_.Now(image_)) stale.push_back(r);
        if (digest.rules != kRacing || run_.racing <= kEveryRacingPass || run_.racing % kRacingStride == 0)
            digest.blocks = ts::WrittenBlockHashes(image_, BootLeftOut(digest.stack_pointer, std::move(stale)));
        const size_t k = run_.passes.size();
        if (plan_.against != nullptr && run_.difference.empty()) {
            if (k >= plan_.against->passes.size()) {
                run_.difference = fmt::format("pass {} ran past the other run's last", k);
            } else if (const PassDigest& other = plan_.against->passes[k]; !(digest == other)) {
                run_.difference = fmt::format(
                    "at pass {} (mode {} and {}, rules {} and {}, the stack at 0x{:08X} and 0x{:08X}) the blocks at{} "
                    "differ",
                    k, digest.mode_id, other.mode_id, digest.rules, other.rules, digest.stack_pointer,
                    other.stack_pointer, ts::DifferingBlocks(digest.blocks, other.blocks));
            }
        }
        run_.passes.push_back(std::move(digest));
    }

    const BootPlan plan_;
    SwitchedRun run_;
    ts::RaceStaleStackBytesOfARun stale_;
    SceneEntryStaleBytesOfARun scene_entries_;
    int end_passes_ = 0;
    bool ending_ = false;
};

// A run as words, as the boot's process hands it back.
void Put(std::vector<uint64_t>& out, const SwitchedRun& run) {
    out.insert(out.end(), {run.switches, static_cast<uint64_t>(run.racing), run.ended, run.next_mode, run.main_result,
                           run.page_zero_untouched, run.translated_takes, run.translated_gives,
                           run.free_bytes_written, run.failed, run.passes.size()});
    for (const PassDigest& p : run.passes) {
        out.insert(out.end(), {p.stack_pointer, p.mode_id, p.rules, p.blocks.size()});
        for (const auto& [block, hash] : p.blocks) out.insert(out.end(), {block, hash});
    }
    out.push_back(run.difference.size());
    for (const char c : run.difference) out.push_back(static_cast<uint8_t>(c));
}

SwitchedRun Get(const std::vector<uint64_t>& in) {
    size_t at = 0;
    const auto next = [&] { return at < in.size() ? in[at++] : 0; };
    SwitchedRun run;
    run.switches = next();
    run.racing = static_cast<int>(next());
    run.ended = next() != 0;
    run.next_mode = next() != 0;
    run.main_result = next();
    run.page_zero_untouched = next() != 0;
    run.translated_takes = next();
    run.translated_gives = next();
    run.free_bytes_written = next();
    run.failed = next() != 0;
    run.passes.resize(next());
    for (PassDigest& p : run.passes) {
        p.stack_pointer = static_cast<uint32_t>(next());
        p.mode_id = static_cast<uint32_t>(next());
        p.rules = static_cast<uint32_t>(next());
        p.blocks.resize(next());
        for (auto& [block, hash] : p.blocks) {
            block = next();
            hash = next();
        }
    }
    run.difference.resize(next());
    for (char& c : run.difference) c = static_cast<char>(next());
    return run;
}

// The boot of `plan` in a child process of its own (support/child_process.h),
// its run handed back as words (the child's own checks' failures as
// `failed`).
template <class World>
SwitchedRun RunBoot(const BootPlan& plan) {
    const ts::ChildOutcome child = ts::RunInAChildProcess([&plan] {
        const BootSwitches switches(plan.on);
        SwitchedBoot<World> boot(plan);
        SwitchedRun run = boot.Run();
        run.switches = switches.count();
        run.failed = testing::Test::HasFailure();
        std::vector<uint64_t> words;
        Put(words, run);
        return words;
    });
    EXPECT_TRUE(child.exited_cleanly) << plan.what << ": " << child.error;
    SwitchedRun run = Get(child.words);
    EXPECT_FALSE(run.failed) << plan.what << ": a check of the boot failed in its process (above)";
    EXPECT_EQ(run.difference, "") << plan.what;
    EXPECT_EQ(run.free_bytes_written, 0u) << plan.what << ": bytes the native heap had not handed out were written";
    // The title's heap is the native heap: with the switch on the overrides
    // answer every call themselves; with it off each one runs the title's
    // translation.
    if (plan.on) {
        EXPECT_EQ(run.translated_takes, 0u) << plan.what;
        EXPECT_EQ(run.translated_gives, 0u) << plan.what;
    } else {
        EXPECT_GT(run.translated_takes, 1000u) << plan.what;
        EXPECT_GT(run.translated_gives, 100u) << plan.what;
    }
    return run;
}

// Every switch on and every switch off, from the start-up through the boot
// mode, the race's load and build, the line-up, the countdown and a lap
// with the player's car driven round the ring to the race's end, its end
// screens, the race's release and the confirm that takes the game systems
// to mode 2: the same passes and the same memory after each one.
TEST(BootSwitches, EveryNativeSwitchOnOrOffTheBootToTheRacesEndWritesTheSameGuestMemoryAfterEveryPass) {
    const SwitchedRun on = RunBoot<BootSevenCarsDriven>({true, ConstantSet::kPlausible, 0, nullptr, "every switch on"});
    ASSERT_GT(on.switches, 50u);
    EXPECT_EQ(on.main_result, 0u);
    EXPECT_TRUE(on.ended) << "the race did not end";
    EXPECT_TRUE(on.next_mode) << "mode 2 was not made";
    EXPECT_GT(on.racing, 1000) << "a lap of racing";
    EXPECT_TRUE(on.page_zero_untouched);
    // Each pass's note runs below the input update's caller's frames, not
    // on main's entry frame (where its calls would go over the live frames).
    for (const PassDigest& p : on.passes) ASSERT_LT(p.stack_pointer, kStackTopFrame - 0x100);
    const SwitchedRun off =
        RunBoot<BootSevenCarsDriven>({false, ConstantSet::kPlausible, 0, &on, "every switch off against every switch on"});
    EXPECT_EQ(off.passes.size(), on.passes.size());
    EXPECT_EQ(off.racing, on.racing);
}

// The memory file's 64 KiB block that holds a guest address (by its view).
uint64_t BackingBlockOf(uint32_t address) {
    namespace km = kivo::memory;
    size_t view = 0;
    while (view + 1 < std::size(km::kGuestViews) && km::kGuestViews[view + 1].first <= address) ++view;
    return (km::kGuestViews[view].backing + (address - km::kGuestViews[view].first)) & ~uint64_t{0xFFFF};
}

// The same on the scrambled title words (other branches, other stale stack
// bytes) in the undriven race of seven cars, whose render list record ends
// at 2^32 (its list and buckets written every pass, compared with the rest),
// through the countdown into 300 passes of racing.
TEST(BootSwitches, OnTheScrambledWordsWithTheRenderListAtTheTopEveryNativeSwitchOnOrOffWritesTheSameGuestMemory) {
    constexpr int kRacingPasses = 300;
    const SwitchedRun on =
        RunBoot<BootSevenCars>({true, ConstantSet::kScrambled, kRacingPasses, nullptr, "every switch on"});
    EXPECT_EQ(on.main_result, 0u);
    ASSERT_EQ(on.racing, kRacingPasses) << "the race proper was not reached";
    const uint64_t top = BackingBlockOf(0u - 4);
    size_t with_the_list = 0;
    for (const PassDigest& p : on.passes)
        with_the_list += std::any_of(p.blocks.begin(), p.blocks.end(), [top](const auto& b) { return b.first == top; });
    EXPECT_EQ(with_the_list, on.passes.size()) << "the render list's block was hashed at every pass";
    const SwitchedRun off = RunBoot<BootSevenCars>(
        {false, ConstantSet::kScrambled, kRacingPasses, &on, "every switch off against every switch on"});
    EXPECT_EQ(off.passes.size(), on.passes.size());
}

// The mask (each case changes one byte): a change below either thread's
// stack pointer, in the voice record's tick or in a car input's two stale
// bytes leaves the hashes as they were, also once the car input table has
// let the input go, or in a scene texture entry's two stale bytes, also
// once the scene word is 0; a change at or above a stack pointer, past the
// main stack's bottom, beside the tick, in the car input's cleared bytes or
// beside an entry's stale bytes shows. One car input ends at 2^32.
TEST(BootSwitches, TheMemoryComparisonLeavesOutOnlyTheDeadStacksTheHostsTickAndTheStaleStackBytes) {
    namespace ci = race_data::car_input;
    namespace voice = online_layer::voice;
    constexpr uint32_t kStackPointer = ts::kStackTop - 0x2A40;
    const uint32_t top_input = 0u - ci::kSize;  // in slot 6
    constexpr uint32_t kHeapInput = 0x40123450u;  // in slot 0
    constexpr uint32_t kTick = voice::kRecord + voice::kLastSendTick;
    namespace sc = car_specs::scene;
    constexpr uint32_t kScene = 0x40345670u;
    constexpr uint32_t kFirstEntry = kScene + sc::kTextureEntries;
    constexpr uint32_t kLastEntry = kFirstEntry + sc::kTextureEntrySize * (sc::kTextureEntryCount - 1);
    struct Case {
        const char* what;
        uint32_t address;
        bool masked;
        bool released = false;  // the car input table's slots and the scene word cleared before the change
    };
    const Case cases[] = {
        {"the main stack's 64 KiB's lowest byte", ts::kStackTop - ts::kStackSize, true},
        {"the main stack past its first 64 KiB", ts::kStackTop - ts::kStackSize - 0x2400, true},
        {"the byte below the main stack's bottom", kStackBottom - 1, false},
        {"the byte just below the stack pointer", kStackPointer - 1, true},
        {"the byte at the stack pointer", kStackPointer, false},
        {"a live frame above it", ts::kStackTop - 0x180, false},
        {"the streaming thread's stack below its pointer", kStreamStack - 0x40, true},
        {"the streaming thread's stack at its pointer", kStreamStack, false},
        {"the voice record's tick", kTick + 3, true},
        {"the voice record's word before the tick", kTick - 1, false},
        {"the voice record's word after the tick", kTick + 4, false},
        {"a stale byte of the input at the top", top_input + ci::kClearedBytes + 1, true},
        {"the last cleared byte of the input at the top", top_input + ci::kClearedBytes - 1, false},
        {"a stale byte of the input in the heap", kHeapInput + ci::kClearedBytes, true},
        {"a stale byte of the input once it is let go", kHeapInput + ci::kClearedBytes, true, true},
        {"a cleared byte of the input once it is let go", kHeapInput + 2, false, true},
        {"the input's first byte", kHeapInput, false},
        {"the byte after the input", kHeapInput + ci::kSize, false},
        {"byte 3 of the scene's first texture entry", kFirstEntry + tga_header::kUnwritten3, true},
        {"byte 9 of its last texture entry", kLastEntry + tga_header::kUnwritten9, true},
        {"byte 3 of the paint entry", kScene + sc::kPaintEntry + tga_header::kUnwritten3, true},
        {"byte 9 of an entry once the scene is let go", kLastEntry + tga_header::kUnwritten9, true, true},
        {"the image type before byte 3", kFirstEntry + tga_header::kImageType, false},
        {"the map's first index after it", kFirstEntry + tga_header::kMapFirst, false},
        {"the origin after byte 9", kLastEntry + tga_header::kOriginX, false},
        {"the byte after the last entry", kLastEntry + sc::kTextureEntrySize, false},
        {"the entry's word once the scene is let go", kScene + sc::kTextureWords, false, true},
    };
    for (const Case& c : cases) {
        ts::GuestImage image;
        image.Write<uint32_t>(race_data::kCarInputTable, kHeapInput);
        image.Write<uint32_t>(race_data::kCarInputTable + 4 * (ci::kTableSlots - 1), top_input);
        image.Write<uint32_t>(sc::kSceneGlobal, kScene);
        for (uint32_t k = 0; k < sc::kSceneSize; ++k) image.Write<uint8_t>(kScene + k, static_cast<uint8_t>(0x33 + k));
        for (uint32_t k = 0; k < ci::kSize; ++k) {
            image.Write<uint8_t>(top_input + k, static_cast<uint8_t>(0x51 + k));
            image.Write<uint8_t>(kHeapInput + k, static_cast<uint8_t>(0x71 + k));
        }
        ts::RaceStaleStackBytesOfARun stale;
        SceneEntryStaleBytesOfARun scene_entries;
        const auto hashes = [&] {
            std::vector<ts::GuestRange> left_out = stale.Now(image);
            for (const ts::GuestRange& r : scene_entries.Now(image)) left_out.push_back(r);
            return ts::WrittenBlockHashes(image, BootLeftOut(kStackPointer, std::move(left_out)));
        };
        const auto before = hashes();
        if (c.released) {
            for (uint32_t slot = 0; slot < ci::kTableSlots; ++slot) image.Write<uint32_t>(race_data::kCarInputTable + 4 * slot, 0);
            image.Write<uint32_t>(sc::kSceneGlobal, 0);
        }
        const auto released = hashes();
        image.Write<uint8_t>(c.address, static_cast<uint8_t>(image.Read<uint8_t>(c.address) ^ 0x5Au));
        EXPECT_EQ(hashes() == released, c.masked) << c.what;
        if (c.released) {
            EXPECT_NE(released, before) << "the table's words are compared";
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
