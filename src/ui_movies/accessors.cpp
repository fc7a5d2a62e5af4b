/*
 * Turns a record's guest address and an index into another guest address, in two ways: a
 * fixed-stride sum for records stored inside their owner, or a look-up through the owner's table.
 * The look-ups give usable addresses only once the fix-ups in file_natives.cpp have rewritten that
 * table.
 */
#include "ui_movies/accessors.h"

#include "records/ui_movies.h"
#include "ui_movies/guest_words.h"

namespace ui_movies {

uint32_t PrimitiveTexture(const uint8_t*, uint32_t p, uint32_t i) { return p + primitive::kTextures + (i << 4); }

uint32_t PrimitiveVertex(const uint8_t* base, uint32_t p, uint32_t i) {
    // Vertices start right after the texture records, so the count word must be valid: with 2
    // textures, vertex 3 is at p + 32 + 128 + 96 = p + 256.
    return p + (Word(base, p + primitive::kTextureCount) << 4) + primitive::kTextures + (i << 5);
}

uint32_t PictureFrame(const uint8_t*, uint32_t p, uint32_t i) { return p + picture::kFrames + (i << 4); }

uint32_t SceneAnimation(const uint8_t* base, uint32_t s, uint32_t k) {
    return TableReference(base, s, scene::kFirstAnimation, scene::kTable, k);
}

uint32_t TargetTrackRef(const uint8_t*, uint32_t t, uint32_t m) { return t + target::kTrackRefs + (m << 4); }

uint32_t TrackKey(const uint8_t*, uint32_t t, uint32_t v) { return t + track::kKeys + (v << 5); }

uint32_t AnimationTarget(const uint8_t* base, uint32_t a, uint32_t i) {
    return TableReference(base, a, animation::kFirstTarget, animation::kTable, i);
}

uint32_t AnimationTrack(const uint8_t* base, uint32_t a, uint32_t i) {
    return TableReference(base, a, animation::kFirstTrack, animation::kTable, i);
}

uint32_t AnimationClip(const uint8_t* base, uint32_t a, uint32_t i) {
    return TableReference(base, a, animation::kFirstClip, animation::kTable, i);
}

}  // namespace ui_movies
