// The in-race dialog's world for the runners' and the box's suites: the
// three records placed where a case puts them (their statics pointing at
// them), movie 14 in the movie table with the box's nodes and their child
// tables (found through the real UiMovie::Child), a stand-in movie whose
// named animations end after a chosen number of updates (looped ones no
// longer count), the dialog's screens 0 to 4 as recording fakes answering
// 0, and the sound. The menu framework's operations, the finished screen
// and the runners and steps are the real ones; the question list's item
// words come from a fake allocation.
//
// Beside it, a host model of the dialog written from its description: the
// switch record's operations, the two runners, the finished screen and the
// three steps, over the same words, giving the calls they make in order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/menu_framework.h"
#include "records/race_dialog.h"
#include "records/race_dialog_box.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace race_dialog_test {

namespace dl = race_dialog::dialog;
namespace bx = race_dialog::box;
namespace pg = menu_framework::page;
namespace ls = menu_framework::list;

// One call the dialog made outside its own functions and the framework.
enum class Op { kFind, kShow, kHide, kPlay, kLoop, kStop, kUpdate, kQuestionText, kMessageText, kLabel, kSound, kScreen };
struct Event {
    Op op;
    uint32_t a = 0, b = 0;  // Find: id; Show/Hide: item, field; Play/Loop/Stop: animation;
                            // Update: answer; texts: string, first argument; Label: child, string;
                            // Sound: id; Screen: number
    bool operator==(const Event&) const = default;
};
std::string ToString(const Event& e);
inline void PrintTo(const Event& e, std::ostream* os) { *os << ToString(e); }

// The stand-in movie's rule, shared by the fake and the model: a named
// animation plays for `length` updates and ends at the next; a looped one
// no longer keeps the update from answering 0; a stop ends it at once.
struct MovieRule {
    uint32_t length = 0;
    std::map<uint32_t, uint32_t> playing;  // animation -> updates left
    std::set<uint32_t> looping;
    void Play(uint32_t id) {
        looping.erase(id);
        playing[id] = length;
    }
    void Loop(uint32_t id) {
        if (playing.erase(id) != 0) looping.insert(id);
    }
    void Stop(uint32_t id) {
        playing.erase(id);
        looping.erase(id);
    }
    uint32_t Update() {
        bool busy = false;
        for (auto it = playing.begin(); it != playing.end();) {
            if (it->second == 0) {
                it = playing.erase(it);
            } else {
                --it->second;
                busy = true;
                ++it;
            }
        }
        return busy ? 1u : 0u;
    }
};

// Where the records lie.
struct Places {
    const char* name;
    uint32_t list, switch_record, status;
};
inline constexpr uint32_t kTop = 0u;  // 2^32 as a guest word
inline constexpr Places kPlaces[] = {
    {"low", 0x40010000u, 0x40010100u, 0x40010200u},
    {"list at the top", kTop - dl::kListSize, 0x40010100u, 0x40010200u},
    {"switch record at the top", 0x40010000u, kTop - dl::kSwitchSize, 0x40010200u},
    {"status at the top", 0x40010000u, 0x40010100u, kTop - dl::kStatusSize},
};

// The words a case starts from.
struct Words {
    int32_t screen = 0, target = 0, step = -1, queued = -1, progress = 0;
    int32_t result = 0, message = -1, layout = -1, next_layout = -1, frames = 0, start_item = 0;
    int32_t open = 0, close_request = 0;
    int32_t selection = 0, previous = 0;
};

// The host model's state: the switch record's seven words, the status's ten
// and the list's selection words and set-up, and its movie.
struct Model {
    int32_t r[7] = {};
    int32_t s[10] = {};
    int32_t list[18] = {};  // the list's words +0 .. +68
    MovieRule movie;
    int32_t wait_visible = 7, prompt_visible = 7;  // 7: never written
    std::vector<Event> events;

    int32_t& R(uint32_t offset) { return r[offset / 4]; }
    int32_t& S(uint32_t offset) { return s[offset / 4]; }
    int32_t& L(uint32_t offset) { return list[offset / 4]; }

    void SwitchScreen(int32_t next, int32_t step, int32_t queued);
    void ClearSelection(int32_t done);
    int32_t SwitchSubScreen();
    void Update();
    int32_t OpenStep(int32_t& word);
    int32_t CloseStep(int32_t& word);
    int32_t MoveStep(int32_t& word);
    void Texts(uint32_t string, uint32_t argument);
};

class DialogWorld {
public:
    DialogWorld(test_support::GuestImage& image, test_support::FakeCallees& fakes) : image_(image), fakes_(fakes) {}

    // The lookup table, the records at `places` with `words`, the movie and
    // the fakes; `length` the stand-in's animation length.
    void Build(const Places& places, const Words& words, uint32_t length);

    // Only the box: movie 14's slot, the movie and its nodes from `at`, the
    // stand-in movie and the sound, into a world whose records, screens and
    // pages are its own.
    void BuildBox(uint32_t length, uint32_t at);

    // The model at the same start.
    Model StartModel() const;

    // The words now, as the model keeps them.
    void ExpectMatches(const Model& model, const std::string& where) const;

    void RunSwitchSubScreen();  // its answer in `answer`
    void RunUpdate();
    void RunStep(uint32_t function, uint32_t word_address);  // answer in `answer`

    uint32_t R(uint32_t offset) const { return image_.Read<uint32_t>(places_.switch_record + offset); }
    uint32_t S(uint32_t offset) const { return image_.Read<uint32_t>(places_.status + offset); }
    uint32_t L(uint32_t offset) const { return image_.Read<uint32_t>(places_.list + offset); }
    void SetR(uint32_t offset, int32_t v) const { image_.Write<uint32_t>(places_.switch_record + offset, v); }
    void SetS(uint32_t offset, int32_t v) const { image_.Write<uint32_t>(places_.status + offset, v); }
    void SetL(uint32_t offset, int32_t v) const { image_.Write<uint32_t>(places_.list + offset, v); }
    uint32_t Visible(uint32_t node) const;
    const Places& places() const { return places_; }

    // The box's nodes.
    uint32_t wait_node = 0, question_node = 0, message_node = 0, question_text = 0, items = 0, labels[2] = {};
    uint32_t prompt = 0, message_text = 0;
    uint32_t movie = 0;

    MovieRule movie_rule;
    std::vector<Event> events;
    uint32_t answer = 0;
    uint32_t items_at = 0;  // the question list's item words
    uint32_t last_list = 0;       // the argument list the last text was formatted with
    std::vector<uint32_t> freed;  // the blocks VirtualFree released
    // When set, the box's movie fakes are handed here instead of bound, for
    // a suite whose own movie shares their addresses.
    std::function<void(uint32_t, test_support::FakeCallees::Behaviour)> route;

private:
    void BindFakes();
    void Fake(uint32_t address, test_support::FakeCallees::Behaviour behaviour);
    void BindPagesAndScreens();
    uint32_t NodeOf(uint32_t item, uint32_t field) const;
    void Link(uint32_t node, uint32_t first, std::initializer_list<std::pair<uint32_t, uint32_t>> children) const;

    test_support::GuestImage& image_;
    test_support::FakeCallees& fakes_;
    Places places_{};
    uint32_t slot_ = 0;
};

// One run: a fresh image, its fakes and the world.
struct DialogRun {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    DialogWorld world{image, fakes};
};

}  // namespace race_dialog_test
