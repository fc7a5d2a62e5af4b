// Host models of the car overlays' marker, model-sprite and spark steps and
// their helpers, written from the steps' rules with host floats (each single
// operation rounded once; the vector unit's steps with denormals flushed):
// one function per step over plain inputs, answering what the step tells its
// children and leaves in the object. Nothing here reads guest memory, so the
// whole-tick model can feed each step from its own state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "support/title_constants.h"

namespace marker_steps_model {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    float& operator[](int k) { return k == 0 ? x : k == 1 ? y : k == 2 ? z : w; }
    float operator[](int k) const { return k == 0 ? x : k == 1 ? y : k == 2 ? z : w; }
};
// Four rows of four floats, row r at [4r .. 4r + 3].
using Mat4 = std::array<float, 16>;

// The title words the steps read, from one of the shared sets.
struct Constants {
    float one, zero;
    float marker_lift, edge_lift, centre_lift, grid_offset, half;
    float strength_floor, scrape_scale, hit_floor, hit_scale, hit_base, hit_cap;
    static Constants Of(test_support::physics::ConstantSet set);
};

// A racer's three save flags (+0, +2 and +4 of its record): ids outside 0
// to 399 have none.
struct SaveFlags {
    bool f8 = false, fa = false, fc = false;
};
using SaveFlagsOf = std::function<SaveFlags(int32_t id)>;

// --- The helpers -----------------------------------------------------------
bool Equal(const Vec4& a, const Vec4& b);
// (p - eye).(p - translation) on x, y, z, flushed: false below zero.
bool IsBehindCamera(const Vec4& p, const Vec4& eye, const Vec4& translation, float zero);
// The marker kind of a racer id, `fallback` for an id in no group.
uint32_t MarkerKind(int32_t id, uint32_t fallback, const SaveFlagsOf& flags);
// FlagsKind(id, p0, p1, p2, p3).
uint32_t FlagsKind(int32_t id, int32_t p0, int32_t p1, int32_t p2, int32_t p3, const SaveFlagsOf& flags);
uint32_t ModelSpriteKind(int32_t id);
// The vector transform v x M, flushed.
Vec4 Transform(const Mat4& m, const Vec4& v);

// --- The marker step -----------------------------------------------------------
struct MarkerInput {
    uint32_t camera_mode = 0;
    Vec4 body;                    // the own view's body position
    Vec4 eye, direction;          // camera pass 0
    Vec4 point0, point2, point6;  // the own view's model points
    Vec4 view0_body;              // view 0's body position
    uint32_t racer_flags = 0;
    int32_t racer_id = -1;        // +836
    bool in_stage = false;        // RacerInCurrentStage(racer id)
    bool split = false;           // the viewports table's third word not 0
    uint32_t race_mode = 0;
    uint32_t word820 = 0, word824 = 0, word828 = 0;
    SaveFlagsOf save;
};
struct MarkerOutput {
    uint32_t shown = 0;  // +816
    uint32_t kind = 0;   // handed to Marker::Set
    Vec4 position;
    float distance = 0;
    Vec4 camera_position;  // handed to Marker::SetCameraPosition
};
MarkerOutput Markers(const MarkerInput& in, const Constants& k);

// --- The model-sprite step -------------------------------------------------------
struct SpritesInput {
    Vec4 p0, p2, p3, p6, p7;  // model points
    Mat4 body{};              // the body matrix copy
    int32_t racer_id = -1;
    uint32_t racer_flags = 0;
    uint32_t word820 = 0, word828 = 0;
    int32_t own_view = 0;
    bool in_stage = false;
    std::function<uint32_t(uint32_t kind, uint32_t index)> entry;
    uint32_t car_kind = 0;
    std::array<bool, 9> present{true, true, true, true, true, true, true, true, true};
};
struct SpriteCall {
    uint32_t index = 0;
    bool placed = false;  // ModelSprite::Place, else PlaceHidden
    Vec4 position;
    Vec4 axis;            // Place's
    uint32_t kind = 0;
};
struct SpritesOutput {
    std::array<Vec4, 9> grid;
    Vec4 axis;
    std::vector<SpriteCall> calls;
};
SpritesOutput Sprites(const SpritesInput& in, const Constants& k);

// --- The spark step ----------------------------------------------------------------
struct Contact {
    Vec4 position;
    float strength = 0;
    bool object = false;  // Contact::Object not 0
};
struct SparksInput {
    Vec4 body;
    std::array<Vec4, 8> points;  // model points 0 to 7
    Mat4 body_matrix{};
    std::optional<Contact> first, second;
    float speed = 0;
    uint32_t camera_mode = 0;
    std::array<bool, 8> present{true, true, true, true, true, true, true, true};
};
struct SparkCall {
    enum class Kind { kEmit, kStreak, kSetPosition } kind;
    uint32_t child = 0;
    Vec4 position;          // the emission's or the streak's point; the position set
    float strength = 0;     // an emission's
    uint32_t hit = 0, inside = 0;  // the streak's
    bool operator==(const SparkCall&) const;
};
struct SparksOutput {
    std::vector<SparkCall> calls;
    uint32_t state = 0;  // +812
};
SparksOutput Sparks(const SparksInput& in, const Constants& k);

}  // namespace marker_steps_model
