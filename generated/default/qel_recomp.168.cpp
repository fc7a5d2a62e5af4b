// Translated functions: the car-part topic pickers. The current garage car is
// copied into a local car entry; a car with exactly one special part (ids 61
// to 198) names a topic through the part's item, or through two fixed
// car-and-part pairs and the player's career counters.
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_days.h"

using namespace save_progress::days;

namespace {

constexpr uint32_t kLocalCar = 96;                         // a car entry in the frame
constexpr uint32_t kLocalPart = kLocalCar + car::kEntrySize;  // one part slot's copy
constexpr uint32_t kLocalTopics = kLocalPart + car::kPartSize;
constexpr uint32_t kFrameSize = kLocalTopics + 32;

constexpr int32_t kPairPartA = 131, kPairModelA = 12;  // E = 1
constexpr int32_t kPairPartB = 124, kPairModelB = 21;  // E = 0

void Invoke(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_site) {
    ctx.lr = return_site;
    function(ctx, base);
}

uint32_t R3(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); }

// The common steps: the current car into the local entry, and the id of its
// one special part; 0 when the list is empty, the car cannot be found, or the
// car has not exactly one special part.
int32_t SpecialPartOfCurrentCar(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t car_entry, uint32_t part,
                                uint32_t return_site) {
    if (PPC_LOAD_U16(s + save::kCarCount) == 0) return 0;
    ctx.r3 = car_entry;
    Invoke(ctx, base, &sub_820CD5D8, return_site);  // Car::Clear
    const int32_t slot = CarSlotAt(base, s, PPC_LOAD_U32(s + save::kCurrentCar));
    if (slot < 0) return 0;
    ctx.r3 = car_entry;
    ctx.r4 = s + save::kGarageCars + garage_car::kSize * static_cast<uint32_t>(slot);
    ctx.r5 = garage_car::kCopied;
    Invoke(ctx, base, &sub_825A7410, return_site + 0x18);  // memcpy
    ctx.r3 = car_entry + car::kParts;
    ctx.r4 = game_core::SignExtended(-1);
    Invoke(ctx, base, &sub_820CC778, return_site + 0x28);  // Car::CollectPartIds
    if (static_cast<int32_t>(R3(ctx)) != 1) return 0;
    for (int32_t c = 0; c < car::kCategories; ++c) {
        for (int32_t k = 0; k < car::kSlotsPerCategory; ++k) {
            ctx.r3 = car_entry + car::kParts;
            ctx.r4 = static_cast<uint32_t>(c);
            ctx.r5 = static_cast<uint32_t>(k);
            Invoke(ctx, base, &sub_820CC6A0, return_site + 0x48);  // CarPart::GroupSlot
            const uint32_t from = R3(ctx);
            for (uint32_t b = 0; b < car::kPartSize; b += 4) PPC_STORE_U32(part + b, PPC_LOAD_U32(from + b));
            ctx.r3 = part;
            Invoke(ctx, base, &sub_820CC480, return_site + 0x70);  // CarPart::IdIn61To198
            if (R3(ctx) != 0) return static_cast<int32_t>(PPC_LOAD_U32(part + car::kPartId));
        }
    }
    return 0;
}

// The car model of the first kind-2 item naming special part k, else 0.
int32_t ModelOfPartItem(PPCContext& ctx, uint8_t* base, int32_t k) {
    int32_t count = static_cast<int32_t>(PPC_LOAD_U32(PPC_LOAD_U32(kTablesWord) + tables::kItemCount));
    if (count > item::kCount) {
        // qel-fix: the item records hold 400 items; a larger count would walk past them.
        ReportBound(Bound::kItemCount, count);
        count = item::kCount;
    }
    for (int32_t i = 0; i < count; ++i) {
        ctx.r3 = static_cast<uint32_t>(i);
        Invoke(ctx, base, &sub_82117178, 0x82115650);  // DataTables::Item
        const uint32_t record = R3(ctx);
        if (PPC_LOAD_U8(record + item::kKind) == 2 && static_cast<int8_t>(PPC_LOAD_U8(record + item::kSpecialPart)) == k)
            return static_cast<int32_t>(PPC_LOAD_U32(record + item::kModel));
    }
    return 0;
}

}  // namespace

// SaveData::PickPartTopic (0x82115550): r3 = save record, r4 = working
// topics, r5 = level; topic a = {5, id - 44} when the car's one special part
// has an item that names this car's model.
PPC_FUNC_IMPL(__imp__sub_82115550) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3), w = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    uint32_t answer = 0;
    const int32_t id = SpecialPartOfCurrentCar(ctx, base, s, frame + kLocalCar, frame + kLocalPart, 0x82115590);
    if (id != 0) {
        const int32_t model = ModelOfPartItem(ctx, base, id - car::kSpecialFirst);
        if (model == static_cast<int32_t>(PPC_LOAD_U32(frame + kLocalCar + car::kModel))) {
            WriteTopics(base, w,
                        {0, topics::kKindRecord, static_cast<int16_t>(id - 44), 1, topics::kKindNothing, 0, 1});
            answer = 1;
        }
    }
    game_core::PopSaved(ctx, saved);
    ctx.r3 = answer;
}

// SaveData::PickCarPartTopic (0x82115708): the same arguments; the working
// topics are emptied first, then the two fixed car-and-part pairs choose by
// the counters at save +60 and +62, or hand over to statistic picker A.
PPC_FUNC_IMPL(__imp__sub_82115708) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3), w = static_cast<uint32_t>(ctx.r4);
    const uint32_t level = static_cast<uint32_t>(ctx.r5);
    WriteTopics(base, w, kEmptyTopics);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t car_entry = frame + kLocalCar;
    uint32_t answer = 0;
    const int32_t id = SpecialPartOfCurrentCar(ctx, base, s, car_entry, frame + kLocalPart, 0x82115760);
    const int32_t model = static_cast<int32_t>(PPC_LOAD_U32(car_entry + car::kModel));
    int32_t e = -1;
    if (id != 0 && id == kPairPartA && model == kPairModelA) e = 1;
    if (id != 0 && id == kPairPartB && model == kPairModelB) e = 0;
    if (e >= 0) {
        const int32_t v = static_cast<int16_t>(PPC_LOAD_U16(s + save::kCounter60));
        const int32_t c = static_cast<int16_t>(PPC_LOAD_U16(s + save::kCounter62));
        int32_t index = -1;
        if (v < c)
            index = 65 + 3 * e;
        else if (v <= 199)
            index = 66 + 3 * e;
        else if (v >= 300)
            index = 67 + 3 * e;
        if (index >= 0) {
            WriteTopics(base, w, {0, topics::kKindRecord, static_cast<int16_t>(index), 1, topics::kKindNothing, 0, 1});
            answer = 1;
        } else {
            const uint32_t t = frame + kLocalTopics;
            WriteTopics(base, t,
                        {0, topics::kKindNothing, 0, 1, topics::kKindCar, static_cast<int16_t>(4 + e), 1});
            ctx.r3 = s;
            ctx.r4 = t;
            ctx.r5 = level;
            Invoke(ctx, base, &sub_82110CA8, 0x82115944);  // SaveData::PickStatTopicA
            if (R3(ctx) != 0) {
                ctx.r3 = w;
                ctx.r4 = t;
                ctx.r5 = topics::kSize;
                Invoke(ctx, base, &sub_825A7410, 0x82115958);  // memcpy
                answer = 1;
            }
        }
    }
    game_core::PopSaved(ctx, saved);
    ctx.r3 = answer;
}
