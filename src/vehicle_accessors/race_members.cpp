// The race data, stage, racer record, pair, list and scene pool members.
#include "vehicle_accessors/race_members.h"

#include <atomic>
#include <cstring>

#include <fmt/format.h>

#include "base/log.h"
#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"
#include "records/race_data.h"
#include "records_refusal.h"
#include "stages_refusal.h"
#include "vehicle_accessors/member_table.h"

namespace vehicle_accessors {
namespace {

namespace racers = race_data::racers;
namespace car_entry = race_data::car_entry;
namespace stages = race_data::stages;
namespace racer_records = race_data::racer_records;
namespace entries = race_data::entries;
namespace entry_record = race_data::entry_record;
namespace setup_entry = race_data::setup_entry;

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
uint16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
void SetHalf(uint8_t* base, uint32_t address, uint16_t value) { guest::store_be<uint16_t>(base, address, value); }

// qel-fix: the title does not check its stage, slot and record indices and
// silently reads or writes outside its arrays (Stages::Word4 of stage 10
// reads the list's current index at +804, Stages::Type of stage 10 the
// count). The words stay as the title's function leaves them, so both forms
// agree; the first index met outside its array is logged once per member.
// The writers that would damage the list refuse instead: Stages::SetType
// writes no stage outside the ten (stages_refusal.h), and the racer records'
// two appends add nothing to a full array (records_refusal.h).
void NoteIndex(std::atomic<uint8_t>& noted, const char* label, const char* what, uint32_t index, uint32_t size) {
    if (index < size) return;
    if (noted.load(std::memory_order_relaxed) != 0) return;
    if (noted.exchange(1, std::memory_order_acq_rel) != 0) return;
    if (!base::LevelEnabled(base::LogLevel::kWarning)) return;
    base::WriteLogLine(base::LogLevel::kWarning, "qel",
                       fmt::format("{}: {} index {} is outside its {} entries (used as the title uses it)", label,
                                   what, static_cast<int32_t>(index), size));
}

#define VA_CHECK_INDEX(label, what, index, size)                                 \
    do {                                                                         \
        static constinit std::atomic<uint8_t> va_index_noted_{0};                \
        ::vehicle_accessors::NoteIndex(va_index_noted_, label, what, index, size); \
    } while (0)

// The stage record of a stage argument, -1 standing for the current stage.
uint32_t StageIndex(uint8_t* base, uint32_t list, uint32_t stage) {
    return stage == stages::kCurrentStage ? Word(base, list + stages::kCurrent) : stage;
}
uint32_t StageRecord(uint32_t list, uint32_t index) { return list + stages::kRecordSize * index; }

uint32_t RaceData(uint8_t* base) { return Word(base, race_data::kPointer); }

// A stage's word at `offset`, the stage -1 standing for the current one; an
// index outside the records is noted in the member's byte.
uint32_t StageWord(uint8_t* base, std::atomic<uint8_t>& noted, const char* label, uint32_t list, uint32_t stage,
                   uint32_t offset) {
    const uint32_t index = StageIndex(base, list, stage);
    NoteIndex(noted, label, "stage", index, stages::kRecordCount);
    return Word(base, StageRecord(list, index) + offset);
}

// The slot walk of Stages::HasRacer; the slots in use come first.
uint32_t SlotsHold(uint8_t* base, uint32_t record, uint32_t id) {
    for (uint32_t j = 0; j < race_data::stage::kSlotCount; ++j) {
        const uint32_t racer = Word(base, record + race_data::stage::kSlots + race_data::stage::kSlotSize * j);
        if (racer == race_data::stage::kEmptyId) return 0;
        if (racer == id) return 1;
    }
    return 0;
}

// List::At's walk without its first-call line, for the pool members.
uint32_t NodeAt(uint8_t* base, uint32_t list_address, uint32_t index) {
    const uint32_t first = Word(base, list_address + list::kFirst);
    if (first == 0 || index == 0) return first;
    uint32_t node = first;
    for (int32_t step = 0; step < static_cast<int32_t>(index); ++step) {
        node = Word(base, node + list::kNodeNext);
        if (node == 0) return first;
    }
    return node;
}

uint32_t PoolList(uint32_t pools, uint32_t pool, uint32_t kind) { return pools + pool + scene_pools::kListSize * kind; }

// The first free node of a list, claimed; -1 when none is free. The count is
// read again for every node, as the title's loop around its call does.
int32_t Claim(uint8_t* base, uint32_t list_address) {
    for (int32_t i = 0; i < static_cast<int32_t>(Word(base, list_address + list::kCount)); ++i) {
        const uint32_t node = NodeAt(base, list_address, static_cast<uint32_t>(i));
        if (Word(base, node + scene_pools::kNodeState) == scene_pools::kFree) {
            SetWord(base, node + scene_pools::kNodeState, scene_pools::kClaimed);
            return i;
        }
    }
    return -1;
}

uint32_t ClaimedAt(uint8_t* base, uint32_t list_address, uint32_t index) {
    const uint32_t node = NodeAt(base, list_address, index);
    return Word(base, node + scene_pools::kNodeState) == scene_pools::kClaimed ? node : 0;
}

void CopyPair(uint8_t* base, uint32_t destination, uint32_t source) {
    SetHalf(base, destination, Half(base, source));
    SetHalf(base, destination + 2, Half(base, source + 2));
}

}  // namespace

bool SafeToCopy(uint32_t destination, uint32_t source, uint32_t size) {
    return c_runtime::NativeCopyIsPlain(destination, source, size);
}

void RaceDataSetWord59618(uint8_t* base, uint32_t value) {
    VA_FIRST_CALL("sub_820FF918 RaceData::SetWord59618");
    if (value != 0) SetWord(base, RaceData(base) + race_data::kExtraRacers, value);
}

void RaceDataSetWord5961C(uint8_t* base, uint32_t value) {
    VA_FIRST_CALL("sub_820FF938 RaceData::SetWord5961C");
    if (value != 0) SetWord(base, RaceData(base) + race_data::kWord366108, value);
}

void RaceDataSetWord32(uint8_t* base, uint32_t value) {
    VA_FIRST_CALL("sub_820FF968 RaceData::SetWord32");
    SetWord(base, RaceData(base) + race_data::kWord32, value);
}

int32_t RacersIndexOf(uint8_t* base, uint32_t entries, uint32_t id) {
    VA_FIRST_CALL("sub_820FF9F8 Racers::IndexOf");
    for (uint32_t i = 0; i < racers::kEntryCount; ++i)
        if (Word(base, entries + racers::kEntrySize * i + car_entry::kRacerId) == id) return static_cast<int32_t>(i);
    return -1;
}

uint32_t StagesHasNext(uint8_t* base, uint32_t list) {
    VA_FIRST_CALL("sub_820FFA30 Stages::HasNext");
    const int32_t current = static_cast<int32_t>(Word(base, list + stages::kCurrent));
    const int32_t last = static_cast<int32_t>(Word(base, list + stages::kCount) - 1);
    return current < last ? 1 : 0;
}

void StagesSetType(uint8_t* base, uint32_t list, uint32_t type, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFA50 Stages::SetType";
    VA_FIRST_CALL(kLabel);
    if (type == race_data::stage::kNoStage) return;
    if (stage == stages::kCurrentStage) {
        // Record [count] takes the type and the count grows by one from the
        // value read before the store.
        const uint32_t count = Word(base, list + stages::kCount);
        // qel-fix: the title appended without a test: at count 10 the type was
        // stored over the count, which then grew from the old count. A full
        // list (or a count outside 0..9) takes no stage, as in the translation.
        if (!stages_refusal::StageFits(count)) {
            stages_refusal::RefuseStage("Stages::SetType", count);
            return;
        }
        SetWord(base, StageRecord(list, count) + race_data::stage::kType, type);
        SetWord(base, list + stages::kCount, count + 1);
        return;
    }
    // qel-fix: an explicit stage (from the save image) is not checked by the
    // title either: stage 10 stored the type over the count and a stage
    // outside 0..9 past the list. It takes no type, as in the translation.
    if (!stages_refusal::StageFits(stage)) {
        stages_refusal::RefuseStage("Stages::SetType", stage);
        return;
    }
    SetWord(base, StageRecord(list, stage) + race_data::stage::kType, type);
}

void StagesSetWord808(uint8_t* base, uint32_t list, uint32_t value) {
    VA_FIRST_CALL("sub_820FFAB0 Stages::SetWord808");
    SetWord(base, list + stages::kWord808, value);
}

uint32_t StagesType(uint8_t* base, uint32_t list, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFBE8 Stages::Type";
    VA_FIRST_CALL(kLabel);
    static constinit std::atomic<uint8_t> noted{0};
    return StageWord(base, noted, kLabel, list, stage, race_data::stage::kType);
}

uint32_t StagesWord4(uint8_t* base, uint32_t list, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFC08 Stages::Word4";
    VA_FIRST_CALL(kLabel);
    static constinit std::atomic<uint8_t> noted{0};
    return StageWord(base, noted, kLabel, list, stage, race_data::stage::kWord4);
}

uint32_t StagesIsType2Or3(uint8_t* base, uint32_t list, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFC30 Stages::IsType2Or3";
    VA_FIRST_CALL(kLabel);
    static constinit std::atomic<uint8_t> noted{0};
    return (StageWord(base, noted, kLabel, list, stage, race_data::stage::kType) & ~1u) == 2 ? 1 : 0;
}

uint32_t StagesWord808(uint8_t* base, uint32_t list) {
    VA_FIRST_CALL("sub_820FFC68 Stages::Word808");
    return Word(base, list + stages::kWord808);
}

uint32_t StagesWord76(uint8_t* base, uint32_t list, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFC70 Stages::Word76";
    VA_FIRST_CALL(kLabel);
    static constinit std::atomic<uint8_t> noted{0};
    return StageWord(base, noted, kLabel, list, stage, race_data::stage::kRacerCount);
}

uint32_t StagesRacer(uint8_t* base, uint32_t list, uint32_t slot, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFC98 Stages::Racer";
    VA_FIRST_CALL(kLabel);
    const uint32_t index = StageIndex(base, list, stage);
    VA_CHECK_INDEX(kLabel, "stage", index, stages::kRecordCount);
    VA_CHECK_INDEX(kLabel, "slot", slot, race_data::stage::kSlotCount);
    return Word(base, StageRecord(list, index) + race_data::stage::kSlots + race_data::stage::kSlotSize * slot);
}

uint32_t StagesWord48(uint8_t* base, uint32_t list, uint32_t slot, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFCC8 Stages::Word48";
    VA_FIRST_CALL(kLabel);
    const uint32_t index = StageIndex(base, list, stage);
    VA_CHECK_INDEX(kLabel, "stage", index, stages::kRecordCount);
    VA_CHECK_INDEX(kLabel, "slot", slot, race_data::stage::kSlotCount);
    return Word(base, StageRecord(list, index) + race_data::stage::kSlots + race_data::stage::kSlotSize * slot +
                          race_data::stage::kSlotWord);
}

uint32_t StagesHasRacer(uint8_t* base, uint32_t list, uint32_t id, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFCF8 Stages::HasRacer";
    VA_FIRST_CALL(kLabel);
    const uint32_t index = StageIndex(base, list, stage);
    VA_CHECK_INDEX(kLabel, "stage", index, stages::kRecordCount);
    return SlotsHold(base, StageRecord(list, index), id);
}

void StagesCopy24(uint8_t* base, uint32_t out, uint32_t list, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFD48 Stages::Copy24";
    VA_FIRST_CALL(kLabel);
    const uint32_t index = StageIndex(base, list, stage);
    VA_CHECK_INDEX(kLabel, "stage", index, stages::kRecordCount);
    const uint32_t block = StageRecord(list, index) + race_data::stage::kSetup;
    for (uint32_t lane = 0; lane < 16; lane += 4) SetWord(base, out + lane, Word(base, block + lane));
}

bool StagesCopy(uint8_t* base, uint32_t out, uint32_t list, uint32_t stage) {
    static constexpr const char* kLabel = "sub_820FFD88 Stages::Copy";
    VA_FIRST_CALL(kLabel);
    const uint32_t index = StageIndex(base, list, stage);
    const uint32_t record = StageRecord(list, index);
    if (!SafeToCopy(out, record, stages::kRecordSize)) return false;
    VA_CHECK_INDEX(kLabel, "stage", index, stages::kRecordCount);
    std::memcpy(base + out, base + record, stages::kRecordSize);
    return true;
}

void EntriesAdd(uint8_t* base, uint32_t list, uint32_t a, uint32_t b) {
    VA_FIRST_CALL("sub_820FFDD8 Entries::Add");
    const uint32_t n = Word(base, list + entries::kCount);
    // qel-fix: the title appends without a test; a fifth entry would write
    // its ids over the set-up record behind the four entry records. A full
    // record (or a count read from a save outside 0..3) takes no entry, with
    // the translated form's line.
    if (!records_refusal::EntryFits(n)) {
        records_refusal::RefuseEntry(list, n);
        return;
    }
    const uint32_t entry = list + entries::kRecords + entry_record::kSize * n;
    SetWord(base, entry + entry_record::kFirstId, a);
    SetWord(base, entry + entry_record::kSecondId, b);
    SetWord(base, list + entries::kCount, n + 1);
}

bool RacerRecordsAdd(uint8_t* base, uint32_t records, uint32_t source, uint32_t* copy) {
    VA_FIRST_CALL("sub_820FFE08 RacerRecords::Add");
    const uint32_t count = Word(base, records + racer_records::kCount);
    // qel-fix: the title copies without a test; a 78th record would land on
    // the count and run past the race data. A full list (or a count read
    // from a save outside 0..76) takes no record and answers 0, as
    // RacerRecords::At answers for no record, with the translated form's
    // line.
    if (!records_refusal::RecordFits(count)) {
        records_refusal::RefuseRecord(records, count);
        *copy = 0;
        return true;
    }
    const uint32_t destination = records + racer_records::kRecords + racer_records::kRecordSize * count;
    if (!SafeToCopy(destination, source, racer_records::kRecordSize)) return false;
    std::memcpy(base + destination, base + source, racer_records::kRecordSize);
    // The copy ends before the count, so the count read first is the count.
    SetWord(base, records + racer_records::kCount, count + 1);
    *copy = destination;
    return true;
}

uint32_t RacerRecordsAt(uint8_t* base, uint32_t records, uint32_t index) {
    static constexpr const char* kLabel = "sub_820FFE58 RacerRecords::At";
    VA_FIRST_CALL(kLabel);
    if (index == racer_records::kLast) {
        const int32_t count = static_cast<int32_t>(Word(base, records + racer_records::kCount));
        if (count <= 0) return 0;
        VA_CHECK_INDEX(kLabel, "record", static_cast<uint32_t>(count - 1), racer_records::kRecordCount);
        return records + racer_records::kRecordSize * static_cast<uint32_t>(count - 1);
    }
    VA_CHECK_INDEX(kLabel, "record", index, racer_records::kRecordCount);
    return records + racer_records::kRecordSize * index;
}

void PairCopy(uint8_t* base, uint32_t destination, uint32_t source) {
    VA_FIRST_CALL("sub_820FFE98 Pair::Copy");
    CopyPair(base, destination, source);
}

// The pair before the first unused one, from pair 0 on: with pair 0 unused,
// the 4 bytes ahead of the array, as the title reads them.
void PairsLast(uint8_t* base, uint32_t out, uint32_t list) {
    VA_FIRST_CALL("sub_820FFEB0 Pairs::Last");
    for (uint32_t k = 0; k < setup_entry::kPairCount; ++k) {
        if (Half(base, list + setup_entry::kPairSize * k) == setup_entry::kUnusedHalf) {
            CopyPair(base, out, list + setup_entry::kPairSize * k - setup_entry::kPairSize);
            return;
        }
    }
    CopyPair(base, out, list + setup_entry::kPairSize * (setup_entry::kPairCount - 1));
}

void PairsAt(uint8_t* base, uint32_t out, uint32_t list, uint32_t index) {
    VA_FIRST_CALL("sub_820FFF10 Pairs::At");
    if (static_cast<int32_t>(index) > static_cast<int32_t>(setup_entry::kPairCount - 1)) {
        SetHalf(base, out, setup_entry::kUnusedHalf);
        SetHalf(base, out + 2, setup_entry::kUnusedHalf);
        return;
    }
    CopyPair(base, out, list + setup_entry::kPairSize * index);
}

uint32_t SaveDataOf(uint8_t* base, uint32_t slot) {
    VA_FIRST_CALL("sub_82105620 SaveData::Of");
    return Word(base, kSaveDataTable + 4 * slot);
}

uint32_t DebugSwitchOff() {
    VA_FIRST_CALL("sub_825C8388 DebugSwitchOff");
    return 0;
}

uint32_t DebugSwitchOn() {
    VA_FIRST_CALL("sub_825C8390 DebugSwitchOn");
    return 1;
}

void ListInit(uint8_t* base, uint32_t list_address) {
    VA_FIRST_CALL("sub_82593FB0 List::Init");
    SetWord(base, list_address + list::kFirst, 0);
    SetWord(base, list_address + list::kCount, 0);
}

uint32_t ListAt(uint8_t* base, uint32_t list_address, uint32_t index) {
    VA_FIRST_CALL("sub_82593FC0 List::At");
    return NodeAt(base, list_address, index);
}

int32_t ScenePoolsClaimA(uint8_t* base, uint32_t pools, uint32_t kind) {
    VA_FIRST_CALL("sub_820C42C8 ScenePools::ClaimA");
    return Claim(base, PoolList(pools, scene_pools::kPoolA, kind));
}

int32_t ScenePoolsClaimB(uint8_t* base, uint32_t pools, uint32_t kind) {
    VA_FIRST_CALL("sub_820C5AB0 ScenePools::ClaimB");
    return Claim(base, PoolList(pools, scene_pools::kPoolB, kind));
}

uint32_t ScenePoolsGetA(uint8_t* base, uint32_t pools, uint32_t kind, uint32_t index) {
    VA_FIRST_CALL("sub_820C4420 ScenePools::GetA");
    return ClaimedAt(base, PoolList(pools, scene_pools::kPoolA, kind), index);
}

uint32_t ScenePoolsGetB(uint8_t* base, uint32_t pools, uint32_t kind, uint32_t index) {
    VA_FIRST_CALL("sub_820C5C20 ScenePools::GetB");
    return ClaimedAt(base, PoolList(pools, scene_pools::kPoolB, kind), index);
}

uint32_t ScenePoolsFindModel(uint8_t* base, uint32_t pools, uint32_t id, uint32_t n) {
    VA_FIRST_CALL("sub_820C5D70 ScenePools::FindModel");
    const uint32_t models = PoolList(pools, scene_pools::kPoolB, scene_pools::kCarModelKind);
    uint32_t matches = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(Word(base, models + list::kCount)); ++i) {
        const uint32_t node = NodeAt(base, models, static_cast<uint32_t>(i));
        if (Word(base, node + scene_pools::kNodeState) != scene_pools::kClaimed) continue;
        if (Word(base, node + scene_pools::kNodeModelId) != id) continue;
        if (matches == n) return node;
        ++matches;
    }
    return 0;
}

uint32_t ObjectRecord1888(uint32_t object) {
    VA_FIRST_CALL("sub_820C4550 Object::Record1888");
    return object != 0 ? object + kCarRecord : 0;
}

}  // namespace vehicle_accessors
