// A synthetic race course for the scenery's draw step with its real
// neighbours: the view table and 21 camera passes, a scenery record with 10
// filled entries (two area model objects each, the even ones with an area
// light table), a course area model with its course model, model lists 0
// and 1, 12 fixed and 4 flag models, an animation set and four course light
// tables, and the race around it: race data (race mode 1, option flags
// asking for more list-1 models than the list holds), seven racers of the
// race object over a four-segment route (two placed by their vehicles, one
// on a segment past the route on some frames), save data, data tables and
// profiles. The view set-up, the entry draw, the course objects, the lights,
// the minimap and its markers, the texture animations and the matrix
// library run as built; the engine's recorders and the other areas' draw
// primitives (the pointer vector's two operations, Model::Animate,
// Model::Record, Scenery::DrawModel, Model::RecordSimple, the light
// billboards, the package's entry lookup, the pass's viewport update, the
// clear, the primitive batch's record, atexit and Vehicle::Get) are fakes
// that append what they were handed to a journal in guest memory, so that a
// run is its guest words.
#pragma once

#include <cstdint>
#include <string>

#include "support/course_scenery_image.h"
#include "support/title_constants.h"

namespace scenery_draw_test {

class CourseWorld {
public:
    static constexpr uint32_t kScenery = 0x5C000000u;
    static constexpr uint32_t kJournal = 0x5D000000u;  // +0 the words written; from +16 the calls
    static constexpr uint32_t kCounts = 0x5D3F0000u;   // each callee's calls (CountOf)
    static constexpr uint32_t CountOf(uint32_t callee) { return kCounts + 4 * ((callee >> 2) & 0xFFFu); }
    static constexpr uint32_t kAnimationSet = 0x5C003000u;  // two animations of 64 bytes from + 12
    static constexpr uint32_t kRacers = 7;
    static constexpr uint32_t kEntries = 10;

    explicit CourseWorld(test_support::physics::ConstantSet set);

    // The moving parts of frame f (racers' route positions, the cars, the
    // cameras, the held-still bit on frames 20 to 29), written through `base`.
    static void SetFrame(uint8_t* base, uint32_t f);
    // Scenery::Draw (kScenery) through sub_820F6068 on `base`.
    static void Draw(PPCContext& ctx, uint8_t* base);
    // "" when the two images' journals hold the same words, else the first
    // word where they part (or their lengths).
    static std::string JournalDifference(const uint8_t* a, const uint8_t* b);
    // The journal's words written so far.
    uint32_t JournalWords() const { return s.Word(kJournal); }

    test_support::course_scenery::CourseSceneryImage s;
};

}  // namespace scenery_draw_test
