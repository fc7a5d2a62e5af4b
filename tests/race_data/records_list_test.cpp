// The racer record list's appends and its last record, in both forms of the
// accessor layer (the translated functions and their natives, switched by
// native_vehicle_accessors): RacerRecords::Add and RacerRecords::At(-1) over
// a reset list, Entries::Add on a reset record, and the room of each array.
// An append to a full array, or under a count a save may hold (negative,
// huge), writes nothing and logs one line, the first refusal after each
// reset of the list.
#include <string>

#include <gtest/gtest.h>

#include "records_fixture.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"

namespace records_test {
namespace {
namespace QEL_TEST_UNIT {

namespace er = rd::entry_record;
namespace en = rd::entries;
namespace rr = rd::racer_records;

kivo::cvar::BoolValue& AccessorSwitch() { return FLAGS_native_vehicle_accessors_storage_(); }

// RacerRecords::Add's translated frame (96 bytes, r31 saved) below the entry
// r1: its back chain, LR word and register save need not be written by the
// native.
test_support::ScratchMask AddFrameMask() {
    test_support::ScratchMask mask;
    test_support::physics::AddFrameWords(mask, static_cast<uint32_t>(test_support::MakeContext().r1), {0, 96, 8});
    return mask;
}

std::string FormName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; }

class EachForm : public RacerRecords, public ::testing::WithParamInterface<bool> {
protected:
    EachForm() : form_(AccessorSwitch(), GetParam()) {
        WriteSourceRecord(image_, kSource, 1);
        WriteSourceRecord(image_, kSource + rr::kRecordSize, 2);
    }
    test_support::ScopedSwitch form_;
};

INSTANTIATE_TEST_SUITE_P(Forms, EachForm, ::testing::Values(false, true), FormName);

// After a reset the list has no last record; one Add stores record 0 and
// answers it, and At(-1) then answers it too.
TEST_P(EachForm, AtMinusOneAnswersNoneAfterAResetAndRecordZeroAfterOneAdd) {
    Call(image_, &sub_82101FD0, {kList});
    EXPECT_EQ(Call(image_, &sub_820FFE58, {kList, kMinusOne}).r3, 0u);
    EXPECT_EQ(Call(image_, &sub_820FFE08, {kList, kSource}).r3, RecordAt(0));
    EXPECT_EQ(image_.Read<uint32_t>(kCountWord), 1u);
    EXPECT_EQ(FirstDifference(image_, RecordAt(0), ReadBytes(image_, kSource, rr::kRecordSize)), -1);
    EXPECT_EQ(Call(image_, &sub_820FFE58, {kList, kMinusOne}).r3, RecordAt(0));
    EXPECT_EQ(Call(image_, &sub_820FFE08, {kList, kSource + rr::kRecordSize}).r3, RecordAt(1));
    EXPECT_EQ(Call(image_, &sub_820FFE58, {kList, kMinusOne}).r3, RecordAt(1));
    Call(image_, &sub_82101FD0, {kList});
    EXPECT_EQ(Call(image_, &sub_820FFE58, {kList, kMinusOne}).r3, 0u);
}

// Two adds on a reset record fill entry records 0 and 1 and count 2; the
// third ids and the entry records after them keep their reset words.
TEST_P(EachForm, EntriesAddTwiceFillsEntryRecordsZeroAndOne) {
    const uint32_t record = RecordAt(9);
    Call(image_, &sub_82101F68, {record});
    Call(image_, &sub_820FFDD8, {record, 0x11110001u, 0x22220001u});
    Call(image_, &sub_820FFDD8, {record, 0x11110002u, 0x22220002u});
    EXPECT_EQ(image_.Read<uint32_t>(record + en::kCount), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(EntryAt(record, 0) + er::kFirstId), 0x11110001u);
    EXPECT_EQ(image_.Read<uint32_t>(EntryAt(record, 0) + er::kSecondId), 0x22220001u);
    EXPECT_EQ(image_.Read<uint32_t>(EntryAt(record, 1) + er::kFirstId), 0x11110002u);
    EXPECT_EQ(image_.Read<uint32_t>(EntryAt(record, 1) + er::kSecondId), 0x22220002u);
    for (uint32_t k = 0; k < en::kRecordCount; ++k) {
        EXPECT_EQ(image_.Read<uint32_t>(EntryAt(record, k) + er::kThirdId), kMinusOne) << k;
        if (k < 2) continue;
        EXPECT_EQ(image_.Read<uint32_t>(EntryAt(record, k) + er::kFirstId), kMinusOne) << k;
        EXPECT_EQ(image_.Read<uint32_t>(EntryAt(record, k) + er::kSecondId), kMinusOne) << k;
    }
}

// ---- The room of each array ----

enum class Op { kRecordsAdd, kEntriesAdd };

struct CapacityCase {
    const char* name;
    Op op;
    uint32_t count;  // the count word before the call
    bool written;
};

void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

const CapacityCase kCapacityCases[] = {
    {"RecordsAddStoresTheSeventySeventhRecord", Op::kRecordsAdd, 76, true},
    {"RecordsAddRefusesASeventyEighthRecord", Op::kRecordsAdd, 77, false},
    {"RecordsAddRefusesUnderACountPastTheList", Op::kRecordsAdd, 78, false},
    {"RecordsAddRefusesUnderANegativeCount", Op::kRecordsAdd, kMinusOne, false},
    {"RecordsAddRefusesUnderACountOfTwoBillion", Op::kRecordsAdd, 0x80000000u, false},
    {"EntriesAddFillsTheFourthEntryRecord", Op::kEntriesAdd, 3, true},
    {"EntriesAddRefusesAFifthEntryRecord", Op::kEntriesAdd, 4, false},
    {"EntriesAddRefusesUnderANegativeCount", Op::kEntriesAdd, kMinusOne, false},
    {"EntriesAddRefusesUnderACountOfTwoBillion", Op::kEntriesAdd, 0x80000000u, false},
};

// The Entries record the entry rows append to.
constexpr uint32_t kEntries = RecordAt(20);
constexpr uint32_t kFirstId = 0x0000A001u, kSecondId = 0x0000B002u;

// The guard words: the first word after the array the append fills and the
// word after that (for the record list, the count itself comes first).
constexpr uint32_t kRecordGuards[] = {kListWord, kListEnd, kListEnd + 4};
constexpr uint32_t kEntryGuards[] = {kEntries + en::kSetup, kEntries + en::kSetup + 4};

class Capacity : public RacerRecords, public ::testing::WithParamInterface<CapacityCase> {
protected:
    Capacity() {
        WriteSourceRecord(image_, kSource, 3);
        const CapacityCase& c = GetParam();
        image_.Write<uint32_t>(c.op == Op::kRecordsAdd ? kCountWord : kEntries + en::kCount, c.count);
        for (const uint32_t guard : kRecordGuards) image_.Write<uint32_t>(guard, 0x6A000000u | (guard & 0xFFFF));
        for (const uint32_t guard : kEntryGuards) image_.Write<uint32_t>(guard, 0x6B000000u | (guard & 0xFFFF));
        // A pattern where the translated frame goes, so that its words show.
        const auto r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
        for (const uint32_t at : {r1 - 8, r1 - 16, r1 - 12, r1 - 96})
            image_.Write<uint32_t>(at, 0xF1F10000u | (at & 0xFF));
    }

    PPCContext Context() const {
        PPCContext ctx = test_support::MakeContext();
        ctx.lr = kReturnAddress;
        if (GetParam().op == Op::kRecordsAdd) {
            ctx.r3 = kList;
            ctx.r4 = kSource;
        } else {
            ctx.r3 = kEntries;
            ctx.r4 = kFirstId;
            ctx.r5 = kSecondId;
        }
        return ctx;
    }

    // RacerRecords::Add's translated frame words below the entry r1 (its LR
    // word at -8, its r31 save at -16, its back chain at -96): the
    // translation writes them, the native leaves them, so the words show
    // which form ran.
    void ExpectFrameWritten(const GuestImage& after, bool written) const {
        const auto r1 = static_cast<uint32_t>(Context().r1);
        const bool changed = after.Read<uint32_t>(r1 - 8) != image_.Read<uint32_t>(r1 - 8) ||
                             after.Read<uint64_t>(r1 - 16) != image_.Read<uint64_t>(r1 - 16) ||
                             after.Read<uint32_t>(r1 - 96) != image_.Read<uint32_t>(r1 - 96);
        EXPECT_EQ(changed, written) << (written ? "the translated frame is missing" : "the native wrote a frame");
        if (written) {
            EXPECT_EQ(after.Read<uint32_t>(r1 - 96), r1) << "the back chain";
        }
    }

    PPCFunc* Function() const { return GetParam().op == Op::kRecordsAdd ? &sub_820FFE08 : &sub_820FFDD8; }

    // What one form left.
    void Check(const GuestImage& after, const PPCContext& ctx) const {
        const CapacityCase& c = GetParam();
        for (const uint32_t guard : kRecordGuards) EXPECT_EQ(after.Read<uint32_t>(guard), image_.Read<uint32_t>(guard));
        for (const uint32_t guard : kEntryGuards) EXPECT_EQ(after.Read<uint32_t>(guard), image_.Read<uint32_t>(guard));
        if (!c.written) {
            const auto changed = ChangedOffStack(image_, after);
            EXPECT_TRUE(changed.empty()) << "wrote 0x" << std::hex << changed.front();
            if (c.op == Op::kRecordsAdd) {
                EXPECT_EQ(ctx.r3, 0u) << "a refused add answers no record";
            }
            return;
        }
        if (c.op == Op::kRecordsAdd) {
            EXPECT_EQ(ctx.r3, RecordAt(c.count));
            EXPECT_EQ(after.Read<uint32_t>(kCountWord), c.count + 1);
            EXPECT_EQ(FirstDifference(after, RecordAt(c.count), ReadBytes(image_, kSource, rr::kRecordSize)), -1);
            // Nothing but the record stored and the count.
            for (const uint32_t address : ChangedOffStack(image_, after, 4096))
                EXPECT_TRUE(address - RecordAt(c.count) < rr::kRecordSize || address - kCountWord < 4)
                    << "wrote 0x" << std::hex << address;
        } else {
            EXPECT_EQ(after.Read<uint32_t>(EntryAt(kEntries, c.count) + er::kFirstId), kFirstId);
            EXPECT_EQ(after.Read<uint32_t>(EntryAt(kEntries, c.count) + er::kSecondId), kSecondId);
            EXPECT_EQ(after.Read<uint32_t>(kEntries + en::kCount), c.count + 1);
            const uint32_t ids = EntryAt(kEntries, c.count) + er::kFirstId;
            for (const uint32_t address : ChangedOffStack(image_, after))
                EXPECT_TRUE(address - ids < 8 || address - kEntries < 4) << "wrote 0x" << std::hex << address;
        }
    }
};

TEST_P(Capacity, BothFormsAppendWhileThereIsRoomAndElseWriteNothing) {
    EXPECT_SAME_FORMS(image_, Context(), Function(), AccessorSwitch(), AddFrameMask());
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        test_support::ScopedSwitch form(AccessorSwitch(), native);
        const GuestImage after = image_.Clone();
        PPCContext ctx = Context();
        Function()(ctx, after.base());
        Check(after, ctx);
        EXPECT_EQ(ctx.r1, Context().r1);
        EXPECT_EQ(ctx.lr, kReturnAddress);
        if (GetParam().op == Op::kRecordsAdd) ExpectFrameWritten(after, !native);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Capacity, ::testing::ValuesIn(kCapacityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The refusal lines ----

constexpr const char* kRecordLine = "RacerRecords::Add: the racer records at 0x";
constexpr const char* kEntryLine = "Entries::Add: the entries record at 0x";

// Refusals of either form share one line each until the list is reset; the
// reset arms both lines again.
TEST_F(RacerRecords, EachAppendLogsItsFirstRefusalAfterEachReset) {
    test_support::LogFileCapture log;
    Call(image_, &sub_82101FD0, {kList});
    auto refuse_both = [&] {
        image_.Write<uint32_t>(kCountWord, rr::kRecordCount);
        image_.Write<uint32_t>(kEntries + en::kCount, en::kRecordCount);
        for (const bool native : {false, true}) {
            test_support::ScopedSwitch form(AccessorSwitch(), native);
            EXPECT_EQ(Call(image_, &sub_820FFE08, {kList, kSource}).r3, 0u);
            Call(image_, &sub_820FFDD8, {kEntries, kFirstId, kSecondId});
        }
    };
    refuse_both();
    EXPECT_EQ(test_support::Occurrences(log.Text(), kRecordLine), 1u) << log.Text();
    EXPECT_EQ(test_support::Occurrences(log.Text(), kEntryLine), 1u) << log.Text();
    refuse_both();
    EXPECT_EQ(test_support::Occurrences(log.Text(), kRecordLine), 1u) << log.Text();
    Call(image_, &sub_82101FD0, {kList});
    refuse_both();
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, kRecordLine), 2u) << text;
    EXPECT_EQ(test_support::Occurrences(text, kEntryLine), 2u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "count 77 records, room for 77; the record is not added"), 2u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "counts 4 entry records, room for 4; the entry is not added"), 2u) << text;
}

// A hostile count is named as the signed word it is.
TEST_F(RacerRecords, ARefusalNamesAHostileCountAsASignedWord) {
    test_support::LogFileCapture log;
    Call(image_, &sub_82101FD0, {kList});
    image_.Write<uint32_t>(kCountWord, kMinusOne);
    EXPECT_EQ(Call(image_, &sub_820FFE08, {kList, kSource}).r3, 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kCountWord), kMinusOne);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "count -1 records, room for 77"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace records_test
