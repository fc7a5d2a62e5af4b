// A loaded movie for the node and playback tests: three fixed-up copies of a
// movie file from the shared builder (the host reader's bytes) as the
// working, backup and pose scenes of a movie record, and a slot array.
#pragma once

#include <cstdint>
#include <vector>

#include "records/ui_movies.h"
#include "support/guest_image.h"
#include "support/ui_movie_file.h"

namespace ui_movie_animations_test {

namespace mf = test_support::ui_movie;

struct LoadedMovie {
    mf::MovieFile file;
    uint32_t movie = 0;
    uint32_t copies[3] = {};  // working, backup, pose: each copy's first byte
    uint32_t slots = 0;       // the slot array

    // Node `index` of plan scene `scene` in copy `copy`.
    uint32_t Node(uint32_t copy, uint32_t scene, uint32_t index) const {
        return copies[copy] + file.nodes[scene][index];
    }
    uint32_t Scene(uint32_t copy, uint32_t scene = 0) const { return copies[copy] + file.scenes[scene]; }
};

// Places the copies at `copies[k]` and the record at `movie`; `slot_count`
// slots of words 0x7E000000 + 16k at `slots`.
inline LoadedMovie PlaceMovie(const test_support::GuestImage& image, const mf::MoviePlan& plan, uint32_t movie,
                              const uint32_t (&copies)[3], uint32_t slots, uint32_t slot_count) {
    namespace mv = ui_movies::movie;
    LoadedMovie m{mf::BuildMovieFile(plan), movie, {copies[0], copies[1], copies[2]}, slots};
    for (uint32_t k = 0; k < 3; ++k) {
        mf::Place(image, copies[k], mf::FixedUp(m.file.bytes, copies[k]));
        image.Write<uint32_t>(movie + mv::kCopies + 4 * k, copies[k]);
        image.Write<uint32_t>(movie + mv::kScenes + 4 * k, m.Scene(k));
    }
    image.Write<uint32_t>(movie + mv::kTextureSlots, slots);
    image.Write<uint32_t>(movie + mv::kTextureSlots + 4, 512);
    image.Write<uint32_t>(movie + mv::kTextureSlots + 8, slot_count);
    for (uint32_t k = 0; k < slot_count; ++k) image.Write<uint32_t>(slots + 4 * k, 0x7E000000u + 16 * k);
    image.Write<uint32_t>(movie + mv::kId, 4321);
    return m;
}

}  // namespace ui_movie_animations_test
