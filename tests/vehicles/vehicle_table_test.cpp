// The vehicle table: creation (constructors in address order, then every
// byte zero), the record constructor's words, destruction from record 6 down
// to record 0, the removal of a record's collision object, and the mended
// faults (no fill at guest 0 without memory, a replaced table logged once).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/vehicle.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace rec = vehicles::record;

// Guest addresses of the functions the code under test calls. Each is the key under which a fake
// is bound and under which its recorded calls are looked up, so a wrong value here makes a test
// look for calls that never come.
constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kOperatorDelete = 0x825A9B58u;
constexpr uint32_t kVehicleConstruct = 0x820B42C8u;
constexpr uint32_t kCarDataConstruct = 0x820AEF80u;
constexpr uint32_t kVectorDestruct = 0x820900C0u;
constexpr uint32_t kVehicleDestruct = 0x820B0E70u;
constexpr uint32_t kRemoveObject = 0x820B9448u;
constexpr uint32_t kEmptyDestructor = 0x82106540u;
constexpr uint32_t kOneWordAddress = 0x82000A30u;

// The table and the lone record lie apart in the scratch area. The table's 43904 bytes (0xAB80)
// end at +0x1AB80, well below the record at +0x40000, so filling one cannot disturb the other.
constexpr uint32_t kTable = kScratch + 0x10000u;
constexpr uint32_t kRecord = kScratch + 0x40000u;
// A code address with no function: the +344 object's deleting destructor.
constexpr uint32_t kObjectDeleter = 0x82600F00u;

// Paints a known byte over a range, so that a later comparison shows which bytes the code under
// test wrote and which it left alone.
void Fill(const GuestImage& image, uint32_t address, uint32_t size, uint8_t value) {
    for (uint32_t i = 0; i < size; ++i) image.Write<uint8_t>(address + i, value);
}

// Runs a translated function with r3 on a fresh context.
void Call(const GuestImage& image, PPCFunc* function, uint32_t r3 = 0) {
    PPCContext ctx = MakeContext();
    ctx.r3 = r3;
    function(ctx, image.base());
}

// The calls of the listed addresses, in the order they came, as (address, r3).
std::vector<std::pair<uint32_t, uint32_t>> CallsOf(const FakeCallees& fakes, std::initializer_list<uint32_t> addresses) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const RecordedCall& call : fakes.Calls()) {
        for (uint32_t address : addresses) {
            if (call.address == address) out.emplace_back(call.address, static_cast<uint32_t>(call.at_entry.r3));
        }
    }
    return out;
}

// The constructors of a record write over it, as the real ones do, so that
// the zero fill after them shows.
void BindConstructors(FakeCallees& fakes) {
    fakes.BindBody(kVehicleConstruct, [](PPCContext& c, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(c.r3) + rec::kBody, 0xDEADBEEFu);
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(c.r3) + rec::kCarFlags, 0x81u);
    });
    fakes.BindBody(kCarDataConstruct, [](PPCContext& c, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(c.r3), 0x3F800000u);
    });
}

// The range is painted 0xA5 with 16 extra bytes on either side. The table itself must end as
// zeros, while both margins must still read 0xA5, which catches a fill that starts early or runs
// too long.
TEST(VehiclesCreate, ConstructsTheSevenRecordsInAddressOrderThenLeavesEveryByteZero) {
    GuestImage image;
    FakeCallees fakes(image);
    Fill(image, kTable - 16, vehicles::kTableSize + 32, 0xA5);
    image.Write<uint32_t>(vehicles::kTableWord, 0);
    image.Write<uint32_t>(kOneWordAddress, 0x3FA00000u);
    // Answering the allocation with kTable puts the table inside the painted range, where its
    // bytes and its margins can be checked.
    fakes.BindBody(kOperatorNew, [](PPCContext& c, uint8_t*) { c.r3 = kTable; });
    BindConstructors(fakes);

    Call(image, sub_820C3BD0);

    const auto news = fakes.CallsTo(kOperatorNew);
    ASSERT_EQ(news.size(), 1u);
    // One allocation covers all seven records: 43904 bytes, or 6272 for each record.
    EXPECT_EQ(static_cast<uint32_t>(news[0].at_entry.r3), vehicles::kTableSize);
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t i = 0; i < vehicles::kRecordCount; ++i) {
        // The car data of a record is constructed before the next record's vehicle, so the two
        // kinds of call alternate. Running all vehicle constructors first would fail the
        // comparison, although the same calls were made.
        expected.emplace_back(kVehicleConstruct, kTable + i * vehicles::kRecordSize);
        expected.emplace_back(kCarDataConstruct, kTable + i * vehicles::kRecordSize + rec::kCarData);
    }
    EXPECT_EQ(CallsOf(fakes, {kVehicleConstruct, kCarDataConstruct}), expected);
    EXPECT_EQ(image.Read<uint32_t>(vehicles::kTableWord), kTable);
    uint32_t nonzero = 0;
    // Counting the non-zero bytes gives one failure with a total, where a check per byte could
    // print tens of thousands of lines.
    for (uint32_t i = 0; i < vehicles::kTableSize; ++i) nonzero += image.Read<uint8_t>(kTable + i) != 0;
    EXPECT_EQ(nonzero, 0u) << "bytes of the table left non-zero";
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(image.Read<uint8_t>(kTable - 16 + i), 0xA5) << "before the table, byte " << i;
        EXPECT_EQ(image.Read<uint8_t>(kTable + vehicles::kTableSize + i), 0xA5) << "after the table, byte " << i;
    }
}

// The allocation answers 0 here. Guest address 0 is ordinary memory in the image, so a fill
// through the null table would succeed silently; painting the first kTableSize bytes with 0xC3
// makes such a write visible. The table word must stay 0 as well.
TEST(VehiclesCreate, WithoutMemoryConstructsNothingLeavesGuestZeroAloneAndLogsAnError) {
    LogFileCapture capture;
    GuestImage image;
    FakeCallees fakes(image);
    Fill(image, 0, vehicles::kTableSize, 0xC3);
    image.Write<uint32_t>(vehicles::kTableWord, 0);
    fakes.BindBody(kOperatorNew, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
    BindConstructors(fakes);

    Call(image, sub_820C3BD0);

    EXPECT_TRUE(CallsOf(fakes, {kVehicleConstruct, kCarDataConstruct}).empty());
    EXPECT_EQ(image.Read<uint32_t>(vehicles::kTableWord), 0u);
    uint32_t changed = 0;
    for (uint32_t i = 0; i < vehicles::kTableSize; ++i) changed += image.Read<uint8_t>(i) != 0xC3;
    EXPECT_EQ(changed, 0u) << "bytes written from guest address 0";
    EXPECT_NE(capture.Text().find("[error] [qel]"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Text().find("Vehicles::Create: no memory for the vehicle table (43904 bytes)"), std::string::npos)
        << capture.Text();
}

// Both calls find the table word occupied, the first with 0x40123450 and the second with kTable,
// yet the message may appear once only. The text must name 0x40123450, which shows that it was the
// first call that logged.
TEST(VehiclesCreate, ReplacesATableAlreadyThereAndLogsThatOnce) {
    const std::string log = LogOfAChild("QEL_VEHICLES_REPLACED_LOG", "qel-vehicles-replaced", [] {
        GuestImage image;
        FakeCallees fakes(image);
        image.Write<uint32_t>(vehicles::kTableWord, 0x40123450u);
        fakes.BindBody(kOperatorNew, [](PPCContext& c, uint8_t*) { c.r3 = kTable; });
        BindConstructors(fakes);
        Call(image, sub_820C3BD0);
        // The two exit codes tell the failures apart: 3 when the first call did not store the new
        // table, 4 when the second did not.
        if (image.Read<uint32_t>(vehicles::kTableWord) != kTable) std::exit(3);
        Call(image, sub_820C3BD0);  // finds the first call's table
        if (image.Read<uint32_t>(vehicles::kTableWord) != kTable) std::exit(4);
    });
    EXPECT_EQ(Occurrences(log, "is already at"), 1u) << log;
    EXPECT_NE(log.find("a vehicle table is already at 0x40123450"), std::string::npos) << log;
}

TEST(VehicleConstructRecord, CallsBothConstructorsThenWritesTheOneWordAsEveryTrackPositionW) {
    GuestImage image;
    FakeCallees fakes(image);
    Fill(image, kRecord, vehicles::kRecordSize, 0x5A);
    image.Write<uint32_t>(kOneWordAddress, 0x3FA00000u);  // 1.25, not the title's one
    // These fakes have no body and write nothing, unlike those of BindConstructors. Every changed
    // byte of the record is therefore the work of the function under test, which lets the test
    // compare the whole record.
    fakes.BindBody(kVehicleConstruct);
    fakes.BindBody(kCarDataConstruct);

    Call(image, sub_820C30D8, kRecord);

    const std::vector<std::pair<uint32_t, uint32_t>> expected_calls = {{kVehicleConstruct, kRecord},
                                                                       {kCarDataConstruct, kRecord + rec::kCarData}};
    EXPECT_EQ(CallsOf(fakes, {kVehicleConstruct, kCarDataConstruct}), expected_calls);
    // The w words of the four vectors from +16 of the body's track position
    // and of each wheel contact; nothing else of the record changes.
    std::vector<uint8_t> expected(vehicles::kRecordSize, 0x5A);
    // Position 0 is the body's track position, and positions 1 to 4 are wheel contacts 0 to 3.
    // With 16-byte vectors from +16, the w of the first is at 16 + 12 = 28, and the others follow
    // at 44, 60 and 76.
    for (uint32_t position = 0; position < 5; ++position) {
        const uint32_t start = position == 0 ? rec::kTrackPosition : rec::kWheelContacts + rec::kContactSize * (position - 1);
        for (uint32_t w : {28u, 44u, 60u, 76u}) {
            // 1.25 is 0x3FA00000, spelled out in guest byte order with the highest byte first,
            // because the comparison below goes byte by byte.
            const uint8_t word[4] = {0x3F, 0xA0, 0x00, 0x00};
            for (uint32_t b = 0; b < 4; ++b) expected[start + w + b] = word[b];
        }
    }
    for (uint32_t i = 0; i < vehicles::kRecordSize; ++i) {
        // ASSERT stops at the first differing byte; with EXPECT a shifted write would report each
        // wrong byte of the record.
        ASSERT_EQ(image.Read<uint8_t>(kRecord + i), expected[i]) << "record byte +" << i;
    }
}

TEST(VehiclesDestroy, WithNoTableCallsNothingAndLeavesTheWordZero) {
    GuestImage image;
    FakeCallees fakes(image);
    image.Write<uint32_t>(vehicles::kTableWord, 0);
    // All three callees are bound although none may be called, so that a stray call is recorded
    // and fails the check on the empty list.
    for (uint32_t address : {kVectorDestruct, kVehicleDestruct, kOperatorDelete}) fakes.BindBody(address);

    Call(image, sub_820C3B78);

    EXPECT_TRUE(fakes.Calls().empty());
    EXPECT_EQ(image.Read<uint32_t>(vehicles::kTableWord), 0u);
}

TEST(VehiclesDestroy, DestructsFromRecordSixDownToRecordZeroThenFreesTheTable) {
    GuestImage image;
    FakeCallees fakes(image);
    image.Write<uint32_t>(vehicles::kTableWord, kTable);
    for (uint32_t address : {kVectorDestruct, kVehicleDestruct, kOperatorDelete}) fakes.BindBody(address);

    Call(image, sub_820C3B78);

    std::vector<std::pair<uint32_t, uint32_t>> expected;
    // The index is unsigned, so the test and the decrement share one expression: 7 > 0 lets the
    // body run with 6, and the loop ends when 0 > 0 fails after record 0. A condition of i >= 0
    // would always hold.
    for (uint32_t i = vehicles::kRecordCount; i-- > 0;) {
        const uint32_t record = kTable + i * vehicles::kRecordSize;
        // Within a record the wheel contacts are destructed before the vehicle that holds them,
        // and the table is freed only after the last record, as both still need its memory.
        expected.emplace_back(kVectorDestruct, record + rec::kWheelContacts);
        expected.emplace_back(kVehicleDestruct, record);
    }
    expected.emplace_back(kOperatorDelete, kTable);
    EXPECT_EQ(CallsOf(fakes, {kVectorDestruct, kVehicleDestruct, kOperatorDelete}), expected);
    // The array destructor gets the element size, the element count and the function to run on
    // each element, so r4 to r6 must describe the contacts of one record.
    for (const RecordedCall& call : fakes.CallsTo(kVectorDestruct)) {
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), rec::kContactSize);
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r5), rec::kContactCount);
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r6), kEmptyDestructor);
    }
    EXPECT_EQ(image.Read<uint32_t>(vehicles::kTableWord), 0u);
}

// A zero in either field means that the record has no such object. In that case no call may be
// made for it.
struct DestroyCollisionCase {
    const char* name;
    uint32_t collision_object;
    uint32_t object344;
};

class VehicleDestroyCollision : public testing::TestWithParam<DestroyCollisionCase> {};

TEST_P(VehicleDestroyCollision, ClearsTheFlagsRemovesWhatIsThereAndKeepsTheBody) {
    const DestroyCollisionCase& c = GetParam();
    GuestImage image;
    FakeCallees fakes(image);
    constexpr uint32_t kBodyAddress = kScratch + 0x80000u;
    constexpr uint32_t kClassTable = kScratch + 0x81000u;
    image.Write<uint32_t>(kRecord + rec::kBody, kBodyAddress);
    image.Write<uint32_t>(kRecord + rec::kCollisionObject, c.collision_object);
    image.Write<uint32_t>(kRecord + rec::kObject344, c.object344);
    image.Write<uint32_t>(kRecord + rec::kCarFlags, 0x87u);
    // The deleter is reached through the object: its first word points to the class table, whose
    // first entry is the function. Without an object the write is skipped, as it would land on
    // guest address 0.
    if (c.object344 != 0) image.Write<uint32_t>(c.object344, kClassTable);
    image.Write<uint32_t>(kClassTable, kObjectDeleter);
    fakes.BindBody(kRemoveObject);
    fakes.Bind(kObjectDeleter);

    Call(image, sub_820C20E0, kRecord);

    EXPECT_EQ(image.Read<uint32_t>(kRecord + rec::kCarFlags), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kRecord + rec::kBody), kBodyAddress);
    EXPECT_EQ(image.Read<uint32_t>(kRecord + rec::kCollisionObject), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kRecord + rec::kObject344), 0u);
    // When both objects exist, the collision object is removed first and the +344 object is
    // deleted second; the comparison holds that order.
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    if (c.collision_object != 0) expected.emplace_back(kRemoveObject, c.collision_object);
    if (c.object344 != 0) expected.emplace_back(kObjectDeleter, c.object344);
    EXPECT_EQ(CallsOf(fakes, {kRemoveObject, kObjectDeleter}), expected);
    // The 1 in r4 is the deleting destructor's flag that asks it to free the object's storage as
    // well as destruct it.
    for (const RecordedCall& call : fakes.CallsTo(kObjectDeleter)) EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), 1u);
}

// The four rows are all combinations of absent and present, so neither removal can come to depend
// on the other.
constexpr DestroyCollisionCase kDestroyCollisionCases[] = {
    {"NothingThere", 0, 0},
    {"OnlyACollisionObject", kScratch + 0x82000u, 0},
    {"OnlyTheObject344", 0, kScratch + 0x83000u},
    {"Both", kScratch + 0x82000u, kScratch + 0x83000u},
};
INSTANTIATE_TEST_SUITE_P(Cases, VehicleDestroyCollision, testing::ValuesIn(kDestroyCollisionCases),
                         [](const testing::TestParamInfo<DestroyCollisionCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
