// The world of the save and load screen's dialog cases: a main front-end
// module built and idle through the screen driver, movie 44 as a stand-in
// whose named animations end after a chosen number of updates, nodes found
// by (item, field) and their children as named guest records, the real menu
// list operations on the screen's list, and recording fakes for the sounds,
// the texts, the save buffers and every flow opening and step (the flows are
// called by address). Every recorded call lands in one log of lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "records/save_load_dialog.h"
#include "records/saves.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/screen_driver.h"

namespace save_load_dialog_test {

namespace sl = save_load_screen;
namespace st = save_load_screen::step;
namespace pr = save_load_screen::params;
namespace dl = save_load_dialog;

// The areas share one scratch region and must not run into each other. The blocks have 0x40000
// bytes before the nodes begin, room for 1024 steps of 0x100.
inline constexpr uint32_t kModule = test_support::kScratch + 0x10000;
inline constexpr uint32_t kRecord = test_support::kScratch + 0x8000;
inline constexpr uint32_t kBlocks = test_support::kScratch + 0x40000;
inline constexpr uint32_t kMovieWord = test_support::kScratch + 0x100;
inline constexpr uint32_t kMovie = test_support::kScratch + 0x200;
inline constexpr uint32_t kNodes = test_support::kScratch + 0x80000;
inline constexpr uint32_t kMinusOne = 0xFFFFFFFFu;
inline constexpr uint32_t kMain = 0x821A6E18u;

// Guest registers are 64 bits wide while addresses and words are 32, so only the low half counts.
inline uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

// The fixture binds its fakes in SetUp, and BuildIdle then brings the screen to rest. The fakes
// write to one log, so a test can check the order of calls of different kinds, such as a sound
// against an animation. The hooks for openings and steps let a test play the part of a flow.
class DialogWorld : public testing::Test {
protected:
    void SetUp() override {
        driver_.Record(sl::fn::kVirtualAlloc, "alloc", "VirtualAlloc", [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = U(ctx.r4);
            // Blocks are handed out 0x100 apart whatever size is asked for, so a larger record
            // would reach into the next one unless it has a place of its own in placed_.
            uint32_t at = next_block_;
            // A placed address is given out once per size. A second request for the same size gets
            // an ordinary block, so two live records never share the place.
            if (auto it = placed_.find(size); it != placed_.end() && !placed_used_.count(size)) {
                at = it->second;
                placed_used_.insert(size);
            } else {
                next_block_ += 0x100;
            }
            ctx.r3 = at;
        });
        // Reports success and gives nothing back: a freed address is not handed out again.
        driver_.Record(sl::fn::kVirtualFree, "free", "VirtualFree", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        driver_.Record(sl::fn::kMoviesLoad, "movie", "Load");
        // Loaded at the first question, so the preload does not have to wait for the movie.
        driver_.Record(sl::fn::kMoviesIsLoaded, "movie", "IsLoaded", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        driver_.Record(sl::fn::kMoviesFind, "movie", "Find", [this](PPCContext& ctx, uint8_t*) {
            // The argument is the address of the movie's number and not the number itself.
            EXPECT_EQ(image_.Read<uint32_t>(U(ctx.r4)), 44u) << "the movie asked for";
            ctx.r3 = kMovieWord;
        });
        // Find returns the address of a word that holds the movie's address, so this word must be
        // filled before the screen follows it.
        image_.Write<uint32_t>(kMovieWord, kMovie);
        image_.Write<uint32_t>(sl::kGameModeWord, 2);
        // Cleared pointers tell the screen that its three records do not exist yet.
        for (uint32_t s : {sl::statics::kStep, sl::statics::kList, sl::statics::kParams}) image_.Write<uint32_t>(s, 0);

        // Movie 44: nodes and children, animations, the update.
        Fake(dl::fn::kFindNode, true, [this](PPCContext& ctx) {
            EXPECT_EQ(U(ctx.r3), kMovie);
            // Read as signed, so that item 0xFFFFFFFF gives the path "(-1,3)" for field 3 and not
            // a huge number.
            const int item = static_cast<int32_t>(U(ctx.r4));
            ctx.r3 = NodeFor("(" + std::to_string(item) + "," + std::to_string(U(ctx.r5)) + ")");
        });
        Fake(dl::fn::kChild, true, [this](PPCContext& ctx) {
            // The path grows with the child: child 1 of "(5,2)" becomes "(5,2)/1". The same path
            // gives the same address again, so tests can name nodes by path.
            ctx.r3 = NodeFor(PathOf(U(ctx.r3)) + "/" + std::to_string(U(ctx.r4)));
        });
        Fake(dl::fn::kShowNode, true, [this](PPCContext& ctx) { Node("show", ctx); });
        Fake(dl::fn::kHideNode, true, [this](PPCContext& ctx) { Node("hide", ctx); });
        Fake(dl::fn::kPlayNamed, true, [this](PPCContext& ctx) {
            EXPECT_EQ(U(ctx.r3), kMovie);
            EXPECT_EQ(U(ctx.r5) | U(ctx.r6) | U(ctx.r7) | U(ctx.r8), 0u) << "play's other arguments";
            const uint32_t id = U(ctx.r4);
            // The driver knows animations by name, so the number is passed as text, here and in
            // the update below.
            driver_.Play(std::to_string(id));
            running_.insert(id);
            Log("play " + std::to_string(id));
        });
        Fake(dl::fn::kLoopNamed, true, [this](PPCContext& ctx) {
            // A looping animation has no end. Left in the set it could keep the update reporting
            // busy, and a transition waiting for that would not finish.
            running_.erase(U(ctx.r4));
            Log("loop " + std::to_string(U(ctx.r4)));
        });
        Fake(dl::fn::kStopNamed, true, [this](PPCContext& ctx) {
            running_.erase(U(ctx.r4));
            Log("stop " + std::to_string(U(ctx.r4)));
        });
        Fake(dl::fn::kUpdate, true, [this](PPCContext& ctx) {
            EXPECT_EQ(U(ctx.r3), kMovie);
            EXPECT_EQ(U(ctx.r4), 0u);
            // The animations advance before they are asked about, so one that ends in this update
            // already counts as finished. The result is 1 as long as any started animation still
            // plays.
            driver_.Update();
            bool busy = false;
            for (uint32_t id : running_) busy = busy || driver_.Playing(std::to_string(id));
            ctx.r3 = busy ? 1 : 0;
            Log("update");
        });
        Fake(dl::fn::kSetNodeTextOneArg, true, [this](PPCContext& ctx) {
            EXPECT_EQ(U(ctx.r3), kMovie);
            const uint32_t list = U(ctx.r6);
            // The log line carries only the node and the text number. The argument is kept here by
            // node, and a later text on the same node replaces it.
            arguments_[PathOf(U(ctx.r4))] = Argument(list);
            Log("text " + PathOf(U(ctx.r4)) + " " + std::to_string(U(ctx.r5)));
        });
        Fake(dl::fn::kSetNodeText, true, [this](PPCContext& ctx) {
            EXPECT_EQ(U(ctx.r3), kMovie);
            Log("label " + PathOf(U(ctx.r4)) + " " + std::to_string(U(ctx.r5)));
        });
        Fake(dl::fn::kClearNodeText, true, [this](PPCContext& ctx) { Log("clear " + PathOf(U(ctx.r4))); });
        Fake(dl::fn::kPlayUi, true, [this](PPCContext& ctx) { Log("sound " + std::to_string(U(ctx.r3))); });
        Fake(dl::fn::kPlayerName, true, [this](PPCContext& ctx) {
            // The caller has to pass a cleared buffer of 16 bytes. Leftovers behind a short name
            // could otherwise show up in the text.
            for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(image_.Read<uint8_t>(U(ctx.r4) + k), 0u) << "name byte " << k;
            image_.WriteText(U(ctx.r4), "Player" + std::to_string(U(ctx.r3)));
            Log("name " + std::to_string(U(ctx.r3)));
            ctx.r3 = 0;
        });
        Fake(dl::fn::kAllocBuffers, true, [this](PPCContext&) { Log("alloc buffers"); });
        Fake(dl::fn::kFreeBuffers, true, [this](PPCContext&) { Log("free buffers"); });
        // The index in the table is the command number, so "open 0" in the log is the opening of
        // command 0.
        for (uint32_t command = 0; command < dl::kOpenings.size(); ++command) {
            Fake(dl::kOpenings[command].function, false, [this, command](PPCContext& ctx) {
                Log("open " + std::to_string(command));
                // Called after the line is logged, so lines the hook adds come behind it. The hook
                // may also set up the records the real opening would have filled.
                if (on_open_) on_open_(command, ctx);
            });
        }
        // Stops one short of the end, so the last entry of the table gets no fake. Adding 1 on the
        // left avoids the wrap that size() - 1 would have on an empty table.
        for (uint32_t step = 0; step + 1 < dl::kSteps.size(); ++step) {
            Fake(dl::kSteps[step], false, [this, step](PPCContext& ctx) {
                EXPECT_EQ(U(ctx.r3), driver_.queue()) << "step " << step << "'s queue";
                Log("step " + std::to_string(step));
                if (on_step_) on_step_(step, ctx);
            });
        }
    }

    // Binds a fake at `address` (as a body where the function is built and
    // the suite stands in for it).
    void Fake(uint32_t address, bool body, std::function<void(PPCContext&)> behaviour) {
        // The behaviours capture the fixture, which works because the fakes are a member and go
        // away with it.
        auto run = [behaviour = std::move(behaviour)](PPCContext& ctx, uint8_t*) { behaviour(ctx); };
        if (body) fakes_.BindBody(address, run);
        else fakes_.Bind(address, run);
    }

    void Log(const std::string& line) { log_.push_back(line); }
    // Hands over the lines and leaves the log empty, so the next check sees only what happened
    // since.
    std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

    uint32_t NodeFor(const std::string& path) {
        // The size is taken before the new entry goes in, so the first path gets kNodes itself and
        // the third kNodes + 0x200. For a known path the computed address is dropped.
        auto [it, fresh] = nodes_.try_emplace(path, kNodes + 0x100 * static_cast<uint32_t>(nodes_.size()));
        if (fresh) {
            paths_[it->second] = path;
            image_.Write<uint32_t>(it->second + dl::node::kVisible, 0xA5u);  // neither shown nor hidden
        }
        return it->second;
    }
    std::string PathOf(uint32_t node) const {
        // An address that NodeFor never gave out shows as "?" in the log and does not stop the
        // test.
        auto it = paths_.find(node);
        return it == paths_.end() ? "?" : it->second;
    }
    // The visible word of a node, 0xA5 when it was never written.
    uint32_t Visible(const std::string& path) { return image_.Read<uint32_t>(NodeFor(path) + dl::node::kVisible); }
    // Only logs and leaves the visible word alone. A changed word therefore comes from a direct
    // write to the node and not from a show or hide call.
    void Node(const char* what, PPCContext& ctx) {
        EXPECT_EQ(U(ctx.r3), kMovie);
        Log(std::string(what) + " (" + std::to_string(static_cast<int32_t>(U(ctx.r4))) + "," +
            std::to_string(U(ctx.r5)) + ")");
    }
    // A text's first argument: a number, or the name its address holds.
    std::string Argument(uint32_t list) const {
        // Arguments take 64 bits each in the list, of which the low word holds the number or
        // address.
        const uint64_t first = image_.Read<uint64_t>(list);
        const uint32_t low = static_cast<uint32_t>(first);
        // The range alone decides: 12 gives "12", while an address in the scratch area that holds
        // Player0 gives "'Player0'" in quotes. A plain number as large as a scratch address would
        // be taken for text.
        if (low >= test_support::kScratch && low < 0xC0000000u) {
            std::string text;
            // Stops after 16 bytes, the size of the name buffer, even if no zero was found.
            for (uint32_t k = 0; k < 16; ++k) {
                const char c = static_cast<char>(image_.Read<uint8_t>(low + k));
                if (c == 0) break;
                text.push_back(c);
            }
            return "'" + text + "'";
        }
        return std::to_string(low);
    }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t State() const { return Word(kModule + sl::module::kState); }
    // The pointers are read anew on each use, as the screen can build its records again elsewhere.
    // Before it is built they are 0, and the readers and writers below that go through them must
    // not be used.
    uint32_t StepAt() const { return Word(sl::statics::kStep); }
    uint32_t ParamsAt() const { return Word(sl::statics::kParams); }
    uint32_t ListAt() const { return Word(sl::statics::kList); }
    uint32_t Step(uint32_t offset) const { return Word(StepAt() + offset); }
    uint32_t Params(uint32_t offset) const { return Word(ParamsAt() + offset); }
    void SetStep(uint32_t offset, uint32_t value) const { image_.Write<uint32_t>(StepAt() + offset, value); }
    void SetParams(uint32_t offset, uint32_t value) const { image_.Write<uint32_t>(ParamsAt() + offset, value); }

    // The main front end's screen built, preloaded and idle.
    void BuildIdle() {
        driver_.Construct(kMain);
        image_.Write<uint32_t>(kModule + sl::module::kPreload, 1);
        driver_.Ticks(3);
        ASSERT_EQ(State(), sl::state::kIdle);
        TakeLog();
    }

    // The order of these three matters: the fakes are built on the image and the driver on both,
    // and they are destroyed in reverse.
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::ScreenDriver driver_{image_, fakes_, kModule, sl::module::kSize, kRecord};
    uint32_t next_block_ = kBlocks;
    // An entry must be in place before the allocation it is meant for, as later ones do not move a
    // record.
    std::map<uint32_t, uint32_t> placed_;  // size -> the address for that record
    std::set<uint32_t> placed_used_;
    std::set<uint32_t> running_;           // named animations started and not looped or stopped
    std::map<std::string, uint32_t> nodes_;
    std::map<uint32_t, std::string> paths_;
    std::vector<std::string> log_;
    std::map<std::string, std::string> arguments_;  // text node -> its last text's first argument
    // Both hooks start empty, in which case an opening or a step is logged and does nothing more.
    std::function<void(uint32_t, PPCContext&)> on_open_;
    std::function<void(uint32_t, PPCContext&)> on_step_;
};

}  // namespace save_load_dialog_test
