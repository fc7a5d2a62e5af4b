#include "support/car_scene.h"

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <fmt/format.h>

#include "car_specs/scene_records.h"
#include "guest/unresolved_call.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/race_scene.h"
#include "records/vehicle.h"
#include "support/race_image.h"

namespace test_support::car_scene {

namespace sc = car_specs::scene;
namespace sr = ::scene_record;
namespace cs = car_sound;

namespace {

constexpr uint32_t kListNode = 0x82594050u;  // ListNode::ListNode (r3 node, r4 list)

// Pattern words the fixture leaves where a test should see whether code
// wrote: distinct per address.
uint32_t Pattern(uint32_t address) { return 0xC3000000u ^ (address * 2654435761u >> 8); }

std::string Hex(uint64_t v) { return fmt::format("0x{:X}", v); }

}  // namespace

PPCFunc* FunctionTableEntry(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return row->host;
    return nullptr;
}

// --- The call log ----------------------------------------------------------

FakeCallees::Behaviour CallLog::Recording(uint32_t callee, FakeCallees::Behaviour then,
                                          std::vector<uint32_t> stack_offsets) {
    return [this, callee, then = std::move(then), offsets = std::move(stack_offsets)](PPCContext& ctx,
                                                                                         uint8_t* base) {
        LoggedCall call;
        call.callee = callee;
        const uint64_t gprs[] = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
        for (size_t i = 0; i < 8; ++i) call.r[i] = static_cast<uint32_t>(gprs[i]);
        call.f = {std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(ctx.f2), std::bit_cast<uint64_t>(ctx.f3)};
        call.lr = static_cast<uint32_t>(ctx.lr);
        call.r1 = static_cast<uint32_t>(ctx.r1);
        for (uint32_t offset : offsets)
            call.stack.emplace_back(offset, guest::load_be<uint32_t>(base, static_cast<uint32_t>(call.r1 + offset)));
        calls_.push_back(std::move(call));
        if (then) then(ctx, base);
    };
}

std::vector<LoggedCall> CallLog::CallsTo(uint32_t callee) const {
    std::vector<LoggedCall> matching;
    for (const LoggedCall& call : calls_)
        if (call.callee == callee) matching.push_back(call);
    return matching;
}

std::string FirstDifferingCall(const std::vector<LoggedCall>& got, const std::vector<ExpectedCall>& want) {
    for (size_t i = 0; i < want.size(); ++i) {
        const ExpectedCall& w = want[i];
        const std::string where = fmt::format("call {} (step \"{}\", {})", i, w.step, Hex(w.callee));
        if (i >= got.size()) return where + ": missing, " + std::to_string(got.size()) + " calls made";
        const LoggedCall& g = got[i];
        if (g.callee != w.callee) return where + ": the callee was " + Hex(g.callee);
        for (unsigned k = 0; k < 8; ++k)
            if (w.r[k] && *w.r[k] != g.r[k])
                return fmt::format("{}: r{} {} against {}", where, k + 3, Hex(g.r[k]), Hex(*w.r[k]));
        for (unsigned k = 0; k < 3; ++k)
            if (w.f[k] && *w.f[k] != g.f[k])
                return fmt::format("{}: f{} bits {} against {}", where, k + 1, Hex(g.f[k]), Hex(*w.f[k]));
        if (w.lr && *w.lr != g.lr) return fmt::format("{}: LR {} against {}", where, Hex(g.lr), Hex(*w.lr));
        if (w.r1 && *w.r1 != g.r1) return fmt::format("{}: r1 {} against {}", where, Hex(g.r1), Hex(*w.r1));
        for (const auto& [offset, value] : w.stack) {
            bool found = false;
            for (const auto& [o, v] : g.stack) {
                if (o != offset) continue;
                found = true;
                if (v != value)
                    return fmt::format("{}: stack word r1+{} {} against {}", where, offset, Hex(v), Hex(value));
            }
            if (!found) return fmt::format("{}: stack word r1+{} was not recorded", where, offset);
        }
    }
    if (got.size() > want.size())
        return fmt::format("call {} ({}): one more than the {} expected", want.size(), Hex(got[want.size()].callee),
                           want.size());
    return "";
}

// --- Pool lists ------------------------------------------------------------

void LinkPoolRecords(const GuestImage& image, uint32_t list, const std::vector<uint32_t>& records,
                     const std::vector<uint32_t>& states, uint32_t vtable) {
    for (size_t i = 0; i < records.size(); ++i) {
        const uint32_t record = records[i];
        image.Write<uint32_t>(record + 0, vtable);
        image.Write<uint32_t>(record + 4, list);
        image.Write<uint32_t>(record + 8, i + 1 < records.size() ? records[i + 1] : 0u);
        image.Write<uint32_t>(record + 12, i > 0 ? records[i - 1] : 0u);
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
    for (uint32_t o = 0; o < sc::kSceneSize; o += 4) image.Write<uint32_t>(kScene + o, Pattern(kScene + o));
    image.Write<uint32_t>(sc::kSceneGlobal, kScene);
    image.Write<uint32_t>(kScene + sr::kMode, options_.mode);
    image.Write<uint32_t>(kScene + sc::kScenePoolA, kPoolA);
    for (uint32_t kind = 0; kind < sc::kPoolBKinds; ++kind)
        for (uint32_t w = 0; w < sc::kListSize; w += 4) image.Write<uint32_t>(ListB(kind) + w, 0);
    image.Write<uint32_t>(kScene + sr::kStepHold, 0);
    // Pass words: distinct passes, each enabled; the switches off; the
    // states, vectors and second-view matrix keep their patterns.
    const uint32_t passes[] = {sr::kCurrentPass, sr::kSpecialPass, sr::kMainPass, sr::kBlinkPass, sr::kSecondViewPass};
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
        for (uint32_t o = 0; o < camera_pass::kRecordSize; o += 4) image.Write<uint32_t>(pass + o, Pattern(pass + o));
        // The view matrix: small distinct floats, so that a product of it stays finite.
        for (uint32_t e = 0; e < 16; ++e)
            image.Write<float>(pass + camera_pass::kView + 4 * e, 0.25f * static_cast<float>(n + 1) + 0.0625f * e);
        image.Write<uint32_t>(pass + camera_pass::kEnabled, 1);
    }
}

void CarScene::WriteVehicles() {
    image.Write<uint32_t>(vehicles::kTableWord, kVehicles);
    for (uint32_t o = 0; o < vehicles::kTableSize; o += 4) image.Write<uint32_t>(kVehicles + o, Pattern(kVehicles + o));
}

void CarScene::WriteSoundTables() {
    for (uint32_t i = 0; i < cs::kEntries; ++i) {
        image.Write<uint32_t>(cs::kCallbackContexts + 4 * i, Pattern(cs::kCallbackContexts + 4 * i));
        image.Write<uint8_t>(cs::kSlotBytes + i, static_cast<uint8_t>(0xB0 + i));
        image.Write<uint32_t>(cs::kSecondBuffers + 4 * i, options_.sound_buffers ? SecondBuffer(i) : 0u);
        image.Write<uint32_t>(cs::kFirstBuffers + 4 * i, options_.sound_buffers ? FirstBuffer(i) : 0u);
        image.Write<uint32_t>(cs::kSlotActive + 4 * i, 0);
        image.Write<uint32_t>(cs::kSlotCleared + 4 * i, Pattern(cs::kSlotCleared + 4 * i));
        image.Write<uint32_t>(cs::kRows + 4 * i, Pattern(cs::kRows + 4 * i));
        image.Write<uint32_t>(cs::kVariants + 4 * i, Pattern(cs::kVariants + 4 * i));
    }
    image.Write<uint8_t>(cs::kSlotBytes + cs::kEntries, 0xBF);  // the byte after the table (padding up to +8)
    image.Write<uint32_t>(cs::kSoundObject, Pattern(cs::kSoundObject));
    if (!options_.sound_buffers) return;
    // The buffers hold a pattern a clear shows against.
    for (uint32_t i = 0; i < cs::kEntries; ++i) {
        for (uint32_t o = 0; o < cs::kFirstBufferSize; o += 4) image.Write<uint32_t>(FirstBuffer(i) + o, 0x5A5A0000u | i);
        for (uint32_t o = 0; o < cs::kSecondBufferSize; o += 4) image.Write<uint32_t>(SecondBuffer(i) + o, 0xA5A50000u | i);
    }
}

void CarScene::BindPoolFakes() {
    for (uint32_t kind = 0; kind < sc::kPoolAKinds; ++kind) {
        fakes.Bind(sc::kPoolASetUp[kind], log.Recording(sc::kPoolASetUp[kind]));
        fakes.Bind(sc::kPoolARelease[kind], log.Recording(sc::kPoolARelease[kind]));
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
    // Pool B's handlers of the kinds whose records this area does not build.
    for (uint32_t kind = 1; kind < 7; ++kind) {
        fakes.Bind(sc::kPoolBSetUp[kind], log.Recording(sc::kPoolBSetUp[kind]));
        fakes.Bind(sc::kPoolBRelease[kind], log.Recording(sc::kPoolBRelease[kind]));
    }
    fakes.Bind(kFixtureDelete, log.Recording(kFixtureDelete));
}

PPCContext CarScene::Run(uint32_t address, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint32_t lr) {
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
        guest::CallUnbuilt(ctx, image.base(), lr - 4, address);  // a fake bound at an unlisted address
    }
    return ctx;
}

void CarScene::SetUp() {
    for (uint32_t kind = 0; kind < sc::kPoolBKinds; ++kind) {
        const uint32_t list = ListB(kind);
        std::vector<uint32_t> records;
        for (uint32_t n = 0; n < options_.pool_b[kind]; ++n) {
            const uint32_t record = RecordB(kind, n);
            for (uint32_t o = 0; o < kRecordStride; o += 4) image.Write<uint32_t>(record + o, Pattern(record + o));
            if (options_.constructors[kind] != 0) {
                Run(options_.constructors[kind], record, list);
            } else {
                Run(kListNode, record, list);
                image.Write<uint32_t>(record + pool_b_head::kIndex, static_cast<uint32_t>(pool_b_head::kUnnumbered));
                image.Write<uint32_t>(record + pool_b_head::kVtable, HeadOnlyTable(kind));
                image.Write<uint32_t>(record + pool_b_head::kState, pool_b_head::kStateFree);
            }
            records.push_back(record);
        }
        // The scene numbers its records in list order.
        uint32_t n = 0;
        for (uint32_t at = image.Read<uint32_t>(list + sc::kListHead); at != 0 && n < records.size();
             at = image.Read<uint32_t>(at + sc::kNodeNext))
            image.Write<uint32_t>(at + pool_b_head::kIndex, n++);
        EXPECT_EQ(image.Read<uint32_t>(list + sc::kListCount), records.size()) << "pool B kind " << kind;
    }
}

}  // namespace test_support::car_scene
