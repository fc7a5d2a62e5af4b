// A kind-0 object's body in the pool-A image: the object's words written
// as the reset leaves them (no constructor), pool A's record and the scene's
// paint, the engine's package, vector and skeleton calls as recording fakes
// that build what the body reads (a package of named entries, a skeleton of
// named nodes with their matrices). The painter and the second pair's
// update are recording fakes that keep their stack arguments; the formatted
// print runs as built, its texts kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/pool_a.h"
#include "support/pool_a_image.h"

namespace test_support::pool_a::body_world {

namespace body = ::pool_a::body;

inline constexpr uint32_t kVectorTable = 0x4A0E0000u;   // the vectors' class table (six slots)
inline constexpr uint32_t kVectorEmpty = 0x820D5700u;   // slot 2 and slot 4: fake addresses no list names
inline constexpr uint32_t kVectorBind = 0x820D5708u;
inline constexpr uint32_t kPackageData = 0x4A500000u;   // the loaded package's data base
inline constexpr uint32_t kPackageTable = 0x4A510000u;  // its entries (16 bytes each)
inline constexpr uint32_t kPackageNames = 0x4A520000u;  // their names, 32 apart
inline constexpr uint32_t kNodeRecords = 0x4A540000u;   // the skeleton's node records (160 bytes each)
inline constexpr uint32_t kNodeMatrices = 0x4A560000u;  // its node matrices (64 bytes each)
inline constexpr uint32_t kPaintPixels = 0x4A580000u;   // the scene's paint pixel word
inline constexpr uint32_t kComposedData = 0x4A590000u;  // pair 1's first data word
inline constexpr uint32_t kSecondData = 0x4A5A0000u;    // pair 1's second data word
inline constexpr uint32_t kModel = 7;                   // the object's model number

// A handle no block holds.
inline constexpr uint32_t kStrayHandle = 0x5A5A0001u;

// The callees the body's tests fake (the suites' stand-ins).
namespace callee {
inline constexpr uint32_t kPrint = ::pool_a::fn::kFormat;
inline constexpr uint32_t kPackageLoad = body::fn::kPackageLoad;
inline constexpr uint32_t kPackageRelease = body::fn::kPackageRelease;
inline constexpr uint32_t kPackageConstruct = body::fn::kPackageConstruct;
inline constexpr uint32_t kPackageDestruct = body::fn::kPackageDestruct;
inline constexpr uint32_t kVectorConstruct = body::fn::kVectorConstruct;
inline constexpr uint32_t kVectorDestruct = body::fn::kVectorDestruct;
inline constexpr uint32_t kSkeletonConstruct = body::fn::kSkeletonConstruct;
inline constexpr uint32_t kSkeletonDestruct = body::fn::kSkeletonDestruct;
inline constexpr uint32_t kFreeNodeValues = body::fn::kFreeNodeValues;
inline constexpr uint32_t kAllocNodeMatrices = body::fn::kAllocNodeMatrices;
inline constexpr uint32_t kBuildNodeMatrices = body::fn::kBuildNodeMatrices;
inline constexpr uint32_t kPoseBones = body::fn::kPoseBones;
inline constexpr uint32_t kUpdateMatrices = body::fn::kUpdateMatrices;
inline constexpr uint32_t kNodeCount = body::fn::kNodeCount;
inline constexpr uint32_t kDrawImage = body::fn::kDrawImage;
inline constexpr uint32_t kTextureUpdate = body::fn::kTextureUpdate;
inline constexpr uint32_t kAddTextures = body::fn::kAddTextures;
inline constexpr uint32_t kListNodeDestruct = body::fn::kListNodeDestruct;
}  // namespace callee

// A skeleton as the fakes build it: node names in order (each node's matrix
// a pattern of its own).
struct SkeletonPlan {
    std::vector<std::string> nodes;
};

// A package as the Load fake builds it: entry names in order.
struct PackagePlan {
    std::vector<std::string> entries;
};

class BodyWorld {
public:
    // The object at `at` (by default the fixture's first object place).
    explicit BodyWorld(ConstantSet set = ConstantSet::kScrambled, uint32_t mode = 0, uint32_t at = 0);

    PoolAImage w;
    const uint32_t object;

    uint32_t Word(uint32_t offset) const { return w.Word(object + offset); }
    void Put(uint32_t offset, uint32_t value) const { w.Put(object + offset, value); }
    float Float(uint32_t at) const { return w.s.image.Read<float>(at); }

    // The object's words as the reset leaves them (blocks initialised, the
    // copies identities, the points (C0, C0, C0, C1), no entries), model
    // number n, the vectors' class table, the composed texture's data words.
    void ResetWords(uint32_t n = kModel) const;
    // A block's handle and state.
    void Block(uint32_t block, uint32_t handle, uint32_t state) const;

    // What the fakes build.
    SkeletonPlan skeleton;
    PackagePlan package;
    uint32_t NodeMatrix(uint32_t i) const { return kNodeMatrices + 64 * i; }

    // Runs a completion (r3 handle, r4 data, r6 the object).
    PPCContext Complete(uint32_t callback, uint32_t handle, uint32_t data = 0);
    PPCContext Run(uint32_t address) { return w.s.Run(address, object); }

    test_support::CallLog& log() { return w.s.log; }
    std::vector<LoggedCall> CallsTo(uint32_t callee) const { return w.s.log.CallsTo(callee); }

    // Every text the print wrote, in order.
    std::vector<std::string> printed;

    // The text the fixture's formats give.
    static std::string TextureName(uint32_t n, bool race);
    static std::string VariantName(uint32_t n, bool race, uint32_t v);

private:
    void BindFakes();
};

// The title's R (the identity turned about y by the angle word) and a
// point's transform, by the title's own translations on a copy of the image:
// what the completion's points must be.
struct PointModel {
    explicit PointModel(const GuestImage& image);
    // (x, y, z of the matrix's row 3 times the scale, C1) times R, as words.
    std::array<uint32_t, 4> Point(uint32_t matrix) const;
    GuestImage copy;
};

}  // namespace test_support::pool_a::body_world
