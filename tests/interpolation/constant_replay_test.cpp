// Constant replay: which uploads are rewritten and with what, the current
// object that pairs the pixel constants, the extras c4-c8, the zeroing switch,
// the command 7 hook around the executor and its replay times; and after every
// upload the guest bytes as recorded.
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_count.h"
#include "command_list/slot_tables.h"
#include "debug/flags.h"
#include "frame_pacing/flags.h"
#include "graphics/wrappers/renderer_entry.h"
#include "interpolation/constant_replay.h"
#include "interpolation/constant_replay_logs.h"
#include "interpolation/flags.h"
#include "interpolation/guest_matrices.h"
#include "interpolation/pixel_constants.h"
#include "interpolation/recording_hooks.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/tick_plans.h"
#include "guest_matrix_io.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

// Exercises the replay of recorded shader constant uploads against an emulated guest memory image.
// The fixture collects products (world times camera) with their pair and camera plans, publishes
// them as the current frame, then replays an upload with a callback standing in for the executor.
// What the callback reads is the result under test, because the substituted values are in guest
// memory just while it runs. Cameras, pixel blender, logs, slot tables and one flag are
// process-wide, so they are reset around each test and between table cases. The last tests go
// through the hooked guest function instead, with fake callees and recorded renderer callbacks.
extern "C" void sub_8258FD48(PPCContext& ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace interpolation;
using interpolation_test::ReadMatrix;
using interpolation_test::WriteMatrix;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::ScopedSwitch;
using Floats = std::vector<float>;

constexpr uint32_t kShaderConstants = 0x8258FD48u;
// The scratch addresses used for uploads lie 0x1000 (4096) bytes apart, more than the 1008 bytes
// Replay saves and compares, so one upload's check does not reach into the next one's bytes.
constexpr uint32_t kData = kScratch + 0x3000;   // the upload's values
constexpr uint32_t kOther = kScratch + 0x4000;  // a second upload
// The high word is set on purpose in the comparisons' favour: an id cut to 32 bits would no longer
// equal this one.
constexpr uint64_t kObject = 0x00000003'5D10C0A8ull;
// Counted in 32-bit words: 63 registers of four floats are 252 words, or 1008 bytes. An upload
// with a larger count would have its tail left out of the restore check.
constexpr uint32_t kWordsKept = 63 * 4;  // every upload here fits

// Packs kind, first register and count as the replay expects them, with a zero top byte for vertex
// uploads. VertexFlags(100, 4) gives 0x00016404. Nothing is masked, so a first or count above 255
// would spill into the next field.
constexpr uint32_t VertexFlags(uint32_t first, uint32_t count, uint32_t kind = 1) {
    return kind << 16 | first << 8 | count;
}
// Same layout with 1 in the top byte, which marks a pixel upload: PixelFlags(3, 2) gives
// 0x01010302.
constexpr uint32_t PixelFlags(uint32_t first, uint32_t count, uint32_t kind = 1) {
    return 0x01000000u | kind << 16 | first << 8 | count;
}

// The offset sits in elements 12 to 14, the last row, so points are row vectors and a product is
// world times camera, in that order. Translation({5, 6, 7})[13] is 6.
Matrix Translation(Vec3 p) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 1}; }
// Cameras made here differ in their eye alone; rotation and the five remaining values are the
// same, so blending two of them moves just the position.
PerspectiveCamera CameraAt(Vec3 eye) { return {{{0, 0, 0, 1}, eye}, 1.8f, 1.5f, 1.0f, 1.0f, -0.1f}; }
ScaledTransform At(Vec3 p) { return {{0, 0, 0, 1}, p, {1, 1, 1}}; }

// The tolerance is 1e-4 absolute for expected values up to 1 in magnitude and relative above that:
// an expected -14 may be off by 0.0014.
void ExpectNearMatrix(const Matrix& actual, const Matrix& expected, const char* what) {
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-4f * std::max(1.0f, std::fabs(expected[k]))) << what << " [" << k << "]";
    }
}

class ConstantReplay : public testing::Test {
protected:
    // Resetting on both sides keeps a test from inheriting global state and from leaving its own
    // to whatever runs next in the process.
    ConstantReplay() { ResetAll(); }
    ~ConstantReplay() override { ResetAll(); }

    // Touches global state and none of the fixture's members, so the derived plans, frame and
    // entries need StartOver. Switches other than the owner list are not restored here;
    // ScopedSwitch does that.
    static void ResetAll() {
        ResetReplayCamerasForTesting();
        GetPixelConstantBlender().ResetForTesting();
        ResetConstantReplayLogsForTesting();
        command_list::ClearSlotTablesForTesting();
        FLAGS_debug_zero_owners_storage_().set("");
    }

    // A case of a table starts from nothing: no state, no frame, no products.
    void StartOver() {
        // The guest image is not cleared, so bytes written by an earlier case remain. A case must
        // write whatever it compares against fixed values.
        ResetAll();
        // New objects rather than cleared ones: the old frame and plans may have been changed by
        // the previous case, and tests keep changing them after publishing.
        plans_ = std::make_shared<TickPlans>();
        frame_ = std::make_shared<ReplayFrame>();
        entries_.clear();
    }

    // A product the title wrote at `address`: world A, camera B, recorded as
    // A x B; pair plan `pair` (-1 none).
    void AddProduct(uint32_t address, const Matrix& a, const Matrix& b, int32_t pair, uint64_t object = kObject,
                    bool livePose = false) {
        TickProduct p{};
        p.objectId = object;
        p.handler = 0x82233500u;
        p.pairIndex = pair;
        p.inputs.A = a;
        p.inputs.B = b;
        p.inputs.livePose = livePose;
        // This push and the one to entries_ must stay together. Publish uses the position in
        // entries_ as the index into copies, so an extra push on one side would pair a matrix with
        // the wrong product.
        frame_->copies.push_back(p);
        // The table entry and the guest bytes come from the same Multiply call on the same inputs,
        // so they are equal to the last bit. The match needs that: a single differing float makes
        // the upload count as no product.
        entries_.push_back({address, Multiply(a, b)});
        WriteMatrix(image_, address, Multiply(a, b));
    }

    // The usual moving object: at (0,0,0) last tick and (2,0,0) now, drawn
    // by a camera that moved from z -10 to z -14.
    void AddMovingProduct(uint32_t address = kData) {
        // Must come before AddProduct, which receives this pair's index as size minus one.
        plans_->pairs.push_back({kBlendObject, true, false, 0, At({0, 0, 0}), At({2, 0, 0})});
        // Added once, so further moving products share camera plan 0. The camera cache test
        // depends on two products with one camera.
        if (plans_->cameras.empty()) plans_->cameras.push_back({CameraAt({0, 0, -10}), CameraAt({0, 0, -14})});
        AddProduct(address, Translation({2, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, -14})),
                   static_cast<int32_t>(plans_->pairs.size() - 1));
    }

    // The frame holds the same plans_ and frame_ objects as the fixture, not copies, so a test can
    // alter a plan or a table entry after publishing and the replay sees it. Calling it again with
    // another tick republishes the same products.
    void Publish(float amount = 0.25f, uint64_t tick = 1) {
        frame_->plans = plans_;
        frame_->amount = amount;
        frame_->tick = tick;
        // Sized for the entries before they are set; each entry then names its product by index i
        // in copies.
        frame_->table.Size(entries_.size());
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            frame_->table.Set(entries_[i].first, {entries_[i].second, ReplayedProduct::Source::kCopies, i});
        }
        GetReplayCameras().currentFrame = frame_;
    }

    // Replays one upload; answers the floats the executor read. The guest
    // bytes must be as recorded afterwards.
    Floats Replay(uint32_t data, uint32_t flags) {
        // Saves 252 words whatever the upload's size, so a write past the end of a short upload is
        // noticed too.
        std::vector<uint8_t> before(kWordsKept * 4);
        std::memcpy(before.data(), image_.base() + data, before.size());
        Floats seen;
        int applied = 0;
        // The values must be read inside the callback. By the time the call returns, the recorded
        // bytes are back and the same read would give the unblended upload.
        BlendState_ReplayConstants(image_.base(), data, flags, [&] {
            ++applied;
            seen = ReadFloats(data, UploadCount(flags) * 4);
        });
        // Holds for unchanged uploads as well: replaying must run the executor exactly once,
        // whether or not something was substituted.
        EXPECT_EQ(applied, 1);
        // Compares raw bytes, not floats, so a NaN in the upload that is correctly put back counts
        // as equal.
        EXPECT_EQ(std::memcmp(before.data(), image_.base() + data, before.size()), 0) << "guest bytes not as recorded";
        return seen;
    }

    Floats ReadFloats(uint32_t address, uint32_t n) const {
        Floats out(n);
        for (uint32_t k = 0; k < n; ++k) out[k] = image_.Read<float>(address + 4 * k);
        return out;
    }
    void WriteFloats(uint32_t address, const Floats& values) const {
        for (uint32_t k = 0; k < values.size(); ++k) image_.Write<float>(address + 4 * k, values[k]);
    }
    // Needs at least 16 floats, that is an upload of four registers or more; it does not check the
    // length.
    static Matrix First16(const Floats& f) {
        Matrix m;
        std::copy_n(f.begin(), 16, m.begin());
        return m;
    }

    GuestImage image_;
    std::shared_ptr<TickPlans> plans_ = std::make_shared<TickPlans>();
    std::shared_ptr<ReplayFrame> frame_ = std::make_shared<ReplayFrame>();
    std::vector<std::pair<uint32_t, Matrix>> entries_;
};

// ---- What reaches the executor unchanged ----

TEST_F(ConstantReplay, UploadsOutsideTheRewrittenKindsReachTheExecutorAsRecorded) {
    // A matching product is published at the very address used below, so the kind, the count or
    // the switch is what keeps each case from being rewritten.
    AddMovingProduct();
    Publish();
    const Floats recorded = ReadFloats(kData, 16);
    struct Case {
        const char* what;
        uint32_t flags;
        bool interpolate;
    };
    // Each case breaks one condition: 3 registers are 12 floats, too few for a matrix; kind 2 is
    // not the float kind; a top byte of 2 is neither vertex nor pixel; and the last is a good
    // upload with interpolation off.
    for (const Case& c : {Case{"vertex, 3 registers", VertexFlags(0, 3), true},
                          Case{"pixel booleans", PixelFlags(0, 4, 2), true},
                          Case{"another shader", 0x02010004u, true},
                          Case{"interpolation off", VertexFlags(0, 4), false}}) {
        ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), c.interpolate);
        const Floats seen = Replay(kData, c.flags);
        // The recorded side is cut to the length read, 12 floats for the first case and 16 for the
        // others.
        EXPECT_EQ(seen, Floats(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(seen.size()))) << c.what;
    }
    // The statistics are not reset between cases, so this one check covers the four of them.
    EXPECT_EQ(GetReplayCameras().stats.blended, 0u);
}

// ---- Matrix substitution ----

TEST_F(ConstantReplay, AProductIsReplayedAsTheBlendedWorldTimesTheBlendedCamera) {
    AddMovingProduct();
    Publish(0.25f);
    const Floats seen = Replay(kData, VertexFlags(0, 4));
    // A quarter of the way: the object at x 0.5, the camera at z -11.
    ExpectNearMatrix(First16(seen), Multiply(Translation({0.5f, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, -11}))),
                     "product");
    const ReplayCameras& cameras = GetReplayCameras();
    EXPECT_EQ(cameras.currentObject, kObject);
    ASSERT_NE(cameras.currentProduct, nullptr);
    EXPECT_EQ(cameras.stats.blended, 1u);
    ExpectNearMatrix(cameras.blendedWorld, Translation({0.5f, 0, 0}), "blendedWorld");
    // Compared exactly, since the recorded world is carried over unchanged, while the blended one
    // is calculated and needs a tolerance.
    EXPECT_EQ(cameras.recordedWorld, Translation({2, 0, 0}));
    ASSERT_TRUE(cameras.tickCameraPosition && cameras.blendedCameraPosition);
    EXPECT_EQ(*cameras.tickCameraPosition, (Vec3{0, 0, -14}));
    EXPECT_NEAR((*cameras.blendedCameraPosition)[2], -11.0f, 1e-5f);
}

TEST_F(ConstantReplay, AtAmountOneTheProductIsTheTicksAndAtZeroThePreviousTicks) {
    // The two ends of the blend: amount 1 must give the plan's second pose and camera (x 2, z
    // -14), amount 0 the first (x 0, z -10).
    for (const auto& [amount, x, z] : {std::tuple{1.0f, 2.0f, -14.0f}, std::tuple{0.0f, 0.0f, -10.0f}}) {
        StartOver();
        AddMovingProduct();
        Publish(amount);
        const Floats seen = Replay(kData, VertexFlags(0, 4));
        ExpectNearMatrix(First16(seen), Multiply(Translation({x, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, z}))),
                         amount == 0.0f ? "t = 0" : "t = 1");
    }
}

TEST_F(ConstantReplay, ACutOrMissingCameraBlendsOnlyTheWorldWithTheRecordedCamera) {
    struct Case {
        const char* what;
        bool cut;
        int32_t cameraIndex;
        uint32_t notBlended;
    };
    // Both cases have camera index -1 and no camera plans, so the recorded camera is the one to
    // use. The counter tells them apart: a cut adds one to cameraNotBlended, a plain missing index
    // does not.
    for (const Case& c : {Case{"cut", true, -1, 1}, Case{"no camera index", false, -1, 0}}) {
        StartOver();
        const Matrix camera = ViewProjectionFromCamera(CameraAt({0, 0, -14}));
        plans_->pairs.push_back({kBlendObject, true, c.cut, c.cameraIndex, At({0, 0, 0}), At({2, 0, 0})});
        AddProduct(kData, Translation({2, 0, 0}), camera, 0);
        Publish(0.5f);
        const Floats seen = Replay(kData, VertexFlags(0, 4));
        // At amount 0.5 the world still moves to x 1, halfway between 0 and 2.
        ExpectNearMatrix(First16(seen), Multiply(Translation({1, 0, 0}), camera), c.what);
        EXPECT_EQ(GetReplayCameras().stats.cameraNotBlended, c.notBlended) << c.what;
        // Without a blended camera there is no tick position to compare c8 with, so it must stay
        // unset.
        EXPECT_FALSE(GetReplayCameras().tickCameraPosition) << c.what;
    }
}

TEST_F(ConstantReplay, AProductWithoutAPlanIsWrittenAsRecordedAndItsExtrasKept) {
    const Matrix world = Translation({5, 6, 7});
    AddProduct(kData, world, ViewProjectionFromCamera(CameraAt({0, 0, -3})), -1);
    Publish();
    // Registers 4 to 7 hold the recorded world and register 8 the recorded eye, so both extras
    // would qualify for replacement if the product had a pair plan.
    WriteMatrix(image_, kData + 64, world);
    WriteFloats(kData + 128, {0, 0, -3, 1});
    const Floats recorded = ReadFloats(kData, 36);
    const Floats seen = Replay(kData, VertexFlags(0, 9));
    EXPECT_EQ(seen, recorded);
    EXPECT_EQ(GetReplayCameras().stats.unpaired, 1u);
    // An unpaired product still becomes the current object, which lets its pixel constants be
    // blended even though its matrix is not.
    EXPECT_EQ(GetReplayCameras().currentObject, kObject);
}

TEST_F(ConstantReplay, ABlendedCameraIsComputedOncePerFrame) {
    AddMovingProduct(kData);
    AddMovingProduct(kOther);
    Publish(0.5f);
    const Floats first = Replay(kData, VertexFlags(0, 4));
    // The plans are immutable in use; changing them shows whether the
    // cached camera or a new one is used.
    plans_->cameras[0].to = CameraAt({0, 0, -30});
    const Floats sameFrame = Replay(kOther, VertexFlags(0, 4));
    // Exact equality: both objects move alike and share the camera at z -12, so a cached camera
    // gives the same bits. A camera recomputed from the changed plan would be at z -20.
    EXPECT_EQ(sameFrame, first);
    // Moving the stamp on is what makes the cached camera stale; nothing else changes between the
    // two replays of this upload.
    ++GetReplayCameras().cameraCacheStamp;
    const Floats nextFrame = Replay(kOther, VertexFlags(0, 4));
    ExpectNearMatrix(First16(nextFrame), Multiply(Translation({1, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, -20}))),
                     "recomputed");
}

TEST_F(ConstantReplay, DoublePrecisionBlendingMultipliesWithTheDifferenceOnlyForAffineWorlds) {
    // Near 10000 neighbouring floats are about 0.001 apart, so adding a large world offset and
    // then a large negative camera offset loses detail. Subtracting the positions in double first
    // keeps it.
    ScopedSwitch precise(FLAGS_double_precision_blending_storage_(), true);
    // Far from the origin, where float positions are coarse.
    const Vec3 objectFrom{10000.0f, 0, 0}, objectTo{10001.0f, 0, 0};
    const Vec3 eyeFrom{9990.0f, 0, -1}, eyeTo{9991.5f, 0, -1};
    plans_->cameras.push_back({CameraAt(eyeFrom), CameraAt(eyeTo)});
    plans_->pairs.push_back({kBlendObject, true, false, 0, At(objectFrom), At(objectTo)});
    // Not affine (column 3 of row 0 set), left as recorded.
    Matrix projective = Translation(objectTo);
    projective[3] = 0.5f;
    // The world is left as recorded, yet camera index 0 still applies, so this product gets the
    // blended camera.
    plans_->pairs.push_back({kLeaveObject, false, false, 0, At(objectFrom), At(objectTo)});
    AddProduct(kData, Translation(objectTo), ViewProjectionFromCamera(CameraAt(eyeTo)), 0);
    AddProduct(kOther, projective, ViewProjectionFromCamera(CameraAt(eyeTo)), 1);
    Publish(0.5f);

    // The eye is already taken out of the world's offset, so the camera multiplied with it must
    // stand at the origin; using the real eye would subtract it twice.
    PerspectiveCamera atOrigin = CameraAt({0, 0, 0});
    // Halfway, the object is at 10000.5 and the eye at 9990.75, so x becomes 9.75. In z, 0 minus
    // -1 gives the 1 in the expected translation.
    const double dx = 10000.5 - 9990.75;
    ExpectNearMatrix(First16(Replay(kData, VertexFlags(0, 4))),
                     Multiply(Translation({static_cast<float>(dx), 0, 1}), ViewProjectionFromCamera(atOrigin)),
                     "affine");
    EXPECT_EQ(GetReplayCameras().objectPositionD[0], 10000.5);
    EXPECT_EQ(GetReplayCameras().cameraPositionD[0], 9990.75);
    const PerspectiveCamera blended = Blend(CameraAt(eyeFrom), CameraAt(eyeTo), 0.5f);
    // For a world that is not affine an offset cannot be replaced by a difference, so the plain
    // product with the blended camera is expected, here bit for bit.
    EXPECT_EQ(First16(Replay(kOther, VertexFlags(0, 4))), Multiply(projective, ViewProjectionFromCamera(blended)));
}

// A live pose already holds the live world: only its camera is blended, and
// under log_blend_state it is counted by what its plan did with the camera.
TEST_F(ConstantReplay, ALivePoseKeepsItsWorldAndIsCountedUnderTheBlendState) {
    ScopedSwitch blendState(FLAGS_log_blend_state_storage_(), true);
    struct Case {
        const char* what;
        int32_t pair;
        bool cut;
        int32_t cameraIndex;
        uint32_t BlendStats::*counter;
    };
    // Each case names the counter it must raise. The last has none, because its camera is blended
    // in the normal way and the matrix is checked instead.
    for (const Case& c : {Case{"unpaired", -1, false, 0, &BlendStats::livePosesUnpaired},
                          Case{"camera cut", 0, true, -1, &BlendStats::livePosesCameraRejected},
                          Case{"no camera", 0, false, -1, &BlendStats::livePosesNoCamera},
                          Case{"blended camera", 0, false, 0, nullptr}}) {
        StartOver();
        plans_->cameras.push_back({CameraAt({0, 0, -10}), CameraAt({0, 0, -14})});
        plans_->pairs.push_back({kBlendObject, true, c.cut, c.cameraIndex, At({0, 0, 0}), At({2, 0, 0})});
        const Matrix camera = ViewProjectionFromCamera(CameraAt({0, 0, -14}));
        AddProduct(kData, Translation({2, 0, 0}), camera, c.pair, kObject, true);
        Publish(0.5f);
        const Floats seen = Replay(kData, VertexFlags(0, 4));
        const BlendStats& stats = GetReplayCameras().stats;
        EXPECT_EQ(stats.livePoses, 1u) << c.what;
        // An ordinary pair at amount 0.5 would give x 1; staying at x 2 shows that the plan's
        // object blend is skipped for a live pose.
        EXPECT_EQ(GetReplayCameras().blendedWorld, Translation({2, 0, 0})) << c.what;
        if (c.counter != nullptr) {
            EXPECT_EQ(stats.*c.counter, 1u) << c.what;
        } else {
            ExpectNearMatrix(First16(seen),
                             Multiply(Translation({2, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, -12}))), c.what);
        }
        // The sum shows that the other counters stayed at zero, which the check of a single
        // counter would not.
        EXPECT_EQ(stats.livePosesUnpaired + stats.livePosesCameraRejected + stats.livePosesNoCamera,
                  c.counter != nullptr ? 1u : 0u)
            << c.what;
    }
}

// ---- Not a product: the current object and the strict pairing ----

TEST_F(ConstantReplay, AnUploadThatIsNotTheProductClearsTheCurrentObjectUnderStrictPairing) {
    struct Case {
        const char* what;
        uint32_t address;
        int poisoned;  // a float of the upload changed: -1 none, else its index
        float value;
        uint32_t kind;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Four ways to miss: an address without an entry, a matrix changed in one float, a NaN equal
    // in bits but not as a number, and a kind 3 upload, which also has to clear the current object
    // under strict pairing.
    for (const Case& c : {Case{"not published", kOther, -1, 0, 1}, Case{"one float differs", kData, 5, 0.001f, 1},
                          Case{"a NaN in both", kData, 7, nan, 1}, Case{"another kind", kOther, -1, 0, 3}}) {
        for (const bool strict : {true, false}) {
            // Needed for each run, since the previous one changed the guest matrix or the table
            // entry and left an object current.
            StartOver();
            AddMovingProduct(kData);
            Publish();
            ScopedSwitch strictPairing(FLAGS_strict_pixel_pairing_storage_(), strict);
            Replay(kData, VertexFlags(0, 4));  // the object is current
            ASSERT_EQ(GetReplayCameras().currentObject, kObject);
            // The change comes after the first replay, which needs the intact matrix to make the
            // object current.
            if (c.poisoned >= 0) {
                image_.Write<float>(c.address + 4 * static_cast<uint32_t>(c.poisoned), c.value);
                if (std::isnan(c.value)) {
                    // The table holds the same NaN: still not equal.
                    Matrix withNan = entries_[0].second;
                    withNan[static_cast<size_t>(c.poisoned)] = nan;
                    frame_->table.Set(kData, {withNan, ReplayedProduct::Source::kCopies, 0});
                }
            } else {
                WriteMatrix(image_, c.address, Translation({9, 9, 9}));
            }
            const Floats recorded = ReadFloats(c.address, 16);
            const Floats seen = Replay(c.address, VertexFlags(0, 4, c.kind));
            for (int k = 0; k < 16; ++k) {
                // Compared as bytes because a NaN is not equal to itself and would fail a float
                // comparison even when passed on untouched.
                EXPECT_TRUE(std::memcmp(&seen[k], &recorded[k], 4) == 0) << c.what << " [" << k << "]";
            }
            EXPECT_EQ(GetReplayCameras().currentObject, strict ? 0u : kObject) << c.what << " strict " << strict;
            EXPECT_EQ(GetReplayCameras().currentProduct == nullptr, strict) << c.what << " strict " << strict;
        }
    }
}

TEST_F(ConstantReplay, WithoutAFrameNothingIsSubstitutedAndTheCurrentObjectStays) {
    AddMovingProduct();
    Publish();
    Replay(kData, VertexFlags(0, 4));
    // With no frame there is nothing to match against, so the upload is no evidence of another
    // object and must not clear the current one.
    GetReplayCameras().currentFrame.reset();
    const Floats recorded = ReadFloats(kOther, 16);
    EXPECT_EQ(Replay(kOther, VertexFlags(0, 4)), recorded);
    EXPECT_EQ(GetReplayCameras().currentObject, kObject);
}

// The pixel constants of an object follow its vertex product; under strict
// pairing an unmatched vertex upload between them leaves them as recorded.
TEST_F(ConstantReplay, PixelConstantsAreBlendedForTheObjectOfTheLastProduct) {
    const Floats tick1 = {10, 11, 12, 13, 14, 15, 16, 17};
    const Floats tick2 = {11, 12, 13, 14, 15, 16, 17, 18};
    const Floats halfway = {10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f, 16.5f, 17.5f};
    struct Case {
        const char* what;
        bool strict;
        bool unmatchedBetween;
        Floats expected;
    };
    // Tick 1 gives the blender its earlier values and tick 2 the later ones. At amount 0.5 the
    // first float becomes (10 + 11) / 2 = 10.5. When strict pairing has cleared the object, tick 2
    // goes through as recorded.
    for (const Case& c : {Case{"after the product", true, false, halfway},
                          Case{"unmatched upload between, strict", true, true, tick2},
                          Case{"unmatched upload between, not strict", false, true, halfway}}) {
        StartOver();
        ScopedSwitch strict(FLAGS_strict_pixel_pairing_storage_(), c.strict);
        // No pair plan is needed: the pixel constants depend on the product's object id, not on
        // its matrix being blended.
        AddProduct(kData, Translation({1, 2, 3}), ViewProjectionFromCamera(CameraAt({0, 0, -3})), -1);
        PixelConstantBlender& pixels = GetPixelConstantBlender();
        const uint32_t lighting = kScratch + 0x6000;
        for (const auto& [tick, values] : {std::pair{1ull, tick1}, std::pair{2ull, tick2}}) {
            Publish(0.5f, tick);
            // The blender is told of the tick before that tick's first upload, and the object is
            // cleared next, so tick 2 pairs through its own product and not through one left from
            // tick 1.
            pixels.OnFrameStart(tick);
            GetReplayCameras().ClearCurrentObject();
            WriteFloats(lighting, values);
            Replay(kData, VertexFlags(0, 4));
            if (c.unmatchedBetween) Replay(kOther, VertexFlags(0, 4));
            const Floats seen = Replay(lighting, PixelFlags(3, 2));
            // Tick 1 has no earlier values to blend from, so its result is not part of the
            // comparison.
            if (tick == 2) {
                EXPECT_EQ(seen, c.expected) << c.what;
            }
        }
    }
}

// ---- The extras c4-c8 ----

TEST_F(ConstantReplay, TheExtrasTakeTheBlendedWorldAndACameraPositionCloserThanFiveCentimetres) {
    ScopedSwitch counted(FLAGS_log_object_extras_storage_(), true);
    // The camera moves from z -4 to the origin: the tick's camera is at 0,
    // the blended one at z -2.
    struct Case {
        // The fourth component is 7 rather than 1 so that the checks below can tell a kept w from
        // one written with the position.
        const char* what;
        float c8x;
        bool worldAsRecorded;
        bool c8Replaced;
    };
    // The limit is strict: 0.049 is replaced and 0.05 is not. The last case shows that world and
    // camera position are judged separately, since c8 is replaced although the world differs.
    for (const Case& c : {Case{"at the camera", 0.0f, true, true}, Case{"4.9 cm away", 0.049f, true, true},
                          Case{"exactly 5 cm away", 0.05f, true, false},
                          Case{"world not the recorded one", 0.0f, false, true}}) {
        StartOver();
        plans_->cameras.push_back({CameraAt({0, 0, -4}), CameraAt({0, 0, 0})});
        plans_->pairs.push_back({kBlendObject, true, false, 0, At({0, 0, 0}), At({2, 0, 0})});
        AddProduct(kData, Translation({2, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, 0})), 0);
        Publish(0.5f);
        Matrix world = Translation({2, 0, 0});
        // Element 13 is the y offset, so the world in c4 to c7 no longer equals the product's
        // recorded one and must be passed on unchanged.
        if (!c.worldAsRecorded) world[13] = 0.25f;
        WriteMatrix(image_, kData + 64, world);
        WriteFloats(kData + 128, {c.c8x, 0, 0, 7.0f});
        const Floats seen = Replay(kData, VertexFlags(0, 9));
        Matrix extras;
        std::copy_n(seen.begin() + 16, 16, extras.begin());
        if (c.worldAsRecorded) {
            ExpectNearMatrix(extras, Translation({1, 0, 0}), c.what);
        } else {
            EXPECT_EQ(extras, world) << c.what;
        }
        const Floats c8(seen.begin() + 32, seen.end());
        // The blended eye is halfway from z -4 to 0, so x, y and z become 0, 0, -2, while w keeps
        // the 7 from the upload.
        EXPECT_EQ(c8, c.c8Replaced ? Floats({0, 0, -2, 7.0f}) : Floats({c.c8x, 0, 0, 7.0f})) << c.what;
        // What the object extras log was told.
        const ObjectExtrasLog& counts = GetObjectExtrasLog();
        EXPECT_EQ(counts.replacedWorld, c.worldAsRecorded ? 1u : 0u) << c.what;
        EXPECT_EQ(counts.replacedCamera, c.c8Replaced ? 1u : 0u) << c.what;
        EXPECT_EQ(counts.cameraLeft, c.c8Replaced ? 0u : 1u) << c.what;
        if (!c.c8Replaced) {
            EXPECT_EQ(counts.cameraLeftDistance, 0.05f) << c.what;
        }
        EXPECT_EQ(counts.uploads, 1u) << c.what;
    }
}

TEST_F(ConstantReplay, TheExtrasAreLeftAloneWhenSwitchedOff) {
    ScopedSwitch extras(FLAGS_blend_object_extras_storage_(), false);
    AddMovingProduct();
    Publish(0.5f);
    WriteMatrix(image_, kData + 64, Translation({2, 0, 0}));
    // This eye and the world above match the recorded ones, so the switch is what keeps both
    // extras from being replaced.
    WriteFloats(kData + 128, {0, 0, -14, 1});
    const Floats recorded = ReadFloats(kData + 64, 20);
    const Floats seen = Replay(kData, VertexFlags(0, 9));
    EXPECT_EQ(Floats(seen.begin() + 16, seen.end()), recorded);
}

// With every diagnostic on, the uploads still reach the executor rewritten
// and are left as recorded.
TEST_F(ConstantReplay, EveryDiagnosticOnLeavesTheUploadsAsRecorded) {
    // Declared before the switches, so it is destroyed after them and still captures while they
    // are being turned back.
    test_support::LogFileCapture log;
    // Held on the heap to outlast the loop: a ScopedSwitch local to the loop body would be undone
    // at the end of its own iteration.
    std::vector<std::unique_ptr<ScopedSwitch>> on;
    for (auto* flag : {&FLAGS_log_blend_state_storage_, &FLAGS_log_stepping_constants_storage_,
                       &FLAGS_log_replayed_constants_storage_, &FLAGS_log_upload_owners_storage_,
                       &FLAGS_log_overlay_products_storage_, &FLAGS_log_overlay_uploads_storage_,
                       &FLAGS_log_object_extras_storage_, &FLAGS_log_motion_blur_velocity_storage_,
                       &FLAGS_log_moving_products_storage_, &FLAGS_log_cockpit_judder_storage_,
                       &FLAGS_log_pixel_outcomes_storage_}) {
        on.push_back(std::make_unique<ScopedSwitch>(flag(), true));
    }
    AddMovingProduct(kData);
    // Has to stand between the two products, because back() must still be the one at kData.
    frame_->copies.back().handler = kOverlaysDrawHandler;
    AddMovingProduct(kOther);
    Publish(0.5f);
    command_list::SetSlotOwners(kData - 16, 10, 0x82112340u);
    WriteMatrix(image_, kData + 64, Translation({2, 0, 0}));
    WriteFloats(kData + 128, {0, 0, -14, 1});
    const Floats substituted = Replay(kData, VertexFlags(0, 9));
    ExpectNearMatrix(First16(substituted),
                     Multiply(Translation({1, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, -12}))), "with logs");
    // Uploaded to register 100 and still counted as blended below: a product is recognised by its
    // address and values, not by the register it goes to.
    Replay(kOther, VertexFlags(100, 4));
    Replay(kScratch + 0x6000, PixelFlags(0, 63));
    Replay(kScratch + 0x7000, VertexFlags(0, 4));
    // Just the two products count; the pixel upload and the vertex upload without an entry add
    // nothing.
    EXPECT_EQ(GetReplayCameras().stats.blended, 2u);
}

// ---- debug_zero_owners ----

TEST_F(ConstantReplay, UploadsOfListedRecordersAreReplayedAsZeros) {
    struct Case {
        const char* what;
        const char* text;
        uint32_t owner;
        bool zeroed;
    };
    // The listed case also shows that a later entry of a comma-separated list is found. Lower-case
    // digits do not match, since an owner is compared in upper-case hex.
    for (const Case& c : {Case{"listed", "82100000,8214ABC0", 0x8214ABC0u, true},
                          Case{"listed in lower case", "8214abc0", 0x8214ABC0u, false},
                          Case{"not listed", "82100000", 0x8214ABC0u, false},
                          Case{"no owner known", "8214ABC0", 0, false}}) {
        ResetAll();
        // Must follow ResetAll, which empties this list and the slot owners. The case without a
        // known owner relies on the latter.
        FLAGS_debug_zero_owners_storage_().set(c.text);
        if (c.owner != 0) command_list::SetSlotOwners(kData - 16, 3, c.owner);
        WriteFloats(kData, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        const Floats recorded = ReadFloats(kData, 20);
        const Floats seen = Replay(kData, PixelFlags(0, 5));
        EXPECT_EQ(seen, c.zeroed ? Floats(20, 0.0f) : recorded) << c.what;
    }
}

// ---- The command 7 hook ----

struct SeenCommand {
    uint32_t id, a, b, c;
};
// The renderer callbacks are plain function pointers and cannot capture, so what they see has to
// be kept in globals. The hook fixture empties them for each test.
std::vector<SeenCommand> g_commands, g_logged;
void NoteCommand(uint8_t*, uint32_t id, uint32_t a, uint32_t b, uint32_t c) { g_commands.push_back({id, a, b, c}); }
void NoteLogged(uint8_t*, uint32_t id, uint32_t a, uint32_t b, uint32_t c) { g_logged.push_back({id, a, b, c}); }

class ShaderConstantsHook : public ConstantReplay {
protected:
    ShaderConstantsHook() {
        g_commands.clear();
        g_logged.clear();
        native::RendererEntry().on_command = &NoteCommand;
        native::RendererEntry().command_logged = &NoteLogged;
        int64_t blending = 0, upload = 0;
        // Taking the times also sets them to zero, so whatever earlier tests in the process added
        // is dropped here.
        BlendState_TakeReplayTimes(blending, upload);
    }
    // Runs before the base destructor, so the callbacks are gone before the replay state is reset.
    ~ShaderConstantsHook() override { native::ResetRendererEntry(); }

    // Calls the hooked function as the guest would: data address in r3, register count in r4 and
    // the packed flags in r5.
    void Call(uint32_t data, uint32_t flags) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = data;
        ctx.r4 = UploadCount(flags);
        ctx.r5 = flags;
        sub_8258FD48(ctx, image_.base());
    }
};

TEST_F(ShaderConstantsHook, TheExecutorReadsTheBlendedUploadAfterTheRenderersSteps) {
    ScopedSwitch logged(FLAGS_log_replay_commands_storage_(), true);
    AddMovingProduct();
    Publish(0.25f);
    const Matrix recorded = ReadMatrix(image_, kData);
    test_support::FakeCallees fakes(image_);
    Matrix applied{};
    size_t commandsBefore = 0;
    fakes.BindBody(kShaderConstants, [&](PPCContext& ctx, uint8_t* base) {
        // Noted inside the executor's body, so a count of 1 proves that the renderer was told of
        // the command before the executor ran.
        commandsBefore = g_commands.size();
        // Read here because the blended matrix is in guest memory just during this call; the last
        // check finds the recorded one back in place.
        applied = ReadGuestMatrix(base, static_cast<uint32_t>(ctx.r3));
    });
    Call(kData, VertexFlags(0, 4));
    ASSERT_EQ(fakes.CallCount(kShaderConstants), 1u);
    EXPECT_EQ(commandsBefore, 1u);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, 7u);
    EXPECT_EQ(g_commands[0].a, kData);
    EXPECT_EQ(g_commands[0].b, 4u);
    EXPECT_EQ(g_commands[0].c, VertexFlags(0, 4));
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0].id, 7u);
    ExpectNearMatrix(applied, Multiply(Translation({0.5f, 0, 0}), ViewProjectionFromCamera(CameraAt({0, 0, -11}))),
                     "applied");
    EXPECT_EQ(ReadMatrix(image_, kData), recorded);
}

TEST_F(ShaderConstantsHook, ReplayTimesAreTakenOnlyWhileFrameTimesAreLogged) {
    test_support::FakeCallees fakes(image_);
    fakes.BindBody(kShaderConstants,
                   [](PPCContext&, uint8_t*) { std::this_thread::sleep_for(std::chrono::milliseconds(3)); });
    // Starting at -1 makes the zeros below proof that the call wrote both values.
    int64_t blending = -1, upload = -1;
    {
        ScopedSwitch times(FLAGS_log_frame_times_storage_(), false);
        Call(kData, VertexFlags(0, 4));
        BlendState_TakeReplayTimes(blending, upload);
        EXPECT_EQ(blending, 0);
        EXPECT_EQ(upload, 0);
    }
    ScopedSwitch times(FLAGS_log_frame_times_storage_(), true);
    Call(kData, VertexFlags(0, 4));
    BlendState_TakeReplayTimes(blending, upload);
    // The fake executor sleeps at least 3 ms, which is 3,000,000 ns, so the upload time must
    // include the executor and the blending time must stay below it.
    EXPECT_GE(upload, 3'000'000);
    EXPECT_GE(blending, 0);
    EXPECT_LT(blending, upload);
    // A second take without an upload in between gives zeros, so no time is reported twice.
    BlendState_TakeReplayTimes(blending, upload);
    EXPECT_EQ(blending, 0);
    EXPECT_EQ(upload, 0);
}

TEST_F(ShaderConstantsHook, WithEveryLogOffAnUploadWritesNoLineAndAllocatesNothing) {
    test_support::LogFileCapture log;
    AddMovingProduct();
    Publish(0.5f);
    test_support::FakeCallees fakes(image_);
    fakes.BindBody(kShaderConstants);
    // Covers three paths: a matched product, a vertex upload without an entry, and a pixel upload
    // of the full 63 registers.
    auto uploads = [&] {
        Call(kData, VertexFlags(0, 4));
        Call(kOther, VertexFlags(0, 4));
        Call(kScratch + 0x6000, PixelFlags(0, 63));
    };
    for (int i = 0; i < 10; ++i) uploads();  // the blender's and the tables' first growth
    EXPECT_EQ(log.Text(), "");
    // The replay itself, past the hook (whose fake executor records calls):
    // with every log off it allocates nothing, once warm.
    int applied = 0;
    const auto apply = [&applied] { ++applied; };
    // Starts counting when constructed, so it has to come after the warm-up and after log.Text(),
    // which itself returns a string.
    interpolation_test::AllocationCount counting;
    for (int i = 0; i < 40; ++i) {
        BlendState_ReplayConstants(image_.base(), kData, VertexFlags(0, 4), apply);
        BlendState_ReplayConstants(image_.base(), kOther, VertexFlags(0, 4), apply);
        BlendState_ReplayConstants(image_.base(), kScratch + 0x6000, PixelFlags(0, 63), apply);
    }
    // Stopped before the checks that follow, so their own allocations are not counted.
    EXPECT_EQ(counting.Stop(), 0u) << "heap allocations in 120 uploads";
    EXPECT_EQ(applied, 120);
    EXPECT_EQ(log.Text(), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
