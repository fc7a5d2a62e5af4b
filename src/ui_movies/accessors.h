// The UI movie library's one-line accessors over a fixed-up file, native:
// a scene's node and animation references, an animation's target, track and
// clip references, and the records inside a target, a track, a picture and
// a primitive. No bound is tested; the sums wrap at 2^32 as the guest's do.
#pragma once

#include <cstdint>

#include "records/ui_movies.h"
#include "ui_movies/guest_words.h"

namespace ui_movies {

// (c + 2i + 8) * 16: the offset of vertex record i in a primitive with c
// texture records.
constexpr uint32_t PrimitiveVertexOffset(uint32_t c, uint32_t i) { return (c + (i << 1) + 8) << 4; }
// primitive + 128 + 16i.
uint32_t PrimitiveTexture(const uint8_t* base, uint32_t primitive, uint32_t i);
// primitive + 128 + 16 (+112) + 32i.
uint32_t PrimitiveVertex(const uint8_t* base, uint32_t primitive, uint32_t i);
// picture + 144 + 16i.
uint32_t PictureFrame(const uint8_t* base, uint32_t picture, uint32_t i);
// The scene's reference [+108 + k]: node list entry k. Inline: the node
// look-ups and the pose restore take it for every node.
inline uint32_t Child(const uint8_t* base, uint32_t s, uint32_t k) {
    return TableReference(base, s, scene::kFirstNode, scene::kTable, k);
}
// The scene's reference [+116 + k]: its animation k.
uint32_t SceneAnimation(const uint8_t* base, uint32_t scene, uint32_t k);
// target + 16 + 16m.
uint32_t TargetTrackRef(const uint8_t* base, uint32_t target, uint32_t m);
// track + 16 + 32v.
uint32_t TrackKey(const uint8_t* base, uint32_t track, uint32_t v);
// The animation's references [+32 + i], [+40 + i] and [+48 + i].
uint32_t AnimationTarget(const uint8_t* base, uint32_t animation, uint32_t i);
uint32_t AnimationTrack(const uint8_t* base, uint32_t animation, uint32_t i);
uint32_t AnimationClip(const uint8_t* base, uint32_t animation, uint32_t i);

}  // namespace ui_movies
