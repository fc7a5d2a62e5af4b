#include "data_load_scene.h"

#include "memory/allocation_size.h"
#include "qel_pch.h"

namespace course_scenery_test {

namespace cs = ::course_scenery;

namespace {

// A constructor of a class built later: the plain pool-object header
// (PoolObject::PoolObject with the same four arguments); r3 = the address.
void PlainHeader(PPCContext& ctx, uint8_t* base) {
    const uint64_t object = ctx.r3;
    sub_820FBB20(ctx, base);
    ctx.r3 = object;
}

}  // namespace

DataLoadScene::DataLoadScene(ConstantSet set) : s(set) {
    s.Fake(cs::fn::kCourseAreaModelConstruct, PlainHeader);
    // The area model's constructor is built: its class table (title data)
    // is written here with the base class's key and load, so that the
    // scripts' area models stay keyless, and the area model's reset.
    s.Put(cs::classes::kAreaModelTable + 4 * cs::pool_object::kKeySlot, cs::fn::kKey);
    s.Put(cs::classes::kAreaModelTable + 4 * cs::pool_object::kLoadSlot, cs::fn::kLoad);
    s.Put(cs::classes::kAreaModelTable + 4 * cs::pool_object::kResetSlot, cs::class_fn::kAreaModelReset);
    s.PlaceBuilt(cs::class_fn::kAreaModelReset);
    // ObjectPools::Shutdown withdraws the block's reads from an archive
    // that has none.
    s.QuietArchive();
    for (uint32_t at = 0; at < cs::record::kSize; at += 4) s.Put(kScenery + at, 0);
}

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

Descriptor DataLoadScene::Pool(uint32_t kind) const {
    const uint32_t at = Field(cs::record::kPools + cs::pools::kBlock) + cs::descriptor::kSize * kind;
    return {Word(at + cs::descriptor::kObjects),  Word(at + cs::descriptor::kHeaderSize),
            Word(at + cs::descriptor::kDataSize), Word(at + cs::descriptor::kFirst),
            Word(at + cs::descriptor::kFreeHead), Word(at + cs::descriptor::kInUseHead)};
}

uint32_t DataLoadScene::BlockSize(uint32_t address) const { return memory::AllocationSize(address); }

}  // namespace course_scenery_test
