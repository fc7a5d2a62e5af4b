/*
 * Writes an object's reset words into a guest image and binds fake callees, so that the body's
 * completions run on known data. The constructor binds the fakes and then resets the words. The
 * package and skeleton plans are read when a fake is called, so a test fills them before the run
 * that needs them. PointModel works out the expected points apart from this, running the title's
 * own rotation and transform on a clone of the image.
 */
#include "body_world.h"

#include <fmt/format.h>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/scene.h"

extern "C" void __imp__sub_820A67F8(PPCContext& ctx, uint8_t* base);  // Matrix::RotateY
extern "C" void __imp__sub_820AB560(PPCContext& ctx, uint8_t* base);  // Vec4::Transform
extern "C" void __real_sub_825A93D0(PPCContext& ctx, uint8_t* base);  // the formatted print, as built

namespace test_support::pool_a::body_world {

namespace rb = scene_core::resource_block;
namespace sc = scene_core;
namespace title = ::pool_a::title;

namespace {

// Context registers are 64 bits wide, while guest addresses and words take the low 32.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Reading stops at the NUL or after 256 bytes, so an unterminated text comes back cut instead of
// running on.
std::string GuestText(uint8_t* base, uint32_t at) {
    std::string text;
    for (uint32_t i = 0; i < 256; ++i) {
        const char c = static_cast<char>(guest::load_be<uint8_t>(base, at + i));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

// Node 0 has -2.25 at k = 12 (0.75 - 6 + 3) and node 1 has -1.5, so the same element differs
// between nodes. These small multiples of 0.25 are exact in a float.
float MatrixValue(uint32_t node, uint32_t k) { return 0.75f * static_cast<float>(node + 1) - 0.5f * static_cast<float>(k) + 3.0f; }

}  // namespace

// An `at` of 0 selects the default place and so cannot name an object at address 0. The
// initialiser of `object` calls w, which works because w is declared first.
BodyWorld::BodyWorld(ConstantSet set, uint32_t mode, uint32_t at)
    : w(PoolAImageOptions{.constants = set, .mode = mode}), object(at != 0 ? at : w.Object(0)) {
    BindFakes();
    ResetWords();
}

void BodyWorld::Block(uint32_t block, uint32_t handle, uint32_t state) const {
    Put(block + rb::kRequest, handle);
    Put(block + rb::kState, state);
}

void BodyWorld::ResetWords(uint32_t n) const {
    const GuestImage& im = w.s.image;
    for (uint32_t block : {body::kSkeletonBlock, body::PackageBlock(0), body::PackageBlock(1)}) {
        for (uint32_t k = 0; k < rb::kSize; k += 4) Put(block + k, 0);
        // The handle is set after the loop has zeroed the block, because a free block is marked by
        // kNoRequest and not by the zero the loop writes.
        Put(block + rb::kRequest, rb::kNoRequest);
    }
    // The points take their one and zero from the image's constant words, so they follow the
    // constant set in use. The identity matrices below use the literal bits of 1.0 instead.
    const uint32_t one = im.Read<uint32_t>(body::kOne), zero = im.Read<uint32_t>(body::kZero);
    auto identity = [&](uint32_t at) {
        // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, hence the test on k % 5.
        for (uint32_t k = 0; k < 16; ++k) Put(at + 4 * k, k % 5 == 0 ? 0x3F800000u : 0u);
    };
    auto rest = [&](uint32_t at) {
        Put(at + 0, zero);
        Put(at + 4, zero);
        Put(at + 8, zero);
        Put(at + 12, one);
    };
    for (uint32_t j = 0; j < body::kEarlyNodes; ++j) {
        identity(body::NodeCopy(j));
        rest(body::NodePoint(j));
    }
    for (uint32_t j = 0; j < body::kLateNodes; ++j) {
        identity(body::LateCopy(j));
        rest(body::LatePoint(j));
    }
    rest(body::kNode7Point);
    Put(body::kNode7Matrix, 0);
    for (uint32_t i = 0; i < body::kEntryIndexCount; ++i) Put(body::kEntryIndexes + 4 * i, 0xFFFFFFFFu);
    Put(body::kPoolRecord, kPoolA);
    Put(body::kParams, n);
    Put(body::Vector(0), kVectorTable);
    Put(body::Vector(1), kVectorTable);
    Put(body::kTexturePair1 + 0, kComposedData - 0x1000);
    Put(body::kTexturePair1 + 4, kComposedData);
    Put(body::kTexturePair1 + 8, kSecondData - 0x1000);
    Put(body::kTexturePair1 + 12, kSecondData);
    // Each code differs from its index and from the other codes (0x100, 0x103, 0x106 and so on),
    // so a wrong index shows up in the value.
    for (uint32_t v = 0; v < body::kTextureCodeCount; ++v) Put(body::kTextureCodes + 4 * v, 0x100 + 3 * v);
    // The scene's paint: its 20-byte descriptor and its pixel word.
    for (uint32_t k = 0; k < 20; k += 4) im.Write<uint32_t>(kScene + 992 + k, 0xD0000000u + k);
    im.Write<uint32_t>(kScene + 1012, kPaintPixels);
    // All six slots are filled first and the two slots with fakes are then overwritten, so this
    // order matters.
    for (uint32_t slot = 0; slot < 6; ++slot) im.Write<uint32_t>(kVectorTable + 4 * slot, 0x820D5720u + 4 * slot);
    im.Write<uint32_t>(kVectorTable + 4 * body::fn::kVectorEmptySlot, kVectorEmpty);
    im.Write<uint32_t>(kVectorTable + 4 * body::fn::kVectorBindSlot, kVectorBind);
}

// The lambdas capture this world's address, so it must stay where it was built for as long as the
// image can call them.
void BodyWorld::BindFakes() {
    scene::SceneImage& s = w.s;
    s.Fake(callee::kPrint, [this](PPCContext& ctx, uint8_t* base) {
        // The buffer address is saved before the call because the print leaves its length in r3.
        const uint32_t buffer = Low(ctx.r3);
        __real_sub_825A93D0(ctx, base);
        printed.push_back(GuestText(base, buffer));
    });
    s.Fake(callee::kPackageLoad, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t holder = Low(ctx.r3);
        guest::store_be<uint32_t>(base, holder + 0, kPackageData);
        guest::store_be<uint32_t>(base, holder + 16, kPackageTable);
        guest::store_be<uint32_t>(base, holder + 20, static_cast<uint32_t>(package.entries.size()));
        for (uint32_t i = 0; i < package.entries.size(); ++i) {
            // Entry 2, for example, gets offset 0x200 and a name at kPackageNames + 64. A name has
            // 32 bytes including its NUL; a longer one would run into the next.
            guest::store_be<uint32_t>(base, kPackageTable + 16 * i + 4, 0x100 * i);
            guest::store_be<uint32_t>(base, kPackageTable + 16 * i + 12, kPackageNames + 32 * i);
            w.s.image.WriteText(kPackageNames + 32 * i, package.entries[i]);
        }
    });
    // The matrix values are written here, at allocation, because kBuildNodeMatrices is bound below
    // without a body that would fill them.
    s.Fake(callee::kAllocNodeMatrices, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t at = Low(ctx.r3);
        guest::store_be<uint32_t>(base, at + 84, kNodeRecords);
        guest::store_be<uint32_t>(base, at + 148, kNodeMatrices);
        for (uint32_t i = 0; i < skeleton.nodes.size(); ++i) {
            w.s.image.WriteText(kNodeRecords + 160 * i, skeleton.nodes[i]);
            for (uint32_t k = 0; k < 16; ++k) w.s.image.Write<float>(NodeMatrix(i) + 4 * k, MatrixValue(i, k));
        }
    });
    s.Fake(callee::kNodeCount, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = skeleton.nodes.size(); });
    for (uint32_t a : {callee::kPackageRelease, callee::kPackageConstruct, callee::kPackageDestruct,
                       callee::kVectorConstruct, callee::kVectorDestruct, callee::kSkeletonConstruct,
                       callee::kSkeletonDestruct, callee::kFreeNodeValues, callee::kBuildNodeMatrices,
                       callee::kPoseBones, callee::kUpdateMatrices, callee::kAddTextures, callee::kListNodeDestruct})
        s.Fake(a);
    // The last list holds the stack offsets whose words are kept with each logged call; a test
    // that needs another stack argument has to add its offset here.
    s.fakes.BindBody(callee::kDrawImage, s.log.Recording(callee::kDrawImage, {}, {96, 100, 104, 108, 116, 132, 140}));
    s.fakes.BindBody(callee::kTextureUpdate, s.log.Recording(callee::kTextureUpdate, {}, {80, 84, 88, 92}));
    s.FakeUnlisted(kVectorEmpty);
    s.FakeUnlisted(kVectorBind);
}

PPCContext BodyWorld::Complete(uint32_t callback, uint32_t handle, uint32_t data) {
    return w.s.Run(callback, handle, data, 0, object);
}

std::string BodyWorld::TextureName(uint32_t n, bool race) {
    return ModelName(n) + (race ? kRaceTextureSuffix : kTextureSuffix);
}

std::string BodyWorld::VariantName(uint32_t n, bool race, uint32_t v) {
    return ModelName(n) + (race ? kRaceVariantSuffix : kVariantSuffix) + std::to_string(v);
}

PointModel::PointModel(const GuestImage& image) : copy(image.Clone()) {}

// The clone's scratch area is reused by every call: two 64-byte matrices, then two 16-byte
// vectors. The inputs are rewritten each time, so no call depends on the one before.
std::array<uint32_t, 4> PointModel::Point(uint32_t matrix) const {
    constexpr uint32_t kI = kScratch + 0x600000u, kR = kI + 64, kIn = kR + 64, kOut = kIn + 16;
    for (uint32_t k = 0; k < 16; ++k) copy.Write<uint32_t>(kI + 4 * k, k % 5 == 0 ? 0x3F800000u : 0u);
    const uint32_t one = copy.Read<uint32_t>(body::kOne);
    // Set before the turn, so that any of these fourth-column words the turn leaves alone holds
    // the image's one.
    for (uint32_t row = 0; row < 4; ++row) copy.Write<uint32_t>(kR + 16 * row + 12, one);
    PPCContext ctx = MakeContext();
    ctx.r3 = kR;
    ctx.r4 = kI;
    ctx.r5 = title::kNodeAngle;
    __imp__sub_820A67F8(ctx, copy.base());
    const float scale = copy.Read<float>(title::kNodeScale);
    // Byte 48 is the start of row 3 (3 * 16), the matrix's translation. For node 0 the first value
    // is -2.25 times the scale.
    for (uint32_t c = 0; c < 3; ++c) copy.Write<float>(kIn + 4 * c, copy.Read<float>(matrix + 48 + 4 * c) * scale);
    copy.Write<uint32_t>(kIn + 12, one);
    ctx = MakeContext();
    ctx.r3 = kOut;
    ctx.r4 = kR;
    ctx.r5 = kIn;
    __imp__sub_820AB560(ctx, copy.base());
    // Returning words instead of floats lets a test compare bit for bit, so 0.0 and -0.0 count as
    // different.
    return {copy.Read<uint32_t>(kOut), copy.Read<uint32_t>(kOut + 4), copy.Read<uint32_t>(kOut + 8),
            copy.Read<uint32_t>(kOut + 12)};
}

}  // namespace test_support::pool_a::body_world
