#include "support/course_scenery_image.h"

#include "qel_pch.h"
#include "support/car_scene.h"

namespace test_support::course_scenery {

namespace cs = ::course_scenery;
namespace rt = cs::resource_table;

CourseSceneryImage::CourseSceneryImage(ConstantSet constants) { physics::WriteTitleConstants(image, constants); }

uint32_t CourseSceneryImage::WriteCourse(uint32_t c, const Course& course) const {
    const uint32_t table = TableOf(c);
    Put(table + rt::kSecondPart, static_cast<uint32_t>(course.second_part));
    Put(table + rt::kFirstPart, static_cast<uint32_t>(course.first_part));
    Put(table + rt::kAreaCount, course.record_count());
    for (uint32_t a = 0; a < course.record_count(); ++a) {
        const Area& area = course.areas[a];
        Put(table + rt::Area(a) + rt::kAreaLights, static_cast<uint32_t>(area.lights));
        Put(table + rt::Area(a) + rt::kAreaFirstModel, area.first_model);
        Put(table + rt::Area(a) + rt::kAreaLastModel, area.last_model);
    }
    Put(Kind0WordOf(c), course.kind0_id);
    const uint32_t entry = cs::global::kCourseTable + cs::global::kCourseEntrySize * c;
    Put(entry + cs::global::kCourseKind0Word, Kind0WordOf(c));
    Put(entry + cs::global::kCourseResourceTable, table);
    return table;
}

void CourseSceneryImage::SetSharedBuffer(uint32_t size, uint32_t address) const {
    Put(cs::global::kSharedBufferSize, size);
    Put(cs::global::kSharedBuffer, address);
}

void CourseSceneryImage::AnswerResourceSizes(std::map<uint32_t, uint32_t> sizes) {
    sizes_ = std::move(sizes);
    Fake(cs::fn::kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        const auto found = sizes_.find(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = found == sizes_.end() ? 0u : found->second;
    });
}

PPCContext CourseSceneryImage::Run(uint32_t address, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6,
                                   uint32_t lr) {
    return car_scene::RunAt(image, address, r3, r4, r5, r6, lr);
}

void CourseSceneryImage::Fake(uint32_t address, FakeCallees::Behaviour then) {
    fakes.BindBody(address, log.Recording(address, std::move(then)));
}

void CourseSceneryImage::FakeUnlisted(uint32_t address, FakeCallees::Behaviour then) {
    fakes.Bind(address, log.Recording(address, std::move(then)));
}

}  // namespace test_support::course_scenery
