// Translated functions: the racer records' construction and reset. The racer
// records (race data +367,336) hold 77 Entries records of 3,936 bytes, a
// count and a word; an Entries record holds a count, four 972-byte entry
// records and a set-up record; an entry record holds three ids, ten time
// records (Entry76), an average and a run of words and floats.
// EntryRecord::EntryRecord (sub_82101D20) sets the average to {c, 0};
// EntryRecord::Reset (sub_82101EB0) resets every field it owns, the average
// through Average::Add on a scratch {c, 0} with c and weight 1;
// Entries::Reset (sub_82101F68) resets its words, its four entry records and
// its set-up (RaceSetup::SetDefault); RacerRecords::Reset (sub_82101FD0)
// clears the whole list and resets its 77 records. c is K34, the float word
// at 0x82000A34.
//
// The float fields take c through lfs/stfs, as the title's float stores are
// made; the two entry record functions enter scalar mode first, so that stfs
// gives back the word lfs read whatever flush mode the caller left. The
// frames keep their back chain, the saved LR at the caller's r1 - 8 and the
// saved registers below it; EntryRecord::Reset's scratch average is at +80.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "records_refusal.h"

using namespace ppc_ops;

namespace {

namespace racer_records = race_data::racer_records;
namespace entries = race_data::entries;
namespace entry_record = race_data::entry_record;
namespace entry76 = race_data::entry76;
namespace average = race_data::average;

// EntryRecord::Reset keeps r29 to r31 and its scratch average at +80;
// Entries::Reset keeps r29 to r31; RacerRecords::Reset r29 to r31.
constexpr uint32_t kEntryRecordResetFrame = 128;
constexpr uint32_t kEntriesResetFrame = 112;
constexpr uint32_t kRecordsResetFrame = 112;
constexpr int32_t kScratch = 80;

// The list's count and word from the list's first byte through addis 5: a
// displacement reaches only 32 KiB.
constexpr uint64_t kCountHigh = 5ull << 16;
constexpr int32_t kCountLow = static_cast<int32_t>(racer_records::kCount) - (5 << 16);          // -24608
constexpr int32_t kWordLow = static_cast<int32_t>(racer_records::kWord303076) - (5 << 16);      // -24604

// lis r5,4; ori r5,r5,40936: the list's size.
constexpr uint64_t kListSizeHigh = 4ull << 16;
constexpr uint64_t kListSizeLow = racer_records::kSize - (4u << 16);  // 40936

static_assert(racer_records::kSize == kListSizeHigh + kListSizeLow);

}  // namespace

// sub_82101D20 EntryRecord::EntryRecord(r3 record): a leaf; the average +792
// = {c, 0}; r3 = the record.
PPC_FUNC_IMPL(__imp__sub_82101D20) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;                                          // lis r11,-32256
    ctx.r10 = 0;                                                       // li r10,0
    ctx.f0 = Lfs(base, ctx.r11 + kZero);                               // lfs f0,2612(r11)
    PPC_STORE_U32(ctx.r3 + entry_record::kAverage + average::kWeight, ctx.r10);  // stw r10,796(r3)
    Stfs(base, ctx.r3 + entry_record::kAverage + average::kMean, ctx.f0);       // stfs f0,792(r3)
}

// sub_82101EB0 EntryRecord::Reset(r3 record): the three ids -1, +12 and +16
// 0; Entry76::Clear on the ten time records in order; +780 and +784 0; the
// average {c, 1}, built in the frame as {c, 0} and given c with weight 1 by
// Average::Add, then copied word by word; the floats +800 and +816 to +828
// c, the words +804 to +812, +832, +968 and the half-word +964 0, in the
// title's order.
PPC_FUNC_IMPL(__imp__sub_82101EB0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kEntryRecordResetFrame, 3);
    ctx.r31 = ctx.r3;         // mr r31,r3
    ctx.r11 = ~uint64_t{0};   // li r11,-1
    ctx.r10 = 0;              // li r10,0
    PPC_STORE_U32(ctx.r31 + entry_record::kFirstId, ctx.r11);   // stw r11,0(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kSecondId, ctx.r11);  // stw r11,4(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kThirdId, ctx.r11);   // stw r11,8(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord12, ctx.r10);    // stw r10,12(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord16, ctx.r10);    // stw r10,16(r31)

    ctx.r30 = ctx.r31 + entry_record::kTimes;  // addi r30,r31,20
    ctx.r29 = entry_record::kTimeCount;        // li r29,10
    do {
        ctx.r3 = ctx.r30;  // mr r3,r30
        ctx.lr = 0x82101EF8;
        sub_820FF558(ctx, base);                  // Entry76::Clear
        ctx.r29 = ctx.r29 - 1;                    // addi r29,r29,-1
        ctx.r30 = ctx.r30 + entry76::kSize;       // addi r30,r30,76
    } while (S32(ctx.r29) != 0);                  // cmpwi cr6,r29,0; bne cr6

    ctx.r11 = 0;                                                 // li r11,0
    PPC_STORE_U32(ctx.r31 + entry_record::kWord780, ctx.r11);    // stw r11,780(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord784, ctx.r11);    // stw r11,784(r31)

    ctx.r11 = kConstantsHigh;                                    // lis r11,-32256
    ctx.r10 = 0;                                                 // li r10,0
    ctx.f1 = Lfs(base, ctx.r11 + kZero);                         // lfs f1,2612(r11)
    Stfs(base, ctx.r1 + kScratch + average::kMean, ctx.f1);      // stfs f1,80(r1)
    PPC_STORE_U32(ctx.r1 + kScratch + average::kWeight, ctx.r10);  // stw r10,84(r1)
    ctx.r5 = 1;                                                  // li r5,1
    ctx.r3 = ctx.r1 + kScratch;                                  // addi r3,r1,80
    ctx.lr = 0x82101F2C;
    sub_82101698(ctx, base);  // Average::Add
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kScratch + average::kMean);     // lwz r11,80(r1)
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + kScratch + average::kWeight);   // lwz r10,84(r1)
    PPC_STORE_U32(ctx.r31 + entry_record::kAverage + average::kMean, ctx.r11);    // stw r11,792(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kAverage + average::kWeight, ctx.r10);  // stw r10,796(r31)

    ctx.r11 = kConstantsHigh;                // lis r11,-32256
    ctx.r10 = 0;                             // li r10,0
    ctx.f0 = Lfs(base, ctx.r11 + kZero);     // lfs f0,2612(r11)
    Stfs(base, ctx.r31 + entry_record::kFloat800, ctx.f0);     // stfs f0,800(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord804, ctx.r10);  // stw r10,804(r31)
    Stfs(base, ctx.r31 + entry_record::kFloat816, ctx.f0);     // stfs f0,816(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord812, ctx.r10);  // stw r10,812(r31)
    Stfs(base, ctx.r31 + entry_record::kFloat820, ctx.f0);     // stfs f0,820(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord808, ctx.r10);  // stw r10,808(r31)
    Stfs(base, ctx.r31 + entry_record::kFloat824, ctx.f0);     // stfs f0,824(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord968, ctx.r10);  // stw r10,968(r31)
    Stfs(base, ctx.r31 + entry_record::kFloat828, ctx.f0);     // stfs f0,828(r31)
    PPC_STORE_U16(ctx.r31 + entry_record::kWord964, ctx.r10);  // sth r10,964(r31)
    PPC_STORE_U32(ctx.r31 + entry_record::kWord832, ctx.r10);  // stw r10,832(r31)
    guest_frames::Close(ctx, base, kEntryRecordResetFrame, 3);
}

// sub_82101F68 Entries::Reset(r3 record): +3912 0, the set-up's flags word
// +3908 1, the count, +3924 and +3920 0; EntryRecord::Reset on the four entry
// records in order, each then with +784 and +788 = 12,000; +3932 0; then
// RaceSetup::SetDefault on the set-up record +3892.
PPC_FUNC_IMPL(__imp__sub_82101F68) {
    guest_frames::Open(ctx, base, kEntriesResetFrame, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r11 = 0;       // li r11,0
    ctx.r10 = 1;       // li r10,1
    PPC_STORE_U32(ctx.r31 + entries::kWord3912, ctx.r11);    // stw r11,3912(r31)
    PPC_STORE_U32(ctx.r31 + entries::kSetupFlags, ctx.r10);  // stw r10,3908(r31)
    PPC_STORE_U32(ctx.r31 + entries::kCount, ctx.r11);       // stw r11,0(r31)
    PPC_STORE_U32(ctx.r31 + entries::kWord3924, ctx.r11);    // stw r11,3924(r31)
    PPC_STORE_U32(ctx.r31 + entries::kWord3920, ctx.r11);    // stw r11,3920(r31)

    ctx.r30 = ctx.r31 + entries::kRecords;  // addi r30,r31,4
    ctx.r29 = entries::kRecordCount;        // li r29,4
    do {
        ctx.r3 = ctx.r30;  // mr r3,r30
        ctx.lr = 0x82101FA0;
        sub_82101EB0(ctx, base);  // EntryRecord::Reset
        ctx.r11 = entry_record::kResetWordValue;                   // li r11,12000
        PPC_STORE_U32(ctx.r30 + entry_record::kWord784, ctx.r11);  // stw r11,784(r30)
        PPC_STORE_U32(ctx.r30 + entry_record::kWord788, ctx.r11);  // stw r11,788(r30)
        ctx.r29 = ctx.r29 - 1;                                     // addi r29,r29,-1
        ctx.r30 = ctx.r30 + entry_record::kSize;                   // addi r30,r30,972
    } while (S32(ctx.r29) != 0);                                   // cmpwi cr6,r29,0; bne cr6

    ctx.r11 = 0;                                            // li r11,0
    PPC_STORE_U32(ctx.r31 + entries::kWord3932, ctx.r11);   // stw r11,3932(r31)
    ctx.r3 = ctx.r31 + entries::kSetup;                     // addi r3,r31,3892
    ctx.lr = 0x82101FC4;
    sub_82101990(ctx, base);  // RaceSetup::SetDefault
    guest_frames::Close(ctx, base, kEntriesResetFrame, 3);
}

// sub_82101FD0 RacerRecords::Reset(r3 list): memset of the whole list
// (303,080 bytes) to 0; the count and +303076 0 again; Entries::Reset on
// records 0 to 76 in order.
PPC_FUNC_IMPL(__imp__sub_82101FD0) {
    guest_frames::Open(ctx, base, kRecordsResetFrame, 3);
    ctx.r31 = ctx.r3;                  // mr r31,r3
    ctx.r5 = kListSizeHigh;            // lis r5,4
    ctx.r4 = 0;                        // li r4,0
    ctx.r5 = ctx.r5 | kListSizeLow;    // ori r5,r5,40936
    ctx.lr = 0x82101FF0;
    sub_825A71D0(ctx, base);  // memset
    ctx.r11 = ctx.r31 + kCountHigh;           // addis r11,r31,5
    ctx.r10 = 0;                              // li r10,0
    PPC_STORE_U32(ctx.r11 + kCountLow, ctx.r10);  // stw r10,-24608(r11)
    PPC_STORE_U32(ctx.r11 + kWordLow, ctx.r10);   // stw r10,-24604(r11)
    // qel-fix: the list is empty again, so the refusal lines of its two
    // appends (RacerRecords::Add, Entries::Add) are armed again: one line a
    // race at most.
    records_refusal::Rearm();

    ctx.r30 = ctx.r31 + racer_records::kRecords;  // mr r30,r31
    ctx.r29 = racer_records::kRecordCount;        // li r29,77
    do {
        ctx.r3 = ctx.r30;  // mr r3,r30
        ctx.lr = 0x8210201C;
        sub_82101F68(ctx, base);  // Entries::Reset
        ctx.r29 = ctx.r29 - 1;                          // addi r29,r29,-1
        ctx.r30 = ctx.r30 + racer_records::kRecordSize;  // addi r30,r30,3936
    } while (S32(ctx.r29) != 0);                        // cmpwi cr6,r29,0; bne cr6
    guest_frames::Close(ctx, base, kRecordsResetFrame, 3);
}
