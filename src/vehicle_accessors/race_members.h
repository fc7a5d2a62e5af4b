// The race members of the accessor layer: race data, stages, racers, racer
// records, entries, pairs, lists, scene pools, save data and the two debug
// switches (rows as in member_table.h). The race records' offsets are the
// names of records/race_data.h. Stage, slot and record indices of the readers
// are not checked against their arrays, as in the title; one met outside them
// is logged once per member.
#pragma once

#include <cstdint>

#include "records/race_data.h"
#include "records/scene.h"

namespace vehicle_accessors {

namespace list {
inline constexpr uint32_t kFirst = 0;
inline constexpr uint32_t kCount = 8;
inline constexpr uint32_t kNodeNext = 8;
}  // namespace list

// The pools' lists: pool A's in its record, pool B's in the scene record
// (records/scene.h).
namespace scene_pools {
inline constexpr uint32_t kPoolA = scene_core::pool_a::kLists;
inline constexpr uint32_t kPoolB = scene_core::record::kPoolB;
inline constexpr uint32_t kListSize = scene_core::list::kSize;
inline constexpr uint32_t kCarModelKind = scene_core::record::kCarModelKind;  // pool B
inline constexpr uint32_t kNodeState = scene_core::pool_object::kState;
inline constexpr uint32_t kNodeModelId = 32;
inline constexpr uint32_t kFree = scene_core::pool_object::kFree;
inline constexpr uint32_t kClaimed = scene_core::pool_object::kClaimed;
}  // namespace scene_pools

inline constexpr uint32_t kSaveDataTable = 0x826C5B58u;  // slot n's record at + 4n
inline constexpr uint32_t kCarRecord = 1888;             // the car record inside an object

// sub_820FF918 / sub_820FF938 RaceData::SetWord59618 / 5961C(r3 value): 0 is ignored
void RaceDataSetWord59618(uint8_t* base, uint32_t value);
void RaceDataSetWord5961C(uint8_t* base, uint32_t value);
// sub_820FF968 RaceData::SetWord32(r3 value)
void RaceDataSetWord32(uint8_t* base, uint32_t value);
// sub_820FF9F8 Racers::IndexOf(r3 car entries, r4 id) -> r3 index or -1
int32_t RacersIndexOf(uint8_t* base, uint32_t entries, uint32_t id);
// sub_820FFA30 Stages::HasNext(r3 stages) -> r3 1 or 0
uint32_t StagesHasNext(uint8_t* base, uint32_t stages);
// sub_820FFA50 Stages::SetType(r3 stages, r4 type, r5 stage or -1 to add one):
// a stage outside the ten (a full list for -1) takes nothing, with one line
// after each reset of the list.
void StagesSetType(uint8_t* base, uint32_t stages, uint32_t type, uint32_t stage);
// sub_820FFAB0 Stages::SetWord808(r3 stages, r4 value)
void StagesSetWord808(uint8_t* base, uint32_t stages, uint32_t value);
// sub_820FFBE8 .. sub_820FFC70: a stage's fields (r3 stages, r4 stage or -1)
uint32_t StagesType(uint8_t* base, uint32_t stages, uint32_t stage);
uint32_t StagesWord4(uint8_t* base, uint32_t stages, uint32_t stage);
uint32_t StagesIsType2Or3(uint8_t* base, uint32_t stages, uint32_t stage);
uint32_t StagesWord808(uint8_t* base, uint32_t stages);
uint32_t StagesWord76(uint8_t* base, uint32_t stages, uint32_t stage);
// sub_820FFC98 / sub_820FFCC8 Stages::Racer / Word48(r3 stages, r4 slot, r5 stage or -1)
uint32_t StagesRacer(uint8_t* base, uint32_t stages, uint32_t slot, uint32_t stage);
uint32_t StagesWord48(uint8_t* base, uint32_t stages, uint32_t slot, uint32_t stage);
// sub_820FFCF8 Stages::HasRacer(r3 stages, r4 id, r5 stage or -1) -> r3 1 or 0
uint32_t StagesHasRacer(uint8_t* base, uint32_t stages, uint32_t id, uint32_t stage);
// sub_820FFD48 Stages::Copy24(r3 out, r4 stages, r5 stage or -1)
void StagesCopy24(uint8_t* base, uint32_t out, uint32_t stages, uint32_t stage);
// sub_820FFD88 Stages::Copy(r3 out, r4 stages, r5 stage or -1): false when
// the copy is not known to be safe (nothing written; the title's copy runs).
bool StagesCopy(uint8_t* base, uint32_t out, uint32_t stages, uint32_t stage);
// The checked copies' test (Stages::Copy, RacerRecords::Add): a destination
// below the physical-memory views, each range inside one view, and no
// backing memory shared. Where it fails the title's copy runs.
bool SafeToCopy(uint32_t destination, uint32_t source, uint32_t size);
// sub_820FFDD8 Entries::Add(r3 entries, r4 a, r5 b): a full record (a count
// outside 0..3) takes nothing, with one line after each racer records reset.
void EntriesAdd(uint8_t* base, uint32_t entries, uint32_t a, uint32_t b);
// sub_820FFE08 RacerRecords::Add(r3 records, r4 source) -> r3 the copy, 0 for
// a full list (a count outside 0..76: nothing written, one line after each
// reset of the list); false when the copy is not known to be safe (nothing
// written or counted, the title's copy runs).
bool RacerRecordsAdd(uint8_t* base, uint32_t records, uint32_t source, uint32_t* copy);
// sub_820FFE58 RacerRecords::At(r3 records, r4 index or -1 for the last)
uint32_t RacerRecordsAt(uint8_t* base, uint32_t records, uint32_t index);
// sub_820FFE98 Pair::Copy(r3 destination, r4 source)
void PairCopy(uint8_t* base, uint32_t destination, uint32_t source);
// sub_820FFEB0 Pairs::Last(r3 out, r4 pairs)
void PairsLast(uint8_t* base, uint32_t out, uint32_t pairs);
// sub_820FFF10 Pairs::At(r3 out, r4 pairs, r5 index)
void PairsAt(uint8_t* base, uint32_t out, uint32_t pairs, uint32_t index);
// sub_82105620 SaveData::Of(r3 slot) -> r3
uint32_t SaveDataOf(uint8_t* base, uint32_t slot);
// sub_825C8388 / sub_825C8390: the title's debug switches, 0 and 1
uint32_t DebugSwitchOff();
uint32_t DebugSwitchOn();
// sub_82593FB0 List::Init(r3 list)
void ListInit(uint8_t* base, uint32_t list);
// sub_82593FC0 List::At(r3 list, r4 index) -> r3 node
uint32_t ListAt(uint8_t* base, uint32_t list, uint32_t index);
// sub_820C42C8 / sub_820C5AB0 ScenePools::ClaimA / ClaimB(r3 pools, r4 kind) -> r3 index or -1
int32_t ScenePoolsClaimA(uint8_t* base, uint32_t pools, uint32_t kind);
int32_t ScenePoolsClaimB(uint8_t* base, uint32_t pools, uint32_t kind);
// sub_820C4420 / sub_820C5C20 ScenePools::GetA / GetB(r3 pools, r4 kind, r5 index) -> r3 node or 0
uint32_t ScenePoolsGetA(uint8_t* base, uint32_t pools, uint32_t kind, uint32_t index);
uint32_t ScenePoolsGetB(uint8_t* base, uint32_t pools, uint32_t kind, uint32_t index);
// sub_820C5D70 ScenePools::FindModel(r3 pools, r4 id, r5 n) -> r3 node or 0
uint32_t ScenePoolsFindModel(uint8_t* base, uint32_t pools, uint32_t id, uint32_t n);
// sub_820C4550 Object::Record1888(r3 object) -> r3 object + 1888, 0 for none
uint32_t ObjectRecord1888(uint32_t object);

}  // namespace vehicle_accessors

#define VA_RACE_MEMBERS(X, N)                                                                        \
    X(820FF918, "RaceData::SetWord59618", RaceDataSetWord59618, Nothing, S, NoR3, Plain)            \
    X(820FF938, "RaceData::SetWord5961C", RaceDataSetWord5961C, Nothing, S, NoR3, Plain)            \
    X(820FF968, "RaceData::SetWord32", RaceDataSetWord32, Nothing, S, NoR3, Plain)                  \
    X(820FF9F8, "Racers::IndexOf", RacersIndexOf, SignExtended, Keep, NoR3, Plain)                  \
    X(820FFA30, "Stages::HasNext", StagesHasNext, Unsigned, Keep, NoR3, Plain)                      \
    X(820FFA50, "Stages::SetType", StagesSetType, Nothing, S, NoR3, Plain)                          \
    X(820FFAB0, "Stages::SetWord808", StagesSetWord808, Nothing, S, NoR3, Plain)                    \
    X(820FFBE8, "Stages::Type", StagesType, Unsigned, Keep, NoR3, Plain)                            \
    X(820FFC08, "Stages::Word4", StagesWord4, Unsigned, Keep, NoR3, Plain)                          \
    X(820FFC30, "Stages::IsType2Or3", StagesIsType2Or3, Unsigned, Keep, NoR3, Plain)                \
    X(820FFC68, "Stages::Word808", StagesWord808, Unsigned, Keep, NoR3, Plain)                      \
    X(820FFC70, "Stages::Word76", StagesWord76, Unsigned, Keep, NoR3, Plain)                        \
    X(820FFC98, "Stages::Racer", StagesRacer, Unsigned, Keep, NoR3, Plain)                          \
    X(820FFCC8, "Stages::Word48", StagesWord48, Unsigned, Keep, NoR3, Plain)                        \
    X(820FFCF8, "Stages::HasRacer", StagesHasRacer, Unsigned, Keep, NoR3, Plain)                    \
    X(820FFD48, "Stages::Copy24", StagesCopy24, Nothing, S, NoR3, Plain)                            \
    X(820FFD88, "Stages::Copy", StagesCopy, CheckedCopy, Keep, NoR3, DrawStep)                      \
    X(820FFDD8, "Entries::Add", EntriesAdd, Nothing, S, NoR3, Plain)                                \
    X(820FFE08, "RacerRecords::Add", RacerRecordsAdd, CheckedCopy, Keep, NoR3, Plain)               \
    X(820FFE58, "RacerRecords::At", RacerRecordsAt, Unsigned, Keep, NoR3, Plain)                    \
    X(820FFE98, "Pair::Copy", PairCopy, Nothing, S, NoR3, Plain)                                    \
    X(820FFEB0, "Pairs::Last", PairsLast, Nothing, S, NoR3, Plain)                                  \
    X(820FFF10, "Pairs::At", PairsAt, Nothing, S, NoR3, Plain)                                      \
    X(82105620, "SaveData::Of", SaveDataOf, Unsigned, Keep, NoR3, Plain)                            \
    X(825C8388, "DebugSwitchOff", DebugSwitchOff, Unsigned, Keep, NoR3, Plain)                      \
    X(825C8390, "DebugSwitchOn", DebugSwitchOn, Unsigned, Keep, NoR3, Plain)                        \
    X(82593FB0, "List::Init", ListInit, Nothing, S, NoR3, Plain)                                    \
    X(82593FC0, "List::At", ListAt, Unsigned, Keep, NoR3, DrawStep)                                 \
    X(820C42C8, "ScenePools::ClaimA", ScenePoolsClaimA, SignExtended, Keep, NoR3, Plain)            \
    X(820C5AB0, "ScenePools::ClaimB", ScenePoolsClaimB, SignExtended, Keep, NoR3, Plain)            \
    X(820C4420, "ScenePools::GetA", ScenePoolsGetA, Unsigned, Keep, NoR3, Plain)                    \
    X(820C5C20, "ScenePools::GetB", ScenePoolsGetB, Unsigned, Keep, NoR3, Plain)                    \
    X(820C5D70, "ScenePools::FindModel", ScenePoolsFindModel, Unsigned, Keep, NoR3, Plain)          \
    X(820C4550, "Object::Record1888", ObjectRecord1888, Unsigned, Keep, NoR3, Plain)
