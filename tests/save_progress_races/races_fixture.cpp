/*
 * Builds the guest memory and the callee fakes that the race tests run against. The constructor
 * writes the pointer words, constants and empty records first and then binds the fakes, which
 * replace the callees with small behaviours. Most fakes add their name and arguments to log_, so a
 * test can check the order of calls. A test fills in its records through SetItem, SetCarList and
 * Racer, runs one routine through Call, and compares the save with an earlier copy from Bytes or
 * reads single fields.
 */
#include "races_fixture.h"

#include <cstring>

#include <fmt/format.h>

#include "support/stand_in.h"

// Stages::SetType, an override with a native form (see CMakeLists.txt).
QEL_TEST_STAND_IN(820FFA50)
QEL_TEST_STAND_IN(821434E8)
// The car record's routines (see CMakeLists.txt).
QEL_TEST_STAND_IN(820C4998)  // Car::Refresh
QEL_TEST_STAND_IN(820CD5D8)  // Car::Clear
QEL_TEST_STAND_IN(820CD8A8)  // Car::SetModel
QEL_TEST_STAND_IN(820CDCE0)  // Car::InitForModel
QEL_TEST_STAND_IN(820FF808)  // Car::ResetEntry
QEL_TEST_STAND_IN(820FFA88)  // Stages::SetWord4
QEL_TEST_STAND_IN(820FFAB8)  // Stages::AddRacer
QEL_TEST_STAND_IN(82101630)  // RaceSetup::MapMode14To19
QEL_TEST_STAND_IN(82101698)  // Average::Add
QEL_TEST_STAND_IN(821017C0)  // RaceData::AddPlayer
QEL_TEST_STAND_IN(82101828)  // RaceData::AddStage
QEL_TEST_STAND_IN(82101D38)  // RaceData::FillSetup
QEL_TEST_STAND_IN(82101E90)  // Stages::FillSetup
QEL_TEST_STAND_IN(82102048)  // RaceData::SetUpCurrentStage
QEL_TEST_STAND_IN(821021A8)  // RaceData::ResetCurrent
QEL_TEST_STAND_IN(821434C8)  // ProgressConditions::ScanSaveRecordsIfCreated
QEL_TEST_STAND_IN(821434F8)  // ProgressConditions::RecordCount

namespace save_progress_races_test {

namespace {

// Takes the low 32 bits of a register as signed, so a -1 prints as -1 whatever the upper half
// holds.
int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }

}  // namespace

RacesTest::RacesTest() {
    Write<uint32_t>(0x826C5B58u, kSave);  // the save slot table, slot 0
    Write<uint32_t>(kRaceDataWord, kRace);
    Write<uint32_t>(0x826C5CA0u, kTables);  // the data tables' pointer word
    Write<uint32_t>(kTables + 4, 0);
    Write<uint32_t>(kTables + 8, 400);
    // Word 16 of the tables object points to the item records, and word 8 matches their number,
    // 400. A test that needs more items has to change both the word and the records.
    Write<uint32_t>(kTables + 16, kItems);
    Write<float>(kZeroFloat, kK0);
    Write<float>(kRateOneFloat, kRateOne);
    Write<float>(kStageValueScale, kValueScale);
    Write<float>(kStageMaxScale, kMaxScale);
    // Sets every bit of the 14 halfwords, so a test of any single bit in them succeeds unless a
    // test writes its own mask.
    for (uint32_t k = 0; k < 14; ++k) Write<int16_t>(kWeekdayBits + 2 * k, -1);
    // Each item carries its own index as id, and its three opponents are -1. Left at 0, they would
    // name opponent 0.
    for (int32_t id = 0; id < item::kCount; ++id) {
        Write<int16_t>(Item(id) + item::kId, static_cast<int16_t>(id));
        for (uint32_t k = 0; k < 3; ++k) Write<int16_t>(Item(id) + item::kOpponents + 2 * k, -1);
    }
    // Marks the 93 car entries as holding no item, since 0 would be the id of the first one.
    for (uint32_t n = 0; n < 93; ++n)
        Write<int32_t>(kRace + race_fields::kCars + car_entry::kSize * n + car_entry::kItemId, -1);

    // Binds a fake that runs its behaviour and then logs the name, with the returned text in
    // brackets if there is any, as in "SetType(1,0)" or plain "Clear".
    auto named = [this](uint32_t address, std::string name, auto behaviour) {
        // The name and behaviour are captured by value because the fake runs long after this
        // constructor's locals are gone.
        fakes_.BindBody(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
            std::string entry = behaviour(ctx, base);
            log_.push_back(entry.empty() ? name : name + "(" + entry + ")");
        });
    };
    auto plain = [](PPCContext&, uint8_t*) { return std::string(); };

    named(callee::kResetCurrent, "ResetCurrent", [](PPCContext&, uint8_t* base) {
        guest::store_be<uint32_t>(base, kRace + race_fields::kCarCount, 0);
        return std::string();
    });
    named(callee::kCarClear, "Clear", [](PPCContext& ctx, uint8_t* base) {
        const uint32_t entry = static_cast<uint32_t>(ctx.r3);
        std::memset(base + entry, 0, car_entry::kSize);
        // This word tells an entry that went through Clear from one that went through ResetEntry,
        // which leaves -1 in the item id and the index.
        guest::store_be<uint32_t>(base, entry + car_entry::kWord3892, 1);
        return std::string();
    });
    named(callee::kCarResetEntry, "ResetEntry", [](PPCContext& ctx, uint8_t* base) {
        const uint32_t entry = static_cast<uint32_t>(ctx.r3);
        std::memset(base + entry, 0, car_entry::kSize);
        // Guest memory is big-endian, so the fakes store through store_be; a plain host write
        // would swap the bytes of other values.
        guest::store_be<uint32_t>(base, entry + car_entry::kItemId, 0xFFFFFFFFu);
        guest::store_be<uint32_t>(base, entry + car_entry::kIndex, 0xFFFFFFFFu);
        return std::string();
    });
    named(callee::kCarSetModel, "SetModel", [](PPCContext& ctx, uint8_t*) { return fmt::format("{}", S32(ctx.r4)); });
    named(callee::kCarInitForModel, "InitForModel", [](PPCContext& ctx, uint8_t*) {
        // The argument points at the car configuration inside an item record. Taking off the field
        // offset and the table's start and dividing by the record size gives back the item's
        // number.
        return fmt::format("item {}", (static_cast<uint32_t>(ctx.r4) - item::kCarConfig - kItems) / item::kSize);
    });
    named(callee::kCarRefresh, "Refresh", [this](PPCContext& ctx, uint8_t*) {
        // Leaves a recognisable value in r4, so a test can tell whether the caller goes on to use
        // what Refresh left there.
        ctx.r4 = refresh_leaves_r4_;
        return std::string();
    });
    named(callee::kStagesAddRacer, "AddRacer", [](PPCContext& ctx, uint8_t*) {
        return fmt::format("{},{},{}", S32(ctx.r4), S32(ctx.r5), S32(ctx.r6));
    });
    named(callee::kStagesFillSetup, "StagesFillSetup", [](PPCContext& ctx, uint8_t*) {
        return fmt::format("{},{},{}", S32(ctx.r4), S32(ctx.r5), S32(ctx.r6));
    });
    named(callee::kStagesSetType, "SetType", [](PPCContext& ctx, uint8_t*) {
        return fmt::format("{},{}", S32(ctx.r4), S32(ctx.r5));
    });
    named(callee::kStagesSetWord4, "SetWord4", [](PPCContext& ctx, uint8_t*) {
        return fmt::format("{},{}", S32(ctx.r4), S32(ctx.r5));
    });
    named(callee::kFillSetup, "FillSetup", [](PPCContext& ctx, uint8_t*) {
        // The arguments start at r3 here, while the stage fakes above log from r4 on.
        return fmt::format("{},{}", S32(ctx.r3), S32(ctx.r4));
    });
    named(callee::kAddStage, "AddStage", [](PPCContext& ctx, uint8_t*) { return fmt::format("{}", S32(ctx.r3)); });
    named(callee::kSetUpCurrentStage, "SetUpCurrentStage", plain);
    named(callee::kAddPlayer, "AddPlayer", plain);
    // Kinds 14 to 19 give the argument + 11, 13, 15, 17, 19, 21; others 8.
    named(callee::kMapMode14To19, "Map", [](PPCContext& ctx, uint8_t*) {
        // Both arguments are read before r3 is overwritten with the answer. Kind 16 with argument
        // 2 gives 2 + 11 + 2 x 2 = 17.
        const int32_t kind = S32(ctx.r3), argument = S32(ctx.r4);
        const std::string text = fmt::format("{},{}", kind, argument);
        ctx.r3 = static_cast<uint32_t>(kind >= 14 && kind <= 19 ? argument + 11 + 2 * (kind - 14) : 8);
        return text;
    });
    named(callee::kScanSaveRecords, "Scan", [this](PPCContext& ctx, uint8_t*) {
        // Sign-extends the answer to the full register, so the default of -1 is also negative to a
        // 64-bit comparison.
        ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(scan_answer_));
        return std::string();
    });
    named(callee::kConditionsInstance, "Instance", [](PPCContext& ctx, uint8_t* base) {
        // Reads the pointer word at the time of the call. The constructor does not set it, so a
        // test that needs the conditions object has to.
        ctx.r3 = guest::load_be<uint32_t>(base, kConditionsWord);
        return std::string();
    });
    named(callee::kConditionsRecordCount, "RecordCount", [](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = guest::load_be<uint16_t>(base, kConditions + 20);
        return std::string();
    });
    // Average::Add (mean, x, w): count += w; mean = (old count x mean + w x x) / count,
    // the product in float, the sum fused.
    fakes_.BindBody(callee::kAverageAdd, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t average = static_cast<uint32_t>(ctx.r3);
        const int32_t w = S32(ctx.r5);
        const int32_t old = guest::load_be<int32_t>(base, average + 4);
        const int32_t count = old + w;
        guest::store_be<int32_t>(base, average + 4, count);
        // The count is already stored here, but the mean stays as it was, since there is nothing
        // to divide by.
        if (count == 0) return;
        const float product = static_cast<float>(w) * static_cast<float>(ctx.f1);
        const float sum = static_cast<float>(std::fma(static_cast<double>(static_cast<float>(old)),
                                                      static_cast<double>(guest::load_be<float>(base, average)),
                                                      static_cast<double>(product)));
        guest::store_be<float>(base, average, sum / static_cast<float>(count));
    });
}

// Runs on a copy of ctx_, so changes to registers don't reach the next call. The answer is in r3
// of the returned context.
PPCContext RacesTest::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5) {
    PPCContext ctx = ctx_;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    function(ctx, image_.base());
    return ctx;
}

// Opponents past the end of the vector are written as -1, so an earlier longer list leaves nothing
// behind. Entries after the third are ignored.
void RacesTest::SetItem(int32_t id, int8_t kind, int16_t mode, std::vector<int16_t> opponents) const {
    const uint32_t at = Item(id);
    Write<int8_t>(at + item::kKind, kind);
    Write<int16_t>(at + item::kMode, mode);
    for (uint32_t k = 0; k < 3; ++k)
        Write<int16_t>(at + item::kOpponents + 2 * k, k < opponents.size() ? opponents[k] : int16_t{-1});
}

// A node is two halfwords, the link to the next node and the record slot. For slots {5, 7} the
// head is 49, node 49 holds {48, 5}, node 48 holds {-1, 7} and the count is 2. Nodes run down from
// 49, so at most 50 slots fit.
void RacesTest::SetCarList(const std::vector<int16_t>& slots, int32_t position) const {
    const uint32_t list = kSave + save::kCarList;
    int16_t previous_link_at = -1;  // -1: the head word
    for (size_t k = 0; k < slots.size(); ++k) {
        const int16_t node = static_cast<int16_t>(49 - k);
        Write<int16_t>(list + 4 * static_cast<uint32_t>(node) + 2, slots[k]);
        // Ends the list at this node for now. The next round replaces the link, so -1 remains in
        // the last node.
        Write<int16_t>(list + 4 * static_cast<uint32_t>(node), -1);
        const uint32_t link = previous_link_at < 0 ? list + car_list::kHead : list + 4 * static_cast<uint32_t>(previous_link_at);
        Write<int16_t>(link, node);
        previous_link_at = node;
    }
    // The loop writes the head with the first car, so an empty list has to set it here.
    if (slots.empty()) Write<int16_t>(list + car_list::kHead, -1);
    Write<int16_t>(list + 208, static_cast<int16_t>(slots.size()));
    Write<int32_t>(kSave + save::kCurrentCarPosition, position);
}

// Sets the record count and returns the last record, so count must be at least 1 for the address
// to be usable.
uint32_t RacesTest::Racer(int32_t count) const {
    Write<int32_t>(kRace + race_fields::kRacerRecordCount, count);
    return kRace + race_fields::kRacerRecords + racer::kSize * static_cast<uint32_t>(count - 1);
}

std::vector<uint8_t> RacesTest::Bytes(uint32_t from, uint32_t size) const {
    return std::vector<uint8_t>(image_.base() + from, image_.base() + from + size);
}

// The offsets count from the start of the copy, so from must be the address the copy was taken at.
std::vector<uint32_t> RacesTest::ChangedOffsets(const std::vector<uint8_t>& before, uint32_t from) const {
    std::vector<uint32_t> changed;
    for (uint32_t k = 0; k < before.size(); ++k)
        if (image_.base()[from + k] != before[k]) changed.push_back(k);
    return changed;
}

}  // namespace save_progress_races_test
