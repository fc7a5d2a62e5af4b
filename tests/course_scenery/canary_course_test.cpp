// Hostile course files in a canary image: a small valid course (the course
// builder's parts) set up by the scenery data load over the title's
// allocators (recording fakes handing out blocks from known arenas, every
// arena and record region filled with a canary pattern first), then loaded
// whole (StartLoad and IsLoaded, the reads landing at once, the built pool
// object classes) with one count or offset of one part set to 0, 1,
// size - 1, size, 0x7FFFFFFF or 0xFFFFFFFF. Each load either builds or
// refuses what the word names, and no byte outside the pool objects
// (records and data areas), the blocks and models handed out during the
// load, the reads' buffers, the scenery record and its lists' storage, and
// the stack changes, after the load and three ticks of the texture
// animations. An area naming more objects than the course has model
// assets fills the object list to its capacity and leaves the bytes after
// its storage as they were. Both forms.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "course_scenery/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/car_scene.h"
#include "support/course_parts.h"
#include "support/course_scenery_image.h"
#include "support/differential.h"
#include "support/scenery_archive.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using test_support::GuestImage;
namespace cs = ::course_scenery;
namespace rec = cs::record;
namespace lst = cs::list;
namespace po = cs::pool_object;
namespace ml = cs::model_list;
namespace cls = cs::classes;
namespace cfn = cs::class_fn;

constexpr uint32_t kScenery = kRecords;
constexpr uint32_t kConfigAt = kRecords + 0x400;
constexpr uint32_t kSharedBytes = 0x10000;
constexpr uint32_t kModelArena = 0x51000000u;  // the operator new fake's blocks
constexpr uint32_t kModelStride = 0x200;
constexpr uint32_t kReturn = 0x82100004u;  // the test's return address
// The canary's regions: the tables, class tables and records (kTables up to
// the shared buffer's end), the physical blocks and the models.
constexpr std::pair<uint32_t, uint32_t> kCanaryRegions[] = {
    {kTables, kSharedBuffer + kSharedBytes - kTables}, {kPhysicalArena, 0x200000}, {kModelArena, 0x100000}};

uint8_t Canary(uint32_t address) { return static_cast<uint8_t>((address * 0x9E3779B1u) >> 24) | 0x01; }

struct Range {
    uint64_t start, end;
};

class CanaryCourse {
public:
    explicit CanaryCourse(ConstantSet set) : s(set), files(SmallCourse()) {
        for (const auto& [at, bytes] : kCanaryRegions)
            for (uint32_t n = 0; n < bytes; ++n) s.image.base()[at + n] = Canary(at + n);
        s.FakePhysicalMemory();
        s.QuietArchive();
        s.Fake(cfn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = next_model_;
            next_model_ += kModelStride;
        });
        s.Fake(cfn::kOperatorDelete);
        s.Fake(cfn::kModelConstruct,
               [](PPCContext& ctx, uint8_t* base) { PPC_STORE_U32(ctx.r3, cls::kSceneryModelTable); });
        for (uint32_t callee : {cfn::kModelLoad, cfn::kPackageLoad, cfn::kModelUnload, cfn::kPackageRelease,
                                cfn::kModelDestruct, cs::fn::kResourcePackage})
            s.Fake(callee);
        // The scenery data load of the course, resident, with a kind-0 object.
        for (uint32_t at = 0; at < rec::kSize; at += 4) s.Put(kScenery + at, 0);
        s.WriteCourse(0, files.course);
        s.AnswerResourceSizes(files.Sizes());
        s.SetSharedBuffer(kSharedBytes);
        const uint32_t entry = cs::global::kCourseTable;
        const uint32_t words[11] = {0, 0, 0, 0, 0, 0, s.Word(entry + cs::global::kCourseKind0Word),
                                    s.Word(entry + cs::global::kCourseResourceTable), 0, 1, 0};
        for (uint32_t i = 0; i < 11; ++i) s.Put(kConfigAt + 4 * i, words[i]);
        s.Run(cs::fn::kCreateEntries, kScenery, kConfigAt);
        s.Put(cs::global::kCurrent, kScenery);
        s.Put(kScenery + rec::kLastKind, rec::kNone);
        s.Put(kScenery + rec::kLastIndex, rec::kNone);
        s.UseBuiltClasses();
        prepared_block_ = s.NextBlock();
    }

    // The load of the course on a copy of the prepared image, with `id`
    // served as `bytes`: IsLoaded's answers.
    std::vector<uint32_t> Load(const GuestImage& copy, uint32_t id, const std::vector<uint8_t>& bytes) {
        archive.Serve(id, bytes);
        s.PlaceNextBlock(static_cast<uint32_t>(prepared_block_));
        next_model_ = kModelArena;
        s.log.Clear();
        test_support::car_scene::RunAt(copy, cs::load_fn::kStartLoad, kScenery, 0, 0, 0, kReturn);
        std::vector<uint32_t> answers;
        while (answers.size() < 8 && (answers.empty() || answers.back() == 0))
            answers.push_back(static_cast<uint32_t>(test_support::car_scene::RunAt(copy, cs::load_fn::kIsLoaded, kScenery, 0, 0, 0, kReturn).r3));
        archive.Serve(id, files.files.at(id));
        // Three ticks of the course's texture animations, which write into
        // whatever animation set the build kept.
        const uint32_t model = copy.Read<uint32_t>(kScenery + rec::kAreaModel);
        for (int tick = 0; tick < 3; ++tick)
            test_support::car_scene::RunAt(copy, cs::load_fn::kTextureAnimationsAdvance, model, 0, 0, 0, kReturn);
        return answers;
    }

    // Where a load may write: the pools' descriptors (their free and in-use
    // lists) and objects, the blocks and models handed
    // out since the image was prepared, the shared buffer, the kind-0
    // buffer, the scenery record, its lists' storage and the stack.
    std::vector<Range> Allowed() const {
        std::vector<Range> ranges;
        const uint32_t block = s.Word(kScenery + cs::pools::kBlock);
        ranges.push_back({block, block + uint64_t{cs::descriptor::kSize} * cs::kinds::kCount});
        for (uint32_t kind = 0; kind < cs::kinds::kCount; ++kind) {
            const uint32_t d = block + cs::descriptor::kSize * kind;
            const uint64_t first = s.Word(d + cs::descriptor::kFirst);
            const uint64_t stride = uint64_t{s.Word(d + cs::descriptor::kHeaderSize)} + s.Word(d + cs::descriptor::kDataSize);
            ranges.push_back({first, first + stride * s.Word(d + cs::descriptor::kObjects)});
        }
        ranges.push_back({prepared_block_, s.NextBlock()});
        ranges.push_back({kModelArena, next_model_});
        ranges.push_back({kSharedBuffer, kSharedBuffer + kSharedBytes});
        const uint32_t kind0 = s.Word(kScenery + rec::kKind0Buffer);
        ranges.push_back({kind0, kind0 + uint64_t{s.Word(kScenery + rec::kKind0Size)}});
        ranges.push_back({kScenery, kScenery + rec::kSize});
        for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
            const uint64_t capacity = s.Word(kScenery + list + lst::kCapacity);
            for (const auto& [word, size] : {std::pair{lst::kPointers, 4u}, {lst::kItems, 16u}, {lst::kCatalogue, 12u}}) {
                const uint64_t at = s.Word(kScenery + list + word);
                ranges.push_back({at, at + size * capacity});
            }
        }
        ranges.push_back({test_support::kStackTop - test_support::kStackSize, test_support::kStackTop});
        return ranges;
    }

    // The bytes of `after` that differ from the prepared image outside the
    // ranges a load may write.
    std::vector<uint32_t> StrayWrites(const GuestImage& after, const std::vector<Range>& allowed) const {
        return test_support::ChangedAddresses(s.image, after, 16, [&](uint32_t address) {
            for (const Range& r : allowed)
                if (address >= r.start && address < r.end) return false;
            return true;
        });
    }

    CourseSceneryImage s;
    CourseFiles files;
    SceneryArchive archive{s.fakes, files.files, SceneryArchive::Delivery::kAtOnce};

private:
    test_support::ScopedSwitch title_heap_{FLAGS_native_heap_storage_(), false};
    test_support::ScopedSwitch title_crt_heap_{FLAGS_native_c_runtime_heap_storage_(), false};
    uint64_t prepared_block_ = 0;
    uint32_t next_model_ = kModelArena;
};

// A file of the course and the part it holds.
struct Target {
    const char* name;
    uint32_t id;
    Part part;
};

std::vector<Target> Targets() {
    return {{"first part", 701, FirstPart()},
            {"second part", 700, SecondPart()},
            {"area 0's lights", 500, AreaLightsPart({2, 1})},
            {"model asset 10", 10, AreaModelPart(AreaModelWord(10))}};
}

class HostileCourse : public testing::TestWithParam<std::tuple<bool, ConstantSet>> {
protected:
    test_support::ScopedSwitch form_{FLAGS_native_course_scenery_storage_(), std::get<0>(GetParam())};
    CanaryCourse c{std::get<1>(GetParam())};
};

TEST_P(HostileCourse, TheCleanCourseLoadsWithinItsObjects) {
    const GuestImage copy = c.s.image.Clone();
    const std::vector<uint32_t> answers = c.Load(copy, 701, c.files.files.at(701));
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), 1u);
    const uint32_t model = copy.Read<uint32_t>(kScenery + rec::kAreaModel);
    EXPECT_EQ(copy.Read<uint32_t>(model + po::kFlags) & po::kLoaded, po::kLoaded);
    EXPECT_NE(copy.Read<uint32_t>(model + cls::kAnimationSet), 0u);
    EXPECT_EQ(copy.Read<uint32_t>(model + cls::kList4 + ml::kCount), 5u);
    EXPECT_EQ(c.StrayWrites(copy, c.Allowed()), std::vector<uint32_t>{});
}

// Every count and offset of every part, each of the six values in turn.
TEST_P(HostileCourse, EveryHostileWordIsRefusedOrBuiltWithoutAStrayWrite) {
    for (const Target& t : Targets()) {
        ASSERT_EQ(t.part.bytes, c.files.files.at(t.id)) << t.name << ": the course serves the builder's part";
        for (const PartMutation& mutation : HostileForms(t.part)) {
            SCOPED_TRACE(std::string(t.name) + ", " + mutation.name);
            const GuestImage copy = c.s.image.Clone();
            const std::vector<uint32_t> answers = c.Load(copy, t.id, mutation.bytes);
            ASSERT_FALSE(answers.empty());
            EXPECT_EQ(answers.back(), 1u) << "the course's last object arrives whatever the part holds";
            for (const uint32_t address : c.StrayWrites(copy, c.Allowed())) {
                ADD_FAILURE() << "guest 0x" << std::hex << address << ": was 0x" << int(c.s.image.Read<uint8_t>(address))
                              << ", now 0x" << int(copy.Read<uint8_t>(address));
            }
            // Refused or built: the course area model's table words are 0
            // or lie in its second part's read (not in the data area's
            // bytes past it, which hold the canary); a list holds at most
            // 64 models.
            const uint32_t model = copy.Read<uint32_t>(kScenery + rec::kAreaModel);
            EXPECT_EQ(copy.Read<uint32_t>(model + po::kFlags) & po::kLoaded, po::kLoaded);
            const uint32_t second = copy.Read<uint32_t>(model + cls::kSecondPartBuffer);
            for (uint32_t word : {cls::kAreaTable, cls::kAnimationSet, cls::kSecondEntry2}) {
                const uint32_t v = copy.Read<uint32_t>(model + word);
                EXPECT_TRUE(v == 0 || (v >= second && v < second + c.files.files.at(700).size())) << word;
            }
            for (uint32_t list : cls::kEveryList) EXPECT_LE(copy.Read<uint32_t>(model + list + ml::kCount), 64u);
        }
    }
}

// The object list holds one item per model asset (5); an area whose table
// names 8 objects adds 8 keys after the update's clear: 5 items, and the
// list's storage and the bytes after it as they were beyond that.
TEST_P(HostileCourse, AnAreaWithMoreObjectsThanModelAssetsStaysInsideTheList) {
    const GuestImage copy = c.s.image.Clone();
    c.Load(copy, 701, c.files.files.at(701));
    const GuestImage loaded = copy.Clone();
    const uint32_t list = kScenery + rec::kObjectList;
    ASSERT_EQ(copy.Read<uint32_t>(list + lst::kCapacity), 5u);
    PPCFunc* clear = test_support::car_scene::FunctionTableEntry(cs::list_sites::kClear);
    PPCFunc* add = test_support::car_scene::FunctionTableEntry(cs::load_fn::kListAdd);
    ASSERT_TRUE(clear != nullptr && add != nullptr);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kScenery;
    ctx.r4 = list;
    clear(ctx, copy.base());
    for (uint32_t object = 0; object < 8; ++object) {
        ctx = test_support::MakeContext();
        ctx.r3 = kScenery;
        ctx.r4 = list;
        ctx.r6 = 0;
        ctx.r7 = object;
        ctx.r8 = 0x40;
        ctx.f1 = 100.0 - object;
        ctx.lr = 0x82100004u;
        add(ctx, copy.base());
    }
    EXPECT_EQ(copy.Read<uint32_t>(list + lst::kCount), 5u);
    // Only the list's words and the first five items and pointers changed.
    std::vector<Range> allowed = {{list, list + 28},
                                  {copy.Read<uint32_t>(list + lst::kPointers), copy.Read<uint32_t>(list + lst::kPointers) + 4 * 5ull},
                                  {copy.Read<uint32_t>(list + lst::kItems), copy.Read<uint32_t>(list + lst::kItems) + 16 * 5ull},
                                  {test_support::kStackTop - test_support::kStackSize, test_support::kStackTop}};
    const auto stray = test_support::ChangedAddresses(loaded, copy, 16, [&](uint32_t address) {
        for (const Range& r : allowed)
            if (address >= r.start && address < r.end) return false;
        return true;
    });
    EXPECT_EQ(stray, std::vector<uint32_t>{});
    for (uint32_t n = 0; n < 5; ++n) {
        const uint32_t item = copy.Read<uint32_t>(copy.Read<uint32_t>(list + lst::kPointers) + 4 * n);
        EXPECT_EQ(copy.Read<uint32_t>(item + cs::lists::item::kKey), n);
        EXPECT_EQ(std::bit_cast<float>(copy.Read<uint32_t>(item + cs::lists::item::kDistance)), 100.0f - n);
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, HostileCourse,
                         testing::Combine(testing::Bool(), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(FormName(std::get<0>(info.param))) + SetName(std::get<1>(info.param));
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
