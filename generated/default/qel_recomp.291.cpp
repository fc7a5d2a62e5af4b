// Translated functions: the race data's setters, the stage list, the racer
// lookup, the racer records, entries and pairs (sub_820FF918 to sub_820FFF10).
// No index is checked against its array, except that Stages::SetType writes
// no stage outside the ten (a full list included), nor Entries::Add and
// RacerRecords::Add a record to a full array.
#include "qel_pch.h"

#include "ppc_float_ops.h"
#include "records_refusal.h"
#include "stages_index.h"
#include "stages_refusal.h"

using namespace ppc_ops;

namespace {

// lis r11,-32148: the high half of the race globals.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;

}  // namespace

// sub_820FF918 RaceData::SetWord59618(r3 value): +366104 = addis 6, -27112
PPC_FUNC_IMPL(__imp__sub_820FF918) {
    EnterScalar(ctx);
    if (static_cast<uint32_t>(ctx.r3) == 0) return;
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 23340);
    ctx.r11 = ctx.r11 + (6ull << 16);
    PPC_STORE_U32(ctx.r11 - 27112, ctx.r3);
}

// sub_820FF938 RaceData::SetWord5961C(r3 value)
PPC_FUNC_IMPL(__imp__sub_820FF938) {
    EnterScalar(ctx);
    if (static_cast<uint32_t>(ctx.r3) == 0) return;
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 23340);
    ctx.r11 = ctx.r11 + (6ull << 16);
    PPC_STORE_U32(ctx.r11 - 27108, ctx.r3);
}

// sub_820FF968 RaceData::SetWord32(r3 value)
PPC_FUNC_IMPL(__imp__sub_820FF968) {
    EnterScalar(ctx);
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 23340);
    PPC_STORE_U32(ctx.r11 + 32, ctx.r3);
}

// sub_820FF9F8 Racers::IndexOf(r3 car entries, r4 id): the ids at +3912 of
// 93 entries of 3936 bytes; r3 = the index, or li r3,-1.
PPC_FUNC_IMPL(__imp__sub_820FF9F8) {
    ctx.r11 = ctx.r3 + 3912;
    ctx.r3 = 0;
    do {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
        if (static_cast<uint32_t>(ctx.r10) == static_cast<uint32_t>(ctx.r4)) return;
        ctx.r3 = ctx.r3 + 1;
        ctx.r11 = ctx.r11 + 3936;
    } while (static_cast<int32_t>(ctx.r3) < 93);
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
}

// sub_820FFA30 Stages::HasNext(r3 stages): current < count - 1, signed
PPC_FUNC_IMPL(__imp__sub_820FFA30) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 800);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 804);
    ctx.r11 = ctx.r11 - 1;
    ctx.r3 = static_cast<int32_t>(ctx.r10) < static_cast<int32_t>(ctx.r11) ? 1 : 0;
}

// sub_820FFA50 Stages::SetType(r3 stages, r4 type, r5 stage): type 4 adds
// nothing; stage -1 stores into record [count] and counts it, when the list
// has room; an explicit stage takes the type when it is one of the ten.
PPC_FUNC_IMPL(__imp__sub_820FFA50) {
    EnterScalar(ctx);
    if (static_cast<uint32_t>(ctx.r4) == 4) return;
    if (static_cast<int32_t>(ctx.r5) == -1) {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 800);
        // qel-fix: the title appended without a test: at count 10 the type
        // was stored over the count, which then grew from the old count. A
        // full list (or a count outside 0..9) takes no stage.
        if (!stages_refusal::StageFits(static_cast<uint32_t>(ctx.r11))) {
            stages_refusal::RefuseStage("Stages::SetType", static_cast<uint32_t>(ctx.r11));
            return;
        }
        ctx.r10 = ctx.r11 * 80;
        ctx.r11 = ctx.r11 + 1;
        PPC_STORE_U32(ctx.r10 + ctx.r3, ctx.r4);
        PPC_STORE_U32(ctx.r3 + 800, ctx.r11);
        return;
    }
    // qel-fix: an explicit stage (from the save image) is not checked by the
    // title either: stage 10 stored the type over the count and a stage
    // outside 0..9 past the list. It takes no type.
    if (!stages_refusal::StageFits(static_cast<uint32_t>(ctx.r5))) {
        stages_refusal::RefuseStage("Stages::SetType", static_cast<uint32_t>(ctx.r5));
        return;
    }
    ctx.r11 = ctx.r5 * 80;
    PPC_STORE_U32(ctx.r11 + ctx.r3, ctx.r4);
}

// sub_820FFAB0 Stages::SetWord808(r3 stages, r4 value)
PPC_FUNC_IMPL(__imp__sub_820FFAB0) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 808, ctx.r4);
}

// sub_820FFBE8 Stages::Type(r3 stages, r4 stage)
PPC_FUNC_IMPL(__imp__sub_820FFBE8) {
    ctx.r4 = stages_index::Current(base, ctx.r4, ctx.r3);
    ctx.r11 = ctx.r4 * 80;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + ctx.r3);
}

// sub_820FFC08 Stages::Word4(r3 stages, r4 stage)
PPC_FUNC_IMPL(__imp__sub_820FFC08) {
    ctx.r4 = stages_index::Current(base, ctx.r4, ctx.r3);
    ctx.r11 = ctx.r4 * 80;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 4);
}

// sub_820FFC30 Stages::IsType2Or3(r3 stages, r4 stage): rlwinm r11,r11,0,0,30;
// cmplwi r11,2
PPC_FUNC_IMPL(__imp__sub_820FFC30) {
    ctx.r4 = stages_index::Current(base, ctx.r4, ctx.r3);
    ctx.r11 = ctx.r4 * 80;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r3);
    ctx.r11 = ctx.r11 & 0xFFFFFFFEull;
    ctx.r3 = static_cast<uint32_t>(ctx.r11) == 2 ? 1 : 0;
}

// sub_820FFC68 Stages::Word808(r3 stages)
PPC_FUNC_IMPL(__imp__sub_820FFC68) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 808); }

// sub_820FFC70 Stages::Word76(r3 stages, r4 stage)
PPC_FUNC_IMPL(__imp__sub_820FFC70) {
    ctx.r4 = stages_index::Current(base, ctx.r4, ctx.r3);
    ctx.r11 = ctx.r4 * 80;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 76);
}

// sub_820FFC98 Stages::Racer(r3 stages, r4 slot, r5 stage): +44 + 8 slot
PPC_FUNC_IMPL(__imp__sub_820FFC98) {
    ctx.r5 = stages_index::Current(base, ctx.r5, ctx.r3);
    ctx.r11 = ctx.r5 * 10;
    ctx.r11 = ctx.r11 + ctx.r4;
    ctx.r11 = ctx.r11 << 3;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 44);
}

// sub_820FFCC8 Stages::Word48(r3 stages, r4 slot, r5 stage): +48 + 8 slot
PPC_FUNC_IMPL(__imp__sub_820FFCC8) {
    ctx.r5 = stages_index::Current(base, ctx.r5, ctx.r3);
    ctx.r11 = ctx.r5 * 10;
    ctx.r11 = ctx.r11 + ctx.r4;
    ctx.r11 = ctx.r11 << 3;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 48);
}

// sub_820FFCF8 Stages::HasRacer(r3 stages, r4 id, r5 stage): the slots from 0
// up to the first empty one (id -1).
PPC_FUNC_IMPL(__imp__sub_820FFCF8) {
    ctx.r5 = stages_index::Current(base, ctx.r5, ctx.r3);
    ctx.r11 = ctx.r5 * 80;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r11 = ctx.r11 + 44;
    ctx.r10 = 0;
    do {
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + 0);
        if (static_cast<int32_t>(ctx.r9) == -1) break;
        if (static_cast<uint32_t>(ctx.r9) == static_cast<uint32_t>(ctx.r4)) {
            ctx.r3 = 1;
            return;
        }
        ctx.r10 = ctx.r10 + 1;
        ctx.r11 = ctx.r11 + 8;
    } while (static_cast<int32_t>(ctx.r10) < 4);
    ctx.r3 = 0;
}

// sub_820FFD48 Stages::Copy24(r3 out, r4 stages, r5 stage): the 16 bytes at
// +24, word by word.
PPC_FUNC_IMPL(__imp__sub_820FFD48) {
    EnterScalar(ctx);
    ctx.r5 = stages_index::Current(base, ctx.r5, ctx.r4);
    ctx.r11 = ctx.r5 * 80;
    ctx.r11 = ctx.r11 + ctx.r4;
    for (int lane = 0; lane < 16; lane += 4) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + 24 + lane);
        PPC_STORE_U32(ctx.r3 + lane, ctx.r10);
    }
}

// sub_820FFD88 Stages::Copy(r3 out, r4 stages, r5 stage): memcpy(out,
// record, 80) in a frame of 96 bytes.
PPC_FUNC_IMPL(__imp__sub_820FFD88) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U32(ctx.r1 - 96, ctx.r1);
    ctx.r1 = ctx.r1 - 96;
    ctx.r5 = stages_index::Current(base, ctx.r5, ctx.r4);
    ctx.r11 = ctx.r5 * 80;
    ctx.r5 = 80;
    ctx.r4 = ctx.r11 + ctx.r4;
    ctx.lr = 0x820FFDB8;
    sub_825A7410(ctx, base);  // memcpy
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}

// sub_820FFDD8 Entries::Add(r3 entries, r4 a, r5 b): entry record [count]
// takes the two ids and the count grows, when the record has room.
PPC_FUNC_IMPL(__imp__sub_820FFDD8) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    // qel-fix: the title appended without a test: a fifth entry wrote its
    // ids over the set-up record behind the four entry records and counted
    // on. A full record (or a count read from a save outside 0..3) takes no
    // entry.
    if (!records_refusal::EntryFits(static_cast<uint32_t>(ctx.r11))) {
        records_refusal::RefuseEntry(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r11));
        return;
    }
    ctx.r10 = ctx.r11 * 972;
    ctx.r10 = ctx.r10 + ctx.r3;
    ctx.r11 = ctx.r11 + 1;
    PPC_STORE_U32(ctx.r10 + 4, ctx.r4);
    PPC_STORE_U32(ctx.r10 + 8, ctx.r5);
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
}

// sub_820FFE08 RacerRecords::Add(r3 records, r4 source): memcpy into record
// [count] (count at +303072 = addis 5, -24608), the count read again after
// the call and incremented; r3 = the copy. A full list copies nothing and
// answers 0.
PPC_FUNC_IMPL(__imp__sub_820FFE08) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    PPC_STORE_U32(ctx.r1 - 96, ctx.r1);
    ctx.r1 = ctx.r1 - 96;
    ctx.r31 = ctx.r3 + (5ull << 16);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 - 24608);
    // qel-fix: the title copied without a test: a 78th record landed on the
    // count, the word after it and the race data's tail words, ran 3,880
    // bytes past the race data's end, and the count then grew from the
    // copied word. A full list (or a count read from a save outside 0..76)
    // takes no record and answers 0, the address RacerRecords::At answers
    // for no record, so that a caller testing the result sees none.
    if (!records_refusal::RecordFits(static_cast<uint32_t>(ctx.r11))) {
        records_refusal::RefuseRecord(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r11));
        ctx.r3 = 0;
        ctx.r1 = ctx.r1 + 96;
        ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
        ctx.lr = ctx.r12;
        ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
        return;
    }
    ctx.r11 = ctx.r11 * 3936;
    ctx.r3 = ctx.r11 + ctx.r3;
    ctx.r5 = 3936;
    ctx.lr = 0x820FFE30;
    sub_825A7410(ctx, base);  // memcpy
    ctx.r11 = PPC_LOAD_U32(ctx.r31 - 24608);
    ctx.r11 = ctx.r11 + 1;
    PPC_STORE_U32(ctx.r31 - 24608, ctx.r11);
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820FFE58 RacerRecords::At(r3 records, r4 index): -1 is the last record
// in use, 0 when none is.
PPC_FUNC_IMPL(__imp__sub_820FFE58) {
    if (static_cast<int32_t>(ctx.r4) == -1) {
        ctx.r11 = ctx.r3 + (5ull << 16);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 - 24608);
        if (static_cast<int32_t>(ctx.r11) <= 0) {
            ctx.r3 = 0;
            return;
        }
        ctx.r11 = ctx.r11 - 1;
        ctx.r11 = ctx.r11 * 3936;
        ctx.r3 = ctx.r11 + ctx.r3;
        return;
    }
    ctx.r11 = ctx.r4 * 3936;
    ctx.r3 = ctx.r11 + ctx.r3;
}

// sub_820FFE98 Pair::Copy(r3 destination, r4 source): two halfwords
PPC_FUNC_IMPL(__imp__sub_820FFE98) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U16(ctx.r4 + 0);
    PPC_STORE_U16(ctx.r3 + 0, ctx.r11);
    ctx.r11 = PPC_LOAD_U16(ctx.r4 + 2);
    PPC_STORE_U16(ctx.r3 + 2, ctx.r11);
}

// sub_820FFEB0 Pairs::Last(r3 out, r4 pairs): the pair before the first whose
// first value is 0xFFFF, pair 0 tested too; pair 4 when all are in use.
PPC_FUNC_IMPL(__imp__sub_820FFEB0) {
    EnterScalar(ctx);
    ctx.r11 = 0;
    ctx.r10 = ctx.r4;
    do {
        ctx.r9 = PPC_LOAD_U16(ctx.r10 + 0);
        if (static_cast<uint32_t>(ctx.r9) == 0xFFFF) {
            ctx.r10 = ctx.r10 - 4;
            ctx.r9 = PPC_LOAD_U16(ctx.r10 + 0);
            PPC_STORE_U16(ctx.r3 + 0, ctx.r9);
            ctx.r9 = PPC_LOAD_U16(ctx.r10 + 2);
            PPC_STORE_U16(ctx.r3 + 2, ctx.r9);
            return;
        }
        ctx.r11 = ctx.r11 + 1;
        ctx.r10 = ctx.r10 + 4;
    } while (static_cast<int32_t>(ctx.r11) < 5);
    ctx.r9 = PPC_LOAD_U16(ctx.r4 + 16);
    PPC_STORE_U16(ctx.r3 + 0, ctx.r9);
    ctx.r9 = PPC_LOAD_U16(ctx.r4 + 18);
    PPC_STORE_U16(ctx.r3 + 2, ctx.r9);
}

// sub_820FFF10 Pairs::At(r3 out, r4 pairs, r5 index): cmpwi r5,4; bgt: the
// unused pair.
PPC_FUNC_IMPL(__imp__sub_820FFF10) {
    EnterScalar(ctx);
    if (static_cast<int32_t>(ctx.r5) > 4) {
        ctx.r11 = 0xFFFF;
        PPC_STORE_U16(ctx.r3 + 0, ctx.r11);
        PPC_STORE_U16(ctx.r3 + 2, ctx.r11);
        return;
    }
    ctx.r11 = ctx.r5 << 2;
    ctx.r11 = ctx.r11 + ctx.r4;
    ctx.r10 = PPC_LOAD_U16(ctx.r11 + 0);
    PPC_STORE_U16(ctx.r3 + 0, ctx.r10);
    ctx.r10 = PPC_LOAD_U16(ctx.r11 + 2);
    PPC_STORE_U16(ctx.r3 + 2, ctx.r10);
}
