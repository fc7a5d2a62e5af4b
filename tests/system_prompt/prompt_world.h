// The system prompt's world for its tests: three movies whose steps (update,
// named play, stop and move, text, hidden node) are recording fakes that keep
// each movie's play and loop lists, its text and its hidden nodes, with a
// scene of chunks that the real chunk walk sets the layers of; and a host
// model of the prompt, run over a second set of the same movies, that the
// translated prompt is compared with after every step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "qel_pch.h"
#include "records/system_prompt.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace system_prompt_test {

namespace sp = system_prompt;
namespace st = system_prompt::statics;

// Guest registers are 64 bits wide; the fakes and tests compare only the low 32, so whatever
// stands in the upper half has no effect.
inline uint32_t R(uint64_t reg) { return static_cast<uint32_t>(reg); }

inline constexpr uint32_t kMovieBytes = ui_movies::movie::kBytes;
// An animation lasts this many movie updates once started.
inline constexpr uint32_t kAnimationUpdates = 3;

// One movie as its steps leave it.
struct MovieState {
    // playing[k] and ages[k] describe the same animation, so each push or erase must touch both
    // lists. Loops carry no age, since Update never ends them.
    std::vector<uint32_t> playing, looping;  // named ids, in the order they came
    std::vector<uint32_t> ages;              // updates each playing animation has run
    std::vector<uint32_t> end_poses;         // every stop, in order
    std::array<uint32_t, 3> text{};          // the last SetText: item, field, string id
    std::vector<std::array<uint32_t, 2>> hidden;  // HideNode's item and field
    uint32_t updates = 0;
    bool operator==(const MovieState&) const = default;

    void Play(uint32_t id) {
        // An animation already in the play list keeps its age, so playing it again does not make
        // it last longer. The loop list is not looked at, so an id can stand in both.
        if (std::find(playing.begin(), playing.end(), id) != playing.end()) return;
        playing.push_back(id);
        ages.push_back(0);
    }
    void Stop(uint32_t id) {
        // A repeated play and move can put an id in the loop list twice, so all its copies go. The
        // play list holds an id once at most, which is why the search below ends at the first
        // match.
        std::erase(looping, id);
        for (size_t k = 0; k < playing.size(); ++k) {
            if (playing[k] != id) continue;
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(k));
            ages.erase(ages.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
        // Noted even when the id was in neither list, so a stop of an idle animation still shows
        // in the comparison.
        end_poses.push_back(id);
    }
    void Move(uint32_t id, uint32_t to_loop) {
        // Only 1 moves anything, and only an id that is in the play list; otherwise both lists
        // stay as they were.
        if (to_loop != 1) return;
        for (size_t k = 0; k < playing.size(); ++k) {
            if (playing[k] != id) continue;
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(k));
            ages.erase(ages.begin() + static_cast<std::ptrdiff_t>(k));
            looping.push_back(id);
            return;
        }
    }
    // 1 when the play list held an animation at the start or still holds
    // one at the end; finished animations leave it.
    uint32_t Update() {
        ++updates;
        // Taken before the ages rise, so the update that ends the last animation still answers 1.
        // With 3 updates to an animation, the ages go 1, 2, 3 and the answers 1, 1, 1; the 4th
        // update is the first to answer 0.
        const bool had = !playing.empty();
        // Walked from the back so that an erase shifts only entries already visited.
        for (size_t k = playing.size(); k-- > 0;) {
            if (++ages[k] < kAnimationUpdates) continue;
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(k));
            ages.erase(ages.begin() + static_cast<std::ptrdiff_t>(k));
        }
        return had || !playing.empty() ? 1u : 0u;
    }
};
inline std::ostream& operator<<(std::ostream& os, const MovieState& m) {
    os << "{play";
    for (uint32_t id : m.playing) os << " " << id;
    os << " loop";
    for (uint32_t id : m.looping) os << " " << id;
    os << " poses " << m.end_poses.size() << " text " << static_cast<int32_t>(m.text[0]) << "," << m.text[1] << ","
       << m.text[2] << " hidden " << m.hidden.size() << " updates " << m.updates << "}";
    return os;
}

// The calls the prompt makes on its movies.
enum Fn : uint32_t { kUpdate, kPlay, kStop, kMove, kText, kHideNode };
struct Call {
    Fn fn;
    int32_t movie;  // 0 to 2, -1 for an address that is none of them
    // Arguments a step does not take stay 0 on both sides. `rest` gathers further argument
    // registers of a named play; the model leaves it 0, so a nonzero one there makes the calls
    // differ.
    uint32_t a = 0, b = 0, c = 0, rest = 0;
    bool operator==(const Call&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{fn " << c.fn << " movie " << c.movie << " " << static_cast<int32_t>(c.a) << " " << c.b << " "
              << c.c << " rest " << c.rest << "}";
}

// The prompt's words.
struct Words {
    // The defaults are a hidden prompt with nothing queued and no layer flag set.
    int32_t mode = 0, queued = sp::kNoMode;
    uint32_t state = 0;
    int32_t frames = 0;
    uint32_t close = 0;
    std::array<int32_t, 3> counters{};
    std::array<uint32_t, 9> flags{};
    bool operator==(const Words&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Words& w) {
    os << "{mode " << w.mode << " queued " << w.queued << " state " << w.state << " frames " << w.frames
       << " close " << w.close << " counters " << w.counters[0] << "," << w.counters[1] << "," << w.counters[2]
       << " flags";
    for (uint32_t f : w.flags) os << " " << f;
    return os << "}";
}

inline void WriteWords(const test_support::GuestImage& image, const Words& w) {
    // The signed words go through a cast that keeps their bits: a counter of -1 is written as
    // 0xFFFFFFFF and ReadWords turns it back into -1.
    image.Write<uint32_t>(st::kMode, static_cast<uint32_t>(w.mode));
    image.Write<uint32_t>(st::kQueuedMode, static_cast<uint32_t>(w.queued));
    image.Write<uint32_t>(st::kState, w.state);
    image.Write<uint32_t>(st::kFrameCounter, static_cast<uint32_t>(w.frames));
    image.Write<uint32_t>(st::kCloseRequest, w.close);
    for (uint32_t m = 0; m < 3; ++m) image.Write<uint32_t>(st::kPlayCounters + 4 * m, static_cast<uint32_t>(w.counters[m]));
    for (uint32_t k = 0; k < 9; ++k) image.Write<uint32_t>(st::LayersSet(k), w.flags[k]);
}
inline Words ReadWords(const test_support::GuestImage& image) {
    Words w;
    w.mode = static_cast<int32_t>(image.Read<uint32_t>(st::kMode));
    w.queued = static_cast<int32_t>(image.Read<uint32_t>(st::kQueuedMode));
    w.state = image.Read<uint32_t>(st::kState);
    w.frames = static_cast<int32_t>(image.Read<uint32_t>(st::kFrameCounter));
    w.close = image.Read<uint32_t>(st::kCloseRequest);
    for (uint32_t m = 0; m < 3; ++m) w.counters[m] = static_cast<int32_t>(image.Read<uint32_t>(st::kPlayCounters + 4 * m));
    for (uint32_t k = 0; k < 9; ++k) w.flags[k] = image.Read<uint32_t>(st::LayersSet(k));
    return w;
}

// The host model of the prompt, over its own movies; a missing movie (a slot
// of 0) is skipped, its counter 0 again at every reset.
class HostPrompt {
public:
    // Set by the test, together with `present`, before the first step; the guest's words and table
    // must be given the same start or the first comparison fails.
    Words w;
    std::array<bool, 3> present{true, true, true};
    std::array<MovieState, 3> movies{};
    std::array<bool, 3> layers{};
    std::vector<Call> calls;

    void Open(int32_t mode) {
        w.state = 1;
        // The mode must be stored before SetLayersOnce, which picks the movie from this word and
        // not from its argument. The queued mode is left as it was.
        w.mode = mode;
        ShowMode(mode);
        SetLayersOnce(mode);
    }
    void Request(int32_t next) {
        // kNoMode asks for a plain close and does not clear a mode queued earlier, which would
        // still open when the close ends.
        if (next != sp::kNoMode) w.queued = next;
        // The state is not looked at, only the counter: at 29 the request is left pending for
        // Update, at 30 it hides at once. Hide does not reset the counter, so a request made while
        // closing can start the close again.
        if (w.frames < sp::kMinimumFrames) {
            w.close = 1;
            return;
        }
        Hide(w.mode);
    }
    void Update() {
        // Picked before the switch, so the update that ends a close still runs the old mode's
        // movie even when it goes on to open the queued one.
        const uint32_t m = MovieOfMode(w.mode);
        switch (w.state) {
            case 1:
                // A missing movie answers 0 as well, so its opening ends in the first update.
                if (UpdateMovie(m) == 0) {
                    w.state = 2;
                    OnShown();
                }
                break;
            case 2:
                UpdateMovie(m);
                ++w.frames;
                // The counter is raised first, so a pending close is carried out in the 30th shown
                // update: 29 becomes 30 and passes the test.
                if (w.frames >= sp::kMinimumFrames && w.close == 1) Hide(w.mode);
                break;
            case 3:
                if (UpdateMovie(m) == 0) {
                    if (w.queued == sp::kNoMode) {
                        w.state = 0;
                    } else {
                        w.mode = w.queued;
                        w.queued = sp::kNoMode;
                        w.state = 1;
                        // Unlike Open, this way in does not run the layer step, so a mode reached
                        // through the queue sets neither its flag nor any layers.
                        ShowMode(w.mode);
                    }
                }
                break;
            default:
                break;
        }
    }
    uint32_t State() const {
        if (w.state == 0) return 0;
        // Mode 2 answers 1 only when shown for the minimum number of updates with no close
        // pending. The other modes answer 1 from the moment they are shown, even with a close
        // waiting.
        if (w.mode == 2) {
            if (w.state != 2) return 2;
            return w.frames < sp::kMinimumFrames || w.close != 0 ? 2 : 1;
        }
        return w.state == 2 ? 1 : 2;
    }
    void ShowMode(int32_t mode) {
        // Runs for a mode outside the table too, and the counter and close request are still
        // cleared below. For a valid mode it brings the counters to 0, so the opening that follows
        // leaves its movie's counter at 1.
        ResetAnimations();
        if (Valid(mode)) {
            if (mode == 2) {
                if (present[1]) {
                    Text(1, 0, 37);
                    ++w.counters[1];
                    Play(1, 5);
                    calls.push_back({kHideNode, 1, 2, 0});
                    movies[1].hidden.push_back({2, 0});
                }
            } else if (present[0]) {
                Text(0, 1, sp::modes::kStringIds[mode]);
                ++w.counters[0];
                Play(0, 2);
            }
        }
        w.frames = 0;
        w.close = 0;
    }
    void Hide(int32_t mode) {
        w.state = 3;
        // Must come before the closing is played, since it would stop it. An open mode 0 has
        // counter 1: the reset plays and stops animation 3, giving 0, then the closing below plays
        // 3 again and leaves -1 for the next reset to undo.
        ResetAnimations();
        if (Valid(mode)) {
            if (mode == 2) {
                if (present[1]) {
                    Play(1, 6);
                    // The reset has already stopped animation 0 on movie 1. This second stop still
                    // counts, as one more call and one more end pose.
                    Stop(1, 0);
                    --w.counters[1];
                }
            } else if (present[0]) {
                Play(0, 3);
                --w.counters[0];
            }
        }
        w.close = 0;
    }
    void OnShown() {
        if (w.mode != 2 || !present[1]) return;
        // The move takes an id only from the play list, so the play has to come first. Afterwards
        // animation 0 is in the loop list alone and the play list is empty again.
        Play(1, 0);
        calls.push_back({kMove, 1, 0, 1});
        movies[1].Move(0, 1);
    }
    void ResetAnimations() {
        // The order within each row matters, because the calls are compared in sequence.
        static const std::vector<uint32_t> kStops[3] = {{2, 3}, {5, 6, 0}, {5, 6, 1, 2}};
        static constexpr uint32_t kOpen[3] = {2, 5, 5}, kClose[3] = {3, 6, 6};
        for (uint32_t m = 0; m < 3; ++m) {
            if (!present[m]) {
                w.counters[m] = 0;
                continue;
            }
            for (uint32_t id : kStops[m]) Stop(m, id);
            // A positive counter means openings not yet undone, each answered by a closing played
            // and stopped; a negative one means the reverse. A counter of 2 on movie 0 gives play
            // 3, stop 3, twice over.
            while (w.counters[m] != 0) {
                // Chosen before the counter moves: at 1 the step down gives 0, and testing the
                // sign after that would pick the opening instead.
                const uint32_t id = w.counters[m] > 0 ? kClose[m] : kOpen[m];
                w.counters[m] += w.counters[m] > 0 ? -1 : 1;
                Play(m, id);
                Stop(m, id);
            }
        }
    }
    void SetLayersOnce(int32_t mode) {
        // The flag belongs to the mode passed in, the movie to the current mode. SetLayersOnce(2)
        // while mode 0 is current sets flags[2] and marks movie 0. The flag is set even if that
        // movie is missing, so a later call does nothing.
        if (!Valid(mode) || w.flags[static_cast<uint32_t>(mode)] != 0) return;
        w.flags[static_cast<uint32_t>(mode)] = 1;
        const uint32_t m = MovieOfMode(w.mode);
        if (present[m]) layers[m] = true;
    }

private:
    static bool Valid(int32_t mode) { return mode >= 0 && mode < static_cast<int32_t>(sp::kModes); }
    // No mode leads to movie 2, which only the resets touch; a mode outside the table falls to
    // movie 0.
    static uint32_t MovieOfMode(int32_t mode) { return mode == 2 ? 1 : 0; }
    uint32_t UpdateMovie(uint32_t m) {
        // No call is recorded, and the 0 reads as a movie with nothing left to play, so opening
        // and closing each pass in one update.
        if (!present[m]) return 0;
        calls.push_back({kUpdate, static_cast<int32_t>(m), 0});
        return movies[m].Update();
    }
    void Play(uint32_t m, uint32_t id) {
        // Neither this nor Stop and Text checks `present`; their callers do so first.
        calls.push_back({kPlay, static_cast<int32_t>(m), id});
        movies[m].Play(id);
    }
    void Stop(uint32_t m, uint32_t id) {
        calls.push_back({kStop, static_cast<int32_t>(m), id});
        movies[m].Stop(id);
    }
    void Text(uint32_t m, uint32_t field, uint32_t id) {
        calls.push_back({kText, static_cast<int32_t>(m), 0xFFFFFFFFu, field, id});
        movies[m].text = {0xFFFFFFFFu, field, id};
    }
};

// The scene of each movie: chunks of these tags, each with its own size,
// and their layer words before any layer step.
inline constexpr uint32_t kSceneTags[] = {ui_movies::tag::kScene,   ui_movies::tag::kText,
                                          ui_movies::tag::kPicture, ui_movies::tag::kGroup,
                                          ui_movies::tag::kPrimitive, ui_movies::tag::kText,
                                          ui_movies::tag::kEnd};
inline constexpr uint32_t kLayerWord = 72;
inline constexpr uint32_t kSceneOffset = 0x200;  // the scene inside the record
// The sizes run from 96 to 192 bytes, so the layer word at 72 lies inside each chunk, and a walk
// that assumed one fixed size would miss the next tag.
inline uint32_t ChunkSize(uint32_t k) { return 96 + 16 * k; }
// Differs for each movie and chunk, so a write to the wrong chunk shows: movie 1, chunk 2 starts
// at 0x5112.
inline uint32_t FirstLayer(uint32_t m, uint32_t k) { return 0x5100u + 0x10u * m + k; }

// The translated prompt over three recording movies of its table.
class PromptWorld {
public:
    // The bodies bound here capture `this`, so the world must stay at its address while they can
    // be called, and the image must outlive it.
    explicit PromptWorld(test_support::GuestImage& image) : image_(image), fakes_(image) {
        fakes_.BindBody(sp::fn::kMovieUpdate, [this](PPCContext& ctx, uint8_t*) {
            const int32_t m = Index(ctx.r3);
            // The model records 0 as the argument of an update, so r4 has to arrive as 0 for the
            // calls to match.
            calls_.push_back({kUpdate, m, R(ctx.r4)});
            // An unknown address answers 1, as if still playing, so an opening or closing does not
            // end on it; the call itself is recorded with movie -1.
            ctx.r3 = m < 0 ? 1 : movies_[static_cast<uint32_t>(m)].Update();
        });
        fakes_.BindBody(sp::fn::kPlayNamed, [this](PPCContext& ctx, uint8_t*) {
            const int32_t m = Index(ctx.r3);
            // The four registers are joined with OR, so `rest` is 0 only when all of them are 0.
            calls_.push_back({kPlay, m, R(ctx.r4), 0, 0, R(ctx.r5) | R(ctx.r6) | R(ctx.r7) | R(ctx.r8)});
            if (m >= 0) movies_[static_cast<uint32_t>(m)].Play(R(ctx.r4));
        });
        fakes_.BindBody(sp::fn::kStopNamed, [this](PPCContext& ctx, uint8_t*) {
            const int32_t m = Index(ctx.r3);
            calls_.push_back({kStop, m, R(ctx.r4)});
            if (m >= 0) movies_[static_cast<uint32_t>(m)].Stop(R(ctx.r4));
        });
        fakes_.BindBody(sp::fn::kMoveNamed, [this](PPCContext& ctx, uint8_t*) {
            const int32_t m = Index(ctx.r3);
            calls_.push_back({kMove, m, R(ctx.r4), R(ctx.r5)});
            if (m >= 0) movies_[static_cast<uint32_t>(m)].Move(R(ctx.r4), R(ctx.r5));
        });
        fakes_.BindBody(sp::fn::kSetText, [this](PPCContext& ctx, uint8_t*) {
            const int32_t m = Index(ctx.r3);
            calls_.push_back({kText, m, R(ctx.r4), R(ctx.r5), R(ctx.r6)});
            if (m >= 0) movies_[static_cast<uint32_t>(m)].text = {R(ctx.r4), R(ctx.r5), R(ctx.r6)};
        });
        fakes_.BindBody(sp::fn::kHideNode, [this](PPCContext& ctx, uint8_t*) {
            const int32_t m = Index(ctx.r3);
            calls_.push_back({kHideNode, m, R(ctx.r4), R(ctx.r5)});
            if (m >= 0) movies_[static_cast<uint32_t>(m)].hidden.push_back({R(ctx.r4), R(ctx.r5)});
        });
    }

    // The movies' records from `first` on, one after the other (0 leaves a
    // slot empty), each with its scene; the table's count 3.
    void PlaceMovies(uint32_t first, std::array<bool, 3> present) {
        for (uint32_t m = 0; m < 3; ++m) {
            records_[m] = present[m] ? first + kMovieBytes * m : 0;
            image_.Write<uint32_t>(st::Movie(m), records_[m]);
            // A missing movie gets an empty slot and no scene; the table's count below still
            // includes it.
            if (records_[m] == 0) continue;
            const uint32_t scene = records_[m] + kSceneOffset;
            image_.Write<uint32_t>(records_[m] + ui_movies::movie::kScenes, scene);
            uint32_t at = scene;
            for (uint32_t k = 0; k < std::size(kSceneTags); ++k) {
                image_.Write<uint32_t>(at + ui_movies::chunk::kTag, kSceneTags[k]);
                image_.Write<uint32_t>(at + ui_movies::chunk::kSize, ChunkSize(k));
                image_.Write<uint32_t>(at + kLayerWord, FirstLayer(m, k));
                // The next chunk starts where this one's size ends, which is how the chunk walk
                // finds it; the end tag closes the row.
                at += ChunkSize(k);
            }
        }
        image_.Write<uint32_t>(st::kMovieCount, 3);
    }
    // The layer words of movie m's chunks, and what they are after a layer
    // step (when `set`) or before.
    std::vector<uint32_t> Layers(uint32_t m) const {
        std::vector<uint32_t> out;
        // An empty list here and in ExpectedLayers makes a missing movie compare equal whatever
        // `set` is.
        if (records_[m] == 0) return out;
        uint32_t at = records_[m] + kSceneOffset;
        for (uint32_t k = 0; k < std::size(kSceneTags); ++k) {
            out.push_back(image_.Read<uint32_t>(at + kLayerWord));
            // Steps by the sizes laid down and not by the size words in guest memory, so the
            // reading does not depend on what the prompt wrote there.
            at += ChunkSize(k);
        }
        return out;
    }
    std::vector<uint32_t> ExpectedLayers(uint32_t m, bool set) const {
        std::vector<uint32_t> out;
        if (records_[m] == 0) return out;
        for (uint32_t k = 0; k < std::size(kSceneTags); ++k) {
            uint32_t layer = FirstLayer(m, k);
            // Scene, group and end chunks keep their first layer even after the step. For movie 0
            // the list becomes 0x5100, text, picture, 0x5103, picture, text, 0x5106.
            if (set && kSceneTags[k] == ui_movies::tag::kText) layer = sp::kTextLayer;
            if (set && (kSceneTags[k] == ui_movies::tag::kPicture || kSceneTags[k] == ui_movies::tag::kPrimitive))
                layer = sp::kPictureLayer;
            out.push_back(layer);
        }
        return out;
    }

    std::array<MovieState, 3> movies_{};
    // Grows over the whole run like the model's list, so each comparison covers all calls so far
    // and their order.
    std::vector<Call> calls_;
    test_support::FakeCallees& fakes() { return fakes_; }

private:
    int32_t Index(uint64_t movie) const {
        for (uint32_t m = 0; m < 3; ++m) {
            // Empty slots are skipped, so a call made on address 0 gives -1 and is not taken for a
            // missing movie.
            if (records_[m] != 0 && R(movie) == records_[m]) return static_cast<int32_t>(m);
        }
        return -1;
    }

    test_support::GuestImage& image_;
    test_support::FakeCallees fakes_;
    std::array<uint32_t, 3> records_{};
};

}  // namespace system_prompt_test
