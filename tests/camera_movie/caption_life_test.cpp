// A caption's life as a table: the director's requests, the entry, the
// tick its package's read starts and completes, the release, the camera's
// ticks with render-only passes. Every tick's calls and the record's words
// against the host model, with the record in scratch memory and where its
// last word ends at 2^32; and, over every case, no completion for a record
// released or asked again while its package loaded, no package loaded twice
// into one holder, every package loaded given back.
#include <algorithm>
#include <string>
#include <vector>

#include "caption_world.h"

namespace camera_movie_test {
namespace {

constexpr int kNever = -1;
constexpr int kTicks = 16;

struct Life {
    const char* name;
    uint32_t entry, package;
    int started = kNever;          // the archive starts the read (no withdrawal then)
    int completed = kNever;        // the archive delivers what it holds
    int again = kNever;            // the director asks again (Request, `again_entry`)
    uint32_t again_entry = 0;
    int next_camera = kNever;      // the director picks a camera: Init, then Request(`again_entry`)
    int released = kNever;         // the camera's release, after its tick
    bool release_first = false;    // the release comes before that tick's camera update
    int late_request = kNever;     // a request after the release (ignored: not ready)
    int file_loaded = 0;           // the movie's file is loaded from this tick
    int render_passes = 0;         // render-only passes after each logic tick
};

const Life kLives[] = {
    {"entry 0 with its package", 0, 2, 1, 3, kNever, 0, kNever, 12, false, kNever, 0, 1},
    {"another entry", 2, 0, kNever, kNever, kNever, 0, kNever, 12, false, kNever, 4, 2},
    {"entry 0 whose movie is not loaded starts on its pictures", 0, 1, kNever, 2, kNever, 0, kNever, 10, false,
     kNever, 99, 0},
    {"asked again while its read is queued", 0, 2, kNever, 4, 2, 0, kNever, 13, false, kNever, 0, 1},
    {"asked again while its read runs", 0, 2, 1, 4, 2, 0, kNever, 13},
    {"asked again for another entry while its read runs", 0, 2, 1, 3, 2, 3, kNever, 13, false, kNever, 5},
    {"asked again after its package came, before the start", 0, 2, 1, 2, 2, 0, kNever, 13},
    {"switched off while its read runs", 0, 2, 1, 4, 2, cm::kNoEntry, kNever, 9, false, 10},
    {"released while its read is queued", 0, 2, kNever, 4, kNever, 0, kNever, 2, false, 5},
    {"released while its read runs", 0, 2, 1, 4, kNever, 0, kNever, 2, false, 6},
    {"released after its package came, before the start", 0, 3, 1, 2, kNever, 0, kNever, 2, true, 7},
    {"the next camera while its read runs", 0, 2, 1, 5, kNever, 1, 3, 14, false, kNever, 7, 1},
    {"the next camera while its read is queued", 0, 2, kNever, 5, kNever, 0, 3, 14},
    {"released while playing, then asked again", 3, 0, kNever, kNever, kNever, 0, kNever, 6, false, 8, 1, 3},
};

class CaptionLife : public CaptionWorld {
protected:
    std::vector<std::string> Compare(CaptionModel& model, const std::vector<std::string>& expected) {
        std::vector<std::string> got = Take();
        EXPECT_EQ(got, expected);
        for (uint32_t k = 0; k < cm::kRecordBytes; k += 4)
            EXPECT_EQ(Word(record_ + k), model.Word(k)) << "+" << k;
        for (uint32_t e = 0; e < cw::kEntryCount; ++e) {
            const uint32_t id = cw::EntryMovie(e, GetParam() == ConstantSet::kScrambled);
            for (uint32_t s : {3u, 4u})
                EXPECT_EQ(Word(SlotsOf(id) + 4 * s), model.Slot(MovieOf(id), s)) << "movie " << id << " slot " << s;
        }
        return got;
    }

    void Live(const Life& c, uint32_t record) {
        Place(record);
        for (uint32_t id = 0; id < 23; ++id) SetWord(kSlots + 8 * id, 0);
        for (uint32_t id = 0; id < 23; ++id)
            for (uint32_t s : {3u, 4u}) SetWord(SlotsOf(id) + 4 * s, OriginalPicture(id, s));
        SetWord(kDefaultSlot, 0);
        events_.clear();
        started_.clear();
        busy_ = 0;
        CaptionModel model(record, GetParam());
        uint32_t ticket = next_ticket_;
        std::vector<std::string> all;
        const auto keep = [&](const std::vector<std::string>& tick) { all.insert(all.end(), tick.begin(), tick.end()); };

        std::vector<std::string> e;
        model.Init(e);
        model.Request(e, c.entry, c.package, ticket);
        Call(&sub_82211848, {record});
        Call(&sub_822118E0, {record, c.entry, c.package});
        keep(Compare(model, e));

        for (int t = 1; t < kTicks; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            e.clear();
            file_loaded_ = t >= c.file_loaded;
            if (t == c.started && SlotOf(next_ticket_ - 1) != 0) {
                started_.insert(next_ticket_ - 1);
                model.StartRead();
            }
            if (t == c.completed) {
                for (uint32_t k = 40; k < next_ticket_; ++k) Complete(k);
                model.Complete(e);
            }
            if (t == c.again) {
                model.Request(e, c.again_entry, 1, ticket);
                Call(&sub_822118E0, {record, c.again_entry, 1});
            }
            if (t == c.next_camera) {
                model.Init(e);
                model.Request(e, c.again_entry, 3, ticket);
                Call(&sub_82211848, {record});
                Call(&sub_822118E0, {record, c.again_entry, 3});
            }
            if (t == c.late_request) {
                model.Request(e, c.entry, 0, ticket);
                Call(&sub_822118E0, {record, c.entry, 0});
            }
            const auto release = [&] {
                model.Release(e);
                Call(&sub_82211980, {record});
            };
            if (t == c.released && c.release_first) release();
            // The camera's tick as the camera mode update runs it, then the
            // frame pacing's render-only passes.
            const uint32_t state = Word(record + cm::kState);
            if ((state & cm::kOff) == 0) {
                model.Start(e, file_loaded_);
                Call(&sub_82211AB0, {record});
            }
            for (int pass = 0; pass <= c.render_passes; ++pass) {
                if ((Word(record + cm::kState) & cm::kPlaying) == 0) break;
                model.StopNamedInMovie(e);
                Call(&sub_82211A28, {record});
            }
            if (t == c.released && !c.release_first) release();
            keep(Compare(model, e));
            if (HasFailure()) return;
        }
        // Whatever the archive still holds is delivered after the race.
        e.clear();
        for (uint32_t k = 40; k < next_ticket_; ++k) Complete(k);
        model.Complete(e);
        keep(Compare(model, e));

        // No package is loaded into a holder that holds one; each loaded
        // one goes back once the record is released.
        int held = 0;
        for (const std::string& event : all) {
            if (event.rfind("pkgload", 0) == 0) {
                EXPECT_EQ(held, 0) << "a second load into the holder";
                held = 1;
            }
            if (event == "pkgrelease" || event == "construct") held = 0;
        }
        const long loads = std::count_if(all.begin(), all.end(), [](const std::string& s) { return s.rfind("pkgload", 0) == 0; });
        const long releases = std::count(all.begin(), all.end(), std::string("pkgrelease"));
        if (c.released != kNever && c.next_camera == kNever) { EXPECT_EQ(loads, releases); }
    }
};

TEST_P(CaptionLife, EveryTickMatchesTheModel) {
    for (const Life& c : kLives) {
        for (uint32_t record : {kRecord, kTopRecord}) {
            SCOPED_TRACE(std::string(c.name) + (record == kRecord ? "" : ", at the top of the window"));
            Live(c, record);
            game_data::orphan_reads::Clear();
            if (HasFailure()) return;
        }
    }
}

// A record released or asked again while its package loaded runs no
// completion afterwards: the callback runs for the last request only.
TEST_P(CaptionLife, NoCompletionRunsForAWithdrawnRequest) {
    struct Case {
        const char* name;
        bool started;
        bool release;  // released; otherwise asked again
        uint64_t completions;
    };
    const Case cases[] = {{"queued, released", false, true, 0},
                          {"started, released", true, true, 0},
                          {"queued, asked again", false, false, 1},
                          {"started, asked again", true, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(kRecord);
        const uint64_t before = fakes_.CallCount(ce::kPackageLoad);
        Call(&sub_82211848, {kRecord});
        Call(&sub_822118E0, {kRecord, 0, 1});
        if (c.started) started_.insert(next_ticket_ - 1);
        if (c.release) Call(&sub_82211980, {kRecord});
        else Call(&sub_822118E0, {kRecord, 0, 2});
        for (uint32_t k = 40; k < next_ticket_; ++k) Complete(k);
        EXPECT_EQ(fakes_.CallCount(ce::kPackageLoad) - before, c.completions);
        EXPECT_EQ(game_data::orphan_reads::IsOrphaned(next_ticket_ - 1), false);
        game_data::orphan_reads::Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, CaptionLife, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace camera_movie_test
