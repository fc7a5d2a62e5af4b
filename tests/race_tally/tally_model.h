// The race tally's host model and fakes: a model written from the tally's
// rules (its screens, steps, panels and totals) that logs the events its
// calls must make, tick by tick, with the answers the screen run gives; and
// recording fakes for movie 6, its nodes and texts, player 0's pad and the
// sound, bound in a guest image, which log one event each in the same
// words. Used by the tally's own suite and by the race states' joined run.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_results.h"
#include "records/race_tally.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"


namespace race_tally_test {

using test_support::physics::ConstantSet;
namespace rt = race_tally;
namespace ui = race_results_steps::ui;
namespace tw = test_support::physics;

inline constexpr uint32_t kRecord = test_support::kScratch + 0x1000;
// The record's last byte is at 0xFFFFFFFF: one address more and a field's address would wrap to 0.
inline constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - rt::kRecordBytes);
inline constexpr uint32_t kSource = test_support::kScratch + 0x2000;
inline constexpr uint32_t kMovie = 0x50006000u;
inline constexpr uint32_t kMovieSlot = test_support::kScratch + 0x3000;
// The mapper is an object whose first word points to its table of function addresses; the pad
// query is called through that table.
inline constexpr uint32_t kMapper = test_support::kScratch + 0x3100, kMapperTable = test_support::kScratch + 0x3200;
inline constexpr uint32_t kPressedFunction = 0x82F00100u;
inline constexpr uint32_t kNodes = test_support::kScratch + 0x10000, kNodeBytes = 0x100;
// Marks a word nobody has written yet. A real store of this same value can't be told from no
// store, so expected values must differ from it.
inline constexpr uint32_t kUntouched = 0x5A5A5A5Au;
// Every Play keeps movie 6 busy for this many updates.
inline constexpr uint32_t kBusyUpdates = 2;

// The source record the race state hands over.
struct Source {
    int32_t kind = 0, first_a = 0, first_b = 0;
    float first_value = 0;
    int32_t base = 0, second = 0;
    float values[rt::kRecordSlots] = {};
    int32_t numbers[rt::kRecordSlots] = {};
    int32_t count = 0, bonus = 0;
};

// The groups' first-field and count words.
struct Groups {
    // With these defaults, items 7.0 to 7.2 and 7.13 to 7.14 get texts, and the group on panel 8
    // gets none because its count is 0.
    uint32_t first70 = 0, count70 = 3, first72 = 13, count72 = 2, first83 = 1, count83 = 0;
};

// One tick's presses.
struct Press {
    bool select = false, back = false;
};

// Gives the double's bits as 16 hex digits, so 1.0 is 3FF0000000000000. Events then compare
// exactly, down to the sign of a zero and the payload of a NaN, which decimal text would lose.
inline std::string FloatArg(double value) { return fmt::format("{:016X}", std::bit_cast<uint64_t>(value)); }

// The host model: the record's words as the tally keeps them, the switch
// record as the menu framework moves it, movie 6's busy count.
class TallyModel {
public:
    // The source and groups are copied, so later changes to the caller's structs don't reach the
    // model. The constants must come from the same set as the image's, or the threshold choice and
    // the scaled values part from the run.
    TallyModel(const Source& s, const Groups& g, ConstantSet set) : s_(s), g_(g) {
        threshold_ = tw::TitleK(rt::words::kThreshold, set);
        // The double lies in guest memory as two words, the high one first.
        const uint32_t hi = tw::TitleWordValue(rt::words::kScale, set), lo = tw::TitleWordValue(rt::words::kScale + 4, set);
        scale_ = std::bit_cast<double>((static_cast<uint64_t>(hi) << 32) | lo);
        scroll_a_ = tw::TitleWordValue(rt::words::kScrollA, set);
        scroll_b_ = tw::TitleWordValue(rt::words::kScrollB, set);
    }

    // The opening's events: the movie found and reset, the panels, the kind's node.
    std::vector<std::string> Open() {
        // The events are kept in the order the calls must come, as the lists are compared entry by
        // entry.
        std::vector<std::string> e = {"find 6", "reset"};
        // The guest's adds wrap at 32 bits.
        const auto add = [](int32_t a, int32_t b) {
            return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
        };
        // The sums run on unclamped, and only what is shown is held at 0. With bonus -500, base
        // 200, second 100 and first number 400, t1 is -300 and t2 is -200, both shown as 0, while
        // t3 is 200.
        const int32_t t1 = add(s_.bonus, s_.base), t2 = add(t1, s_.second), t3 = add(t2, s_.numbers[0]);
        for (uint32_t n = 0; n < g_.count70; ++n) e.push_back(fmt::format("text 7.{} s{}", g_.first70 + n, 1969 + n));
        for (uint32_t n = 0; n < g_.count72; ++n) e.push_back(fmt::format("text 7.{} s2051", g_.first72 + n));
        e.push_back(fmt::format("num 7.8 {}", s_.first_a));
        e.push_back(fmt::format("num 7.9 {}", s_.first_b));
        e.push_back(fmt::format("text 7.10 s1983 f{}", FloatArg(s_.first_value)));
        e.push_back(fmt::format("num 7.11 {}", s_.base));
        e.push_back(fmt::format("num 7.12 {}", Shown(t1)));
        e.push_back("text 8.5 s1973");
        for (uint32_t n = 0; n < g_.count83; ++n) e.push_back(fmt::format("text 8.{} s2051", g_.first83 + n));
        e.push_back(fmt::format("num 8.6 {}", s_.second));
        e.push_back(fmt::format("num 8.7 {}", Shown(t2)));
        ItemPanel(e, 0, Shown(t3));
        // The running total starts from the clamped sum: if t3 is -50, the next record's number is
        // added to 0 and not to -50.
        total_ = Shown(t3);
        shown_ = 0;
        // MenuList::Clear(1) then SwitchScreen(0, step 0).
        screen_ = -1, target_ = 0, step_ = 0, queued_ = -1, started_ = false;
        return e;
    }

    // One tick: the screen run, then the update. Its events and the run's answer.
    std::vector<std::string> Tick(const Press& p, uint32_t& answer) {
        // The screen runs before the step, so a step chosen by a press starts on the same tick. A
        // screen reached by a finished step first runs on the next tick.
        std::vector<std::string> e;
        answer = 0;
        switch (screen_) {
            case -1: break;
            // Screen 0 waits for no press. It starts step 1, which ends within its first call, so
            // screen 1 is already current at the end of this tick.
            case 0: Switch(1, 1); break;
            case 1:
                if (Advanced(e, p)) {
                    // The second page comes only for a positive amount; without it the record page
                    // is next if there is one, and otherwise the closing step 6. The step differs
                    // by the page being left, since each has its own animations to stop and play.
                    if (s_.second > 0) Switch(2, 2);
                    else if (RecordPage()) Switch(3, 3);
                    else Switch(4, 6);
                }
                break;
            case 2:
                if (Advanced(e, p)) RecordPage() ? Switch(3, 4) : Switch(4, 7);
                break;
            case 3:
                // shown_ counts the finished moves to a further record. With a count of 2, the
                // first two presses run step 5 (shown_ 0, then 1), and the third finds 2 > 2 false
                // and closes through step 8.
                if (Advanced(e, p)) s_.count > shown_ ? Switch(3, 5) : Switch(4, 8);
                break;
            // Nothing leaves screen 4, so the answer stays 1 on every later tick until Open is
            // called again.
            case 4: answer = 1; break;
        }
        if (step_ < 0) {
            // With no step running the movie is still updated and its answer dropped. A running
            // step makes the update itself, so a tick has exactly one either way.
            Update(e);
        } else if (Step(e)) {
            // Cleared here so that the next step sees its first call; Switch relies on this and
            // doesn't touch the flag.
            started_ = false;
            if (queued_ >= 0) {
                step_ = queued_;
                queued_ = -1;
            } else {
                step_ = -1;
                // The target becomes current only now, which keeps presses from being asked for
                // while a step runs.
                screen_ = target_;
            }
        }
        return e;
    }

    int32_t total() const { return total_; }
    int32_t shown() const { return shown_; }
    int32_t screen() const { return screen_; }

private:
    static int32_t Shown(int32_t sum) { return sum < 0 ? 0 : sum; }
    // The unsigned compare turns away negative kinds too: -1 becomes 0xFFFFFFFF. For a kind out of
    // range the steps leave out the kind's own animations but otherwise run the same.
    bool KindPlays() const { return static_cast<uint32_t>(s_.kind) < rt::kKinds; }
    // Strictly above: a value equal to the threshold gives no record page, and neither does a NaN.
    bool RecordPage() const { return s_.values[0] > threshold_; }
    // Setting the screen to -1 stops the screens until the step is done. It is called from a
    // screen's run, when no step is under way, so started_ is already false.
    void Switch(int32_t screen, int32_t step) {
        step_ = step, target_ = screen, queued_ = -1, screen_ = -1;
    }
    // Back is asked for only when select was not pressed, so pressing both logs a single question
    // and one sound. With no press both are asked and nothing sounds.
    bool Advanced(std::vector<std::string>& e, const Press& p) {
        e.push_back("ask 159");
        if (!p.select) e.push_back("ask 158");
        const bool pressed = p.select || p.back;
        if (pressed) e.push_back("sound 0");
        return pressed;
    }
    // Answers the state before counting down. After a Play the count is 2, so two updates answer
    // busy and the third idle: a step that plays and waits is done on its third tick.
    bool Update(std::vector<std::string>& e) {
        e.push_back("update");
        const bool busy = busy_ > 0;
        if (busy) --busy_;
        return busy;
    }
    void Play(std::vector<std::string>& e, int32_t a) {
        e.push_back(fmt::format("play {}", a));
        // Set and not added to, so a step that plays two animations waits no longer than one that
        // plays one. Loop and Stop leave the count alone.
        busy_ = kBusyUpdates;
    }
    static void Loop(std::vector<std::string>& e, int32_t a) { e.push_back(fmt::format("loop {}", a)); }
    static void Stop(std::vector<std::string>& e, int32_t a) { e.push_back(fmt::format("stop {}", a)); }

    // The running step: its first call's animations, the movie's update, done.
    bool Step(std::vector<std::string>& e) {
        // The animations belong to the first call alone; later calls of the same step only update
        // the movie and wait for it.
        const bool first = !started_;
        started_ = true;
        const int32_t k = s_.kind;
        if (first) {
            switch (step_) {
                // For a kind out of range nothing is played here, so the step can be done on its
                // first tick if the movie is idle.
                case 0: if (KindPlays()) Play(e, k); break;
                case 1:
                    // The two loops started here outlive the step. The kind's loop (13 for a kind
                    // of 2) is stopped by whichever of steps 2, 3 and 6 leaves screen 1, and loop
                    // 3 by the closing steps 6, 7 and 8.
                    Play(e, 3);
                    Loop(e, 3);
                    if (KindPlays()) {
                        Play(e, 11 + k);
                        Loop(e, 11 + k);
                    }
                    break;
                case 2: if (KindPlays()) Stop(e, 11 + k); Play(e, 7); break;
                case 3: if (KindPlays()) Stop(e, 11 + k); Play(e, 8); break;
                case 4: Play(e, 9); break;
                case 5:
                    Play(e, 10);
                    // Must come before the increment, because ShowRecord takes shown_ as the
                    // record being left.
                    ShowRecord(e);
                    ++shown_;
                    break;
                case 6: Stop(e, 3); if (KindPlays()) Stop(e, 11 + k); Play(e, 4); break;
                case 7: Stop(e, 3); Play(e, 5); break;
                case 8: Stop(e, 3); Play(e, 6); break;
            }
        }
        const bool busy = Update(e);
        // Step 1 doesn't wait: it is done after its first update while the movie is still busy,
        // and the rest of the count runs down under screen 1.
        if (step_ == 1) return true;
        if (busy) return false;
        // The scroll floats are due only once the movie is idle, so on the step's last tick and
        // after its update. The fakes note them after the tick, which puts them last there too.
        if (step_ == 5) {
            e.push_back(fmt::format("float n(-1,9)+68 {:08X}", scroll_a_));
            e.push_back(fmt::format("float n(-1,10)+68 {:08X}", scroll_b_));
        }
        return true;
    }

    double Scaled(uint32_t j) const {
        const float v = s_.values[j];
        // A NaN goes through with its sign and payload kept and only the quiet bit set: 7F800001
        // becomes 7FC00001. It is built by hand so that the result doesn't depend on how the host
        // multiplies a NaN.
        if (std::isnan(v)) return static_cast<double>(std::bit_cast<float>(std::bit_cast<uint32_t>(v) | 0x00400000u));
        // Multiplied in double, rounded to single and widened again. Without the rounding step the
        // low bits of the logged double would differ.
        return static_cast<double>(static_cast<float>(scale_ * static_cast<double>(v)));
    }
    // The prefix `at` carries its own separator, so slot 10 gives "text 9.10 s1974" for the item
    // and "ntext n(10,0).c10 s1974" for a node's child. The slots stand in call order, not in
    // number order.
    void Labels(std::vector<std::string>& e, const std::string& at, const char* kind) const {
        for (const auto& [slot, id] : {std::pair{10, 1974}, {11, 1975}, {12, 1973}, {4, 1982}, {5, 2051}, {6, 2051}})
            e.push_back(fmt::format("{} {}{} s{}", kind, at, slot, id));
    }
    // The total is printed as given; clamping is up to the caller, and only Open does it.
    void ItemPanel(std::vector<std::string>& e, uint32_t j, int32_t total) const {
        Labels(e, "9.", "text");
        e.push_back(fmt::format("text 9.7 s2052 f{}", FloatArg(Scaled(j))));
        e.push_back(fmt::format("num 9.8 {}", s_.numbers[j]));
        e.push_back(fmt::format("num 9.9 {}", total));
    }
    // The panel's node is looked up once, before its texts, and each text then goes to a child of
    // it, such as n(10,1).c7 for the scaled value.
    void NodePanel(std::vector<std::string>& e, uint32_t field, uint32_t j, int32_t total) const {
        const std::string at = fmt::format("n(10,{}).c", field);
        e.push_back(fmt::format("node n(10,{})", field));
        Labels(e, at, "ntext");
        e.push_back(fmt::format("ntext {}7 s2052 f{}", at, FloatArg(Scaled(j))));
        e.push_back(fmt::format("nnum {}8 {}", at, s_.numbers[j]));
        e.push_back(fmt::format("nnum {}9 {}", at, total));
    }
    // Record k with the running total, then record k + 1 with the total
    // that adds it, on both node panels and item 9; the total never clamped.
    void ShowRecord(std::vector<std::string>& e) {
        const uint32_t k = static_cast<uint32_t>(shown_);
        // Added as unsigned so that an overflow wraps as the guest's does, where a signed overflow
        // would be undefined on the host. With total_ 1000 and a next number of 250, field 0 keeps
        // 1000, while field 1 and item 9 show 1250.
        const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(total_) + static_cast<uint32_t>(Number(k + 1)));
        NodePanel(e, 0, k, total_);
        NodePanel(e, 1, k + 1, next);
        ItemPanel(e, k + 1, next);
        // Stored after the panels are written, so the next call shows this sum as the total of the
        // record being left.
        total_ = next;
    }
    int32_t Number(uint32_t j) const {
        // Record 17's number is the word after the records: the count.
        return j < rt::kRecordSlots ? s_.numbers[j] : s_.count;
    }

    Source s_;
    Groups g_;
    float threshold_ = 0;
    double scale_ = 0;
    uint32_t scroll_a_ = 0, scroll_b_ = 0;
    int32_t total_ = 0, shown_ = 0;
    // -1 means none. After Open exactly one of screen_ and step_ is set at the end of a tick: a
    // screen is resting or a step is under way.
    int32_t screen_ = -1, target_ = 0, step_ = -1, queued_ = -1;
    bool started_ = false;
    uint32_t busy_ = 0;
};

// The fakes, bound at the tally's callees in one image; the pad's entries
// and movie 6 at the addresses above.
class TallyFakes {
public:
    // Holds references, and the bound fakes capture this object's address, so it must stay in
    // place and alive, as must the image and fakes, while guest code can call them.
    TallyFakes(test_support::GuestImage& image, test_support::FakeCallees& fakes) : image_(image), fakes_(fakes) {}

    void Bind() {
        // Player 0's pad: slot 0, its mapper's slot 10 answering this tick.
        SetWord(race_results_steps::pads::kPlayerSlots, 0);
        SetWord(race_results_steps::pads::kEntries, kMapper);
        SetWord(race_results_steps::pads::kEntries + 4, 0);
        SetWord(kMapper, kMapperTable);
        SetWord(kMapperTable + 4 * race_results_steps::pads::kQuerySlot, kPressedFunction);
        fakes_.Bind(kPressedFunction, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t action = static_cast<uint32_t>(ctx.r4);
            events.push_back(fmt::format("ask {}", action));
            // The low byte holds the answer and a higher bit is set in both cases, so a caller
            // that tests the whole register would take "not pressed" for a press.
            ctx.r3 = (action == rt::kSelect ? press.select : action == rt::kBack ? press.back : false) ? 0x101u
                                                                                                          : 0x100u;
        });
        fakes_.Bind(ui::kFindMovie, [this](PPCContext& ctx, uint8_t*) {
            // The movie's number comes by address, hence the read through r4. The result is
            // likewise the address of a slot holding the movie, not the movie itself.
            events.push_back(fmt::format("find {}", Word(static_cast<uint32_t>(ctx.r4))));
            SetWord(kMovieSlot, kMovie);
            ctx.r3 = kMovieSlot;
        });
        Movie(ui::kResetPose, [](PPCContext&) { return std::string("reset"); });
        // The sound call carries its cue in r3, so the check for the movie there is turned off.
        Movie(race_results::callee2::kPlayUi, [](PPCContext& c) { return fmt::format("sound {}", R(c, 3)); }, false);
        Movie(rt::callee::kPlay, [this](PPCContext& c) {
            // The same reload as the model's Play; if the two differed, steps would end on
            // different ticks.
            busy = kBusyUpdates;
            EXPECT_EQ(R(c, 4), 0xFFFFFFFFu);
            for (int r = 6; r <= 9; ++r) EXPECT_EQ(c.gpr(r), 0u) << "r" << r;
            return fmt::format("play {}", R(c, 5));
        });
        Movie(rt::callee::kLoop, [](PPCContext& c) {
            EXPECT_EQ(R(c, 4), 0xFFFFFFFFu);
            return fmt::format("loop {}", R(c, 5));
        });
        Movie(rt::callee::kStop, [](PPCContext& c) {
            EXPECT_EQ(R(c, 4), 0xFFFFFFFFu);
            return fmt::format("stop {}", R(c, 5));
        });
        fakes_.Bind(ui::kUpdate, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 3), kMovie);
            EXPECT_EQ(R(ctx, 4), 0u);
            events.push_back("update");
            // Answered before the count falls, in the model's order, so both sides turn idle on
            // the same update.
            ctx.r3 = busy > 0 ? 1 : 0;
            if (busy > 0) --busy;
        });
        Movie(ui::kSetText, [this](PPCContext& c) {
            std::string e = fmt::format("text {}.{} s{}", static_cast<int32_t>(R(c, 4)), R(c, 5), R(c, 6));
            // f1 is logged only for the texts that take a value. For the others the register may
            // hold anything left over, which would make equal calls look different.
            if (R(c, 6) == rt::text::kFirstValue || R(c, 6) == rt::text::kScaled) e += " f" + FloatArg(c.f1);
            return e;
        });
        Movie(rt::callee::kSetTextFormatted, [](PPCContext& c) {
            return fmt::format("num {}.{} {}", static_cast<int32_t>(R(c, 4)), R(c, 5), static_cast<int32_t>(R(c, 6)));
        });
        Movie(ui::kSetNodeText, [this](PPCContext& c) {
            std::string e = fmt::format("ntext {} s{}", Name(R(c, 4)), R(c, 5));
            if (R(c, 5) == rt::text::kScaled) e += " f" + FloatArg(c.f1);
            return e;
        });
        Movie(rt::callee::kSetNodeTextFormatted, [this](PPCContext& c) {
            return fmt::format("nnum {} {}", Name(R(c, 4)), static_cast<int32_t>(R(c, 5)));
        });
        fakes_.Bind(ui::kFindNode, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 3), kMovie);
            const std::string name = fmt::format("n({},{})", static_cast<int32_t>(R(ctx, 4)), R(ctx, 5));
            // Only the two record panels log their look-up; finding any other node is answered in
            // silence, and the model expects no event for it.
            if (name == "n(10,0)" || name == "n(10,1)") events.push_back("node " + name);
            ctx.r3 = Node(name);
        });
        fakes_.Bind(rt::callee::kChild, [this](PPCContext& ctx, uint8_t*) {
            // A child is named after its parent, so child 7 of n(10,0) is "n(10,0).c7", the same
            // words the model builds for its panels.
            ctx.r3 = Node(fmt::format("{}.c{}", Name(R(ctx, 3)), R(ctx, 4)));
        });
    }

    static uint32_t R(const PPCContext& c, int r) { return static_cast<uint32_t>(c.gpr(r)); }

    // A fake of a movie or sound call logging one event (`movie`: r3 is movie 6).
    template <typename Describe>
    void Movie(uint32_t address, Describe describe, bool movie = true) {
        fakes_.Bind(address, [this, describe, movie](PPCContext& ctx, uint8_t*) {
            // On a failure the link register in the message tells which call passed the wrong
            // movie.
            if (movie) { EXPECT_EQ(R(ctx, 3), kMovie) << fmt::format("{:08X}", ctx.lr); }
            events.push_back(describe(ctx));
        });
    }

    // Node `name` (made on its first look-up): its words seeded.
    uint32_t Node(const std::string& name) {
        auto it = nodes_.find(name);
        if (it != nodes_.end()) return it->second;
        // Nodes are laid out in the order they are first asked for: the third lies at kNodes +
        // 0x200. The address is taken before the node is entered in the map, as entering it
        // changes the size.
        const uint32_t at = kNodes + kNodeBytes * static_cast<uint32_t>(nodes_.size());
        for (uint32_t k = 0; k < kNodeBytes; k += 4) SetWord(at + k, kUntouched);
        nodes_[name] = at;
        names_[at] = name;
        return at;
    }
    std::string Name(uint32_t node) const {
        auto it = names_.find(node);
        // An address that was never handed out gets a name with a question mark, so a text sent to
        // a wrong node shows up as a differing event.
        return it == names_.end() ? fmt::format("?{:08X}", node) : it->second;
    }

    // Call before the tally opens. The nodes are made here, and the tally's later look-up gets the
    // same ones with these words in place, since seeding happens only once.
    void PlaceGroups(const Groups& g) {
        for (const auto& [name, first, count] : {std::tuple{"n(7,0)", g.first70, g.count70},
                                                 std::tuple{"n(7,2)", g.first72, g.count72},
                                                 std::tuple{"n(8,3)", g.first83, g.count83}}) {
            SetWord(Node(name) + rt::node::kFirst, first);
            SetWord(Node(name) + rt::node::kCount, count);
        }
    }

    void WriteSource(const Source& s) const {
        // Cleared first, so words without a field in Source read 0 and nothing is left from an
        // earlier case.
        for (uint32_t k = 0; k < rt::kSourceBytes; k += 4) SetWord(kSource + k, 0);
        SetWord(kSource + rt::kKind, static_cast<uint32_t>(s.kind));
        SetWord(kSource + rt::kFirstA, static_cast<uint32_t>(s.first_a));
        SetWord(kSource + rt::kFirstB, static_cast<uint32_t>(s.first_b));
        SetWord(kSource + rt::kFirstValue, std::bit_cast<uint32_t>(s.first_value));
        SetWord(kSource + rt::kBase, static_cast<uint32_t>(s.base));
        SetWord(kSource + rt::kSecond, static_cast<uint32_t>(s.second));
        for (uint32_t j = 0; j < rt::kRecordSlots; ++j) {
            SetWord(kSource + rt::RecordValue(j), std::bit_cast<uint32_t>(s.values[j]));
            SetWord(kSource + rt::RecordNumber(j), static_cast<uint32_t>(s.numbers[j]));
        }
        SetWord(kSource + rt::kCount, static_cast<uint32_t>(s.count));
        SetWord(kSource + rt::kBonus, static_cast<uint32_t>(s.bonus));
    }

    // The scroll nodes' floats are stores, not calls: seen after the tick.
    void NoteScrolls() {
    for (const char* name : {"n(-1,9)", "n(-1,10)"}) {
        const uint32_t at = Node(name) + rt::node::kScrollWord;
        // Still the mark: no store since the last look, so no event.
        if (Word(at) == kUntouched) continue;
        events.push_back(fmt::format("float {}+68 {:08X}", name, Word(at)));
        // Marked again, so that a later store of the same float is noticed as a new one.
        SetWord(at, kUntouched);
    }
    }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping leaves the log empty, so each call returns just the events since the one
        // before.
        out.swap(events);
        return out;
    }

    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    std::vector<std::string> events;
    Press press;
    uint32_t busy = 0;

private:
    test_support::GuestImage& image_;
    test_support::FakeCallees& fakes_;
    std::map<std::string, uint32_t> nodes_;
    std::map<uint32_t, std::string> names_;
};

}  // namespace race_tally_test
