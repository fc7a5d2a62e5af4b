/*
 * Builds the guest memory on which the day tests run and offers the helpers that fill and read it.
 * The constructor lays out the tables, the thresholds and an empty car list, then binds bodies for
 * five routines of the car and average records. A test next sets fields, cars, parts or events,
 * runs a routine through Call or Pick, and examines memory with TopicsAt or with a Bytes snapshot
 * given to ChangedOffsets. What a routine writes to memory stays for the later calls of the same
 * test.
 */
#include "days_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>

#include "support/stand_in.h"

// The car record's routines, translated (see CMakeLists.txt).
QEL_TEST_STAND_IN(820CD5D8)  // Car::Clear
QEL_TEST_STAND_IN(820CC778)  // Car::CollectPartIds
QEL_TEST_STAND_IN(820CC6A0)  // CarPart::GroupSlot
QEL_TEST_STAND_IN(820CC480)  // CarPart::IdIn61To198
QEL_TEST_STAND_IN(82101698)  // Average::Add

namespace save_progress_days_test {

// Each entry is the guest address of a float, one for each of 15 levels. Tables share addresses:
// 0x820021F8 is in kTA2 and kTB1, so a threshold written through one table also changes the other.
const uint32_t kTA1[15] = {0x82008230, 0x8200822C, 0x820021E4, 0x82008228, 0x82002950, 0x82008224, 0x82008220, 0x8200821C,
                           0x82008218, 0x82008214, 0x82008210, 0x8200820C, 0x82008208, 0x82008204, 0x82002674};
const uint32_t kTA2[15] = {0x82008200, 0x820021F8, 0x820081FC, 0x820081F8, 0x820081F4, 0x8200690C, 0x820021F4, 0x820081F0,
                           0x820081EC, 0x820081E8, 0x820081E4, 0x820081E0, 0x820035B0, 0x820081DC, 0x82000C34};
const uint32_t kTA3[15] = {0x82001FB8, 0x82006630, 0x820081D8, 0x820081D4, 0x820081D0, 0x820081CC, 0x82002C34, 0x820081C8,
                           0x820081C4, 0x820081C0, 0x820027A4, 0x820081BC, 0x820081B8, 0x820081B4, 0x820081B0};
const uint32_t kTA5[15] = {0x820021F4, 0x82001FD8, 0x820029D0, 0x82002568, 0x82008034, 0x82000D44, 0x820081AC, 0x82001FB0,
                           0x82002564, 0x8200257C, 0x820081A8, 0x82000F14, 0x820081A4, 0x82002A20, 0x82002C3C};
const uint32_t kTB1[15] = {0x820021F8, 0x820029E0, 0x8200822C, 0x82002950, 0x82002674, 0x82008294, 0x820021E8, 0x82008290,
                           0x82002C40, 0x820027A8, 0x82002CB8, 0x820029F0, 0x820029D4, 0x82002CB0, 0x82000A30};
const uint32_t kTB2[15] = {0x82002574, 0x8200822C, 0x82008228, 0x82008220, 0x82002674, 0x8200828C, 0x82008288, 0x82008284,
                           0x82002CF0, 0x820027A8, 0x82002CB8, 0x820029F0, 0x820029D4, 0x82002CB0, 0x82000A30};
const uint32_t kTB3[15] = {0x82000F14, 0x820067B0, 0x82008280, 0x820067B4, 0x8200827C, 0x82001E8C, 0x82008278, 0x82008274,
                           0x82008270, 0x8200826C, 0x82001E88, 0x82008268, 0x82008264, 0x82008260, 0x8200825C};
const uint32_t kTB4[15] = {0x820021F4, 0x82008258, 0x82002CAC, 0x820081E0, 0x820035B0, 0x820081DC, 0x82000C34, 0x82006844,
                           0x82001FD8, 0x82002C84, 0x82002C78, 0x82002C6C, 0x820021EC, 0x820035A8, 0x82002568};
const uint32_t kTB6[15] = {0x82002A0C, 0x82002FA8, 0x82001FC0, 0x82008250, 0x82001BDC, 0x82008254, 0x8200824C, 0x82008248,
                           0x82008244, 0x82008240, 0x82001FC8, 0x8200823C, 0x82006964, 0x82008238, 0x82008234};

std::ostream& operator<<(std::ostream& out, const Topics& t) {
    // The byte fields are widened to int because a stream prints a uint8_t as a character.
    return out << "{level " << int{t.level} << ", a {" << t.kind_a << ", " << t.index_a << ", " << int{t.variant_a}
               << "}, b {" << t.kind_b << ", " << t.index_b << ", " << int{t.variant_b} << "}}";
}

namespace {

int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }

}  // namespace

DaysTest::DaysTest() {
    Write<uint32_t>(0x826C5B58u, kSave);
    Write<uint32_t>(kTablesWord, kTables);
    Write<uint32_t>(kTables + 4, 0);
    Write<uint32_t>(kTables + 8, 400);
    Write<uint32_t>(kTables + 16, kItems);
    for (int32_t t = 2; t <= 7; ++t) {
        // Event tables are numbered 2 to 7, so table t lies t - 2 spans into the area. The -1 in
        // its first entry makes it empty until SetEventTable fills it.
        const uint32_t table = kEvents + kEventTableSpan * static_cast<uint32_t>(t - 2);
        Write<uint32_t>(kTables + 20 + 4 * static_cast<uint32_t>(t), table);
        Write<int32_t>(table, -1);
    }
    Write<float>(kZeroFloat, kK0);
    Write<float>(kHistoryScale, kScale);
    // Quiet thresholds: the later groups win where tables share a float.
    for (const uint32_t* table : {kTA2, kTA3, kTA5, kTB3, kTB6})
        for (int i = 0; i < 15; ++i) Write<float>(table[i], kQuietHigh);
    for (int i = 0; i < 15; ++i) Write<float>(kTB4[i], kQuietTop);
    for (const uint32_t* table : {kTB1, kTB2})
        for (int i = 0; i < 15; ++i) Write<float>(table[i], kQuietMid);
    // This has to come last: 0x8200822C is also in kTB1 and kTB2 and would otherwise keep
    // kQuietMid.
    for (int i = 0; i < 15; ++i) Write<float>(kTA1[i], kQuietLow);
    SetCarList({}, 0);

    fakes_.BindBody(0x820CD5D8, [](PPCContext& ctx, uint8_t* base) {  // Car::Clear
        const uint32_t entry = static_cast<uint32_t>(ctx.r3);
        std::memset(base + entry, 0, 3936);
        guest::store_be<uint32_t>(base, entry + 3892, 1);
    });
    // Car::CollectPartIds: the number of different ids in 61 to 198 in the 40 part slots.
    fakes_.BindBody(0x820CC778, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t parts = static_cast<uint32_t>(ctx.r3);
        std::set<int32_t> ids;
        for (uint32_t k = 0; k < 40; ++k) {
            const int32_t id = guest::load_be<int32_t>(base, parts + 32 * k + 24);
            if (id >= 61 && id <= 198) ids.insert(id);
        }
        ctx.r3 = ids.size();
    });
    fakes_.BindBody(0x820CC6A0, [](PPCContext& ctx, uint8_t*) {  // CarPart::GroupSlot
        // As unsigned values, negative arguments become large: a negative c gives the first slot,
        // like any c above 7. c = 2 with s = 1 gives slot 11, 352 bytes in; s = 9 is held to 4.
        const uint32_t c = static_cast<uint32_t>(ctx.r4), s = static_cast<uint32_t>(ctx.r5);
        ctx.r3 = static_cast<uint32_t>(ctx.r3) + (c > 7 ? 0 : 32 * (5 * c + std::min(s, 4u)));
    });
    fakes_.BindBody(0x820CC480, [](PPCContext& ctx, uint8_t* base) {  // CarPart::IdIn61To198
        const int32_t id = guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r3) + 24);
        ctx.r3 = id >= 61 && id <= 198 ? 1 : 0;
    });
    // Average::Add (mean, x, w): count += w; mean = (old count x mean + w x x) / count,
    // the product in float, the sum fused.
    fakes_.BindBody(0x82101698, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t average = static_cast<uint32_t>(ctx.r3);
        const int32_t w = S32(ctx.r5);
        const int32_t old = guest::load_be<int32_t>(base, average + 4);
        const int32_t count = old + w;
        // The new count is stored before the zero test, so weights that cancel out leave a count
        // of 0 and the mean as it was, without a division by zero.
        guest::store_be<int32_t>(base, average + 4, count);
        if (count == 0) return;
        const float product = static_cast<float>(w) * static_cast<float>(ctx.f1);
        const float sum = static_cast<float>(std::fma(static_cast<double>(static_cast<float>(old)),
                                                      static_cast<double>(guest::load_be<float>(base, average)),
                                                      static_cast<double>(product)));
        guest::store_be<float>(base, average, sum / static_cast<float>(count));
    });
}

PPCContext DaysTest::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5) {
    // Works on a copy, so registers that a routine changes do not reach the next call.
    PPCContext ctx = ctx_;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    function(ctx, image_.base());
    return ctx;
}

// The working block is not cleared here; a test puts the starting topics there with SetTopicsAt
// before the call.
uint32_t DaysTest::Pick(PPCFunc* picker, int32_t level) {
    return static_cast<uint32_t>(Call(picker, kSave, kWorking, static_cast<uint32_t>(level)).r3);
}

Topics DaysTest::TopicsAt(uint32_t block) const {
    return {Read<uint8_t>(block), Read<uint32_t>(block + 4), Read<int16_t>(block + 8), Read<uint8_t>(block + 10),
            Read<uint32_t>(block + 12), Read<int16_t>(block + 16), Read<uint8_t>(block + 18)};
}

// Bytes 1 to 3, 11 and 19 of the block belong to no field here and keep their contents.
void DaysTest::SetTopicsAt(uint32_t block, const Topics& t) const {
    Write<uint8_t>(block, t.level);
    Write<uint32_t>(block + 4, t.kind_a);
    Write<int16_t>(block + 8, t.index_a);
    Write<uint8_t>(block + 10, t.variant_a);
    Write<uint32_t>(block + 12, t.kind_b);
    Write<int16_t>(block + 16, t.index_b);
    Write<uint8_t>(block + 18, t.variant_b);
}

void DaysTest::QuietStatistics() const {
    // Together with the quiet thresholds, these values give the pickers nothing to choose. A test
    // can then move a single statistic, such as kStat5936 to -1, to raise one topic.
    for (uint32_t at : {save::kStat5960, save::kStat5952, save::kStat5968, save::kTotal6040}) SetField<float>(at, -100.0f);
    for (uint32_t at : {save::kStat5936, save::kStat5928}) SetField<float>(at, 100.0f);
    SetField<int16_t>(save::kCounter60, 0);
    SetField<int16_t>(save::kCounter66, 0);
    SetField<int16_t>(save::kCount6016, 0);
}

// Only the counts are set, to the full 15 races and 10 days; the entries keep what memory holds.
void DaysTest::FullHistory() const {
    SetField<int32_t>(save::kRecentRaces, 15);
    SetField<int32_t>(save::kDayHistory, 10);
}

void DaysTest::SetCarList(const std::vector<int16_t>& slots, uint32_t position) const {
    const uint32_t list = kSave + save::kCarList;
    uint32_t link = list + car_list::kHead;
    for (size_t k = 0; k < slots.size(); ++k) {
        // Nodes are handed out from 49 down, so a node number never equals its position: {8, 3,
        // 20} becomes head 49, then 48, 47 and -1. More than 50 slots would give negative nodes.
        const int16_t node = static_cast<int16_t>(49 - k);
        Write<int16_t>(list + 4 * static_cast<uint32_t>(node) + 2, slots[k]);
        // Each node ends the list until the next round overwrites this word through link.
        Write<int16_t>(list + 4 * static_cast<uint32_t>(node), -1);
        Write<int16_t>(link, node);
        link = list + 4 * static_cast<uint32_t>(node);
    }
    // The loop writes no head when there are no slots.
    if (slots.empty()) Write<int16_t>(list + car_list::kHead, -1);
    SetField<int16_t>(save::kCarCount, static_cast<int16_t>(slots.size()));
    SetField<uint32_t>(save::kCurrentCar, position);
}

void DaysTest::SetPart(int32_t slot, int32_t c, int32_t s, int32_t id) const {
    // For c = 2 and s = 1 this is part 11, with its id 288 + 352 + 24 = 664 bytes into the car.
    Write<int32_t>(GarageCar(slot) + 288 + 32 * static_cast<uint32_t>(5 * c + s) + 24, id);
}

void DaysTest::SetEventTable(int32_t t, int32_t n) const {
    const uint32_t table = kEvents + kEventTableSpan * static_cast<uint32_t>(t - 2);
    for (int32_t k = 0; k < n; ++k) Write<int32_t>(table + 56 * static_cast<uint32_t>(k), 0);
    // The end mark takes an entry of its own, so n + 1 entries of 56 bytes have to fit in the
    // table's span.
    Write<int32_t>(table + 56 * static_cast<uint32_t>(n), -1);
}

std::vector<uint8_t> DaysTest::Bytes(uint32_t from, uint32_t size) const {
    return std::vector<uint8_t>(image_.base() + from, image_.base() + from + size);
}

std::vector<uint32_t> DaysTest::ChangedOffsets(const std::vector<uint8_t>& before, uint32_t from) const {
    std::vector<uint32_t> changed;
    // The results are offsets relative to the start address, not addresses, and the snapshot must
    // have been taken at that same address.
    for (uint32_t k = 0; k < before.size(); ++k)
        if (image_.base()[from + k] != before[k]) changed.push_back(k);
    return changed;
}

}  // namespace save_progress_days_test
