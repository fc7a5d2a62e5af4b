// The world of the kind-3 and kind-4 tests: the pool-A image with the car's
// kind-0 object (only its model number, ModelParams +0, is read), the object
// under test, the kind's list in pool A's record, and the course's resources
// as the course code leaves them (a record whose slots hold blocks with a
// reference count and the model's built flag). Model::Load, Model::Unload,
// the engine model's constructor and destructor, the course resources'
// release, the colour-table and paint operations and the title's operator
// delete are recording fakes (a test may fake the game model's destructor); Model::Load marks the model it built (word +28, which is non-zero
// once an engine model has parts to draw, takes the data's first word).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/course_resources.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "support/call_script.h"
#include "support/car_scene.h"
#include "support/pool_a_image.h"

namespace test_support::pool_a::kinds34 {

namespace pa = ::pool_a;
namespace sc = scene_core;
namespace rb = scene_core::resource_block;

inline constexpr uint32_t kKindZero = kObjects;                   // the car's kind-0 object
inline constexpr uint32_t kObject = kObjects + kObjectStride;     // the object under test
inline constexpr uint32_t kCourse = 0x4A300000u;                  // the course resources' record
inline constexpr uint32_t kCourseBlocks = 0x4A310000u;            // slot s's block at + 0x800 s
inline constexpr uint32_t kCallerLr = 0x82100004u;
inline constexpr uint32_t kBuiltMark = 28;  // the model word Model::Load's fake sets

// The functions the world fakes.
inline constexpr uint32_t kModelLoad = pa::kinds34_fn::kModelLoad;
inline constexpr uint32_t kModelUnload = pa::kinds34_fn::kModelUnload;
inline constexpr uint32_t kModelConstruct = sc::fn::kModelConstruct;  // the engine's empty model
inline constexpr uint32_t kModelDestruct = sc::fn::kModelDestruct;
inline constexpr uint32_t kCourseRelease = course_resources_fn::kRelease;
inline constexpr uint32_t kApplyColourTable = pa::kinds34_fn::kApplyColourTable;
inline constexpr uint32_t kPaintEntries = pa::kinds34_fn::kPaintEntries;
inline constexpr uint32_t kGameModelDestruct = sc::fn::kGameModelDestruct;
inline constexpr uint32_t kOperatorDelete = sc::fn::kOperatorDelete;

constexpr uint32_t CourseBlock(uint32_t slot) { return kCourseBlocks + 0x800u * slot; }

inline const auto kBothSets = ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled);

class Kinds34 : public ::testing::TestWithParam<ConstantSet> {
protected:
    // With `fake_course_release` false the course resources' release runs as
    // built.
    explicit Kinds34(bool fake_course_release = true) {
        w.s.Fake(kModelLoad, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t data = static_cast<uint32_t>(ctx.r4);
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + kBuiltMark, PPC_LOAD_U32(data));
        });
        w.s.Fake(kModelUnload);
        w.s.Fake(kModelConstruct);
        w.s.Fake(kModelDestruct);
        if (fake_course_release) w.s.Fake(kCourseRelease);
        w.s.Fake(kApplyColourTable);
        w.s.Fake(kPaintEntries);
        w.s.Fake(kOperatorDelete);
        SetModelNumber(7);
    }

    void SetModelNumber(uint32_t n, uint32_t kind_zero = kKindZero) {
        w.Put(kObject + pa::head::kKindZero, kind_zero);
        w.Put(kind_zero + pa::head::kParamsLong + model_params::kModelNumber, n);
    }
    PPCContext Run(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
        return w.s.Run(address, r3, r4, r5, r6, kCallerLr);
    }
    uint32_t Word(uint32_t at) const { return w.Word(at); }
    void Put(uint32_t at, uint32_t value) const { w.Put(at, value); }

    // The course's record: slots whose bit is set in `occupied` hold a block
    // (one reference), built when the bit is set in `built` too.
    void PlaceCourse(uint32_t occupied, uint32_t built) const {
        Put(course_resources::kGlobal, kCourse);
        for (uint32_t s = 0; s < course_resources::kSlotCount; ++s) {
            const bool here = (occupied >> s & 1) != 0;
            Put(kCourse + course_resources::Slot(s), here ? CourseBlock(s) : 0);
            Put(CourseBlock(s) + course_resource::kCount, here ? 1 : 0);
            Put(CourseBlock(s) + course_resource::kBuilt, here && (built >> s & 1) != 0 ? 1 : 0);
        }
    }

    // The calls to `callee` as logged.
    std::vector<LoggedCall> CallsTo(uint32_t callee) const { return w.s.log.CallsTo(callee); }
    std::string Script(const std::vector<ExpectedCall>& want) const { return Script(w.s.log.Calls(), want); }
    static std::string Script(const std::vector<LoggedCall>& got, const std::vector<ExpectedCall>& want) {
        return FirstDifferingCall(got, want);
    }

    // A clone of the image on which a test writes what the description says
    // the object should hold, running the built helpers it names.
    GuestImage Clone() const { return w.s.image.Clone(); }
    static void RunOn(const GuestImage& image, uint32_t address, uint64_t r3, uint64_t r4 = 0) {
        car_scene::RunAt(image, address, r3, r4, 0, 0, kCallerLr);
    }
    // "" when [at, at + bytes) holds the same bytes in both images, else the
    // first address that differs and both bytes.
    std::string FirstDifference(const GuestImage& want, uint32_t at, uint32_t bytes) const {
        for (uint32_t i = 0; i < bytes; ++i) {
            const auto got = w.s.image.Read<uint8_t>(at + i), expected = want.Read<uint8_t>(at + i);
            if (got != expected)
                return "+" + std::to_string(i) + ": " + std::to_string(got) + " against " + std::to_string(expected);
        }
        return "";
    }

    PoolAImage w{{.constants = GetParam()}};
};

}  // namespace test_support::pool_a::kinds34
