// A glow to record on the recording world (support/camera_recording.h: a
// render owner, one command list with a patterned buffer, a draw queue
// whose Submit is logged), with a host writer of the whole recording
// written from the glow's rules.
//
// The glow's fields are written directly: its size and origin, its camera
// pass (whose matrix is a yaw about the vertical), its star (lines, passes,
// angles, inclination, tint colours) and glare words, its eleven
// parameters, render-texture records whose headers are distinct words, and
// its surfaces. The recording helpers, RenderTargets::RecordSetMain and the
// shader tables are fakes (the helpers take their slot counts one slot at a
// time, mark each slot and log what they are handed); PostEffect::AddQuad,
// the math library and the runtime's math functions are the program's.
//
// The host writer gives every slot word of the sequence (or "left" for a
// word the recording leaves as the buffer held it), every helper call with
// its arguments and the vertex colours of the history quad.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/glow.h"
#include "support/camera_recording.h"
#include "support/title_constants.h"

namespace glow_record_test {

using test_support::physics::ConstantSet;

inline constexpr uint32_t kGlow = 0x46000000u;
inline constexpr uint32_t kTopGlow = 0u - ::post_effects::glow::kSize;  // ends at 2^32
inline constexpr uint32_t kTextureRecords = 0x46100000u;  // 15 records of 64 bytes
inline constexpr uint32_t kQuarterSurface = 0x47400000u;
inline constexpr uint32_t kDeclaration = 0x47600000u;
inline constexpr uint32_t kMainTargetsSlots = 7;  // the fake's
inline constexpr uint32_t kBufferSlots = 1024;    // the list's buffer, patterned whole
// Where Glow::RecordPasses keeps the view direction when the record is
// called on the world's context: r1 - 176 (the record's frame) - 576 (the
// passes' frame) + 416.
inline constexpr uint32_t kDirectionInFrame = test_support::kStackTop - 0x100 - 176 - 576 + 416;

// The texture word (+24) of render-texture record i (the glow's +8352 + 4 i).
constexpr uint32_t TextureWord(uint32_t i) { return 0x4A000000u + 0x100u * i; }
constexpr uint32_t VertexShader(uint32_t pair) { return 0x48000000u + pair; }
constexpr uint32_t PixelShader(uint32_t pair) { return 0x49000000u + pair; }
// What a helper fake writes into word 0 of its slot i.
constexpr uint32_t Marker(uint32_t helper, uint32_t i) { return 0xF0000000u | (helper & 0xFFFFu) << 8 | i; }

struct Line {
    uint32_t passes;
    float angle;
};

// What the glow holds before a recording.
struct GlowSetup {
    uint32_t width = 1280, height = 720;
    uint32_t x = 37, y = 53;
    uint32_t key = 0x00C0FFEEu;
    uint32_t camera_pass = 2;
    bool pass_enabled = true;
    float yaw_degrees = 30.0f;      // the pass's view matrix: a turn about the vertical
    bool look_down = false;         // a view straight down instead: no horizontal part
    uint32_t first_record = 1, no_history = 0, updated = 1;
    uint32_t used = 0, bank = 0;    // the vertex store's +8056 and +8060
    std::vector<Line> lines = {{2, 0.0f}, {2, 1.5707964f}, {2, 3.1415927f}, {2, 4.712389f}};
    uint32_t line_count_word = 4;   // +8112 (normally lines.size())
    float star_angle = 0.3125f, inclination = 0.1796875f, tint = 0.4580078125f;
    float parameters[11] = {1.0625f, 0.53125f, 0.21875f, 0.71875f, 0.609375f, 0.4453125f,
                            0.46875f, 0.15625f, 1.0f, 0.8125f, 0.0390625f};
};

// One call of a helper fake (or of RecordSetMain) as it was handed.
struct HelperCall {
    uint32_t helper;
    uint32_t r5, r6, r7, r8;
    uint64_t f1_bits, f2_bits;
    uint32_t data[4];  // the four words at r5 (pixel constants only)
    bool operator==(const HelperCall&) const = default;
};
std::string Describe(const HelperCall& call);

inline constexpr uint64_t kLeft = ~0ull;
struct Slot {
    uint64_t w[4];
};

// What the host writer expects of one recording.
struct Expected {
    std::vector<Slot> slots;
    std::vector<HelperCall> helpers;
    std::vector<uint32_t> helper_slots;  // the first slot of each helper call
    uint32_t quads = 0;                  // quads added to the vertex store
    uint32_t history_quad = 0;           // its first vertex
    uint32_t history_rgb = 0, history_alpha = 0;  // the words of its three vertices' colour
    uint32_t star_passes = 0;
    uint32_t dropped_samples = 0;        // samples whose offset reached the limit
};

class GlowWorld {
public:
    // With `fake_helpers` false the recording helpers run as the program
    // has them (natively behind native_post_effects) and log nothing.
    explicit GlowWorld(ConstantSet constants, bool fake_helpers = true);

    test_support::camera::RecordingWorld& world() { return world_; }
    const test_support::GuestImage& image() const { return world_.image(); }
    ConstantSet constants() const { return constants_; }

    // The glow at `glow` as the setup says (its vertex store left alone).
    void Write(const GlowSetup& setup, uint32_t glow = kGlow);
    // The real Glow::Record on the glow; the context it left.
    PPCContext Record(uint32_t glow = kGlow);
    // The host writer's sequence for the glow as the image holds it now
    // (call before recording), the head at `head`. With `kept_direction`
    // the view direction's x and z are those words (a hidden transform
    // leaves the frame's vector as it was) instead of the transform's.
    Expected Model(uint32_t glow, uint32_t head,
                   std::optional<std::pair<uint32_t, uint32_t>> kept_direction = std::nullopt) const;

    // Every slot of the sequence from `head` against the writer, words left
    // alone holding the buffer's pattern, the slot after it untouched; then
    // the helper calls since `calls_from`. One line per difference.
    std::vector<std::string> Check(const Expected& want, uint32_t head, size_t calls_from) const;

    std::vector<HelperCall> HelperCallsSince(size_t from) const;
    size_t HelperCallsSoFar() const { return helper_calls_.size(); }
    uint32_t Used() const;
    void ResetList() const;  // the next recording from the buffer's first slot, all room

private:
    test_support::camera::RecordingWorld world_;
    ConstantSet constants_;
    std::vector<HelperCall> helper_calls_;
};

}  // namespace glow_record_test
