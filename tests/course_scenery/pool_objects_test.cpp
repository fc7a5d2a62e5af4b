// The pool objects as translated: the flag word's tests and updates (only
// the low 32 bits of r4 switch them, high flag bits are kept), the reset,
// the header's construction, the data area's hand-out, the three keys, the
// key's copy and comparison through the class's slot 0, and the base
// class's load and its completion.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/course_scenery.h"
#include "course_scenery/flags.h"
#include "support/course_scenery_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
namespace cs = ::course_scenery;
namespace po = cs::pool_object;
namespace fn = cs::fn;

// The tests' pieces of guest memory lie apart in the records area: the key passed in at +0x40, the
// length word of the key test at +0x80, the object at +0x400.
constexpr uint32_t kObject = kRecords + 0x400;
constexpr uint32_t kKey = kRecords + 0x40;
// Neither 0 nor all ones, the two values a reset writes, so a word still holding it was left
// alone.
constexpr uint32_t kMarker = 0xA5A5A5A5u;

// Each test gets a fresh image built from its constant set, so nothing written to guest memory
// carries over between tests.
class PoolObjects : public ::testing::TestWithParam<ConstantSet> {
protected:
    uint32_t Flags(uint32_t object = kObject) const { return s.Word(object + po::kFlags); }
    // A class table whose slot 0 is `key` and slot 2 the base Reset.
    void UseClass(uint32_t object, uint32_t key) const {
        // Class table 0 is overwritten in place, so the last call decides the class of every
        // object that points at it. Slot 1, the load, is not written here: a test that goes
        // through that slot has to fill it first.
        s.Put(ClassTable(0) + 4 * po::kKeySlot, key);
        s.Put(ClassTable(0) + 4 * po::kResetSlot, fn::kReset);
        s.Put(object + po::kVtable, ClassTable(0));
    }

    CourseSceneryImage s{GetParam()};
    // The translated forms: the native layer's overrides run them with the
    // switch off.
    test_support::ScopedSwitch translated_{FLAGS_native_course_scenery_storage_(), false};
};

// r4 is 64 bits wide so that a case can set bits above the low word: 0x100000000 has a low word of
// 0 and must count as off.
struct FlagCase {
    const char* name;
    uint32_t function;
    uint64_t r4;
    uint32_t before, after;
};

// Visible and expiring exclude each other, and either is set only while 0x01 and 0x08 are both
// set. From 0x29, visible on drops 0x20 and adds 0x10, giving 0x19; from 0x03 or 0x08 nothing
// changes. Switching off needs no such condition and leaves the other flag as it was.
TEST_P(PoolObjects, FlagUpdatesChangeOnlyTheirBits) {
    const std::vector<FlagCase> cases = {
        {"visible on an object in use, not loaded", fn::kSetVisible, 1, 0x01, 0x01},
        {"visible on a loaded, expiring object", fn::kSetVisible, 1, 0x29, 0x19},
        {"visible on a loaded object not in use", fn::kSetVisible, 1, 0x08, 0x08},
        {"visible keeps the high bits", fn::kSetVisible, 7, 0xFFFFFFE9u, 0xFFFFFFD9u},
        {"visible off clears only 0x10", fn::kSetVisible, 0, 0x3F, 0x2F},
        {"visible off on an unloaded object", fn::kSetVisible, 0, 0x11, 0x01},
        {"r4 with only high bits set is off", fn::kSetVisible, 0x100000000ull, 0x19, 0x09},
        {"expiring on a visible object", fn::kSetExpiring, 1, 0x19, 0x29},
        {"expiring on a loaded object", fn::kSetExpiring, 0xFFFFFFFFull, 0x09, 0x29},
        {"expiring on an object still loading", fn::kSetExpiring, 1, 0x03, 0x03},
        {"expiring off clears only 0x20", fn::kSetExpiring, 0, 0x3F, 0x1F},
        {"expiring off with only high bits in r4", fn::kSetExpiring, 0x200000000ull, 0x29, 0x09},
        {"the load flags cleared", fn::kClearLoadFlags, 0, 0xFF, 0xC3},
        {"loaded set, 0x02 cleared", fn::kMarkLoaded, 0, 0x07, 0x0D},
        {"loaded keeps the others", fn::kMarkLoaded, 0, 0xF2, 0xF8},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.Put(kObject + po::kFlags, c.before);
        // The countdown is a separate word. Marking an object as expiring must not start or reset
        // it, so the marker has to survive every case.
        s.Put(kObject + po::kExpiry, kMarker);
        s.Run(c.function, kObject, c.r4);
        EXPECT_EQ(Flags(), c.after);
        EXPECT_EQ(s.Word(kObject + po::kExpiry), kMarker);
    }
}

struct TestCase {
    uint32_t function;
    uint32_t flags;
    uint64_t result;
};

// The masks build on each other: in use is 0x01, loaded 0x09, visible 0x19, expiring 0x29. A state
// flag without the in-use bit therefore counts for nothing: 0x18 is not visible. Extra bits do no
// harm, so 0x39 still answers 1 for expiring.
TEST_P(PoolObjects, FlagTestsAskForEveryBitOfTheirMask) {
    const std::vector<TestCase> cases = {
        {fn::kInUse, 0xFE, 0},          {fn::kInUse, 0x03, 1},          {fn::kIsLoaded, 0x09, 1},
        {fn::kIsLoaded, 0x08, 0},       {fn::kIsLoaded, 0x01, 0},       {fn::kIsLoaded, 0xFFFFFFFFu, 1},
        {fn::kIsVisible, 0x19, 1},      {fn::kIsVisible, 0x11, 0},      {fn::kIsVisible, 0x18, 0},
        {fn::kIsExpiring, 0x29, 1},     {fn::kIsExpiring, 0x39, 1},     {fn::kIsExpiring, 0x21, 0},
    };
    for (const TestCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.function << " on 0x" << c.flags);
        s.Put(kObject + po::kFlags, c.flags);
        EXPECT_EQ(s.Run(c.function, kObject).r3, c.result);
        // A test of the flags only reads them.
        EXPECT_EQ(Flags(), c.flags);
    }
}

TEST_P(PoolObjects, ResetClearsTheFlagsTheCountdownAndTheBytesUsed) {
    // Every word gets its own value, so a word copied from a neighbour shows up as well as one
    // cleared by mistake.
    for (uint32_t at = 0; at < po::kSize; at += 4) s.Put(kObject + at, kMarker + at);
    s.Run(fn::kReset, kObject);
    for (uint32_t at = 0; at < po::kSize; at += 4) {
        // The countdown rests at 0xFFFFFFFF, not at 0; all words but these three, the links and
        // the data address among them, must come through a reset unchanged.
        const uint32_t want = at == po::kFlags ? 0u : at == po::kExpiry ? 0xFFFFFFFFu : at == po::kUsed ? 0u
                                                                                       : kMarker + at;
        EXPECT_EQ(s.Word(kObject + at), want) << "+" << at;
    }
}

TEST_P(PoolObjects, ConstructionWritesTheHeaderButNotThePreviousLink) {
    // One word more than the header is filled, as a guard against a write past its end.
    for (uint32_t at = 0; at < po::kSize + 4; at += 4) s.Put(kObject + at, kMarker);
    // The arguments after the object are the header size, the data size and the index.
    const PPCContext ctx = s.Run(fn::kConstruct, kObject, 128, 0x340, 7);
    EXPECT_EQ(ctx.r3, kObject);
    EXPECT_EQ(s.Word(kObject + po::kVtable), po::kBaseVtableWord);
    EXPECT_EQ(s.Word(kObject + po::kData), kObject + 128);
    EXPECT_EQ(s.Word(kObject + po::kCapacity), 0x340u);
    EXPECT_EQ(s.Word(kObject + po::kUsed), 0u);
    EXPECT_EQ(s.Word(kObject + po::kIndex), 7u);
    EXPECT_EQ(s.Word(kObject + po::kPrevious), kMarker);
    // The next link is the object's own address plus header and data size, here 128 + 0x340, which
    // is where an object laid directly behind it would start. The constructor knows no end of the
    // pool, so whoever links the list must end it and set the previous links.
    EXPECT_EQ(s.Word(kObject + po::kNext), kObject + 128 + 0x340);
    EXPECT_EQ(s.Word(kObject + po::kReserved), 0u);
    EXPECT_EQ(s.Word(kObject + po::kFlags), 0u);
    EXPECT_EQ(s.Word(kObject + po::kExpiry), 0xFFFFFFFFu);
    EXPECT_EQ(s.Word(kObject + po::kSize), kMarker);
}

struct AllocCase {
    uint32_t used, size;
    uint32_t result_offset, used_after;
};

// Sizes round up to a multiple of 64 and the address returned is the one before the advance: with
// 64 used, a request for 65 takes 128, returns offset 64 and leaves 192 used. A size of 0 returns
// the current position and takes nothing.
TEST_P(PoolObjects, AllocDataHandsOutRoundedBytesWithoutACapacityCheck) {
    const std::vector<AllocCase> cases = {
        {0, 1, 0, 64},      {0, 0, 0, 0},       {64, 0, 64, 64},   {64, 65, 64, 192},
        {0x40, 0x1000, 0x40, 0x1040},           {0, 0xFFFFFFC1u, 0, 0},  // the rounding wraps in 32 bits
    };
    // The method takes the address of the data area inside the object, not that of the object
    // itself.
    const uint32_t area = kObject + po::kDataArea;
    for (const AllocCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.used << ", size " << c.size);
        s.Put(kObject + po::kData, kObject + 64);
        // With a capacity of 64, the cases ending at 192 and 0x1040 run past it and must still be
        // handed out.
        s.Put(kObject + po::kCapacity, 64);
        s.Put(kObject + po::kUsed, c.used);
        EXPECT_EQ(s.Run(fn::kAllocData, area, c.size).r3, kObject + 64 + c.result_offset);
        EXPECT_EQ(s.Word(kObject + po::kUsed), c.used_after);
        EXPECT_EQ(s.Word(kObject + po::kCapacity), 64u);
    }
}

struct KeyCase {
    uint32_t function;
    uint32_t object;
    uint64_t key;
    uint32_t length;
};

// A key method returns the key's address in r3 and stores its length through the pointer in r4.
// The wrapping cases expect the sum cut to 32 bits: 0xFFFFFFE0 + 84 gives 0x34, with nothing left
// in the upper half of r3.
TEST_P(PoolObjects, KeysNameTheirBytesAndLength) {
    constexpr uint32_t kLength = kRecords + 0x80;
    const std::vector<KeyCase> cases = {
        {fn::kKey, kObject, 0, 0},
        {fn::kAreaLightsKey, kObject, kObject + 84, 4},
        {fn::kAreaModelKey, kObject, kObject + 64, 4},
        // Addresses wrap at 2^32 as the guest's do.
        {fn::kAreaLightsKey, 0xFFFFFFE0u, 0x34, 4},
        {fn::kAreaModelKey, 0xFFFFFFC0u, 0, 4},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.function << " on 0x" << c.object);
        // Without the marker, a length of 0 that was never stored could pass for one that was.
        s.Put(kLength, kMarker);
        EXPECT_EQ(s.Run(c.function, c.object, kLength).r3, c.key);
        EXPECT_EQ(s.Word(kLength), c.length);
    }
}

// The result is 1 for equal and 0 for different. The base class's key has length 0, so there is no
// byte to compare and even 0x01020304 against 0xFFFFFFFF answers 1.
TEST_P(PoolObjects, KeyEqualsComparesTheClassKeyByUnsignedBytes) {
    struct Case {
        const char* name;
        uint32_t key_method;
        uint32_t object_key, given;
        uint64_t result;
    };
    const std::vector<Case> cases = {
        {"an empty key takes any key", fn::kKey, 0x01020304u, 0xFFFFFFFFu, 1},
        {"four equal bytes", fn::kAreaModelKey, 0x00030011u, 0x00030011u, 1},
        {"the last byte differs", fn::kAreaModelKey, 0x00030011u, 0x00030012u, 0},
        {"the first byte differs by its top bit", fn::kAreaModelKey, 0x80030011u, 0x00030011u, 0},
        {"the area lights' key at +84", fn::kAreaLightsKey, 0x00070000u, 0x00070000u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseClass(kObject, c.key_method);
        // The object's key has to sit where the class's key method points: +84 for the area
        // lights, +64 for the area models.
        s.Put(kObject + (c.key_method == fn::kAreaLightsKey ? 84 : 64), c.object_key);
        s.Put(kKey, c.given);
        EXPECT_EQ(s.Run(fn::kKeyEquals, kObject, kKey).r3, c.result);
    }
}

TEST_P(PoolObjects, KeyEqualsOfAKeyWithoutAnAddressIsTrue) {
    // A class whose key has a length but no address.
    constexpr uint32_t kKeyMethod = 0x820F1D00u;
    s.FakeUnlisted(kKeyMethod, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4), 4);
        ctx.r3 = 0;
    });
    UseClass(kObject, kKeyMethod);
    s.Put(kKey, 0x12345678u);
    EXPECT_EQ(s.Run(fn::kKeyEquals, kObject, kKey).r3, 1u);
}

TEST_P(PoolObjects, SetKeyCopiesThroughMemcpyOnlyAKeyWithLengthAndAddress) {
    s.Fake(fn::kMemcpy);
    constexpr uint32_t kLengthOnly = 0x820F1D04u;
    s.FakeUnlisted(kLengthOnly, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4), 4);
        ctx.r3 = 0;
    });
    s.Put(kKey, 0x0002000Bu);
    // One class has neither length nor address, the other a length alone; neither may reach
    // memcpy.
    for (uint32_t method : {fn::kKey, kLengthOnly}) {
        UseClass(kObject, method);
        s.Run(fn::kSetKey, kObject, kKey);
    }
    EXPECT_TRUE(s.log.CallsTo(fn::kMemcpy).empty());

    UseClass(kObject, fn::kAreaModelKey);
    const PPCContext ctx = s.Run(fn::kSetKey, kObject, kKey);
    const auto copies = s.log.CallsTo(fn::kMemcpy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].r[0], kObject + 64);
    EXPECT_EQ(copies[0].r[1], kKey);
    EXPECT_EQ(copies[0].r[2], 4u);
    EXPECT_EQ(copies[0].lr, cs::sites::kSetKeyMemcpy);
    // ctx.r1 is the stack pointer after the return, equal to the one at entry, so the difference
    // at the call is the frame that SetKey opened.
    EXPECT_EQ(copies[0].r1, ctx.r1 - cs::frames::kSetKey);
}

TEST_P(PoolObjects, TheBaseLoadRequestsResourceZeroIntoItsDataArea) {
    s.AnswerResourceSizes({{0, 100}});
    // The fake only returns a value and never runs the completion, so the flags checked below are
    // those the load itself leaves.
    s.Fake(fn::kResourceById, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x77; });
    s.Put(kObject + po::kData, kObject + 64);
    s.Put(kObject + po::kUsed, 0x40);
    s.Put(kObject + po::kFlags, 0x3D);
    s.Run(fn::kLoad, kObject);
    const auto reads = s.log.CallsTo(fn::kResourceById);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].r[0], 0u);
    EXPECT_EQ(reads[0].r[1], kObject + 64 + 0x40);
    EXPECT_EQ(reads[0].r[2], fn::kOnLoaded);
    EXPECT_EQ(reads[0].r[3], kObject);
    EXPECT_EQ(reads[0].r[4], 0u);
    EXPECT_EQ(reads[0].r[5], 0u);
    // The resource's 100 bytes round up to 128 on top of the 0x40 already used, while the read's
    // destination is the position before that advance.
    EXPECT_EQ(s.Word(kObject + po::kUsed), 0x40u + 128);
    // 0x3D loses 0x3C, the load flags, and keeps the in-use bit.
    EXPECT_EQ(Flags(), 0x01u);
    // Its completion marks the object in its fourth argument word.
    s.Put(kObject + po::kFlags, 0x03);
    s.Run(fn::kOnLoaded, 0x77, kObject + 64, 0, kObject);
    // 0x03 becomes 0x09: 0x02 is cleared and 0x08 set, so the object now passes the loaded test.
    EXPECT_EQ(Flags(), 0x09u);
}

// Every test runs under both constant sets, so an expectation that holds for the values of one set
// alone fails under the other.
INSTANTIATE_TEST_SUITE_P(BothSets, PoolObjects, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
