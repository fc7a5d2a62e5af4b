// The movie loader's checks of a resource that came from the disc, before
// any of it is trusted: the file's length by a chunk walk bounded by the
// resource, and a copy's offsets, counts and tables all inside the copy
// before the copy is fixed up. The title trusts them; a hostile file would
// send its walks and fix-ups through memory that is not the movie's. Both
// forms of the loader use these, so that they refuse the same files.
// Offsets are relative to the copy, sums of them 32-bit as the guest's are,
// and every extent is tested in 64 bits: nothing here leaves [copy, copy +
// length), wherever the copy lies in the window.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/byte_order.h"
#include "records/ui_movies.h"

namespace ui_movie_file_checks {

// The file's length: the chunk chain from the file's first byte walked to the
// "TRM" chunk, plus that chunk's size; 0 when a chunk's size is 0, a chunk
// leaves the `room` bytes from the file on, or no "TRM" comes first.
inline uint32_t BoundedFileLength(const uint8_t* base, uint32_t file, uint32_t room) {
    uint64_t at = 0;
    while (at + 8 <= room) {
        const uint32_t chunk = static_cast<uint32_t>(file + at);
        const uint32_t tag = guest::load_be<uint32_t>(base, chunk + ui_movies::chunk::kTag);
        const uint32_t size = guest::load_be<uint32_t>(base, chunk + ui_movies::chunk::kSize);
        if (size == 0 || at + size > room) return 0;
        if (tag == ui_movies::tag::kEnd) return static_cast<uint32_t>(at + size);
        at += size;
    }
    return 0;
}

// A copy of `length` bytes at `copy`, not yet fixed up.
class FileCheck {
public:
    FileCheck(const uint8_t* base, uint32_t copy, uint32_t length) : base_(base), copy_(copy), length_(length) {}

    // True when every table, range and reference the fix-up and the loader
    // follow lies inside the copy, the second chunk is a scene and no scene
    // is reached twice.
    bool Accepts() {
        namespace fl = ui_movies::file;
        if (length_ < fl::kHeaderBytes) return false;
        const uint32_t entries = Word(fl::kEntryCount);
        if (!Inside(fl::kTable, uint64_t{entries} * 8)) return false;
        for (uint32_t e = 0; e < entries; ++e) {
            if (!Inside(Word(fl::kTable + 8 * e), 8)) return false;
        }
        first_animation_ = Word(fl::kFirstAnimation);
        animations_ = Word(fl::kAnimationCount);
        if (uint64_t{first_animation_} + animations_ > entries) return false;
        const uint32_t scene = Word(fl::kSceneOffset);
        if (!Inside(scene, 8) || Word(scene) != ui_movies::tag::kScene) return false;
        if (!Scene(scene)) return false;
        for (uint32_t a = 0; a < animations_; ++a) {
            if (!Animation(Word(fl::kTable + 8 * (first_animation_ + a)))) return false;
        }
        return Layers(scene, scene, 0);
    }

private:
    uint32_t Word(uint64_t offset) const {
        return guest::load_be<uint32_t>(base_, static_cast<uint32_t>(copy_ + offset));
    }
    bool Inside(uint64_t offset, uint64_t bytes) const { return offset <= length_ && bytes <= length_ - offset; }
    // [first, first + count) within a table of `entries`.
    static bool Range(uint32_t first, uint32_t count, uint32_t entries) {
        return uint64_t{first} + count <= entries;
    }

    bool Scene(uint32_t s) {
        namespace sc = ui_movies::scene;
        for (const uint32_t seen : scenes_) {
            if (seen == s) return false;  // a cycle, or a scene entered twice
        }
        scenes_.push_back(s);
        if (!Inside(s, sc::kTable)) return false;
        const uint32_t entries = Word(s + sc::kEntryCount);
        if (!Inside(uint64_t{s} + sc::kTable, uint64_t{entries} * 8)) return false;
        if (!Range(Word(s + sc::kFirstNode), Word(s + sc::kNodeCount), entries)) return false;
        const uint32_t first = Word(s + sc::kFirstAnimation), count = Word(s + sc::kAnimationCount);
        // The named animations' walk takes every node of the list for a node
        // and builds names from the scene's and the animations' texts.
        if (Overlap(Word(s + sc::kFirstNode), Word(s + sc::kNodeCount), first, count)) return false;
        if (!Text(uint64_t{s} + ui_movies::node::kSceneName)) return false;
        for (uint32_t k = 0; k < entries; ++k) {
            const uint32_t e = Word(uint64_t{s} + sc::kTable + 8 * uint64_t{k});
            if (k >= first && k - first < count) {
                if (e >= animations_) return false;
                continue;
            }
            const uint32_t target = s + e;  // the guest's 32-bit sum, relative to the copy
            if (!Inside(target, ui_movies::node::kHeadBytes)) return false;
            if (Word(target) == ui_movies::tag::kScene && !Scene(target)) return false;
        }
        return true;
    }

    bool Animation(uint32_t a) {
        namespace an = ui_movies::animation;
        if (!Inside(a, an::kTable)) return false;
        if (!Text(uint64_t{a} + an::kName)) return false;
        const uint32_t entries = Word(a + an::kEntryCount);
        if (!Inside(uint64_t{a} + an::kTable, uint64_t{entries} * 8)) return false;
        // A record's offset in the copy: the guest's 32-bit sum of the
        // animation's offset and the entry.
        auto record = [&](uint32_t index) -> uint64_t {
            return static_cast<uint32_t>(a + Word(uint64_t{a} + an::kTable + 8 * uint64_t{index}));
        };
        const uint32_t first_target = Word(a + an::kFirstTarget), targets = Word(a + an::kTargetCount);
        const uint32_t first_track = Word(a + an::kFirstTrack);
        const uint32_t first_clip = Word(a + an::kFirstClip), clips = Word(a + an::kClipCount);
        if (!Range(first_target, targets, entries) || !Range(first_clip, clips, entries)) return false;
        for (uint32_t t = 0; t < targets; ++t) {
            const uint64_t target = record(first_target + t);
            if (!Inside(target, ui_movies::target::kTrackRefs)) return false;
            const uint32_t refs = Word(target + ui_movies::target::kTrackRefCount);
            if (!Inside(target + ui_movies::target::kTrackRefs, uint64_t{refs} * ui_movies::target::kTrackRefBytes)) {
                return false;
            }
            for (uint32_t r = 0; r < refs; ++r) {
                const uint32_t number = Word(target + ui_movies::target::kTrackRefs +
                                             uint64_t{r} * ui_movies::target::kTrackRefBytes +
                                             ui_movies::target::kTrackNumber);
                if (uint64_t{first_track} + number >= entries) return false;
                const uint64_t track = record(first_track + number);
                if (!Inside(track, ui_movies::track::kKeys)) return false;
                const uint32_t keys = Word(track + ui_movies::track::kKeyCount);
                if (!Inside(track + ui_movies::track::kKeys, uint64_t{keys} * ui_movies::track::kKeyBytes)) return false;
            }
        }
        for (uint32_t c = 0; c < clips; ++c) {
            const uint64_t clip = record(first_clip + c);
            if (!Inside(clip, ui_movies::clip::kBytes)) return false;
            if (Word(clip + ui_movies::clip::kAnimation) >= animations_) return false;
        }
        for (uint32_t e = 0; e < entries; ++e) {
            if (!Inside(record(e), 8)) return false;
        }
        return true;
    }

    // [a, a + n) and [b, b + m) share an index.
    static bool Overlap(uint32_t a, uint32_t n, uint32_t b, uint32_t m) {
        return n != 0 && m != 0 && uint64_t{a} < uint64_t{b} + m && uint64_t{b} < uint64_t{a} + n;
    }
    // A zero-terminated text whose terminator lies inside the copy.
    bool Text(uint64_t offset) const {
        for (uint64_t at = offset; at < length_; ++at) {
            if (base_[static_cast<uint32_t>(copy_ + at)] == 0) return true;
        }
        return false;
    }

    // qel-fix: the layers' assignment sorts a node's children into 64
    // buckets of 64 in its stack frame, with no checks: a child index past
    // the scene's table, a negative layer word (a bucket below the frame), a
    // 65th child in one bucket (written over the bucket's count) or groups
    // that contain each other (no end to the recursion) would send it
    // through memory that is not the movie's. A tree the assignment cannot
    // walk within its limits, or whose walk would take more than
    // kLayerSteps children, refuses the file. The walk here is the
    // assignment's own: the children from the last to the first, a scene's
    // in its own list, a group's in its scene's.
    bool Layers(uint32_t s, uint32_t n, uint32_t depth) {
        namespace sc = ui_movies::scene;
        namespace ly = ui_movies::layers;
        if (depth >= ly::kDepthLimit || !Inside(n, ui_movies::group::kBytes)) return false;
        const uint32_t entries = Word(s + sc::kEntryCount);
        const uint32_t base_index = Word(s + sc::kFirstNode);
        const uint32_t first_animation = Word(s + sc::kFirstAnimation);
        const uint32_t animation_count = Word(s + sc::kAnimationCount);
        const uint32_t first = Word(uint64_t{n} + ui_movies::group::kFirstChild);
        const uint32_t count = Word(uint64_t{n} + ui_movies::group::kChildCount);
        uint32_t in_bucket[ly::kBuckets] = {};
        std::vector<uint32_t> children;
        for (uint32_t k = first + count - 1; static_cast<int32_t>(k) >= static_cast<int32_t>(first); --k) {
            if (++layer_steps_ > kLayerSteps) return false;
            const uint32_t index = base_index + k;
            if (index >= entries) return false;
            if (index >= first_animation && index - first_animation < animation_count) return false;
            const uint32_t child = s + Word(uint64_t{s} + sc::kTable + 8 * uint64_t{index});
            const int32_t layer = static_cast<int32_t>(Word(uint64_t{child} + ui_movies::node::kLayer));
            if (layer < 0) return false;
            if (++in_bucket[layer >= ly::kTopBucket ? ly::kTopBucket : layer] > ly::kBucketNodes) return false;
            children.push_back(child);
        }
        for (const uint32_t child : children) {
            const uint32_t tag = Word(child);
            if (tag == ui_movies::tag::kScene && !Layers(child, child, depth + 1)) return false;
            if (tag == ui_movies::tag::kGroup && !Layers(s, child, depth + 1)) return false;
        }
        return true;
    }
    static constexpr uint32_t kLayerSteps = 1u << 20;

    const uint8_t* base_;
    uint32_t copy_, length_;
    uint32_t layer_steps_ = 0;
    uint32_t first_animation_ = 0, animations_ = 0;
    std::vector<uint32_t> scenes_;
};

}  // namespace ui_movie_file_checks
