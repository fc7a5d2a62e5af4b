// Every routine of the vector library, translated against native, over the
// shared special values: each lane pairs two edge values, the w lanes hold
// edge values too, outputs overlap inputs, calls arrive with the flush bits
// set and with garbage in the upper halves of the address registers.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/edge_values.h"
#include "vector_library/batch.h"
#include "vector_library/vector_fixture.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Says which registers carry a routine's arguments. MakeBatch has one case per shape that fills
// those registers and picks the grid of values; its switch has no default, so a new shape needs a
// case there or its batch stays empty.
enum class Shape {
    kOutAB,       // r3 out, r4 a, r5 b
    kOutV,        // r3 out, r4 v
    kAB,          // r3 a, r4 b
    kV,           // r3 v
    kOutVS,       // r3 out, r4 v, f1 s
    kVS,          // r3 v, f1 s
    kOutFromR5S,  // r3 out, r5 v, f1 s; r4 is not an argument
    kLerp,        // r3 out, r5 p, r6 q, f1 t; r4 is not an argument
    kScalar,      // f1 x
    kOutMV,       // r3 out, r4 matrix, r5 v
};

// One row of the table below. The shape must fit the function's real arguments, or the calls hand
// it the wrong slots. stack_scratch becomes the range given to BelowStackPointer, and
// f1_is_scratch keeps f1 out of the recorded results.
struct Routine {
    const char* name;
    PPCFunc* function;
    Shape shape;
    uint32_t stack_scratch = 0;  // bytes below r1 that only the translated form writes
    bool f1_is_scratch = false;  // the translated form leaves a scratch value in f1
};

// GoogleTest finds this by argument lookup and prints the routine's name in messages; otherwise it
// would dump the struct's bytes.
void PrintTo(const Routine& routine, std::ostream* os) { *os << routine.name; }

// Where out lies relative to the inputs. The two arrays below share this order, and the scalar
// grid uses just their first two entries, so entries must not be reordered in one place alone.
enum class Overlap { kSeparate, kOutIsA, kOutIsB, kOutStraddlesA };
constexpr Overlap kOverlaps[] = {Overlap::kSeparate, Overlap::kOutIsA, Overlap::kOutIsB, Overlap::kOutStraddlesA};
constexpr const char* kOverlapNames[] = {"Separate", "OutIsA", "OutIsB", "OutStraddlesA"};

// Addresses inside call i's block: a, b, a third slot, a poison slot (NaNs)
// that an unread r4 points at, and a matrix.
struct Slots {
    // Each is the guest address of a slot's first byte; out may equal or overlap another slot.
    uint32_t a, b, out, poison, matrix;
};
// With a shift of 0 the slots start at 16, 64, 112, 160 and 192 in the block. The overlaps then
// move out alone, so the inputs stay where they are.
Slots SlotsOf(size_t call, Overlap overlap) {
    const uint32_t block = BlockOf(call);
    // The call number picks the shift, so the alignments rotate through the batch instead of
    // multiplying its size.
    const uint32_t shift = kAlignmentEdges[call % std::size(kAlignmentEdges)];
    Slots s{block + 16 + shift, block + 64 + shift, block + 112 + shift, block + 160, block + 192 + shift};
    if (overlap == Overlap::kOutIsA) s.out = s.a;
    if (overlap == Overlap::kOutIsB) s.out = s.b;
    // One lane further on: storing out.x overwrites a.y, so a routine that reads a lane after a
    // store gets a changed value, and both forms must do so alike.
    if (overlap == Overlap::kOutStraddlesA) s.out = s.a + 4;
    return s;
}

// One call in five gets junk in the upper half, so address 0x1000 in call 6 arrives as
// 0xDEADBEEF00001000. A form that used the full 64 bits would go astray.
uint64_t WithGarbage(size_t call, uint32_t address) {
    return call % 5 == 1 ? (0xDEADBEEF00000000ull | address) : address;
}

// The index wraps around the table, so sums such as i + 5 are valid arguments.
float Edge(size_t k) { return kEdgeFloats[k % std::size(kEdgeFloats)].value(); }
double EdgeD(size_t k) { return kEdgeDoubles[k % std::size(kEdgeDoubles)].value(); }

// Writes the operands into the image and returns the calls, which hold just registers and flags.
// The batch therefore makes sense only with the image it was built on.
Batch MakeBatch(const GuestImage& image, const Routine& routine) {
    Batch batch;
    batch.function = routine.function;
    batch.record_f1 = !routine.f1_is_scratch;
    const size_t floats = std::size(kEdgeFloats), doubles = std::size(kEdgeDoubles);
    auto add = [&](std::string name, auto&& fill) {
        // Taken before the push, so it equals the call's position in the batch. Block, shift,
        // garbage and flush state all derive from this number.
        const size_t call = batch.calls.size();
        GuestCall c;
        c.name = std::move(name);
        // A cycle of three against the cycle of five in WithGarbage, so the two conditions also
        // meet: call 6 has both.
        c.flush_on_entry = call % 3 == 0;
        fill(call, c);
        batch.calls.push_back(std::move(c));
    };
    // One call per pair of edge values and overlap. Each call owns a block, so writing its
    // operands does not disturb another's.
    auto vectors_pairwise = [&](auto&& set_registers) {
        for (size_t i = 0; i < floats; ++i)
            for (size_t j = 0; j < floats; ++j)
                for (size_t o = 0; o < std::size(kOverlaps); ++o)
                    add(fmt::format("{}.{}With{}/{}", routine.name, kEdgeFloats[i].name, kEdgeFloats[j].name,
                                    kOverlapNames[o]),
                        [&](size_t call, GuestCall& c) {
                            const Slots s = SlotsOf(call, kOverlaps[o]);
                            WriteSlot(image, s.a, {Edge(i), 1.5f, Edge(j), Edge(j)});
                            WriteSlot(image, s.b, {Edge(j), Edge(i), -0.25f, Edge(i)});
                            // A routine that read the unused r4 would pull these NaNs into its
                            // result.
                            WriteSlot(image, s.poison, {NAN, NAN, NAN, NAN});
                            for (uint32_t k = 0; k < 16; ++k)
                                image.Write<float>(s.matrix + 4 * k, k == i ? Edge(j) : (k % 5 == 0 ? 1.0f : 0.5f));
                            // Must follow the loop above, which fills the whole matrix. An edge
                            // value that landed in column 3, say at i = 7, is replaced by NaN
                            // here.
                            for (uint32_t r = 0; r < 4; ++r) image.Write<float>(s.matrix + 16 * r + 12, NAN);
                            set_registers(call, c, s, i + j);
                        });
    };
    // There is no second vector here, so just the separate and the out-is-a layouts apply.
    auto vectors_by_scalar = [&](auto&& set_registers) {
        for (size_t i = 0; i < floats; ++i)
            for (size_t d = 0; d < doubles; ++d)
                for (size_t o = 0; o < 2; ++o)
                    add(fmt::format("{}.{}By{}/{}", routine.name, kEdgeFloats[i].name, kEdgeDoubles[d].name,
                                    kOverlapNames[o]),
                        [&](size_t call, GuestCall& c) {
                            const Slots s = SlotsOf(call, kOverlaps[o]);
                            WriteSlot(image, s.a, {Edge(i), -3.0f, 0.1f, Edge(i + 5)});
                            WriteSlot(image, s.poison, {NAN, NAN, NAN, NAN});
                            c.f1 = EdgeD(d);
                            set_registers(call, c, s);
                        });
    };
    switch (routine.shape) {
        case Shape::kOutAB:
            vectors_pairwise([](size_t call, GuestCall& c, const Slots& s, size_t) {
                c.r3 = WithGarbage(call, s.out), c.r4 = WithGarbage(call, s.a), c.r5 = WithGarbage(call, s.b);
            });
            break;
        case Shape::kOutV:
            vectors_pairwise([](size_t call, GuestCall& c, const Slots& s, size_t) {
                c.r3 = WithGarbage(call, s.out), c.r4 = WithGarbage(call, s.a);
            });
            break;
        case Shape::kAB:
            vectors_pairwise([](size_t call, GuestCall& c, const Slots& s, size_t) {
                c.r3 = WithGarbage(call, s.a), c.r4 = WithGarbage(call, s.b);
            });
            break;
        // Without an out register the four overlaps pass the same kind of address; their calls
        // still differ in shift, garbage and flush state, which follow the call number.
        case Shape::kV:
            vectors_pairwise([](size_t call, GuestCall& c, const Slots& s, size_t) { c.r3 = WithGarbage(call, s.a); });
            break;
        case Shape::kOutMV:
            vectors_pairwise([](size_t call, GuestCall& c, const Slots& s, size_t) {
                // b is not an argument here, so the out-is-b round is put to other use: out
                // becomes row 3 of the matrix, 48 bytes in, and the result lands on the
                // translation the routine reads.
                c.r3 = WithGarbage(call, s.out == s.b ? s.matrix + 48 : s.out);
                c.r4 = WithGarbage(call, s.matrix), c.r5 = WithGarbage(call, s.a);
            });
            break;
        case Shape::kLerp:
            // k is i + j, so the weight in f1 changes along with the pair of vectors and needs no
            // third loop.
            vectors_pairwise([&](size_t call, GuestCall& c, const Slots& s, size_t k) {
                c.r3 = WithGarbage(call, s.out), c.r4 = s.poison;
                c.r5 = WithGarbage(call, s.a), c.r6 = WithGarbage(call, s.b);
                c.f1 = EdgeD(k);
            });
            break;
        case Shape::kOutVS:
            vectors_by_scalar([](size_t call, GuestCall& c, const Slots& s) {
                c.r3 = WithGarbage(call, s.out), c.r4 = WithGarbage(call, s.a);
            });
            break;
        case Shape::kVS:
            vectors_by_scalar([](size_t call, GuestCall& c, const Slots& s) { c.r3 = WithGarbage(call, s.a); });
            break;
        case Shape::kOutFromR5S:
            vectors_by_scalar([](size_t call, GuestCall& c, const Slots& s) {
                c.r3 = WithGarbage(call, s.out), c.r4 = s.poison, c.r5 = WithGarbage(call, s.a);
            });
            break;
        // Needs no memory: each call carries one f1, first the edge doubles, then the edge floats
        // widened to double.
        case Shape::kScalar:
            for (const auto& d : kEdgeDoubles)
                add(fmt::format("{}.{}", routine.name, d.name), [&](size_t, GuestCall& c) { c.f1 = d.value(); });
            for (const auto& f : kEdgeFloats)
                add(fmt::format("{}.Float{}", routine.name, f.name),
                    [&](size_t, GuestCall& c) { c.f1 = static_cast<double>(f.value()); });
            break;
    }
    return batch;
}

// The fourth column is the size of the translated form's own stack writes, 0 when left out.
// MatrixTransformPoint spells out its 0 to reach the fifth. For MatrixSetTranslation the kAB slots
// serve as matrix and vector.
const Routine kRoutines[] = {
    {"Vec3Add", &sub_82294028, Shape::kOutAB},
    {"Vec3Sub", &sub_82294068, Shape::kOutAB},
    {"Vec4ScaleTo", &sub_822940A8, Shape::kOutVS},
    {"Vec4Copy", &sub_822940E0, Shape::kOutV},
    {"Vec3CrossW1", &sub_82294108, Shape::kOutAB},
    {"Vec3Dot", &sub_82294170, Shape::kAB},
    {"Vec3Normalize", &sub_822941B0, Shape::kOutV},
    {"Vec3Direction", &sub_82294200, Shape::kOutAB},
    {"Vec3Length", &sub_82294270, Shape::kV, 96},
    {"Vec3NormalizeSelf", &sub_82294298, Shape::kV},
    {"Vec3Sum", &sub_822942A0, Shape::kOutAB},
    {"Vec3Difference", &sub_822942E0, Shape::kOutAB},
    {"Vec3AddTo", &sub_82294320, Shape::kAB},
    {"Vec3SubFrom", &sub_82294330, Shape::kAB},  // translated only; its inner Vec3::Sub switches
    {"Vec4ScaleBy", &sub_82294340, Shape::kVS},
    {"Vec4DivideBy", &sub_82294348, Shape::kVS},  // translated only; its inner Vec4::ScaleTo switches
    {"Vec3SubCopy", &sub_82294360, Shape::kOutAB, 16},
    {"Vec3AddCopy", &sub_822943C8, Shape::kOutAB, 16},
    {"Vec4Scaled", &sub_82294430, Shape::kOutVS},
    {"Vec4ScaledFrom", &sub_82294470, Shape::kOutFromR5S},
    {"Vec3ScaledCopy", &sub_822944B0, Shape::kOutVS, 16},
    {"Vec3Cross", &sub_82294518, Shape::kOutAB},
    {"Vec3Lerp", &sub_82294568, Shape::kLerp, 32},
    {"Vec3DotOf", &sub_82294608, Shape::kAB},
    {"Sqrtf", &sub_82293590, Shape::kScalar},
    {"MatrixTransformPoint", &sub_822938F0, Shape::kOutMV, 0, true},
    {"MatrixSetTranslation", &sub_82293818, Shape::kAB, 112},  // translated only; its inner Vec4::Copy switches
};

class VectorLibraryForms : public testing::TestWithParam<Routine> {};

TEST_P(VectorLibraryForms, LeaveTheSameWordsOverTheSpecialValues) {
    const Routine& routine = GetParam();
    // The second round swaps in other one and zero words. A native that wrote literals instead of
    // reading the words from guest memory would pass the first round and fail here.
    for (const ConstantWords constants : {kTitleConstants, kOddConstants}) {
        SCOPED_TRACE(fmt::format("one word 0x{:08X}, zero word 0x{:08X}", constants.one, constants.zero));
        GuestImage image;
        WriteConstants(image, constants);
        ExpectSameForms(image, MakeBatch(image, routine), FLAGS_native_vector_library_storage_(),
                        BelowStackPointer(routine.stack_scratch));
    }
}

TEST_P(VectorLibraryForms, AgreeWhenTheSwitchFlipsBetweenCalls) {
    const Routine& routine = GetParam();
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    Batch batch = MakeBatch(image, routine);
    // Both forms take turns within one run, so each must cope with the memory and control state
    // the other left.
    batch.alternate = true;
    ExpectSameForms(image, std::move(batch), FLAGS_native_vector_library_storage_(),
                    BelowStackPointer(routine.stack_scratch));
}

// Each table row becomes an instance of both tests above. GoogleTest uses the row's name in the
// test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(EveryRoutine, VectorLibraryForms, testing::ValuesIn(kRoutines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
