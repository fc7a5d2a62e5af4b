/*
 * Lays out the guest memory a car model test needs and runs guest functions on it. The CarScene
 * constructor fills the scene record, pool A, the camera passes, the vehicle table and the sound
 * tables, then binds recording fakes; pool B's lists stay empty until a test calls SetUp. Where a
 * record gets pattern words they go in first and the meaningful words over them, so a test can
 * tell which words other code wrote. Run and RunBound then enter a function on that same image.
 */
#include "support/car_scene.h"

#include <gtest/gtest.h>

#include <iterator>

#include "car_specs/scene_records.h"
#include "guest/unresolved_call.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/model_part.h"
#include "records/race_scene.h"
#include "records/vehicle.h"
#include "support/engine_model_stand_ins.h"
#include "support/race_image.h"

namespace test_support::car_scene {

namespace sc = car_specs::scene;
namespace sr = ::scene_record;
namespace cs = car_sound;
namespace stand_ins = test_support::engine_model_stand_ins;

namespace {

constexpr uint32_t kListNode = 0x82594050u;  // ListNode::ListNode (r3 node, r4 list)

// Pattern words the fixture leaves where a test should see whether code
// wrote: distinct per address.
uint32_t Pattern(uint32_t address) { return 0xC3000000u ^ (address * 2654435761u >> 8); }

}  // namespace

// Scans from the top and answers the first row whose guest address matches. A row with a null host
// ends the table, so the scan needs no length.
PPCFunc* FunctionTableEntry(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return row->host;
    return nullptr;
}

// --- Pool lists ------------------------------------------------------------

void LinkPoolRecords(const GuestImage& image, uint32_t list, const std::vector<uint32_t>& records,
                     const std::vector<uint32_t>& states, uint32_t vtable) {
    // Three records A, B, C get next links B, C, 0 and previous links 0, A, B, with positions 0,
    // 1, 2 at +20.
    for (size_t i = 0; i < records.size(); ++i) {
        const uint32_t record = records[i];
        image.Write<uint32_t>(record + 0, vtable);
        image.Write<uint32_t>(record + 4, list);
        image.Write<uint32_t>(record + 8, i + 1 < records.size() ? records[i + 1] : 0u);
        image.Write<uint32_t>(record + 12, i > 0 ? records[i - 1] : 0u);
        // A states vector shorter than the records, or an empty one as WritePoolA passes, leaves
        // the remaining records free.
        image.Write<uint32_t>(record + sc::kRecordState, i < states.size() ? states[i] : sc::kStateFree);
        image.Write<uint32_t>(record + 20, static_cast<uint32_t>(i));
    }
    image.Write<uint32_t>(list + sc::kListHead, records.empty() ? 0u : records.front());
    image.Write<uint32_t>(list + sc::kListTail, records.empty() ? 0u : records.back());
    image.Write<uint32_t>(list + sc::kListCount, static_cast<uint32_t>(records.size()));
}

// --- The scene ---------------------------------------------------------------

uint32_t CarScene::ListB(uint32_t kind) { return kScene + sc::kPoolBLists + sc::kListSize * kind; }
uint32_t CarScene::ListA(uint32_t kind) { return kPoolA + sc::kPoolALists + sc::kListSize * kind; }
uint32_t CarScene::Pass(uint32_t n) { return camera_pass::kPasses + camera_pass::kRecordSize * n; }

// The image is built from the parameter and not from options_, because members are initialised in
// declaration order and options_ comes after image. The calls in the body can read options_, which
// is complete by then.
CarScene::CarScene(const CarSceneOptions& options)
    : image(race::MakeRaceImage({.constants = options.constants, .cars = options.race_cars})), options_(options) {
    WriteScene();
    WritePoolA();
    WritePasses();
    WriteVehicles();
    WriteSoundTables();
    BindPoolFakes();
}

void CarScene::WriteScene() {
    // The pattern covers the whole record, so the words set below must come after it or they would
    // be lost.
    for (uint32_t o = 0; o < sc::kSceneSize; o += 4) image.Write<uint32_t>(kScene + o, Pattern(kScene + o));
    image.Write<uint32_t>(sc::kSceneGlobal, kScene);
    image.Write<uint32_t>(kScene + sr::kMode, options_.mode);
    image.Write<uint32_t>(kScene + sc::kScenePoolA, kPoolA);
    // Pool B's lists start with head, tail and count 0, because SetUp's constructors link records
    // into them and SetUp then compares the count with the number it built.
    for (uint32_t kind = 0; kind < sc::kPoolBKinds; ++kind)
        for (uint32_t w = 0; w < sc::kListSize; w += 4) image.Write<uint32_t>(ListB(kind) + w, 0);
    image.Write<uint32_t>(kScene + sr::kStepHold, 0);
    // Pass words: distinct passes, each enabled; the switches off; the
    // states, vectors and second-view matrix keep their patterns.
    const uint32_t passes[] = {sr::kCurrentPass, sr::kSpecialPass, sr::kMainPass, sr::kBlinkPass, sr::kSecondViewPass};
    // The five words get 3, 5, 7, 9 and 11, so code that picks the wrong pass word ends up with a
    // different number.
    for (uint32_t k = 0; k < std::size(passes); ++k) image.Write<uint32_t>(kScene + passes[k], 3 + 2 * k);
    image.Write<uint32_t>(kScene + sr::kPassSwitches, 0);
    // The class tables the constructors store: slot 0 of the pool object
    // base's (the car model's deleting destructor) and of the car body's.
    image.Write<uint32_t>(pool_b_head::kBaseVtable, car_model_fn::kDelete);
    image.Write<uint32_t>(0x82005130u, car_model_fn::kBodyDelete);
    for (uint32_t kind = 0; kind < 8; ++kind) image.Write<uint32_t>(HeadOnlyTable(kind), kFixtureDelete);
}

void CarScene::WritePoolA() {
    for (uint32_t o = 0; o < sc::kPoolASize; o += 4) image.Write<uint32_t>(kPoolA + o, 0);
    image.Write<uint32_t>(sc::kPoolAGlobal, kPoolA);
    for (uint32_t kind = 0; kind < sc::kPoolAKinds; ++kind) {
        image.Write<uint32_t>(PoolATable(kind), kFixtureDelete);
        std::vector<uint32_t> objects;
        for (uint32_t n = 0; n < options_.pool_a[kind]; ++n) {
            const uint32_t object = ObjectA(kind, n);
            // The pattern goes over the object before LinkPoolRecords writes the head at +0 to
            // +23; in the other order the links would be overwritten. The kind word at +24 lies
            // just past the head, so linking leaves it alone.
            for (uint32_t o = 0; o < kObjectStride; o += 4) image.Write<uint32_t>(object + o, Pattern(object + o));
            image.Write<uint32_t>(object + kObjectKind, kind);
            objects.push_back(object);
        }
        LinkPoolRecords(image, ListA(kind), objects, {}, PoolATable(kind));
    }
}

void CarScene::WritePasses() {
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
        const uint32_t pass = Pass(n);
        // Pattern first, then the matrix and the enabled word over it. Matrix element e of pass n
        // is 0.25 (n + 1) + 0.0625 e, so pass 2 runs from 0.75 to 1.6875 and the same element
        // differs between passes.
        for (uint32_t o = 0; o < camera_pass::kRecordSize; o += 4) image.Write<uint32_t>(pass + o, Pattern(pass + o));
        // The view matrix: small distinct floats, so that a product of it stays finite.
        for (uint32_t e = 0; e < 16; ++e)
            image.Write<float>(pass + camera_pass::kView + 4 * e, 0.25f * static_cast<float>(n + 1) + 0.0625f * e);
        image.Write<uint32_t>(pass + camera_pass::kEnabled, 1);
    }
}

void CarScene::WriteVehicles() {
    image.Write<uint32_t>(vehicles::kTableWord, kVehicles);
    // Vehicle fields hold only patterns; a test that depends on one has to write it.
    for (uint32_t o = 0; o < vehicles::kTableSize; o += 4) image.Write<uint32_t>(kVehicles + o, Pattern(kVehicles + o));
}

void CarScene::WriteSoundTables() {
    for (uint32_t i = 0; i < cs::kEntries; ++i) {
        image.Write<uint32_t>(cs::kCallbackContexts + 4 * i, Pattern(cs::kCallbackContexts + 4 * i));
        image.Write<uint8_t>(cs::kSlotBytes + i, static_cast<uint8_t>(0xB0 + i));
        // Without sound buffers both pointer words are 0, and the early return further down leaves
        // the buffer memory unwritten.
        image.Write<uint32_t>(cs::kSecondBuffers + 4 * i, options_.sound_buffers ? SecondBuffer(i) : 0u);
        image.Write<uint32_t>(cs::kFirstBuffers + 4 * i, options_.sound_buffers ? FirstBuffer(i) : 0u);
        image.Write<uint32_t>(cs::kSlotActive + 4 * i, 0);
        image.Write<uint32_t>(cs::kSlotCleared + 4 * i, Pattern(cs::kSlotCleared + 4 * i));
        image.Write<uint32_t>(cs::kRows + 4 * i, Pattern(cs::kRows + 4 * i));
        image.Write<uint32_t>(cs::kVariants + 4 * i, Pattern(cs::kVariants + 4 * i));
    }
    image.Write<uint8_t>(cs::kSlotBytes + cs::kEntries, 0xBF);  // the byte after the table (padding up to +8)
    image.Write<uint32_t>(cs::kSoundObject, Pattern(cs::kSoundObject));
    image.Write<uint32_t>(cs::kSkipWord, 0);  // the slots are prepared
    // The bank table: rows of (P1, P2, two words the set-up does not read).
    for (uint32_t w = 0; w < kBankRows; ++w) {
        const uint32_t row = cs::kBankTable + cs::kBankRowSize * w;
        for (uint32_t list = 0; list < 2; ++list) {
            // Each row owns two 64-byte lists: row 3's second list is number 7, at kBankIds +
            // 0x1C0, and its entry 2 holds BankId(3, 1, 2) = 0x1D003102. An id thus tells which
            // row, list and entry it was read from.
            const uint32_t ids = kBankIds + 0x40u * (2 * w + list);
            image.Write<uint32_t>(row + 4 * list, ids);
            for (uint32_t e = 0; e < 5; ++e) image.Write<uint32_t>(ids + 4 * e, BankId(w, list, e));
        }
        image.Write<uint32_t>(row + 8, Pattern(row + 8));
        image.Write<uint32_t>(row + 12, Pattern(row + 12));
    }
    if (!options_.sound_buffers) return;
    // The buffers hold a pattern a clear shows against.
    for (uint32_t i = 0; i < cs::kEntries; ++i) {
        // The upper half tells first buffers from second ones and the lower half gives the slot,
        // so a buffer mix-up can be traced.
        for (uint32_t o = 0; o < cs::kFirstBufferSize; o += 4) image.Write<uint32_t>(FirstBuffer(i) + o, 0x5A5A0000u | i);
        for (uint32_t o = 0; o < cs::kSecondBufferSize; o += 4) image.Write<uint32_t>(SecondBuffer(i) + o, 0xA5A50000u | i);
    }
}

void CarScene::BindPoolFakes() {
    for (uint32_t kind = 0; kind < sc::kPoolAKinds; ++kind) {
        fakes.Bind(sc::kPoolASetUp[kind], log.Recording(sc::kPoolASetUp[kind]));
        fakes.Bind(sc::kPoolARelease[kind], log.Recording(sc::kPoolARelease[kind]));
        // The script counts down per object: after SetReadyAfter(object, 2) the check answers 0, 0
        // and then 1. The key is r3 cut to 32 bits, since the register is wider than a guest
        // address.
        fakes.Bind(sc::kPoolAChecks[kind], log.Recording(sc::kPoolAChecks[kind], [this](PPCContext& ctx, uint8_t*) {
            const auto it = not_ready_calls_.find(static_cast<uint32_t>(ctx.r3));
            if (it != not_ready_calls_.end() && it->second > 0) {
                --it->second;
                ctx.r3 = 0;
            } else {
                ctx.r3 = 1;
            }
        }));
    }
    // Pool B's handlers of kinds 1..6, recorded: those of the kinds whose
    // records the scene constructs run as built behind the recording, the
    // others are fakes.
    for (uint32_t kind = 1; kind < 7; ++kind) {
        for (const uint32_t handler : {sc::kPoolBSetUp[kind], sc::kPoolBRelease[kind]}) {
            // This is null when the options name no constructor for the kind, and also when the
            // table has no row for the handler; both cases give a plain recording fake.
            PPCFunc* built = options_.constructors[kind] != 0 ? FunctionTableEntry(handler) : nullptr;
            fakes.Bind(handler, built != nullptr ? log.Recording(handler, built) : log.Recording(handler));
        }
    }
    // Slot 0 of the fixture's own tables names this address, so a virtual delete of a pool-A
    // object or a head-only record ends up in the log.
    fakes.Bind(kFixtureDelete, log.Recording(kFixtureDelete));
}

uint32_t CarScene::PlaceEngineModel(uint32_t n, const EngineModelLayout& layout) {
    namespace pm = model_part::model;
    // The tables sit at fixed offsets in the model's block, so the gaps bound their sizes: 0x3000
    // bytes for nodes, 0xC000 for part records, 0x3000 for bones. The layout passed in has to fit
    // them.
    const uint32_t model = EngineModel(n);
    const stand_ins::Layout at{.model = model,
                               .nodes = model + 0x1000,
                               .parts = model + 0x4000,
                               .skeleton_data = model + 0x10000,
                               .bones = model + 0x11000,
                               .bone_matrices = model + 0x14000,
                               .node_matrices = model + 0x16000};
    // The words the stand-in does not write hold patterns.
    for (uint32_t o = 0; o < 0x1000; o += 4) image.Write<uint32_t>(model + o, Pattern(model + o));
    for (uint32_t o = 0; o < pm::kNodeSize * layout.nodes.size(); o += 4)
        image.Write<uint32_t>(at.nodes + o, Pattern(at.nodes + o));
    for (uint32_t o = 0; o < pm::kPartRecordSize * layout.parts.size(); o += 4)
        image.Write<uint32_t>(at.parts + o, Pattern(at.parts + o));
    stand_ins::WriteModel(image, at, layout.nodes, layout.parts);
    stand_ins::WriteSkeleton(image, at, layout.bones);
    // The fakes are bound by address and serve every model, so they are bound with the first model
    // placed and not again.
    if (!posing_bound_)
        for (uint32_t posing : kSkeletonPosing) fakes.BindBody(posing, log.Recording(posing));
    posing_bound_ = true;
    return model;
}

PPCContext RunAt(const GuestImage& image, uint32_t address, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6,
                 uint32_t lr) {
    PPCFunc* function = FunctionTableEntry(address);
    PPCContext ctx = MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.lr = lr;
    if (function != nullptr) {
        function(ctx, image.base());
    } else {
        // CallUnbuilt gets the address of the call itself: a bl is four bytes long and leaves the
        // next address in LR, so LR 0x82100004 means a call at 0x82100000.
        guest::CallUnbuilt(ctx, image.base(), lr - 4, address);  // a fake bound at an unlisted address
    }
    return ctx;
}

PPCContext CarScene::Run(uint32_t address, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint32_t lr) {
    return RunAt(image, address, r3, r4, r5, r6, lr);
}

PPCContext CarScene::RunBound(uint32_t address, uint64_t r3, uint64_t r4, uint32_t lr) {
    PPCContext ctx = MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = lr;
    // The function table is not consulted here. r5 and r6 keep what MakeContext gives them.
    guest::CallUnbuilt(ctx, image.base(), lr - 4, address);
    return ctx;
}

// Call this once per scene: the lists are emptied only by WriteScene, so a second call would
// construct records that are already linked.
void CarScene::SetUp() {
    for (uint32_t kind = 0; kind < sc::kPoolBKinds; ++kind) {
        const uint32_t list = ListB(kind);
        std::vector<uint32_t> records;
        for (uint32_t n = 0; n < options_.pool_b[kind]; ++n) {
            const uint32_t record = RecordB(kind, n);
            // Patterned before construction, so words the constructor leaves alone can still be
            // recognised afterwards.
            for (uint32_t o = 0; o < RecordStride(kind); o += 4) image.Write<uint32_t>(record + o, Pattern(record + o));
            if (options_.constructors[kind] != 0) {
                Run(options_.constructors[kind], record, list);
            } else {
                // The node constructor takes the record and its list; the other head words are
                // stored by hand after it. The index stays kUnnumbered only until the numbering
                // loop below.
                Run(kListNode, record, list);
                image.Write<uint32_t>(record + pool_b_head::kIndex, static_cast<uint32_t>(pool_b_head::kUnnumbered));
                image.Write<uint32_t>(record + pool_b_head::kVtable, HeadOnlyTable(kind));
                image.Write<uint32_t>(record + pool_b_head::kState, pool_b_head::kStateFree);
            }
            records.push_back(record);
        }
        // The scene numbers its records in list order.
        uint32_t n = 0;
        // Walks the links and not the records vector, because the constructor decides where in the
        // list a record goes. The bound on n ends the walk even if the links form a loop.
        for (uint32_t at = image.Read<uint32_t>(list + sc::kListHead); at != 0 && n < records.size();
             at = image.Read<uint32_t>(at + sc::kNodeNext))
            image.Write<uint32_t>(at + pool_b_head::kIndex, n++);
        // A constructor that does not link its record, such as a fake that does nothing, shows up
        // here. The expectation is not fatal, so the remaining kinds are still set up.
        EXPECT_EQ(image.Read<uint32_t>(list + sc::kListCount), records.size()) << "pool B kind " << kind;
    }
}

}  // namespace test_support::car_scene
