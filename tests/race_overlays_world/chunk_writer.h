// A host writer of the world-space recorders' chunks, written from the
// recorders' rules (not from their translation): the commands, items and
// vertices of one four-corner sprite or of a list of quads, laid slot by
// slot from a list's write base into a model image, with the list's fields
// as a granted recording leaves them. The constant product is the title's
// Matrix::Multiply run in the model image, so that the model checks the
// chain and not the math library.
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace race_overlays_world_test {

// What a recording submits: the queue, the head, the layer and the depth's
// double bits in f1.
struct Submission {
    uint32_t queue, head, layer;
    uint64_t depth_bits;
    uint32_t lr;
};

// Writes the chunk of `sprite` (a four-corner sprite record) for `pass`
// into `model` at the write base of the command list `list`, and the list's
// fields after it; answers the submission the recording makes.
Submission WriteSingleChunk(const test_support::GuestImage& model, uint32_t list, uint32_t sprite, uint32_t pass,
                            uint32_t layer);
// The same for a WorldSpriteList record.
Submission WriteListChunk(const test_support::GuestImage& model, uint32_t list, uint32_t record, uint32_t pass,
                          uint32_t layer);

// The texture coordinates (u0, u1, v0, v1) of a list quad with `cell` and
// `mirror`, as words of the model image's ZERO, ONE and h.
struct Coordinates {
    uint32_t u0, u1, v0, v1;
};
Coordinates CellCoordinates(const test_support::GuestImage& model, uint32_t cell, uint32_t mirror);

}  // namespace race_overlays_world_test
