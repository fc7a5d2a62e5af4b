// The model parts against the host model of parts_model.h on both title-word
// sets: the name rule over a table of names (both argument orders), the
// construction and reset over a canary-filled record, the name setters, the
// binding by part name through a node table and by bone name through a
// skeleton whose posing calls are recorded, the named entries of a package,
// and a part record ending at the top of the guest window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "matrix_math/inverse.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "model_draw/parts_model.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "support/engine_model_stand_ins.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace mp = model_part;
namespace callees = model_draw_callees;
namespace stand_in = test_support::engine_model_stand_ins;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// The scrambled set shows whether a value really comes from the title's words; the geometric
// checks further down run on the plausible set only.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// Each region must stay clear of the next. Names lie 64 bytes apart from kNames on, and the entry
// test puts the wanted name at kNames + 0x800, which leaves room for 32 names before it. kWork
// serves as matrix workspace in the bone tests and as the entry array in the package tests.
constexpr uint32_t kPart = test_support::kScratch;
constexpr uint32_t kModel = kPart + 0x1000;
constexpr uint32_t kNodes = kPart + 0x2000;
constexpr uint32_t kParts = kPart + 0x4000;
constexpr uint32_t kSkeletonData = kPart + 0x6000;
constexpr uint32_t kBones = kPart + 0x7000;
constexpr uint32_t kBoneMatrices = kPart + 0x9000;
constexpr uint32_t kNames = kPart + 0xA000;
constexpr uint32_t kPackage = kPart + 0xB000;
constexpr uint32_t kWork = kPart + 0xC000;
// Four of these bytes read as the word 0xA5A5A5A5 in either byte order, so byte checks and word
// checks can share one fill.
constexpr uint8_t kCanary = 0xA5;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float FloatAt(const GuestImage& image, uint32_t at) { return std::bit_cast<float>(image.Read<uint32_t>(at)); }

// Comparing raw words instead of floats makes the match exact to the bit: 0 and -0 differ, and a
// NaN equals itself.
std::vector<uint32_t> Words(const GuestImage& image, uint32_t at, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < count; ++k) words.push_back(image.Read<uint32_t>(at + 4 * k));
    return words;
}
void Fill(const GuestImage& image, uint32_t at, uint32_t size, uint8_t byte) {
    for (uint32_t k = 0; k < size; ++k) image.Write<uint8_t>(at + k, byte);
}
// 0x3F800000 is 1.0f, and the multiples of 5 (0, 5, 10 and 15) are the diagonal of a 4 x 4 matrix
// stored row by row.
std::vector<uint32_t> IdentityWords() {
    std::vector<uint32_t> words;
    for (uint32_t e = 0; e < 16; ++e) words.push_back(e % 5 == 0 ? 0x3F800000u : 0u);
    return words;
}

// The title's constants are written on construction, before a test can call a function that reads
// them. Call returns the final context, whose r3 holds the function's result.
struct Image {
    explicit Image(ConstantSet set) { test_support::physics::WriteTitleConstants(image, set); }
    PPCContext Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const {
        return test_support::race::Call(image, function, arguments);
    }
    GuestImage image;
};

// ---------------------------------------------------------------------------
// The name rule.

struct NameCase {
    const char* a;
    const char* b;
    int matches;
};
// The pairs '[' and '{', '@' and '`', and '~' and '^' lie 0x20 apart like a letter's two cases, so
// a fold that merely cleared that bit would match them. "*" against "" and "qq" shows that a
// wildcard takes exactly one character.
const NameCase kNameCases[] = {
    {"WHEEL_FL", "wheel_fl", 1},  {"WHEEL_F*", "wheel_fr", 1}, {"WHEEL_F*", "wheel_frx", 0},
    {"*", "q", 1},                {"*", "", 0},                {"*", "qq", 0},
    {"", "", 1},                  {"a", "", 0},                {"[", "{", 0},
    {"@", "`", 0},                {"wheel_fl", "WHEEL_FR", 0}, {"**", "a*", 1},
    {"light_7", "LIGHT_7", 1},    {"Z", "z", 1},               {"~", "^", 0},
};

TEST(ModelPartNames, MatchByLengthFoldAndWildcardInBothOrders) {
    Image world(ConstantSet::kPlausible);
    for (const NameCase& c : kNameCases) {
        // The host model is held to the table first, and a mismatch stops the test, so the calls
        // below are compared only with a value that the model and the table agree on.
        ASSERT_EQ(model_draw_test::NameMatches(c.a, c.b), c.matches) << c.a << " / " << c.b;
        world.image.WriteText(kNames, c.a);
        world.image.WriteText(kNames + 64, c.b);
        EXPECT_EQ(world.Call(&sub_820CE800, {kNames, kNames + 64}).r3, static_cast<uint64_t>(c.matches))
            << '"' << c.a << "\" / \"" << c.b << '"';
        // Swapping the arguments moves the wildcard to the other side, so the rule must treat both
        // names alike.
        EXPECT_EQ(world.Call(&sub_820CE800, {kNames + 64, kNames}).r3, static_cast<uint64_t>(c.matches))
            << '"' << c.b << "\" / \"" << c.a << '"';
    }
}

// ---------------------------------------------------------------------------
// Construction, reset and names.

// The record after Reset: every word the reset names, the rest `kept`.
void ExpectReset(const GuestImage& image, uint32_t part, ConstantSet set, const std::string& what) {
    // The position is expected from the title's words, so it follows the constant set, while both
    // matrices must be the literal identity under either set.
    const uint32_t zero = test_support::physics::TitleWordValue(mp::k::kZero, set);
    const uint32_t one = test_support::physics::TitleWordValue(mp::k::kOne, set);
    EXPECT_EQ(Words(image, part + mp::kSkeleton, 3), (std::vector<uint32_t>{0, 0, 0})) << what;
    // The kept fields are compared with the canary, so the caller must have filled the record with
    // kCanary before the call.
    EXPECT_EQ(image.Read<uint32_t>(part + mp::kKept12), 0xA5A5A5A5u) << what;
    EXPECT_EQ(Words(image, part + mp::kBindMatrix, 16), IdentityWords()) << what;
    EXPECT_EQ(Words(image, part + mp::kInverseBind, 16), IdentityWords()) << what;
    EXPECT_EQ(Words(image, part + mp::kPosition, 4), (std::vector<uint32_t>{zero, zero, zero, one})) << what;
    EXPECT_EQ(image.Read<uint8_t>(part + mp::kBoneName), 0) << what;
    EXPECT_EQ(image.Read<uint8_t>(part + mp::kPartName), 0) << what;
    // A name is emptied through its first byte alone; the loop starts at 1 because the other bytes
    // must still hold the canary.
    for (uint32_t k = 1; k < mp::kNameSize; ++k) {
        EXPECT_EQ(image.Read<uint8_t>(part + mp::kBoneName + k), kCanary) << what << " bone name byte " << k;
        EXPECT_EQ(image.Read<uint8_t>(part + mp::kPartName + k), kCanary) << what << " part name byte " << k;
    }
    // An index of -1 means that nothing is bound, which keeps it apart from 0, a valid bone or
    // part.
    EXPECT_EQ(image.Read<uint32_t>(part + mp::kBoneIndex), 0xFFFFFFFFu) << what;
    EXPECT_EQ(image.Read<uint32_t>(part + mp::kPartIndex), 0xFFFFFFFFu) << what;
    EXPECT_EQ(Words(image, part + mp::kKept232, 2), (std::vector<uint32_t>{0xA5A5A5A5u, 0xA5A5A5A5u})) << what;
}

TEST(ModelPartConstruct, ResetsACanaryRecordAndReturnsIt) {
    for (const ConstantSet set : kSets) {
        Image world(set);
        // The fill reaches 16 bytes beyond the record on both sides, and the last two checks read
        // those guard words to catch a write outside it.
        Fill(world.image, kPart - 16, mp::kSize + 32, kCanary);
        const PPCContext ctx = world.Call(&sub_820D0270, {kPart});
        EXPECT_EQ(ctx.r3, kPart);
        ExpectReset(world.image, kPart, set, "constructed");
        EXPECT_EQ(Words(world.image, kPart - 16, 4), std::vector<uint32_t>(4, 0xA5A5A5A5u));
        EXPECT_EQ(Words(world.image, kPart + mp::kSize, 4), std::vector<uint32_t>(4, 0xA5A5A5A5u));
    }
}

TEST(ModelPartReset, UndoesABindingAndKeepsWord12AndTheTail) {
    for (const ConstantSet set : kSets) {
        Image world(set);
        Fill(world.image, kPart, mp::kSize, kCanary);
        // The words ahead of kKept12 get a value that is neither 0 nor the canary, as if they held
        // a binding. The names stay canary-filled, because ExpectReset wants every byte after the
        // first unchanged.
        for (uint32_t at = 0; at < mp::kKept12; at += 4) world.image.Write<uint32_t>(kPart + at, 0x12345678u);
        world.image.Write<uint32_t>(kPart + mp::kBoneIndex, 3);
        world.image.Write<uint32_t>(kPart + mp::kPartIndex, 4);
        world.Call(&sub_820CEA08, {kPart});
        ExpectReset(world.image, kPart, set, "reset");
    }
}

TEST(ModelPartNames, SettersCopyTheNameAndItsTerminatorOnly) {
    Image world(ConstantSet::kPlausible);
    Fill(world.image, kPart, mp::kSize, kCanary);
    world.image.WriteText(kNames, "wheel_rl");
    // With its terminator this name takes exactly 32 bytes, so a copy that runs one byte too far
    // reaches the bone index checked below.
    world.image.WriteText(kNames + 64, "bone_31_characters_long_name_xy");  // 31, the most that fits
    world.Call(&sub_820CE900, {kPart, kNames});
    world.Call(&sub_820CE8D8, {kPart, kNames + 64});
    // Reads up to the terminator, so a setter that failed to copy it would return the name with
    // canary bytes attached.
    auto text = [&](uint32_t at) {
        std::string s;
        for (uint8_t c; (c = world.image.Read<uint8_t>(at)) != 0; ++at) s.push_back(static_cast<char>(c));
        return s;
    };
    EXPECT_EQ(text(kPart + mp::kPartName), "wheel_rl");
    EXPECT_EQ(text(kPart + mp::kBoneName), "bone_31_characters_long_name_xy");
    // "wheel_rl" has 8 characters and its terminator is byte 8, so byte 9 is the first that must
    // be left alone.
    EXPECT_EQ(world.image.Read<uint8_t>(kPart + mp::kPartName + 9), kCanary);
    EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kBoneIndex), 0xA5A5A5A5u);  // after the bone name's 32 bytes
    EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartIndex), 0xA5A5A5A5u);
}

// ---------------------------------------------------------------------------
// Binding by part name.

// The stand-in model of these tests and its skeleton: the node table, part
// records, bones and their matrices in the regions above.
constexpr stand_in::Layout kLayout{kModel, kNodes, kParts, kSkeletonData, kBones, kBoneMatrices, kWork + 0x800};

void WriteModel(const GuestImage& image, const std::vector<int32_t>& node_parts, const std::vector<std::string>& names,
                const char* decoy = "") {
    stand_in::WriteModel(image, kLayout, node_parts, names, decoy);
}

// A part already bound elsewhere, with an inverse and a position of its own.
void WriteBoundPart(const GuestImage& image, uint32_t part, const char* part_name, const char* bone_name) {
    // The canary goes in first and the binding over it, so whatever is not set here, such as word
    // 12 and the bind matrix, still reads as canary.
    Fill(image, part, mp::kSize, kCanary);
    for (uint32_t k = 0; k < 3; ++k) image.Write<uint32_t>(part + 4 * k, 0x40F00000u + k);
    // Twenty words cover the 16 of the inverse and the 4 of the position behind it, each with a
    // value of its own from 0.5 to 19.5, so a changed or moved word shows.
    for (uint32_t k = 0; k < 20; ++k) image.Write<uint32_t>(part + mp::kInverseBind + 4 * k, Bits(0.5f + k));
    // Index 9 is neither -1 nor an index these tests bind to, so a field that was left alone can
    // be told from one that was cleared or set.
    image.Write<uint32_t>(part + mp::kBoneIndex, 9);
    image.Write<uint32_t>(part + mp::kPartIndex, 9);
    image.WriteText(part + mp::kPartName, part_name);
    image.WriteText(part + mp::kBoneName, bone_name);
}

struct NodeCase {
    const char* name;
    // Entry i is the index of node i's part record, or -1 for a node that has none; part_names is
    // indexed by part record and not by node.
    std::vector<int32_t> node_parts;
    std::vector<std::string> part_names;
    const char* wanted;
    int bound_node;  // -1: no node binds
};
// In the second case node 0 names part 1, "TAILZ", and node 1 names part 0, "tail*". Both match
// "tailz", and the expected part index is 1; a search through the part records in their own order
// would give 0.
const NodeCase kNodeCases[] = {
    {"a node without a part record is skipped though it comes first", {-1, 2}, {"x", "y", "wheel"}, "WHEEL", 1},
    {"the first of two nodes naming parts of one name wins", {1, 0, 2}, {"tail*", "TAILZ", "taily"}, "tailz", 0},
    {"the wildcard on the part's side", {0, 1}, {"lamp1", "lamp2"}, "lamp*", 0},
    {"no node's part is named so", {0, 1}, {"door", "hood"}, "roof", -1},
    {"a model without nodes", {}, {"roof"}, "roof", -1},
    {"only nodes without part records", {-1, -1}, {"roof"}, "roof", -1},
};

TEST(ModelPartBindToNode, BindsTheFirstMatchingNodeOrLeavesThePartUnbound) {
    for (const NodeCase& c : kNodeCases) {
        Image world(ConstantSet::kScrambled);
        // The wanted name is passed as the decoy as well, yet the cases with bound_node -1 must
        // still end unbound.
        WriteModel(world.image, c.node_parts, c.part_names, c.wanted);
        WriteBoundPart(world.image, kPart, c.wanted, "bone");
        const std::vector<uint32_t> inverse_and_position = Words(world.image, kPart + mp::kInverseBind, 20);
        const uint32_t r3 = static_cast<uint32_t>(world.Call(&sub_820CEB30, {kPart, kModel}).r3);
        SCOPED_TRACE(c.name);
        // WriteBoundPart left canary in the bind matrix, so the identity must come from the call
        // itself, whether or not a node matched.
        EXPECT_EQ(Words(world.image, kPart + mp::kBindMatrix, 16), IdentityWords());
        // Binding to a node leaves the inverse, the position and the bone index from the earlier
        // binding, although it clears the skeleton.
        EXPECT_EQ(Words(world.image, kPart + mp::kInverseBind, 20), inverse_and_position);
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kSkeleton), 0u);
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kBoneIndex), 9u);
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kKept12), 0xA5A5A5A5u);
        // A failed search does not restore the earlier binding: model and part record end as 0 and
        // the part index as -1.
        if (c.bound_node < 0) {
            EXPECT_EQ(r3, 0u);
            EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kModel), 0u);
            EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartRecord), 0u);
            EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartIndex), 0xFFFFFFFFu);
        } else {
            // In the first case node 1 is bound and node_parts[1] is 2, so the part record
            // expected is the third one from kParts.
            const uint32_t index = static_cast<uint32_t>(c.node_parts[static_cast<size_t>(c.bound_node)]);
            EXPECT_EQ(r3, 1u);
            EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kModel), kModel);
            EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartRecord), kParts + index * mp::model::kPartRecordSize);
            EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartIndex), index);
        }
    }
}

// ---------------------------------------------------------------------------
// Binding by bone name.

constexpr uint32_t kPosingCalls[] = {callees::kBuildNodeMatrices, callees::kPoseBones, callees::kUpdateMatrices};

// A skeleton of bones named names[i], each with a matrix of its own
// (support/engine_model_stand_ins.h).
void WriteSkeleton(const GuestImage& image, const std::vector<std::string>& names) {
    stand_in::WriteSkeleton(image, kLayout, names);
}

struct Posing {
    explicit Posing(const GuestImage& image) : fakes(image) {
        for (const uint32_t call : kPosingCalls) fakes.BindBody(call);
    }
    // Returns the addresses in the order they were called and also checks, for each call, that r3
    // was the skeleton inside kModel.
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> order;
        for (const auto& call : fakes.Calls()) {
            order.push_back(call.address);
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kModel + mp::model::kSkeleton);
        }
        return order;
    }
    FakeCallees fakes;
};

TEST(ModelPartBindToBone, AModelWithoutNodesIsNotPosed) {
    Image world(ConstantSet::kPlausible);
    Posing posing(world.image);
    WriteModel(world.image, {}, {});
    // The bone "hub" would match the part's bone name, so the result of 0 comes from the empty
    // node table and not from a failed search.
    WriteSkeleton(world.image, {"hub"});
    WriteBoundPart(world.image, kPart, "x", "hub");
    EXPECT_EQ(world.Call(&sub_820D02D0, {kPart, kModel}).r3, 0u);
    EXPECT_TRUE(posing.Order().empty());
    // The earlier binding is dropped even though nothing was posed or searched.
    EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kModel), 0u);
    EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartIndex), 0xFFFFFFFFu);
    EXPECT_EQ(Words(world.image, kPart + mp::kBindMatrix, 16), IdentityWords());
}

TEST(ModelPartBindToBone, NodesButNoMatchingBonePosesAndLeavesThePartUnbound) {
    // The second list is empty, so a skeleton without bones must give the same result as one whose
    // bones do not match.
    for (const std::vector<std::string>& bones : {std::vector<std::string>{"hub", "arm"}, std::vector<std::string>{}}) {
        Image world(ConstantSet::kScrambled);
        Posing posing(world.image);
        // The names are crossed on purpose: the part wants bone "leg", which exists only as a part
        // name, while its own part name "hub" is also a bone. Comparing the wrong pair of names
        // would therefore bind something.
        WriteModel(world.image, {0, 1}, {"hub", "leg"});
        WriteSkeleton(world.image, bones);
        WriteBoundPart(world.image, kPart, "hub", "leg");
        const std::vector<uint32_t> inverse_and_position = Words(world.image, kPart + mp::kInverseBind, 20);
        EXPECT_EQ(world.Call(&sub_820D02D0, {kPart, kModel}).r3, 0u);
        // The posing calls are made in full although no bone matches, so they do not depend on the
        // result of the search.
        EXPECT_EQ(posing.Order(), std::vector<uint32_t>(std::begin(kPosingCalls), std::end(kPosingCalls)));
        EXPECT_EQ(Words(world.image, kPart, 3), (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartIndex), 0xFFFFFFFFu);
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kBoneIndex), 9u);
        EXPECT_EQ(Words(world.image, kPart + mp::kBindMatrix, 16), IdentityWords());
        EXPECT_EQ(Words(world.image, kPart + mp::kInverseBind, 20), inverse_and_position);
    }
}

// The bind matrix, its inverse and the position the host model gives for
// bone `bone`: its matrix with the translation scaled, times the identity
// turned about y by the title's angle, in a copy of the image.
struct BoneBinding {
    std::vector<uint32_t> bind, inverse, position;
};
// All work is done on a clone, so the expected words can be computed before the call without
// disturbing the image under test.
BoneBinding ModelBinding(const GuestImage& image, uint32_t bone) {
    GuestImage copy = image.Clone();
    uint8_t* base = copy.base();
    const uint32_t m = kWork, turn = kWork + 64, product = kWork + 128, inverse = kWork + 192;
    for (uint32_t e = 0; e < 16; ++e) copy.Write<uint32_t>(m + 4 * e, copy.Read<uint32_t>(kBoneMatrices + 64 * bone + 4 * e));
    const float scale = FloatAt(copy, mp::k::kBindScale);
    // Bytes 48 to 59 are the x, y and z of the translation row; the fourth element is left
    // unscaled.
    for (uint32_t c = 0; c < 3; ++c) copy.Write<uint32_t>(m + 48 + 4 * c, Bits(FloatAt(copy, m + 48 + 4 * c) * scale));
    for (uint32_t e = 0; e < 16; ++e) copy.Write<uint32_t>(turn + 4 * e, e % 5 == 0 ? 0x3F800000u : 0u);
    matrix_math::RotateY(base, turn, turn, mp::k::kBindAngle, kWork + 0x400);
    // With the turn as the right-hand factor the translation row is rotated as well, so the
    // position returned below, the product's last row, is already turned.
    matrix_math::Multiply(base, product, m, turn);
    matrix_math::Inverse(base, inverse, product);
    return {Words(copy, product, 16), Words(copy, inverse, 16), Words(copy, product + 48, 4)};
}

TEST(ModelPartBindToBone, TheFirstMatchingBoneGivesTheScaledTurnedMatrixItsInverseAndPosition) {
    for (const ConstantSet set : kSets) {
        Image world(set);
        Posing posing(world.image);
        // One node is enough for the model to be posed, even a node without a part record.
        WriteModel(world.image, {-1}, {});
        // The wanted "susp_fl" matches bone 1 through its wildcard and bone 3 letter for letter;
        // the lower index must win. Bone 0 carries the part's own part name, so comparing that
        // name instead would give 0.
        WriteSkeleton(world.image, {"root", "SUSP_F*", "SUSP_FR", "susp_fl"});
        WriteBoundPart(world.image, kPart, "root", "susp_fl");
        const BoneBinding expected = ModelBinding(world.image, 1);
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        EXPECT_EQ(world.Call(&sub_820D02D0, {kPart, kModel}).r3, 1u);
        EXPECT_EQ(posing.Order(), std::vector<uint32_t>(std::begin(kPosingCalls), std::end(kPosingCalls)));
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kSkeleton), kModel + mp::model::kSkeleton);
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kModel), kModel);
        // Binding to a bone sets no part: the record is 0 and the index -1, in place of the
        // earlier binding's values.
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartRecord), 0u);
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kBoneIndex), 1u);
        EXPECT_EQ(world.image.Read<uint32_t>(kPart + mp::kPartIndex), 0xFFFFFFFFu);
        EXPECT_EQ(Words(world.image, kPart + mp::kBindMatrix, 16), expected.bind);
        EXPECT_EQ(Words(world.image, kPart + mp::kInverseBind, 16), expected.inverse);
        EXPECT_EQ(Words(world.image, kPart + mp::kPosition, 4), expected.position);
        EXPECT_EQ(Words(world.image, kPart + mp::kPosition, 4), Words(world.image, kPart + mp::kBindMatrix + 48, 4));
        if (set == ConstantSet::kPlausible) {
            // The inverse undoes the bind matrix, and the translation is the
            // bone's scaled by the factor, turned about y: its y and its
            // length in the x-z plane kept.
            const GuestImage& image = world.image;
            // This overwrites kWork in the tested image, which does no harm as the comparisons
            // with the model are already done.
            matrix_math::Multiply(image.base(), kWork, kPart + mp::kInverseBind, kPart + mp::kBindMatrix);
            for (uint32_t e = 0; e < 16; ++e)
                EXPECT_NEAR(FloatAt(image, kWork + 4 * e), e % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << "element " << e;
            const float scale = FloatAt(image, mp::k::kBindScale);
            const float x = FloatAt(image, kPart + mp::kPosition + 0), z = FloatAt(image, kPart + mp::kPosition + 8);
            // Taking 2, -1 and 0.25 for the bone's translation, the length in the x-z plane is
            // sqrt(4 + 0.0625), about 2.016, times the scale; a turn about y cannot change it.
            EXPECT_NEAR(std::hypot(x, z), std::hypot(2.0f * scale, 0.25f * scale), 1e-6f);
            EXPECT_NE(x, 2.0f * scale);  // turned
            EXPECT_EQ(FloatAt(image, kPart + mp::kPosition + 4), -1.0f * scale);
        }
    }
}

// ---------------------------------------------------------------------------
// Named entries of a package.

void WritePackage(const GuestImage& image, uint32_t entries, const std::vector<std::string>& names) {
    image.Write<uint32_t>(kPackage + callees::package::kEntries, entries);
    image.Write<uint32_t>(kPackage + callees::package::kCount, static_cast<uint32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const uint32_t name = kNames + 64 * static_cast<uint32_t>(i);
        image.WriteText(name, names[i]);
        // With an entry array of 0 the count is still written, so the package claims entries it
        // has no array for.
        if (entries != 0)
            image.Write<uint32_t>(entries + callees::package::kEntrySize * static_cast<uint32_t>(i) +
                                      callees::package::kEntryName,
                                  name);
    }
}

struct EntryCase {
    const char* name;
    // The guest address of the entry array, or 0 for a package without one.
    uint32_t entries;
    std::vector<std::string> names;
    const char* wanted;
    int32_t index;
};
// "dash_" does not match "dash", since a shared beginning is not enough when the lengths differ.
// The empty package is asked for the empty name, which has no entry to match. In the last case
// "body" would be entry 0 if the missing array were not noticed.
const EntryCase kEntryCases[] = {
    {"the first of two matching names", kWork, {"body", "DASH_*", "dash_b"}, "dash_a", 1},
    {"the last entry", kWork, {"body", "dash"}, "DASH", 1},
    {"no entry is named so", kWork, {"body", "dash"}, "dash_", -1},
    {"an empty package", kWork, {}, "", -1},
    {"a package whose entry array is 0", 0, {"body", "dash"}, "body", -1},
};

TEST(ModelDrawFindNamedEntry, GivesTheFirstMatchingIndexOrMinusOne) {
    for (const EntryCase& c : kEntryCases) {
        Image world(ConstantSet::kPlausible);
        WritePackage(world.image, c.entries, c.names);
        world.image.WriteText(kNames + 0x800, c.wanted);
        // The result is narrowed to a signed 32-bit value, so that -1 compares equal whatever the
        // upper half of r3 holds.
        EXPECT_EQ(static_cast<int32_t>(world.Call(&sub_820D09B8, {kPackage, kNames + 0x800}).r3), c.index) << c.name;
    }
}

// ---------------------------------------------------------------------------
// A part record whose last word ends at 2^32.

TEST(ModelPartTopOfWindow, ConstructNameAndBindAPartEndingAtTheTop) {
    // Unsigned subtraction wraps to 2^32 - kSize, so the address just past the record is 0 in 32
    // bits. An end address compared with < would then cut a loop over the record short.
    constexpr uint32_t kTop = 0u - mp::kSize;
    Image world(ConstantSet::kScrambled);
    Fill(world.image, kTop, mp::kSize, kCanary);
    world.image.WriteText(kNames, "mirror");
    // Node 0 has no part record and node 1 names part 0, so the bind below has to pass a node
    // before it finds index 0.
    WriteModel(world.image, {-1, 0}, {"MIRROR"});
    EXPECT_EQ(world.Call(&sub_820D0270, {kTop}).r3, kTop);
    ExpectReset(world.image, kTop, ConstantSet::kScrambled, "at the top");
    world.Call(&sub_820CE900, {kTop, kNames});
    EXPECT_EQ(world.Call(&sub_820CEB30, {kTop, kModel}).r3, 1u);
    EXPECT_EQ(world.image.Read<uint32_t>(kTop + mp::kPartIndex), 0u);
    // The tail words lie nearest to the top of the window and must keep their canary through
    // construction, naming and binding.
    EXPECT_EQ(Words(world.image, kTop + mp::kKept232, 2), (std::vector<uint32_t>{0xA5A5A5A5u, 0xA5A5A5A5u}));
    EXPECT_EQ(world.image.Read<uint32_t>(0), 0u);  // nothing wrapped onto the window's start
}

}  // namespace QEL_TEST_UNIT
}  // namespace
