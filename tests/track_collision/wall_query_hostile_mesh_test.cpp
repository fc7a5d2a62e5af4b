// The wall query over a hostile mesh file: each header word, count, offset
// and index of the small hand-laid file set in turn to each hostile value
// and the file completed; where the check accepts it, the wall hook in both
// forms answers alike, and alike again with other canaries everywhere
// outside the file's buffer, so that no wall, vertex or link the check let
// through is read from outside the file.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "small_mesh.h"
#include "support/mesh_load.h"
#include "support/title_end_catcher.h"
#include "track_collision/course_reads.h"
#include "wall_query_fixture.h"

namespace track_collision_test::wall_query_test {
namespace {
namespace QEL_TEST_UNIT {

// The canaries, as half-words repeated: two of high bytes, and two that a
// wall read from them keeps, its kind (2 or 3) tested under the fixture's
// race words, and whose vertex and slice indices lead back into the file.
constexpr uint16_t kCanaries[] = {0xC3C3, 0x5A5A, 0x0002, 0x0003};
// The canaries cover the page below the buffer and 1 MB past it: far enough
// for a vertex, slice or wall index of up to 0xFFFF past the small file.
constexpr uint32_t kBelow = 0x1000u;
constexpr uint32_t kPast = 0x100000u;

// What one hook call answers: r3, the query record in the hook's frame and
// the hit buffer.
struct HookAnswer {
    uint32_t hits = 0;
    std::vector<uint8_t> query, buffer;
    bool operator==(const HookAnswer&) const = default;
};

class WallQueryHostileMesh : public WallQueryWorld {
protected:
    WallQueryHostileMesh() {
        Constants(phys::ConstantSet::kPlausible);
        track_collision::ForgetCourseReads();
    }
    ~WallQueryHostileMesh() override { track_collision::ForgetCourseReads(); }

    // kPast bytes of `canary` half-words, made once for each canary.
    static const std::vector<uint8_t>& CanaryBytes(uint16_t canary) {
        static std::map<uint16_t, std::vector<uint8_t>> made;
        std::vector<uint8_t>& bytes = made[canary];
        if (bytes.empty()) {
            bytes.resize(kPast);
            for (uint32_t k = 0; k < kPast; k += 2) guest::store_be<uint16_t>(bytes.data(), k, canary);
        }
        return bytes;
    }

    // The image with `canary` in every half-word around the buffer outside
    // the file's `size` bytes (a file of an even size).
    test_support::GuestImage WithCanaries(const test_support::GuestImage& image, uint32_t size, uint16_t canary) const {
        test_support::GuestImage copy = image.Clone();
        const std::vector<uint8_t>& bytes = CanaryBytes(canary);
        copy.WriteBytes(tc::kMeshBuffer - kBelow, std::span(bytes).first(kBelow));
        // (Up to the end of guest memory, for a buffer placed near it.)
        const uint64_t room = (uint64_t{1} << 32) - (uint64_t{tc::kMeshBuffer} + size);
        copy.WriteBytes(tc::kMeshBuffer + size, std::span(bytes).first(std::min<uint64_t>(kPast, room)));
        return copy;
    }

    // The file completed in the form given on a copy of the image; false
    // when the check refused it.
    bool Complete(const test_support::GuestImage& image, const tc::CourseFile& file, tc::Form form) const {
        track_collision::ForgetCourseReads();
        try {
            tc::LoadMesh(image, file, form);
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
            return false;
        }
        return true;
    }

    static HookAnswer Answer(const test_support::GuestImage& image, bool native) {
        PPCContext ctx = HookEntry();
        Hook(ctx, image.base(), native);
        HookAnswer answer;
        answer.hits = static_cast<uint32_t>(ctx.r3);
        for (uint32_t k = 0; k < wq::kSize; ++k) answer.query.push_back(image.Read<uint8_t>(kHookQuery + k));
        for (uint32_t k = 0; k < kHitPlaces * 80; ++k) answer.buffer.push_back(image.Read<uint8_t>(kHits + k));
        return answer;
    }

    // The box moving across both sections' walls (x = 0, z 0 to 4 and 4 to
    // 8) from +x to -x, with the wheels all in one section's cell, whose link
    // brings in the other's, tested after it: its wall's ends are the ones
    // the query record keeps.
    void Motion(int wheels) {
        Placements({{0.8f, 1.0f, 4.0f}, {0.5f, 0.5f, 1.5f}}, {{-0.4f, 1.0f, 4.0f}, {0.5f, 0.5f, 1.5f}});
        const uint32_t cell = Cell(static_cast<int16_t>(wheels), 0);
        Wheels({cell, cell, cell, cell});
    }
    // For a field of section s: the wheels in s when it is one of s's links
    // (only the wheels' cells' links are followed), so that the cell it
    // leads to comes last; otherwise in the other section, so that s's cell
    // comes last.
    void MotionFor(const MeshField& field) {
        const int s = field.name.starts_with("section 1") ? 1 : 0;
        Motion(field.name.find("link") != std::string::npos ? s : 1 - s);
    }

    test_support::TitleEndCatcher ending_;
};

TEST_F(WallQueryHostileMesh, AcceptedFilesAreQueriedAlikeAndNeverReadOutsideTheBuffer) {
    const SmallMesh mesh = BuildSmallMesh();
    const uint32_t size = mesh.file.size();
    Query();
    for (int wheels : {0, 1}) {
        SCOPED_TRACE(wheels);
        Motion(wheels);
        const test_support::GuestImage sound = WithCanaries(image_, size, kCanaries[0]);
        ASSERT_TRUE(Complete(sound, mesh.file, tc::Form::kNative));
        const test_support::GuestImage copy = sound.Clone();
        ASSERT_GT(Answer(copy, true).hits, 0u) << "the motion meets the sound file's walls";
    }

    const uint32_t values[] = {0, 0xFFFFFFFFu, 0x7FFF, 0xFFFF, size - 1, size, 0x7FFFFFFFu};
    size_t accepted = 0;
    for (const MeshField& field : mesh.fields) {
        MotionFor(field);
        for (uint32_t value : values) {
            SCOPED_TRACE(field.name + " = " + std::to_string(value));
            tc::CourseFile file = mesh.file;
            if (field.width == 4) {
                guest::store_be<uint32_t>(file.bytes.data(), field.offset, value);
            } else {
                guest::store_be<uint16_t>(file.bytes.data(), field.offset, static_cast<uint16_t>(value));
            }
            // Each canary's image completed, in the two forms by turns; the
            // hook in both forms on each accepted one answers as the
            // translated hook on the first.
            std::vector<test_support::GuestImage> images;
            std::vector<bool> kept;
            for (size_t k = 0; k < std::size(kCanaries); ++k) {
                images.push_back(WithCanaries(image_, size, kCanaries[k]));
                kept.push_back(Complete(images.back(), file, k % 2 == 0 ? tc::Form::kNative : tc::Form::kTranslated));
                EXPECT_EQ(kept.back(), kept.front()) << "both forms refuse or accept alike";
            }
            if (!kept.front()) continue;
            ++accepted;
            const HookAnswer answer = Answer(images.front().Clone(), false);
            for (size_t k = 0; k < images.size(); ++k) {
                for (bool native : {false, true}) {
                    EXPECT_TRUE(Answer(images[k].Clone(), native) == answer)
                        << "canary 0x" << std::hex << kCanaries[k] << (native ? " native" : " translated")
                        << ": the forms answer alike and read nothing outside the buffer";
                }
            }
        }
    }
    EXPECT_GT(accepted, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test::wall_query_test
