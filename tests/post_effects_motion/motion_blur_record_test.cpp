// MotionBlur::Record on the recording world (a render owner, one list with a
// patterned buffer, a draw queue whose Submit is logged), with the real
// recording helpers in both of their forms: the four sequences against a
// host writer of the record's steps and the helpers' words (every byte of
// the image compared), their submissions and keys, slot A on sequence 1's
// head with the used count one higher, the view-projection's upload and
// move over scripted frames against a host model, c41.x, the copy that frame
// pacing knows by its return address, and every shortfall of room.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "frame_pacing/pass_facts.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "post_effects/dropped_sequences.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"
#include "support/camera_recording.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/matrix_hook_calls.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace mb = ::post_effects::motion_blur;
namespace mr = ::post_effects::motion_blur_record;
namespace cam = test_support::camera;
namespace cl = ::command_list;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
using test_support::physics::TitleWordValue;

constexpr uint32_t kEffect = 0x46000000u;
constexpr uint32_t kTopEffect = 0u - mb::kSize;  // the record's last byte the window's last
constexpr uint32_t kVelocityRecord = 0x47000000u, kFrameRecord = 0x47000100u;  // RenderTexture records
constexpr uint32_t kVelocityTexture = 0x47100000u, kFrameTexture = 0x47200000u;
constexpr uint32_t kVelocitySurface = 0x47300000u, kDepthSurface = 0x47300100u;
constexpr uint32_t kDeclaration = 0x47600000u;
constexpr uint32_t kKeyA = 0x1234u, kKeyB = 0x5678u;
constexpr uint32_t kWidth = 1280, kHeight = 720, kX = 16, kY = 8;
constexpr uint32_t kPass = 2;
constexpr uint32_t kFirstRecordWord = 0x77u;
constexpr uint32_t kSlots = 130;  // the four sequences' slots; A is sequence 1's head

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }
uint32_t VertexShader(uint32_t pair) { return 0x48000000u + pair; }
uint32_t PixelShader(uint32_t pair) { return 0x49000000u + pair; }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

using Matrix = std::array<uint32_t, 16>;
Matrix Pattern(uint32_t seed) {
    Matrix m{};
    for (uint32_t i = 0; i < 16; ++i) m[i] = Bits(static_cast<float>(seed) + 0.125f * static_cast<float>(i));
    return m;
}
Matrix Identity() {
    Matrix m{};
    for (uint32_t i = 0; i < 16; i += 5) m[i] = 0x3F800000u;
    return m;
}
void WriteMatrix(const GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t i = 0; i < 16; ++i) image.Write<uint32_t>(at + 4 * i, m[i]);
}
Matrix ReadMatrix(const GuestImage& image, uint32_t at) {
    Matrix m{};
    for (uint32_t i = 0; i < 16; ++i) m[i] = image.Read<uint32_t>(at + 4 * i);
    return m;
}

// The host writer: the words the record and its helpers leave, written from
// the rules of the effects' recording, slot by slot from `at`.
class HostWriter {
public:
    HostWriter(const GuestImage& image, ConstantSet set, uint32_t effect, uint32_t at)
        : image_(image), set_(set), effect_(effect), at_(at) {}
    uint32_t At() const { return at_; }

    void Slot(std::initializer_list<uint32_t> words) {
        uint32_t i = 0;
        for (uint32_t w : words) image_.Write<uint32_t>(at_ + 4 * i++, w);
        at_ += 16;
    }
    void Skip(uint32_t slots = 1) { at_ += 16 * slots; }
    uint32_t Head() {
        image_.Write<uint16_t>(at_ + 2, 5);
        image_.Write<uint32_t>(at_ + 4, 0);
        const uint32_t head = at_;
        at_ += 16;
        return head;
    }
    void End() { Slot({36, 0, 0}); }

    void BeginStates() {
        Slot({34, 1, 0});
        Skip();
        Slot({2, 10, 0});
        for (uint32_t s = 0; s < 5; ++s) {
            Slot({s, 0, 2});
            Slot({s, 4, 2});
        }
        Slot({1, 8, 0});
        for (const auto& p : pe::recording::kBeginStates) Slot({p.setter, p.value});
        Slot({3, 1, 0});
        Slot({0, 0x00010001u});
    }
    void EndStates() {
        Slot({35, 1, 0});
        Skip();
        Slot({1, 8, 0});
        for (const auto& p : pe::recording::kEndStates) Slot({p.setter, p.value});
        Slot({3, 1, 0});
        Slot({0, 0x00010001u});
    }
    void Targets(uint32_t surface, uint32_t depth) {
        Slot({23, 4, 0});
        for (uint32_t t = 0; t < 4; ++t) Slot({t, surface});
        Slot({24, 1, 0});
        Slot({depth});
    }
    void PixelConstants(uint32_t first, const std::array<uint32_t, 4>& data) {
        Slot({7, 1, 0x01010000u | first << 8 | 1u});
        Slot({data[0], data[1], data[2], data[3]});
    }
    void TexelSize(uint32_t width, uint32_t height) {
        const float one = TitleK(pe::recording::kOne, set_);
        const uint32_t zero = TitleWordValue(pe::recording::kZero, set_);
        PixelConstants(32, {Bits(one / static_cast<float>(width)), Bits(one / static_cast<float>(height)), zero, zero});
    }
    void Resolve(uint32_t texture, uint32_t exponent, bool area) {
        Slot({25, 1, 0});
        const uint32_t b = at_;
        image_.Write<uint32_t>(b + 0, area ? 3 : 2);
        image_.Write<uint32_t>(b + 4, exponent << 26);
        if (area) {
            image_.Write<uint32_t>(b + 8, kX);
            image_.Write<uint32_t>(b + 12, kY);
            image_.Write<uint32_t>(b + 16, kX + kWidth);
            image_.Write<uint32_t>(b + 20, kY + kHeight);
        }
        image_.Write<uint32_t>(b + 24, texture);
        image_.Write<uint32_t>(b + 36, 0);
        image_.Write<uint32_t>(b + 40, 0);
        image_.Write<uint32_t>(b + 44, 0x000000FFu);
        image_.Write<uint32_t>(b + 48, TitleWordValue(pe::recording::kZero, set_));
        image_.Write<uint32_t>(b + 52, 0);
        image_.Write<uint32_t>(b + 56, 0x18280186u);
        image_.Write<uint32_t>(b + 60, exponent);
        image_.Write<uint32_t>(b + 64, 0x1A220197u);
        at_ += 80;
    }
    // The quad of the effect's area from its origin in the current bank;
    // its first vertex's address.
    uint32_t Quad() {
        const uint32_t n = image_.Read<uint32_t>(effect_ + fx::kVerticesUsed);
        const uint32_t bank = image_.Read<uint32_t>(effect_ + fx::kBank);
        const uint32_t first = effect_ + fx::kVertices + (bank * 100 + n) * 40;
        const float one = TitleK(pe::recording::kOne, set_);
        const uint32_t zero = TitleWordValue(pe::recording::kZero, set_);
        const float x0 = kX, y0 = kY, x1 = x0 + static_cast<float>(kWidth), y1 = y0 + static_cast<float>(kHeight);
        const float corners[3][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1}};
        for (uint32_t v = 0; v < 3; ++v) {
            const uint32_t a = first + 40 * v;
            const uint32_t words[10] = {Bits(corners[v][0]), Bits(corners[v][1]), Bits(one), Bits(one), Bits(one),
                                        Bits(one), Bits(one), Bits(one),
                                        corners[v][2] != 0 ? Bits(one) : zero, corners[v][3] != 0 ? Bits(one) : zero};
            for (uint32_t w = 0; w < 10; ++w) image_.Write<uint32_t>(a + 4 * w, words[w]);
        }
        image_.Write<uint32_t>(effect_ + fx::kVerticesUsed, n + 3);
        return first;
    }

private:
    const GuestImage& image_;
    ConstantSet set_;
    uint32_t effect_;
    uint32_t at_;
};

// c41.x from the rules: q = ONE / width, b = scale x (scale x (q x q)),
// each step rounded to single precision.
float BlurFactor(float one, uint32_t width, float scale) {
    const float q = one / static_cast<float>(width);
    const float qq = q * q;
    const float sq = scale * qq;
    return scale * sq;
}

struct Heads {
    uint32_t a, h2, h3, h4;
};

class MotionBlurRecord : public testing::TestWithParam<ConstantSet> {
protected:
    MotionBlurRecord() : world_(GetParam()) {
        world_.fakes().BindBody(pe::recording::kShaderFirst,
                                [](PPCContext& ctx, uint8_t*) { ctx.r3 = VertexShader(U(ctx.r3)); });
        world_.fakes().BindBody(pe::recording::kShaderSecond,
                                [](PPCContext& ctx, uint8_t*) { ctx.r3 = PixelShader(U(ctx.r3)); });
        const GuestImage& image = world_.image();
        image.Write<uint32_t>(pe::table::kDeclaration, kDeclaration);
        image.Write<uint32_t>(kVelocityRecord + pe::render_texture::kHeader, kVelocityTexture);
        image.Write<uint32_t>(kFrameRecord + pe::render_texture::kHeader, kFrameTexture);
        PlaceEffect(kEffect);
        WriteMatrix(image, camera_pass::Pass(kPass) + camera_pass::kViewProjection, Pattern(300));
        world_.SetPassWord(kPass, camera_pass::kEnabled, 1);
        cl::ResetRecorderReportsForTest();
        pe::ResetDroppedSequenceReportsForTest();
    }

    // A motion blur as its constructor leaves it, with the test's textures,
    // surfaces and area; the vertex store and matrices a pattern of their own.
    void PlaceEffect(uint32_t effect) {
        const GuestImage& image = world_.image();
        effect_ = effect;
        for (uint32_t i = fx::kVertices; i < fx::kVerticesUsed; i += 4) image.Write<uint32_t>(effect + i, 0xD0000000u + i);
        const uint32_t words[][2] = {
            {fx::kTable, mb::kTable},       {fx::kKind, 3},        {fx::kKeyA, kKeyA},
            {fx::kKeyB, kKeyB},             {fx::kWidth, kWidth},  {fx::kHeight, kHeight},
            {fx::kX, kX},                   {fx::kY, kY},          {fx::kFlags, 0},
            {fx::kCameraPass, kPass},       {fx::kFirstRecord, kFirstRecordWord},
            {fx::kNoHistory, 0},            {fx::kUpdated, 0},     {fx::kOff, 0},
            {fx::kVerticesUsed, 0},         {fx::kBank, 1},
            {mb::kVelocityTexture, kVelocityRecord}, {mb::kFrameCopy, kFrameRecord},
            {mb::kVelocitySurface, kVelocitySurface}, {mb::kVelocityDepthSurface, kDepthSurface},
        };
        for (const auto& w : words) image.Write<uint32_t>(effect + w[0], w[1]);
        WriteMatrix(image, effect + mb::kViewProjection, Pattern(100));
        WriteMatrix(image, effect + mb::kPreviousViewProjection, Pattern(200));
        for (uint32_t i = 0; i < 3; ++i) image.Write<float>(effect + mb::kBlurParams + 4 * i, 0.75f + 0.5f * i);
        image.Write<float>(effect + mb::kBlurScale, 1.75f);
    }

    PPCContext Record() { return world_.Run(&__imp__sub_821363F0, world_.Context(effect_)); }
    uint32_t Used() const { return world_.image().Read<uint32_t>(world_.list() + cl::kUsed); }
    // The list back at its first buffer slot, empty; the loop's bookkeeping
    // of the effect after a recording (+8056 and +48 cleared, the bank
    // flipped).
    void FreshList() const {
        world_.SetUsed(0);
        world_.SetWriteBase(cam::kRecordingStorage);
    }
    void AfterRecord() const {
        const GuestImage& image = world_.image();
        image.Write<uint32_t>(effect_ + fx::kVerticesUsed, 0);
        image.Write<uint32_t>(effect_ + fx::kUpdated, 0);
        image.Write<uint32_t>(effect_ + fx::kBank, image.Read<uint32_t>(effect_ + fx::kBank) ^ 1u);
    }

    // The whole recording by the host writer into `expected` (a clone of
    // the image before the run): the four sequences from the write base,
    // the quad, the matrices' move and +40. The heads it wrote.
    Heads Expected(const GuestImage& expected, const Matrix& upload, bool move) const {
        const ConstantSet set = GetParam();
        HostWriter w(expected, set, effect_, world_.SlotAt(0));
        const uint32_t zero = TitleWordValue(pe::recording::kZero, set);
        Heads h{};
        h.a = w.Head();
        w.Slot({7, 4, 0x00016404u});
        for (uint32_t r = 0; r < 4; ++r) w.Slot({upload[4 * r], upload[4 * r + 1], upload[4 * r + 2], upload[4 * r + 3]});
        w.End();
        if (move) {
            WriteMatrix(expected, effect_ + mb::kPreviousViewProjection, ReadMatrix(expected, effect_ + mb::kViewProjection));
            WriteMatrix(expected, effect_ + mb::kViewProjection,
                        ReadMatrix(expected, camera_pass::Pass(kPass) + camera_pass::kViewProjection));
        }

        h.h2 = w.Head();
        w.Targets(kVelocitySurface, kDepthSurface);
        w.Slot({1, 3, 0});
        w.Slot({40, 1});
        w.Slot({48, 1});
        w.Slot({44, 6});
        w.Slot({26, 1, 0});
        const uint32_t clear = w.At();
        expected.Write<uint32_t>(clear + 0, 0);
        expected.Write<uint32_t>(clear + 4, 0);
        expected.Write<uint32_t>(clear + 8, 49);
        expected.Write<uint32_t>(clear + 268, 0x80808000u);
        expected.Write<uint32_t>(clear + 272, zero);
        expected.Write<uint32_t>(clear + 276, 0);
        w.Skip(18);  // 280 bytes in whole slots
        w.Slot({8, 1, 0});
        w.Slot({VertexShader(32)});
        w.Slot({9, 1, 0});
        w.Slot({PixelShader(32)});
        w.End();

        h.h3 = w.Head();
        w.Resolve(kVelocityTexture, 0, false);
        w.End();

        h.h4 = w.Head();
        w.Resolve(kFrameTexture, 0xFFFFFFFDu, true);
        w.Slot({10, 1, 0});
        w.Slot({kDeclaration});
        w.BeginStates();
        w.Slot({1, 5, 0});
        for (const uint32_t s : {60u, 308u, 312u, 316u, 320u}) w.Slot({s, 1});
        w.Slot({4, 2, 0});
        w.Slot({0, kFrameTexture});
        w.Slot({1, kVelocityTexture});
        w.Slot({2, 8, 0});
        const uint32_t samplers[8][3] = {{0, 0, 2},  {0, 4, 2},  {0, 20, 1}, {0, 16, 1},
                                         {0, 24, 2}, {1, 20, 1}, {1, 16, 1}, {1, 24, 2}};
        for (const auto& s : samplers) w.Slot({s[0], s[1], s[2]});
        const GuestImage& image = world_.image();
        w.PixelConstants(40, {image.Read<uint32_t>(effect_ + 8208), image.Read<uint32_t>(effect_ + 8212),
                              image.Read<uint32_t>(effect_ + 8216), TitleWordValue(mb::kScaleWord, set)});
        const float b = BlurFactor(TitleK(pe::recording::kOne, set), kWidth, image.Read<float>(effect_ + 8220));
        w.PixelConstants(41, {Bits(b), zero, zero, zero});
        w.TexelSize(kWidth, kHeight);
        w.Slot({3, 1, 0});
        w.Slot({0, 0x00010706u});
        w.Slot({8, 1, 0});
        w.Slot({VertexShader(33)});
        w.Slot({9, 1, 0});
        w.Slot({PixelShader(33)});
        w.Slot({19, 1, 0});
        const uint32_t draw = w.At();
        w.Skip();
        const uint32_t quad = w.Quad();
        expected.Write<uint32_t>(draw + 0, 8);
        expected.Write<uint32_t>(draw + 4, (3u << 16) | 40u);
        expected.Write<uint32_t>(draw + 8, quad);
        w.EndStates();
        w.End();
        EXPECT_EQ(w.At(), world_.SlotAt(kSlots)) << "the host writer's slot count";
        expected.Write<uint32_t>(effect_ + fx::kFirstRecord, 0);
        return h;
    }

    // Every byte of `actual` outside the stack and the list's own record
    // equal to `expected`.
    void ExpectImage(const GuestImage& expected, const GuestImage& actual) const {
        const uint32_t list = world_.list();
        const auto kept = [list](uint32_t a) {
            const bool stack = a - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
            return !stack && a - list >= cl::kRecordSize;
        };
        const std::vector<uint32_t> changed = test_support::ChangedAddresses(expected, actual, 16, kept);
        std::string where;
        for (uint32_t a : changed) where += fmt::format(" {:08X}", a);
        EXPECT_TRUE(changed.empty()) << "bytes unlike the host writer's:" << where;
    }

    cam::RecordingWorld world_;
    uint32_t effect_ = kEffect;
};

// One updated frame at the top of the window and below it, with the helpers
// native and translated: every byte as the host writer has it, the four
// submissions with their keys, A on sequence 1's head, the used count one
// higher than the slots written, the chunk closed.
TEST_P(MotionBlurRecord, TheFourSequencesAsTheHostWriterHasThemWithTheirKeys) {
    for (const uint32_t effect : {kEffect, kTopEffect}) {
        for (const bool native : {false, true}) {
            SCOPED_TRACE(fmt::format("effect {:08X}, helpers {}", effect, native ? "native" : "translated"));
            test_support::ScopedSwitch helpers(FLAGS_native_post_effects_storage_(), native);
            PlaceEffect(effect);
            FreshList();
            world_.image().Write<uint32_t>(effect + fx::kUpdated, 1);
            const uint32_t used = Used();
            const GuestImage expected = world_.image().Clone();
            const Heads h = Expected(expected, Pattern(100), true);
            const size_t from = world_.CallsSoFar();
            Record();
            ExpectImage(expected, world_.image());
            EXPECT_EQ(h.a, world_.SlotAt(0) - kSlots * 16) << "A is sequence 1's head";
            EXPECT_EQ(Used(), used + kSlots + 1) << "A and the slots written";
            EXPECT_EQ(world_.image().Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
            EXPECT_EQ(world_.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
            const auto submits = world_.SubmitsSince(from);
            ASSERT_EQ(submits.size(), 4u);
            const uint64_t depth =
                std::bit_cast<uint64_t>(static_cast<double>(TitleK(pe::recording::kSubmitDepthWord, GetParam())));
            const uint32_t want[4][2] = {{h.a, kKeyB - 2}, {h.h2, kKeyB - 2}, {h.h3, kKeyB}, {h.h4, kKeyA}};
            for (uint32_t i = 0; i < 4; ++i) {
                EXPECT_EQ(submits[i].queue, cam::kLayerQueue);
                EXPECT_EQ(submits[i].unit, want[i][0]) << "submission " << i;
                EXPECT_EQ(submits[i].layer, want[i][1]) << "submission " << i;
                EXPECT_EQ(submits[i].f1_bits, depth);
                EXPECT_GT(submits[i].lr, mr::kCopySite);
                EXPECT_LT(submits[i].lr, 0x82136DC8u) << "inside the function";
            }
        }
    }
}

// The upload and the move over a run of frames against a host model: the
// upload is the current matrix on an updated frame with the history on,
// else the previous one; the matrices move only then, and only while the
// effect's camera pass is enabled.
TEST_P(MotionBlurRecord, TheUploadAndTheMoveFollowTheUpdatedAndNoHistoryWordsAndThePass) {
    struct Frame {
        const char* what;
        uint32_t updated, no_history, enabled;
        uint32_t pass_seed;  // the pass's view-projection this frame
    };
    const Frame frames[] = {
        {"before the first update", 0, 0, 1, 300},
        {"the updated frame", 1, 0, 1, 300},
        {"another frame of the tick", 0, 0, 1, 301},
        {"a second frame of the tick", 0, 0, 1, 301},
        {"the next update", 1, 0, 1, 302},
        {"no history on an updated frame", 1, 1, 1, 303},
        {"no history after it", 0, 1, 1, 303},
        {"the pass disabled on an updated frame", 1, 0, 0, 304},
        {"an updated word of 0x80000000", 0x80000000u, 0, 1, 305},
        {"a no-history word of 2", 1, 2, 1, 306},
    };
    const GuestImage& image = world_.image();
    WriteMatrix(image, effect_ + mb::kViewProjection, Identity());
    WriteMatrix(image, effect_ + mb::kPreviousViewProjection, Identity());
    Matrix current = Identity(), previous = Identity();
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        FreshList();
        image.Write<uint32_t>(effect_ + fx::kUpdated, f.updated);
        image.Write<uint32_t>(effect_ + fx::kNoHistory, f.no_history);
        world_.SetPassWord(kPass, camera_pass::kEnabled, f.enabled);
        WriteMatrix(image, camera_pass::Pass(kPass) + camera_pass::kViewProjection, Pattern(f.pass_seed));
        const bool moving = f.updated != 0 && f.no_history == 0;
        const Matrix upload = moving ? current : previous;
        if (moving && f.enabled != 0) {
            previous = current;
            current = Pattern(f.pass_seed);
        }
        const uint32_t first = world_.SlotAt(2);
        Record();
        Matrix uploaded{};
        for (uint32_t i = 0; i < 16; ++i) uploaded[i] = image.Read<uint32_t>(first + 4 * i);
        EXPECT_EQ(uploaded, upload) << "c100 to c103";
        EXPECT_EQ(ReadMatrix(image, effect_ + mb::kViewProjection), current);
        EXPECT_EQ(ReadMatrix(image, effect_ + mb::kPreviousViewProjection), previous);
        AfterRecord();
    }
}

// c41 = (b, z0, z0, z0), b = blurScale x (blurScale x (q x q)), q = ONE /
// width from the unsigned word, each step rounded.
TEST_P(MotionBlurRecord, BlurFactorFromTheScaleAndTheUnsignedWidth) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float scale;
        uint32_t width;
    } cases[] = {
        {1.75f, 1280}, {3.5f, 1280}, {1.75f, 640}, {0.3f, 1279}, {-2.0f, 720},
        // Each set has cases here whose factor another grouping of the
        // products, or q x q taken as ONE / width squared, rounds otherwise.
        {0.3f, 1280}, {0.3f, 720}, {1.3f, 1279},
        {1.75f, 0},     // q infinite
        {0.0f, 0},      // 0 x infinity: NaN
        {1.75f, 0x80000000u}, {1.75f, 0xFFFFFFFFu},  // unsigned, not negative
        {inf, 1280}, {std::numeric_limits<float>::quiet_NaN(), 1280},
    };
    const GuestImage& image = world_.image();
    const float one = TitleK(pe::recording::kOne, GetParam());
    const uint32_t zero = TitleWordValue(pe::recording::kZero, GetParam());
    // The c41 data slot: after sequence 1 (7), 2 (36), 3 (8) and sequence
    // 4's head, resolve, declaration, begin block, states, textures,
    // samplers and c40 (52 slots), the command slot.
    constexpr uint32_t kC41Data = 7 + 36 + 8 + 53 + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("scale {} width {}", c.scale, c.width));
        FreshList();
        image.Write<float>(effect_ + mb::kBlurScale, c.scale);
        image.Write<uint32_t>(effect_ + fx::kWidth, c.width);
        const uint32_t data = world_.SlotAt(kC41Data);
        Record();
        EXPECT_EQ(image.Read<uint32_t>(data - 16 + 8), 0x01012901u) << "the command of c41";
        const float want = BlurFactor(one, c.width, c.scale);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(image.Read<float>(data)));
        } else {
            EXPECT_EQ(image.Read<uint32_t>(data), Bits(want));
        }
        for (uint32_t k = 1; k < 4; ++k) EXPECT_EQ(image.Read<uint32_t>(data + 4 * k), zero);
        AfterRecord();
    }
    // Twice the scale, four times the factor; twice the width, a quarter.
    EXPECT_EQ(BlurFactor(1.0f, 1280, 3.5f), 4.0f * BlurFactor(1.0f, 1280, 1.75f));
    EXPECT_EQ(BlurFactor(1.0f, 1280, 1.75f), 0.25f * BlurFactor(1.0f, 640, 1.75f));
}

// The copy into the constant slots returns to 0x8213653C with the effect in
// r29 (frame pacing keys its note by it) and reads viewProjection on an
// updated frame with the history on, previousViewProjection otherwise; the
// two copies of the move return elsewhere.
TEST_P(MotionBlurRecord, TheConstantCopyReturnsToItsSiteWithTheSourceFramePacingExpects) {
    struct Copy {
        uint32_t lr, dst, src, r29;
    };
    std::vector<Copy> copies;
    world_.fakes().BindBody(mr::kCopy, [&copies](PPCContext& ctx, uint8_t* base) {
        copies.push_back({U(ctx.lr), U(ctx.r3), U(ctx.r4), U(ctx.r29)});
        __imp__sub_820A0AC0(ctx, base);
    });
    const struct {
        uint32_t updated, no_history;
        uint32_t source;
        bool moves;
    } cases[] = {{1, 0, mb::kViewProjection, true}, {0, 0, mb::kPreviousViewProjection, false},
                 {1, 1, mb::kPreviousViewProjection, false}, {0, 1, mb::kPreviousViewProjection, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("updated {} no history {}", c.updated, c.no_history));
        FreshList();
        copies.clear();
        world_.image().Write<uint32_t>(effect_ + fx::kUpdated, c.updated);
        world_.image().Write<uint32_t>(effect_ + fx::kNoHistory, c.no_history);
        const uint32_t slots = world_.SlotAt(2);
        Record();
        ASSERT_EQ(copies.size(), c.moves ? 3u : 1u);
        EXPECT_EQ(copies[0].lr, 0x8213653Cu);
        EXPECT_EQ(copies[0].dst, slots);
        EXPECT_EQ(copies[0].src, effect_ + c.source);
        EXPECT_EQ(copies[0].r29, effect_);
        if (c.moves) {
            EXPECT_EQ(copies[1].src, effect_ + mb::kViewProjection);
            EXPECT_EQ(copies[1].dst, effect_ + mb::kPreviousViewProjection);
            EXPECT_EQ(copies[2].src, camera_pass::Pass(kPass) + camera_pass::kViewProjection);
            EXPECT_EQ(copies[2].dst, effect_ + mb::kViewProjection);
            for (uint32_t i = 1; i < 3; ++i) EXPECT_NE(copies[i].lr, 0x8213653Cu);
        }
        AfterRecord();
    }
}

// Two ticks with render-only passes between them, through the built copy
// override with motion_blur_by_tick on: the logic passes copy from +8080,
// the render-only passes from +8144, which holds the same matrix, and every
// copy is noted under +8080, as the synthetic copies of frame pacing's own
// tests are.
TEST_P(MotionBlurRecord, TwoTicksThroughTheCopyOverrideGiveTheNoteTheLogicPassesSource) {
    interpolation::DrawState::Get().HoldThread(std::this_thread::get_id());
    frame_pacing::ResetPassFactsForTesting();
    test_support::ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), true);
    test_support::ScopedSwitch by_tick(FLAGS_motion_blur_by_tick_storage_(), true);
    test_support::MatrixHookCalls hooks;
    const GuestImage& image = world_.image();
    WriteMatrix(image, effect_ + mb::kViewProjection, Identity());
    WriteMatrix(image, effect_ + mb::kPreviousViewProjection, Identity());
    struct Seen {
        uint32_t noted;
        Matrix uploaded;
    };
    std::vector<Seen> seen;
    for (uint32_t tick = 0; tick < 2; ++tick) {
        WriteMatrix(image, camera_pass::Pass(kPass) + camera_pass::kViewProjection, Pattern(400 + tick));
        for (uint32_t pass = 0; pass < 3; ++pass) {
            const bool logic = pass == 0;
            frame_pacing::GameMessages_SetRenderOnlyPass(!logic);
            FreshList();
            image.Write<uint32_t>(effect_ + fx::kUpdated, logic ? 1 : 0);
            const uint32_t slots = world_.SlotAt(2);
            Record();
            for (const auto& call : hooks.Copies()) {
                if (call.caller != mr::kCopySite) continue;
                EXPECT_EQ(call.out, slots);
                seen.push_back({call.b, ReadMatrix(image, slots)});
            }
            AfterRecord();
        }
    }
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    frame_pacing::ResetPassFactsForTesting();
    interpolation::DrawState::Get().HoldThread({});
    ASSERT_EQ(seen.size(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(fmt::format("pass {} of tick {}", i % 3, i / 3));
        EXPECT_EQ(seen[i].noted, effect_ + mb::kViewProjection) << "noted under the logic pass's source";
        EXPECT_EQ(seen[i].uploaded, i < 3 ? Identity() : Pattern(400)) << "the tick's matrix every pass";
    }
}

// With room for k slots, k below the recording's (A and 130): nothing
// submitted, nothing at guest page 0, both chunks closed, +40 kept, the
// matrices moved as on any updated frame; with exactly enough, all four.
TEST_P(MotionBlurRecord, EveryShortfallOfRoomSubmitsNothing) {
    const GuestImage& image = world_.image();
    for (uint32_t room = 0; room <= kSlots + 1; ++room) {
        SCOPED_TRACE(fmt::format("room for {} slots", room));
        FreshList();
        image.Write<uint32_t>(effect_ + fx::kFirstRecord, kFirstRecordWord);
        image.Write<uint32_t>(effect_ + fx::kUpdated, 1);
        WriteMatrix(image, effect_ + mb::kViewProjection, Pattern(100));
        world_.SetFreeSlots(room + 1);  // a slot is given while used + 1 is below the capacity
        const size_t from = world_.CallsSoFar();
        Record();
        EXPECT_TRUE(world_.ZeroPageUntouched(image));
        EXPECT_EQ(image.Read<uint8_t>(world_.list() + cl::kOpenFlag), 0u) << "the chunk closed";
        EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(ReadMatrix(image, effect_ + mb::kPreviousViewProjection), Pattern(100));
        const auto submits = world_.SubmitsSince(from);
        if (room < kSlots + 1) {
            EXPECT_TRUE(submits.empty());
            EXPECT_EQ(image.Read<uint32_t>(effect_ + fx::kFirstRecord), kFirstRecordWord);
        } else {
            EXPECT_EQ(submits.size(), 4u);
            EXPECT_EQ(image.Read<uint32_t>(effect_ + fx::kFirstRecord), 0u);
        }
        AfterRecord();
    }
}

// A dropped recording says so once: one line naming the record and the
// list; a whole recording says nothing.
TEST_P(MotionBlurRecord, ADroppedRecordingWritesOneLine) {
    test_support::LogFileCapture capture;
    const std::string line =
        fmt::format("MotionBlur::Record: a refused slot in its sequence of command list 0x{:08X}", world_.list());
    FreshList();
    Record();
    AfterRecord();
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "MotionBlur::Record"), 0u);
    FreshList();
    world_.SetFreeSlots(60);
    Record();
    EXPECT_EQ(test_support::Occurrences(capture.Text(), line), 1u) << capture.Text();
}

// Through the caller: the per-frame loop reaches the record through slot 0
// of the class's table when the descriptor's camera pass is enabled, and
// then clears +48 and +8056 and flips the bank.
TEST_P(MotionBlurRecord, TheRecordingLoopReachesItThroughSlotZero) {
    const GuestImage& image = world_.image();
    constexpr uint32_t kSlot = 3;
    for (uint32_t w = 0; w < pe::table::kEffectSlots; ++w) image.Write<uint32_t>(pe::table::Slot(w), 0);
    image.Write<uint32_t>(pe::table::Slot(kSlot), effect_);
    image.Write<uint32_t>(pe::descriptor::At(kSlot) + pe::descriptor::kCameraPass, kPass);
    image.Write<uint32_t>(mb::kTable + 4 * fx::kSlotRecord, mr::kFunction);
    image.PlaceInLookupTable(mr::kFunction, &sub_821363F0);
    for (const uint32_t enabled : {0u, 1u}) {
        SCOPED_TRACE(fmt::format("pass enabled {}", enabled));
        FreshList();
        world_.SetPassWord(kPass, camera_pass::kEnabled, enabled);
        image.Write<uint32_t>(effect_ + fx::kUpdated, 1);
        image.Write<uint32_t>(effect_ + fx::kBank, 1);
        const size_t from = world_.CallsSoFar();
        world_.Run(&__imp__sub_82133960, world_.Context());
        EXPECT_EQ(world_.SubmitsSince(from).size(), enabled ? 4u : 0u);
        EXPECT_EQ(image.Read<uint32_t>(effect_ + fx::kUpdated), enabled ? 0u : 1u);
        EXPECT_EQ(image.Read<uint32_t>(effect_ + fx::kBank), enabled ? 0u : 1u);
        EXPECT_EQ(ReadMatrix(image, effect_ + mb::kViewProjection), enabled ? Pattern(300) : Pattern(100));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, MotionBlurRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
