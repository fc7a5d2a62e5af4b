// Translated functions: the save record's garage car list. Cars are threaded
// through 50 linked 16-bit nodes with a last-in first-out free list; these
// routines insert and remove cars by position, add a copy of a car, remove a
// car keeping the current position on its car, and carry the growth of the
// current car's value into the save totals.
#include "ppc_float_ops.h"
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_garage.h"

using namespace save_progress::garage;
using namespace ppc_ops;

namespace {

void Invoke(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_site) {
    ctx.lr = return_site;
    function(ctx, base);
}

int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }
int16_t Half(uint8_t* base, uint32_t address) { return static_cast<int16_t>(PPC_LOAD_U16(address)); }
bool IsNode(int32_t node) { return node >= 0 && node < car_list::kNodes; }
uint32_t NextField(uint32_t list, int32_t node) {
    return list + car_list::kNodeSize * static_cast<uint32_t>(node) + car_list::kNext;
}

}  // namespace

// GarageCarList::InsertAt (0x82113468): r3 = list, r4 = position; a free
// node joins the list at the position.
PPC_FUNC_IMPL(__imp__sub_82113468) {
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    const int32_t position = S32(ctx.r4);
    const uint32_t link = LinkBefore(base, list, position);
    if (link == 0) return;
    const int32_t node = Half(base, list + car_list::kFree);
    // qel-fix: a full list (or a broken free list) has no node to give; the
    // title would index node -1, before the list.
    if (!IsNode(node)) {
        ReportBound(Bound::kFreeList, node);
        return;
    }
    PPC_STORE_U16(list + car_list::kFree, Half(base, NextField(list, node)));
    PPC_STORE_U16(NextField(list, node), Half(base, link));
    PPC_STORE_U16(link, node);
    PPC_STORE_U16(list + car_list::kCount, Half(base, list + car_list::kCount) + 1);
}

// GarageCarList::InsertCopyAt (0x821154E0): r3 = list, r4 = source record,
// r5 = position; inserts at the position and copies the source into the new
// node's record.
PPC_FUNC_IMPL(__imp__sub_821154E0) {
    const uint32_t list = static_cast<uint32_t>(ctx.r3), source = static_cast<uint32_t>(ctx.r4);
    const int32_t position = S32(ctx.r5);
    const int32_t taken = Half(base, list + car_list::kFree);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    ctx.r3 = list;
    ctx.r4 = game_core::SignExtended(position);
    Invoke(ctx, base, &sub_82113468, 0x82115508);  // GarageCarList::InsertAt
    // qel-fix: when the insertion was refused the node at the position is
    // another car's; only the node just taken from the free list is filled.
    const int32_t node = NodeAt(base, list, position);
    const int32_t slot = node == taken ? SlotOf(base, list, node) : -1;
    if (slot >= 0) {
        ctx.r3 = list + car_list::kRecords + garage_car::kSize * static_cast<uint32_t>(slot);
        ctx.r4 = source;
        ctx.r5 = garage_car::kSize;
        Invoke(ctx, base, &sub_825A7410, 0x82115560);  // memcpy
    }
    game_core::PopSaved(ctx, saved);
}

// GarageCarList::RemoveAt (0x82113400): r3 = list, r4 = position; the node
// at the position leaves the list and heads the free list.
PPC_FUNC_IMPL(__imp__sub_82113400) {
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    const int32_t position = S32(ctx.r4);
    const uint32_t link = LinkBefore(base, list, position);
    if (link == 0) return;
    const int32_t node = Half(base, link);
    // qel-fix: a position at or past the end of the list names no node.
    if (!IsNode(node)) {
        ReportBound(node == car_list::kEnd ? Bound::kPosition : Bound::kCarListNode,
                    node == car_list::kEnd ? position : node);
        return;
    }
    PPC_STORE_U16(link, Half(base, NextField(list, node)));
    PPC_STORE_U16(NextField(list, node), Half(base, list + car_list::kFree));
    PPC_STORE_U16(list + car_list::kFree, node);
    PPC_STORE_U16(list + car_list::kCount, Half(base, list + car_list::kCount) - 1);
}

// SaveData::AddCar (0x82116CE0): r3 = save record, r4 = source GarageCar;
// appends a copy of the car and sets it up for its model.
PPC_FUNC_IMPL(__imp__sub_82116CE0) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3), source = static_cast<uint32_t>(ctx.r4);
    const uint32_t list = s + save::kCarList;
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    ctx.r3 = source;
    Invoke(ctx, base, &sub_821104B0, 0x82116D00);  // GarageCar::SpecWord744
    const int32_t wanted = S32(ctx.r3);

    const int16_t count = Half(base, list + car_list::kCount);
    ctx.r3 = list;
    ctx.r4 = source;
    ctx.r5 = game_core::SignExtended(count);
    Invoke(ctx, base, &sub_821154E0, 0x82116D18);  // GarageCarList::InsertCopyAt
    const int16_t now = Half(base, list + car_list::kCount);
    // qel-fix: a refused insertion (full list, corrupt count) adds no car, so
    // no other car is set up in its place.
    const uint32_t car = now == static_cast<int16_t>(count + 1) ? CarAt(base, list, now - 1) : 0;
    if (car != 0) {
        ctx.r3 = car;
        ctx.r4 = game_core::SignExtended(static_cast<int32_t>(PPC_LOAD_U32(source + garage_car::kModel)));
        Invoke(ctx, base, &sub_821104D8, 0x82116D5C);  // GarageCar::SetCar
        if (wanted != 0) {
            ctx.r3 = car;
            Invoke(ctx, base, &sub_821104B0, 0x82116D6C);  // GarageCar::SpecWord744
            if (S32(ctx.r3) != wanted) PPC_STORE_U32(car + garage_car::kSpecWord744, static_cast<uint32_t>(wanted));
        }
    }
    game_core::PopSaved(ctx, saved);
}

// SaveData::RemoveCar (0x82116BE0): r3 = save record, r4 = position; the
// current position keeps naming its car when a car before it goes.
PPC_FUNC_IMPL(__imp__sub_82116BE0) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const int32_t position = S32(ctx.r4);
    const uint32_t list = s + save::kCarList;
    const int16_t count = Half(base, list + car_list::kCount);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = list;
    ctx.r4 = game_core::SignExtended(position);
    Invoke(ctx, base, &sub_82113400, 0x82116C08);  // GarageCarList::RemoveAt
    game_core::PopSaved(ctx, saved);
    // qel-fix: a refused removal removed nothing, so the current position
    // stays.
    if (Half(base, list + car_list::kCount) == count) return;
    const int32_t current = static_cast<int32_t>(PPC_LOAD_U32(s + save::kCurrentCar));
    if (current > position) PPC_STORE_U32(s + save::kCurrentCar, static_cast<uint32_t>(current - 1));
}

// SaveData::AddToCarTotals (0x82116C38): r3 = save record, f1 = the current
// car's new value; its growth goes into the day total, the running total and
// the car.
PPC_FUNC_IMPL(__imp__sub_82116C38) {
    EnterScalar(ctx);
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const uint32_t car =
        CarAt(base, s + save::kCarList, static_cast<int32_t>(PPC_LOAD_U32(s + save::kCurrentCar)));
    if (car == 0) return;
    const uint32_t value = car + garage_car::kValue;
    const double growth = Fsubs(ctx.f1, Lfs(base, value));
    Stfs(base, s + save::kDayValue, Fadds(Lfs(base, s + save::kDayValue), growth));
    Stfs(base, s + save::kTotal6040, Fadds(Lfs(base, s + save::kTotal6040), growth));
    Stfs(base, value, Fadds(Lfs(base, value), growth));
}
