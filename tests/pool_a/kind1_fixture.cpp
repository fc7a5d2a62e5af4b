/*
 * Gives the kind-1 tests a world with faked model callees and its own reckoning of which resource
 * each slot should ask for. A test constructs the object, serves the archive and then runs set-up
 * or paint. What happened is read back from the call log or from the registers the paint fake
 * kept.
 */
#include "kind1_fixture.h"

#include "support/car_scene.h"
#include "support/guest_image.h"

namespace pool_a_tests::kind1 {

namespace tpa = test_support::pool_a;

// Each n owns a run of 197 ids. For n = 2 the base is 11455, so slot 1 with p[0] = 1 and p[1] = 2
// gives 11455 + 7 + 2 + 16 = 11480. Slot and parameter numbers part ways after slot 6: slot 8
// reads p[7], slot 10 reads p[8], and p[11] is not read.
std::optional<uint32_t> ChosenId(uint32_t n, const std::array<uint32_t, k1::kParamWords>& p, uint32_t slot) {
    const uint32_t b = 197 * n + 11061;
    switch (slot) {
        case 0:
            return b + p[0] + 3;
        case 1:
            return b + 7 * p[0] + p[1] + 16;
        case 2:
            return b + p[2] + 107;
        case 3:
            return b + p[3] + 120;
        case 4:
            // A value of 13 means no resource. Added like the others it would give b + 146, which
            // is slot 5's first id.
            return p[4] == 13 ? std::nullopt : std::optional<uint32_t>(b + p[4] + 133);
        case 5:
            return b + p[5] + 146;
        case 6:
            return b + p[6] + 154;
        case 8:
            return b + p[7] + 157;
        case 10:
            return b + p[8] + 169;
        case 11:
            return b + p[9] + 173;
        case 12:
            return b + p[10] + 178;
        case 13:
            return b + 177;
        case 15:
            return b + p[12] + 184;
        case 16:
            return b + 189;
        default:
            return std::nullopt;  // 7, 9, 14
    }
}

// Parts 1, 8 and 9 also depend on s, which picks a group of 7 or 4 neighbouring slots. Part 8 with
// v = 3 and s = 2 gives 168, just below part 9's first slot, 169.
uint32_t FrontEndSlot(uint32_t part, uint32_t v, uint32_t s) {
    switch (part) {
        case 0:
            return v;
        case 1:
            return v + 7 * s + 13;
        case 2:
            return v + 104;
        case 3:
            return v + 117;
        case 4:
            return v + 130;
        case 5:
            return v + 143;
        case 6:
            return v + 151;
        case 7:
            return v + 154;
        case 8:
            return v + 4 * s + 157;
        case 9:
            return v + 4 * s + 169;
        case 10:
            return v + 181;
        case 11:
            return v + 185;
        case 12:
            return v + 190;
        case 13:
            // This part has a single slot, so v and s do not matter; it lies just below part 12's
            // first, 190.
            return 189;
        case 14:
            return v + 196;
        case 15:
            return v + 211;
        default:
            return 0xFFFFFFFFu;
    }
}

Kind1World::Kind1World(ConstantSet set, uint32_t mode, uint32_t at) : w({.constants = set, .mode = mode}), object(at) {
    for (uint32_t callee : {k1::fn::kModelLoad, k1::fn::kModelUnload, k1::fn::kWalkEntries, k1::fn::kApplyTable,
                            kGameModelDestruct, kOperatorDelete, kModelConstruct})
        w.s.Fake(callee);
    // Keeps r4 to r9 in the order Paint loads them, one record per call.
    w.s.Fake(k1::fn::kPaintEntries, [this](PPCContext& ctx, uint8_t*) {
        paint_registers.push_back({ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9});
    });
    w.Put(kKind0 + pa::head::kParamsLong, kModelNumber);
    w.Put(kKind0 + k1::kKind0Texture, kTexture);
    w.Put(kKind0 + k1::kKind0Texture2, kTexture2);
}

// The head words are written after the constructor has run, so it cannot overwrite them. The log
// is cleared last, so later counts leave out the constructor's own calls.
void Kind1World::Construct() {
    Run(k1::fn::kConstruct, object, kList);
    w.Put(object + pa::head::kKindZero, kKind0);
    w.Put(object + pa::head::kState, pa::head::kClaimed);
    w.s.log.Clear();
}

// The parameters are copied into guest memory at `at` first, because set-up receives only their
// address.
void Kind1World::SetUp(const std::array<uint32_t, k1::kParamWords>& p, uint32_t at) {
    for (uint32_t i = 0; i < p.size(); ++i) w.Put(at + 4 * i, p[i]);
    Run(k1::fn::kSetUp, object, at);
}

void Kind1World::ServeAll(uint32_t n, uint32_t bytes) {
    for (uint32_t k = 0; k < k1::kSlots; ++k) w.archive.Serve(FrontEndId(n, k), bytes);
    // Chosen ids are served for kRaceParams only, so a test with other parameters has to serve its
    // own. Slots without an id are skipped.
    for (uint32_t k = 0; k < k1::kChosenSlots; ++k)
        if (const auto id = ChosenId(n, kRaceParams, k)) w.archive.Serve(*id, bytes);
}

// The registers are loaded by hand because each value fills a whole 64-bit register.
void Kind1World::Paint(const std::array<uint64_t, 6>& triples) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = object;
    ctx.r4 = triples[0];
    ctx.r5 = triples[1];
    ctx.r6 = triples[2];
    ctx.r7 = triples[3];
    ctx.r8 = triples[4];
    ctx.r9 = triples[5];
    ctx.lr = 0x82100004u;
    test_support::car_scene::FunctionTableEntry(k1::fn::kPaintModels)(ctx, w.image().base());
}

// Gives the first argument of each call in log order, so a model passed twice appears twice.
std::vector<uint32_t> Kind1World::ModelsTo(uint32_t callee) const {
    std::vector<uint32_t> models;
    for (const auto& call : w.s.log.CallsTo(callee)) models.push_back(call.r[0]);
    return models;
}

}  // namespace pool_a_tests::kind1
