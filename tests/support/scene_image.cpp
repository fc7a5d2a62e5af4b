/*
 * Builds the guest memory a scene test starts from and lets functions in it be run or replaced by
 * logged fakes. The constructor puts the deleting destructors' addresses into the first slots of
 * the class tables; the pool constructor fakes later store those tables in objects, which ties
 * each object to its unlinking fake. Appending and unlinking run the built node functions, and
 * ListObjects walks the list they leave.
 */
#include "support/scene_image.h"

#include "guest/unresolved_call.h"
#include "qel_pch.h"
#include "support/car_scene.h"
#include "support/render_recording.h"

namespace test_support::scene {

namespace sc = scene_core;

namespace {

constexpr uint32_t kListNode = 0x82594050u;        // ListNode::ListNode (r3 node, r4 list)
constexpr uint32_t kListNodeDestruct = 0x825940B0u;  // ListNode::~ListNode (r3 node)

void RunBuilt(uint32_t address, PPCContext& ctx, uint8_t* base) {
    PPCFunc* function = car_scene::FunctionTableEntry(address);
    // The copy keeps the built function's register changes from the caller, so r3 still holds the
    // object afterwards; its writes to guest memory remain.
    PPCContext inner = ctx;
    inner.lr = 0x82100004u;
    function(inner, base);
}

}  // namespace

SceneParams SceneParams::Race() {
    SceneParams params;
    params.p[0] = 1;
    for (uint32_t n = 1; n <= 8; ++n) params.p[n] = 7;
    return params;
}

SceneParams SceneParams::FrontEnd(std::initializer_list<uint32_t> counts) {
    SceneParams params;
    uint32_t n = 1;
    // Counts not given stay 0: {2, 3} sets p1 = 2 and p2 = 3 only. A ninth count would land in p9,
    // the staging address.
    for (uint32_t count : counts) params.p[n++] = count;
    return params;
}

uint32_t SceneParams::PoolBCount(uint32_t kind) const {
    // Some words feed several kinds. With Race(), where p1 to p8 are 7, kinds 3 and 5 come to 21,
    // kind 7 to 14 and the others to 7. `kind` must be below kPoolBKinds.
    const std::array<uint32_t, sc::record::kPoolBKinds> counts{
        p[1], p[2], p[4], p[3] + p[4] + p[8], p[5], p[6] + p[7] + p[8], p[8], p[7] + p[8]};
    return counts[kind];
}

uint32_t SceneParams::PoolACount(uint32_t kind) const {
    // These are the same sums as pool B's first seven kinds; pool A has no kind 7.
    const std::array<uint32_t, sc::pool_a::kKinds> counts{p[1],        p[2], p[4], p[3] + p[4] + p[8],
                                                          p[5], p[6] + p[7] + p[8], p[8]};
    return counts[kind];
}

void SceneParams::Write(const GuestImage& image, uint32_t at) const {
    for (uint32_t n = 0; n < p.size(); ++n) image.Write<uint32_t>(at + sc::params::P(n), p[n]);
}

SceneImage::SceneImage(const SceneImageOptions& options) {
    physics::WriteTitleConstants(image, options.constants);
    WriteRenderQueue(image);
    image.Write<uint32_t>(sc::global::kStagingAddress, options.staging);
    image.Write<uint32_t>(sc::global::kStagingSize, options.staging_size);
    for (uint32_t kind = 0; kind < sc::record::kPoolBKinds; ++kind)
        image.Write<uint32_t>(PoolBTable(kind), kPoolBDelete[kind]);
    for (uint32_t kind = 0; kind < sc::pool_a::kKinds; ++kind)
        image.Write<uint32_t>(PoolATable(kind), kPoolADelete[kind]);
}

PPCContext SceneImage::Run(uint32_t address, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint32_t lr) {
    return car_scene::RunAt(image, address, r3, r4, r5, r6, lr);
}

void SceneImage::Fake(uint32_t address, FakeCallees::Behaviour then) {
    fakes.BindBody(address, log.Recording(address, std::move(then)));
}

void SceneImage::FakeUnlisted(uint32_t address, FakeCallees::Behaviour then) {
    fakes.Bind(address, log.Recording(address, std::move(then)));
}

namespace {

// A constructor's effect on the pool: the node appended, the class table,
// state 0; r3 the object.
FakeCallees::Behaviour Constructs(uint32_t table) {
    // `table` is captured by value because the fake runs after Constructs has returned.
    return [table](PPCContext& ctx, uint8_t* base) {
        RunBuilt(kListNode, ctx, base);
        const uint32_t object = static_cast<uint32_t>(ctx.r3);
        PPC_STORE_U32(object + sc::pool_object::kClassTable, table);
        PPC_STORE_U32(object + sc::pool_object::kState, sc::pool_object::kFree);
    };
}

// A deleting destructor's effect on the pool: the node unlinked; r3 the object.
void Unlinks(PPCContext& ctx, uint8_t* base) { RunBuilt(kListNodeDestruct, ctx, base); }

}  // namespace

void SceneImage::FakePoolBConstructors() {
    for (uint32_t kind = 0; kind < sc::record::kPoolBKinds; ++kind) {
        Fake(sc::pool_b::kConstructor[kind], Constructs(PoolBTable(kind)));
        FakeUnlisted(kPoolBDelete[kind], Unlinks);
    }
}

void SceneImage::FakePoolAConstructors() {
    for (uint32_t kind = 0; kind < sc::pool_a::kKinds; ++kind) {
        Fake(sc::pool_a::kConstructor[kind], Constructs(PoolATable(kind)));
        FakeUnlisted(kPoolADelete[kind], Unlinks);
    }
}

std::vector<uint32_t> SceneImage::ListObjects(uint32_t list) const {
    std::vector<uint32_t> objects;
    const uint32_t count = Word(list + sc::list::kCount);
    // The bound lets through one node more than the stored count, so a list longer than its count
    // shows as count + 1 objects, and a looped one still ends.
    for (uint32_t node = Word(list + sc::list::kHead); node != 0 && objects.size() <= count;
         node = Word(node + sc::pool_object::kNext))
        objects.push_back(node);
    return objects;
}

}  // namespace test_support::scene
