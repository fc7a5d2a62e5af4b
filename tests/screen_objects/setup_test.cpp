// The screen object's creation and set-up, translated, against a host model
// written from the title's rules, for the three Init calls the race makes, on
// both title-word sets: the start values, the fan with its direction table
// and random scales, the rings, the map of ring points, and the texture and
// the vertex declaration made under the device lock.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "c_runtime/trig_functions.h"
#include "qel_pch.h"
#include "records/screen_object_setup.h"
#include "records/screen_objects.h"
#include "runtime_rand_seed.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "tree_fixture.h"

namespace screen_objects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace su = screen_objects::setup;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// The object holds the fan, the rings and the direction table in itself, so it sits a megabyte
// into the scratch area, far from the small records that follow here at 0x3000 to 0x3400.
constexpr uint32_t kObject = test_support::kScratch + 0x100000;
constexpr uint32_t kComponent = test_support::kScratch + 0x3000;
constexpr uint32_t kVideo = test_support::kScratch + 0x3100;
constexpr uint32_t kOutput = test_support::kScratch + 0x3200;
constexpr uint32_t kComponentTable = test_support::kScratch + 0x3300;
constexpr uint32_t kVideoTable = test_support::kScratch + 0x3400;
constexpr uint32_t kComponentSlot7 = 0x83200000u;
constexpr uint32_t kVideoSlot3 = 0x83200010u;
// The device, texture and declaration are plain marker values that the fakes hand back. They
// differ from one another, so a value stored in the wrong field shows up in a comparison.
constexpr uint32_t kDevice = 0x0DE71CE0u;
constexpr uint32_t kTexture = 0x0E000100u;
constexpr uint32_t kDeclaration = 0x0E000200u;
// RunInit fills the stack with this byte, so bytes the set-up leaves unwritten in its frame can be
// told from bytes it wrote as zero.
constexpr uint8_t kStackPattern = 0xA5;

struct InitCall {
    const char* name;
    uint32_t width, height, left, top, pass, layer;
};
constexpr InitCall kInitCalls[] = {
    {"WholeView", 1024, 576, 0, 0, 0, 599},
    {"UpperView", 1024, 288, 0, 0, 1, 599},
    {"LowerView", 1024, 288, 0, 288, 2, 601},
};

// Five four-byte fields make 20 bytes with no padding, in the order they have in guest memory.
// ExpectVertices relies on both when it compares whole vertices with memcmp.
struct Vertex {
    float x, y;
    uint32_t colour;
    float u, v;
};

// Computes a * c + b, with the addend last. The product of two floats is exact in a double, so it
// is not rounded before the addition. A plain float expression would round it first and could
// differ in the last bit, which the bitwise comparisons would report.
float Fused(float a, float c, float b) { return static_cast<float>(std::fma(double(a), double(c), double(b))); }

// The host model of the set-up's meshes and map, from the title's rules.
struct Model {
    std::vector<Vertex> fan, rings;
    std::map<uint32_t, std::pair<float, float>> directions;  // offset in the record -> (du, dv)
    uint32_t toggle = 0;
    float scale = 0;
    // The outer key is the quantised x, the inner key the quantised y, and the value the (u, v)
    // stored for that cell. Both maps iterate in rising key order, the same order in which Walk
    // returns the guest tree's nodes.
    std::map<double, std::map<double, std::pair<float, float>>> map;

    // Builds the fan first and the rings second. The seed is a copy that only the model advances,
    // so building a model leaves the thread's runtime seed untouched.
    Model(ConstantSet set, const InitCall& call, uint32_t seed) {
        auto K = [set](uint32_t word) { return test_support::physics::TitleK(word, set); };
        // A double constant takes up two guest words, the high half at the lower address.
        auto D = [set](uint32_t word) {
            const uint64_t bits = (uint64_t{test_support::physics::TitleWordValue(word, set)} << 32) |
                                  test_support::physics::TitleWordValue(word + 4, set);
            return std::bit_cast<double>(bits);
        };
        const float zero = K(so::kZeroWord), one = K(so::kOneWord), k = K(so::kCentreWord);
        const float w = static_cast<float>(call.width), h = static_cast<float>(call.height);
        const float e = K(su::fan::kEdgeStep);
        const float ew = w * e, eh = h * e;
        const float bounds[5] = {K(su::fan::kStartAngle), K(su::fan::kLeftAngle), K(su::fan::kTopAngle),
                                 K(su::fan::kRightAngle), K(su::fan::kEndAngle)};
        scale = zero;
        float a = bounds[0], s = zero;
        uint32_t rand_seed = seed;
        auto rand = [&rand_seed] {
            // Unsigned arithmetic wraps modulo 2^32, as the recurrence needs. From seed 1 the new
            // seed is 2745024, and shifting it right by 16 bits gives 41.
            rand_seed = rand_seed * 214013u + 2531011u;
            return static_cast<int32_t>((rand_seed >> 16) & 0x7FFF);
        };
        while (a < bounds[4]) {
            // A step can add three vertices, so the fan stops before a triangle that would no
            // longer fit.
            if (fan.size() + 3 > o::kFanRoom) break;
            const float index = (a - bounds[0]) * K(su::fan::kIndexFactor);
            // Casting a NaN to an integer is undefined in C++, so the model spells out the value
            // that PowerPC's convert instruction gives for it.
            const int32_t kk = std::isnan(index) ? INT32_MIN : static_cast<int32_t>(index);
            // The index runs downwards while the table runs upwards: kk = -2 gives kDirections +
            // 16, because the unsigned product wraps. INT32_MIN times 8 wraps to 0, so a NaN index
            // lands on the first entry.
            const uint32_t entry = o::kDirections - 8u * static_cast<uint32_t>(kk);
            // Each step needs 16 bytes, two (du, dv) pairs of 8. A positive kk falls below the
            // table, as kk = 1 gives kDirections - 8, and ends the fan just as running past its
            // end does.
            if (entry < o::kDirections || entry > o::kDirectionsEnd - 16) break;
            fan.push_back({k * w, k * h, 0x7FFFFFFFu, k, k});
            // 4 means that no edge holds this angle. Such a step leaves only its centre vertex in
            // the fan and draws no random number.
            int edge = 4;
            for (int i = 0; i < 4; ++i)
                if (a >= bounds[i] && a < bounds[i + 1]) {
                    edge = i;
                    break;
                }
            if (edge != 4) {
                // The vertex one step ahead (p = 1) comes first, then the one at s itself. The
                // next step on the same edge moves s to the position that p = 1 had, so
                // neighbouring triangles meet there.
                for (int p = 1; p >= 0; --p) {
                    // The first angle of an edge resets the counter: edges 0 and 1 count down from
                    // the start step, edges 2 and 3 count up from zero. Both passes may do this,
                    // since s moves on only after the inner loop.
                    if (a == bounds[edge]) s = edge < 2 ? K(su::fan::kStartStep) : zero;
                    const float sp = p == 0 ? s : (edge < 2 ? s - one : s + one);
                    const float d = e * sp - k;
                    float x, y, du, dv;
                    // With a positive edge step the walk follows y = h with falling x, then x = 0
                    // with falling y, then y = 0 with rising x, and last x = w with rising y.
                    switch (edge) {
                        case 0: x = ew * sp, y = h, du = d, dv = k; break;
                        case 1: x = zero, y = eh * sp, du = K(su::fan::kSideDirection), dv = d; break;
                        case 2: x = ew * sp, y = zero, du = d, dv = K(su::fan::kSideDirection); break;
                        default: x = w, y = eh * sp, du = k, dv = d; break;
                    }
                    // The toggle flips after each edge vertex, and a triangle has two of them, so
                    // one random number is drawn per triangle and both of its outer vertices share
                    // the scale. Drawing for each vertex would shift the whole random sequence.
                    if (toggle == 0)
                        scale = static_cast<float>(std::fma(double(static_cast<float>(rand())),
                                                            double(K(su::fan::kRandomScale)),
                                                            -double(K(su::fan::kRandomOffset))));
                    // The coordinate is the direction stretched by (1 + scale) and then moved to
                    // the centre. Adding k is a separate float rounding and must not be folded
                    // into the fused step.
                    fan.push_back({x, y, 0x7FFFFFFFu, Fused(scale, du, du) + k, Fused(scale, dv, dv) + k});
                    // The direction is stored before stretching: the p = 1 vertex at the entry,
                    // the p = 0 vertex 8 bytes further on.
                    directions[entry + (p == 0 ? 8u : 0u)] = {du, dv};
                    toggle = toggle == 0 ? 1 : 0;
                }
                s = edge < 2 ? s - one : s + one;
            }
            // The angle advances by the same constant that serves as the texture centre. It is
            // accumulated in float, so its rounding errors are part of the expected result.
            a = a + k;
        }
        const float rs = K(su::rings::kSpacing), dr = K(su::rings::kDegrees);
        for (int m = 0; m < 20; ++m) {
            for (int t = 0; t < 360; t += 10) {
                const float alpha = static_cast<float>(t) * dr;
                const float co = static_cast<float>(c_runtime::Cos(alpha));
                const float si = static_cast<float>(c_runtime::Sin(alpha));
                // Each angle gives a point on the ring's inner circle and one on its outer circle.
                // Ring m's outer radius equals ring m + 1's inner radius, so those points are
                // generated twice.
                for (float r : {static_cast<float>(m) * rs, rs * static_cast<float>(m + 1)}) {
                    const float u = Fused(co, r, k), v = Fused(si, r, k);
                    rings.push_back({w * u, v * h, 0xFFFFFFFFu, u, v});
                    // The key is the pixel position scaled, offset, floored and multiplied by the
                    // key step, so nearby points fall on one key. All of it is done in double,
                    // because the tree's keys are doubles.
                    const double qx = std::floor(std::fma(double(w * u), D(su::rings::kKeyScale),
                                                          D(su::rings::kKeyOffset))) * D(su::rings::kKeyStep);
                    const double qy = std::floor(std::fma(double(v * h), D(su::rings::kKeyScale),
                                                          D(su::rings::kKeyOffset))) * D(su::rings::kKeyStep);
                    // try_emplace keeps the first point of a cell and ignores later ones. With m =
                    // 0 the inner radius is 0, so all 36 angles give (k, k) and together leave a
                    // single entry.
                    map[qx].try_emplace(qy, u, v);
                }
            }
        }
    }
};

// Runs Init against fake callees that write a line to log_ for each device call. locked_ is set by
// the lock and cleared by the unlock, which lets the creation fakes record whether they ran in
// between.
class ObjectSetUp : public testing::TestWithParam<std::tuple<ConstantSet, InitCall>> {
protected:
    ConstantSet Set() const { return std::get<0>(GetParam()); }
    const InitCall& Call() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, Set());
        // Lays out the pointers the set-up follows: the global word leads to the component, its
        // first word to a function table, and the table's slot to an address bound to a fake. That
        // fake answers the video object, whose own table leads to the output.
        image_.Write<uint32_t>(so::words::kGameComponent, kComponent);
        image_.Write<uint32_t>(kComponent, kComponentTable);
        image_.Write<uint32_t>(kComponentTable + 4 * so::effect_slots::kVideoComponent, kComponentSlot7);
        image_.Write<uint32_t>(kVideo, kVideoTable);
        image_.Write<uint32_t>(kVideoTable + 4 * so::effect_slots::kVideoOutput, kVideoSlot3);
        fakes_.Bind(kComponentSlot7, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kVideo; });
        fakes_.Bind(kVideoSlot3, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kOutput; });
        fakes_.BindBody(so::fn::kLockDevice, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("lock " + std::to_string(ctx.r3 == kOutput));
            locked_ = true;
            ctx.r3 = kDevice;
        });
        // r4 holds the address of the word containing the device, not the device itself, so the
        // fake loads through it.
        fakes_.BindBody(so::fn::kUnlockDevice, [this](PPCContext& ctx, uint8_t* base) {
            log_.push_back("unlock " + std::to_string(ctx.r3 == kOutput) + " device " +
                           std::to_string(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)) == kDevice));
            locked_ = false;
        });
        fakes_.BindBody(su::fn::kCreateTexture, [this](PPCContext& ctx, uint8_t*) {
            char line[160];
            std::snprintf(line, sizeof line, "texture %u %u %u %u %u %08X %u %u locked %d", unsigned(ctx.r3),
                          unsigned(ctx.r4), unsigned(ctx.r5), unsigned(ctx.r6), unsigned(ctx.r7), unsigned(ctx.r8),
                          unsigned(ctx.r9), unsigned(ctx.r10), int(locked_));
            log_.push_back(line);
            ctx.r3 = kTexture;
        });
        fakes_.BindBody(su::fn::kCreateVertexDeclaration, [this](PPCContext& ctx, uint8_t* base) {
            std::string line = "declaration locked " + std::to_string(locked_);
            // 48 bytes are four declaration elements of 12 bytes each.
            for (uint32_t i = 0; i < 48; ++i) {
                char byte[4];
                std::snprintf(byte, sizeof byte, " %02X", guest::load_be<uint8_t>(base, static_cast<uint32_t>(ctx.r3) + i));
                line += byte;
            }
            declaration_at_ = static_cast<uint32_t>(ctx.r3);
            log_.push_back(line);
            ctx.r3 = kDeclaration;
        });
    }

    PPCContext RunInit() {
        // The fill has to come before the call, and it also wipes whatever an earlier run left in
        // the frames.
        std::vector<uint8_t> pattern(test_support::kStackSize, kStackPattern);
        image_.WriteBytes(test_support::kStackTop - test_support::kStackSize, pattern);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = Call().width;
        ctx.r5 = Call().height;
        ctx.r6 = Call().left;
        ctx.r7 = Call().top;
        ctx.r8 = Call().pass;
        ctx.r9 = Call().layer;
        // Kept from before the call, because the frame addresses checked later are counted down
        // from the caller's stack pointer.
        entry_r1_ = static_cast<uint32_t>(ctx.r1);
        sub_82133000(ctx, image_.base());
        return ctx;
    }

    Vertex VertexAt(uint32_t at) const {
        return {image_.Read<float>(at), image_.Read<float>(at + 4), image_.Read<uint32_t>(at + 8),
                image_.Read<float>(at + 12), image_.Read<float>(at + 16)};
    }
    // Compares bits rather than values, so equal NaNs match and 0 differs from -0. It stops at the
    // first mismatch, since one misplaced vertex would make those after it fail too.
    void ExpectVertices(const std::vector<Vertex>& expected, uint32_t first, const char* what) const {
        for (size_t i = 0; i < expected.size(); ++i) {
            const Vertex got = VertexAt(first + 20 * static_cast<uint32_t>(i));
            const Vertex& want = expected[i];
            if (std::memcmp(&got, &want, sizeof got) != 0) {
                ADD_FAILURE() << what << " vertex " << i << ": (" << got.x << ", " << got.y << ", " << got.u << ", "
                              << got.v << ") against (" << want.x << ", " << want.y << ", " << want.u << ", " << want.v
                              << ")";
                return;
            }
        }
    }

    // The heap and the fakes are built on the image, so it must be declared before them.
    GuestImage image_;
    test_support::FreshHeap heap_{image_};
    test_support::FakeCallees fakes_{image_};
    std::vector<std::string> log_;
    bool locked_ = false;
    uint32_t entry_r1_ = 0, declaration_at_ = 0;
};

TEST_P(ObjectSetUp, TheMeshesAndTheMapFollowTheModel) {
    // The seed must be read before RunInit, because the set-up's own draws advance it. The model
    // then starts from the same point in the sequence.
    const uint32_t seed = runtime_rand::Seed();
    const Model model(Set(), Call(), seed);
    RunInit();
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kFanCount), model.fan.size());
    ExpectVertices(model.fan, kObject + o::kFan, "fan");
    for (const auto& [offset, pair] : model.directions) {
        EXPECT_EQ(image_.Read<float>(kObject + offset), pair.first) << "direction at +" << offset;
        EXPECT_EQ(image_.Read<float>(kObject + offset + 4), pair.second) << "direction at +" << offset;
    }
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kFanToggle), model.toggle);
    EXPECT_EQ(image_.Read<float>(kObject + o::kFanScale), model.scale);
    ASSERT_EQ(image_.Read<uint32_t>(kObject + o::kRingCount), model.rings.size());
    ExpectVertices(model.rings, kObject + o::kRings, "ring");

    // The map: every column in key order with its first point's (u, v).
    std::vector<std::string> faults;
    const auto columns = Walk(image_.base(), kObject + o::kMap, so::map_node::kColour, faults);
    for (const auto& fault : faults) ADD_FAILURE() << "map: " << fault;
    ASSERT_EQ(columns.size(), model.map.size());
    size_t i = 0;
    for (const auto& [qx, entries] : model.map) {
        // Both sides are in rising key order and the sizes were asserted equal, so stepping an
        // index beside the host map pairs the matching columns.
        const NodeView& column = columns[i++];
        ASSERT_EQ(column.key, qx);
        const auto values = Walk(image_.base(), column.address + so::map_node::kColumn, so::column_node::kColour, faults);
        for (const auto& fault : faults) ADD_FAILURE() << "column " << qx << ": " << fault;
        ASSERT_EQ(values.size(), entries.size()) << qx;
        size_t j = 0;
        for (const auto& [qy, uv] : entries) {
            EXPECT_EQ(values[j].key, qy);
            EXPECT_EQ(image_.Read<float>(values[j].address + so::column_node::kValue), uv.first) << qx << " " << qy;
            EXPECT_EQ(image_.Read<float>(values[j].address + so::column_node::kValue + 4), uv.second);
            ++j;
        }
    }
}

TEST_P(ObjectSetUp, TheStartValuesAreTheTitles) {
    RunInit();
    // Constants are compared as raw words, so no float conversion can hide a difference in their
    // bits.
    const auto word = [this](uint32_t address) { return test_support::physics::TitleWordValue(address, Set()); };
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kWidth), Call().width);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kHeight), Call().height);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kLeft), Call().left);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kTop), Call().top);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kPass), Call().pass);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kLayer), Call().layer);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRunning), 0x00000001u);  // +24 .. +27: 0, 0, 0, 1
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kEffectA), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kEffectB), 0u);
    const uint32_t targets[6] = {su::words::kTargetA1, su::words::kTargetA2, su::words::kTargetA3,
                                 su::words::kTargetB1, su::words::kTargetB2, su::words::kTargetB3};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kTargetA + 4 * k), word(targets[k]));
        EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kTargetB + 4 * k), word(targets[3 + k]));
    }
    EXPECT_EQ(image_.Read<uint8_t>(kObject + o::kRingPhaseOver), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kFanCounter), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRampIn), word(so::kOneWord));
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRampOut), word(so::kOneWord));
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRingPhase), word(so::kZeroWord));
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kSwing), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(kObject + o::kSwingRising), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRingPeriod), word(so::kCentreWord));
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRingFraction), word(so::kZeroWord));
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kTexture), kTexture);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kDeclaration), kDeclaration);
}

TEST_P(ObjectSetUp, TheCreationsRunUnderTheDeviceLockWithTheDeclarationInTheFrame) {
    RunInit();
    char texture[160];
    std::snprintf(texture, sizeof texture, "texture %u %u 1 1 1 18280186 0 3 locked 1", Call().width, Call().height);
    // The declaration: position, colour, texture coordinate and the end, each
    // {stream, offset, type, method, usage, index} with its pad byte (A5) unwritten.
    const std::string declaration =
        "declaration locked 1"
        " 00 00 00 00 00 2C 23 A5 00 00 00 A5"
        " 00 00 00 08 00 18 28 86 00 0A 00 A5"
        " 00 00 00 0C 00 2C 23 A5 00 05 00 A5"
        " 00 FF 00 00 FF FF FF FF 00 00 00 A5";
    // Comparing the whole log checks the order and also that no fake logged a further call.
    const std::vector<std::string> expected = {"lock 1", texture, declaration, "unlock 1 device 1"};
    EXPECT_EQ(log_, expected);
    // SetUp's frame below Init's: the declaration at its r1 + 96, the device word at r1 + 80.
    const uint32_t setup_r1 = entry_r1_ - su::frames::kInit - su::frames::kSetUp;
    EXPECT_EQ(declaration_at_, setup_r1 + su::frames::kSetUpDeclaration);
    // Init has returned by now, but its frames' bytes are still in guest memory, so the device
    // word can be read where SetUp kept it.
    EXPECT_EQ(image_.Read<uint32_t>(setup_r1 + su::frames::kSetUpDevice), kDevice);
}

// Init answers the object, which the race scene's build keeps as its
// screen object; the device unlock, SetUp's last call, leaves the video
// output in r3 (its fake here as the native does).
TEST_P(ObjectSetUp, InitAnswersTheObjectNotWhatTheUnlockLeft) {
    const PPCContext ctx = RunInit();
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kObject);
}

TEST(SetUpFan, ThePlausibleFanHas720TrianglesInItsTable) {
    // Checks the model on its own, without running guest code, so that the guard breaks in the fan
    // loop cannot quietly shorten the expected mesh. Each triangle fills 16 bytes of the table,
    // which puts the last pair at 16 * 720 - 8 = 11512 past its start.
    const Model model(ConstantSet::kPlausible, kInitCalls[0], 1);
    EXPECT_EQ(model.fan.size(), 3u * 720u);
    EXPECT_EQ(model.directions.size(), 2u * 720u);
    EXPECT_EQ(model.directions.begin()->first, o::kDirections);
    EXPECT_EQ(model.directions.rbegin()->first, o::kDirections + 16u * 720u - 8u);
    // 20 rings of 36 angles with two points each make 1440.
    EXPECT_EQ(model.rings.size(), 1440u);
}

// Two constant sets and three calls give six instances, with names such as PlausibleWholeView.
// GoogleTest requires these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Calls, ObjectSetUp,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::ValuesIn(kInitCalls)),
                         [](const testing::TestParamInfo<std::tuple<ConstantSet, InitCall>>& info) {
                             return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible"
                                                                                                    : "Scrambled") +
                                    std::get<1>(info.param).name;
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test
