/*
 * Builds the memory a scenery data load starts from, runs the load and reads back what it left.
 * The constructor fills the two class tables, quiets the archive and zeroes the scenery record;
 * Prepare then writes a course, the archive's size answers and the configuration; CreateEntries
 * runs the load on them. Field and Pool read through the scenery record at kScenery, so a load
 * given another record has to be read with Word.
 */
#include "data_load_scene.h"

#include "memory/allocation_size.h"
#include "qel_pch.h"

namespace course_scenery_test {

namespace cs = ::course_scenery;

DataLoadScene::DataLoadScene(ConstantSet set) : s(set) {
    // The area model's and the course area model's constructors are built:
    // their class tables (title data) are written here with the base
    // class's key and load, so that the scripts' objects stay keyless, and
    // each class's own reset.
    s.Put(cs::classes::kAreaModelTable + 4 * cs::pool_object::kKeySlot, cs::fn::kKey);
    s.Put(cs::classes::kAreaModelTable + 4 * cs::pool_object::kLoadSlot, cs::fn::kLoad);
    s.Put(cs::classes::kAreaModelTable + 4 * cs::pool_object::kResetSlot, cs::class_fn::kAreaModelReset);
    s.PlaceBuilt(cs::class_fn::kAreaModelReset);
    s.Put(cs::classes::kCourseAreaModelTable + 4 * cs::pool_object::kKeySlot, cs::fn::kKey);
    s.Put(cs::classes::kCourseAreaModelTable + 4 * cs::pool_object::kLoadSlot, cs::fn::kLoad);
    s.Put(cs::classes::kCourseAreaModelTable + 4 * cs::pool_object::kResetSlot, cs::class_fn::kCourseReset);
    s.PlaceBuilt(cs::class_fn::kCourseReset);
    // ObjectPools::Shutdown withdraws the block's reads from an archive
    // that has none.
    s.QuietArchive();
    // Tests that plant a stale value in the record do so after construction, or this loop would
    // wipe it.
    for (uint32_t at = 0; at < cs::record::kSize; at += 4) s.Put(kScenery + at, 0);
}

// The course is written first because two configuration words, +24 and +28, are read back from its
// table entry. The words at +8 to +20 are written as 0, so a test that wants others there puts
// them after this call.
void DataLoadScene::Prepare(const Course& course, const std::map<uint32_t, uint32_t>& sizes, const Config& config) {
    s.WriteCourse(config.course, course);
    s.AnswerResourceSizes(sizes);
    const uint32_t entry = cs::global::kCourseTable + cs::global::kCourseEntrySize * config.course;
    const uint32_t words[11] = {config.mode,
                                config.last_view,
                                0,
                                0,
                                0,
                                0,
                                s.Word(entry + cs::global::kCourseKind0Word),
                                s.Word(entry + cs::global::kCourseResourceTable),
                                config.mode_word,
                                config.has_kind0,
                                config.has_kind1};
    for (uint32_t i = 0; i < 11; ++i) s.Put(kConfigAt + 4 * i, words[i]);
}

PPCContext DataLoadScene::CreateEntries(uint32_t scenery, uint32_t config) {
    return s.Run(cs::fn::kCreateEntries, scenery, config);
}

// The descriptors lie at the start of the pools' block, one per kind in kind order, so this has
// meaning only after a load has stored the block's address.
Descriptor DataLoadScene::Pool(uint32_t kind) const {
    const uint32_t at = Field(cs::record::kPools + cs::pools::kBlock) + cs::descriptor::kSize * kind;
    return {Word(at + cs::descriptor::kObjects),  Word(at + cs::descriptor::kHeaderSize),
            Word(at + cs::descriptor::kDataSize), Word(at + cs::descriptor::kFirst),
            Word(at + cs::descriptor::kFreeHead), Word(at + cs::descriptor::kInUseHead)};
}

uint32_t DataLoadScene::BlockSize(uint32_t address) const { return memory::AllocationSize(address); }

}  // namespace course_scenery_test
