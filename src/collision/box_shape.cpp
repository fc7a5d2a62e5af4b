// The box shape natively: construction, corners and faces from two vectors,
// placement at a matrix, translation, cloning and copying. The temporaries
// the title keeps in its stack frames are written at the same offsets of the
// scratch frame, through the same vector routines, so that guest memory
// receives the same words.
#include <cstring>

#include "c_runtime/guest_views.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/window_access.h"
#include "memory/crt_allocators.h"
#include "guest/fused_steps.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_dot.h"
#include "vector_library/vector_routines.h"

namespace collision {
namespace {

namespace vl = vector_library;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
float Float(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
void SetFloat(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }
void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }

// A row (x, y, z, zero) built from three words in the frame, then copied.
void RowFrom(uint8_t* base, uint32_t frame_slot, uint32_t x, uint32_t y, uint32_t z, uint32_t destination) {
    SetWord(base, frame_slot + 0, Word(base, x));
    SetWord(base, frame_slot + 4, Word(base, y));
    SetWord(base, frame_slot + 8, Word(base, z));
    SetWord(base, frame_slot + 12, Word(base, kZeroConstant));
    vl::Vec4Copy(base, destination, frame_slot);
}

// The three rows of a 4x4 matrix (x, y, z of rows 0 to 2) in the frame and
// copied to destination, +16, +32.
void MatrixRows(uint8_t* base, uint32_t frame_slots, uint32_t matrix, uint32_t destination) {
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t row = matrix + 16 * k;
        RowFrom(base, frame_slots + 16 * k, row, row + 4, row + 8, destination + 16 * k);
    }
}

// The unit rows: U on the diagonal, Z elsewhere.
void UnitRows(uint8_t* base, uint32_t frame_slots, uint32_t destination) {
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t x = k == 0 ? kOneConstant : kZeroConstant;
        const uint32_t y = k == 1 ? kOneConstant : kZeroConstant;
        const uint32_t z = k == 2 ? kOneConstant : kZeroConstant;
        RowFrom(base, frame_slots + 16 * k, x, y, z, destination + 16 * k);
    }
}

}  // namespace

bool IsBox(const uint8_t* base, uint32_t shape) { return Word(base, shape) == kBoxVtable; }

// Shape::Shape(r3 shape), frame 176: the rows are built at frame +80, +96, +112.
void ShapeConstruct(uint8_t* base, uint32_t shape, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820BB020 Shape::Shape");
    SetWord(base, shape, kShapeVtable);
    for (uint32_t w = shape + 60; w <= shape + 108; w += 16) CopyWord(base, w, kZeroConstant);
    vl::Vec4Copy(base, shape + kShapeCenter, kDefaultCenter);
    CopyWord(base, shape + kShapeRadius, kZeroConstant);
    CopyWord(base, shape + kShapeParameter16, kHalfConstant);
    CopyWord(base, shape + kShapeParameter20, kHalfConstant);
    CopyWord(base, shape + kShapeParameter24, kParameter24Constant);
    CopyWord(base, shape + kShapeFriction, kFrictionConstant);
    UnitRows(base, scratch + 80, shape + kShapeRow0);
    guest::store_be<uint16_t>(base, shape + kShapeHalf112, 0);
    guest::store_be<uint16_t>(base, shape + kShapeHalf114, 0);
}

// Shape::Shape(const&)(r3 destination, r4 source). The 48 bytes of rows are
// one host copy: the caller has checked the ranges (BoxCopyFits).
void ShapeCopyConstruct(uint8_t* base, uint32_t destination, uint32_t source) {
    QEL_LOG_ONCE("sub_820BAB48 Shape::Shape(const&)");
    SetWord(base, destination, kShapeVtable);
    for (uint32_t offset = kShapeParameter16; offset <= kShapeRadius; offset += 4)
        CopyWord(base, destination + offset, source + offset);
    for (uint32_t offset = kShapeCenter; offset < kShapeRow0; offset += 4)
        CopyWord(base, destination + offset, source + offset);
    std::memmove(base + destination + kShapeRow0, base + source + kShapeRow0, 48);
    guest::store_be<uint16_t>(base, destination + kShapeHalf112,
                              guest::load_be<uint16_t>(base, source + kShapeHalf112));
    guest::store_be<uint16_t>(base, destination + kShapeHalf114,
                              guest::load_be<uint16_t>(base, source + kShapeHalf114));
}

// BoxShape::BoxShape(r3 box, r4 a, r5 b), frame 112.
float BoxConstruct(uint8_t* base, uint32_t box, uint32_t a, uint32_t b, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820BB188 BoxShape::BoxShape");
    ShapeConstruct(base, box, scratch - kShapeConstructFrame);
    SetWord(base, box, kBoxVtable);
    CopyWord(base, box + kBoxHalfExtents + 12, kZeroConstant);
    CopyWord(base, box + kBoxInverseHalfExtents + 12, kZeroConstant);
    for (uint32_t i = 0; i < kCornerCount; ++i) CopyWord(base, Corner(box, i) + 12, kZeroConstant);
    for (uint32_t i = 0; i < kFaceCount; ++i) CopyWord(base, FaceNormal(box, i) + 12, kZeroConstant);
    return BoxSetCorners(base, box, a, b, scratch - kSetCornersFrame);
}

// BoxShape::SetCorners(r3 box, r4 a, r5 b), frame 224. Returns face 5's
// distance product, which the title leaves in f1.
float BoxSetCorners(uint8_t* base, uint32_t box, uint32_t a, uint32_t b, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B99D0 BoxShape::SetCorners");
    const double half = Float(base, kHalfConstant);
    vl::Vec3Sum(base, scratch + 128, a, b);
    vl::Vec4Scaled(base, scratch + 144, scratch + 128, half);
    vl::Vec4Copy(base, box + kShapeCenter, scratch + 144);
    vl::Vec3Difference(base, scratch + 144, b, a);
    SetFloat(base, box + kShapeRadius, vl::MulF(vl::Vec3Length(base, scratch + 144), Float(base, kHalfConstant)));
    vl::Vec3Difference(base, scratch + 144, b, a);
    vl::Vec4Scaled(base, scratch + 128, scratch + 144, half);
    vl::Vec4Copy(base, box + kBoxHalfExtents, scratch + 128);
    for (uint32_t k = 0; k < 3; ++k) {
        const float extent = Float(base, box + kBoxHalfExtents + 4 * k);
        SetFloat(base, box + kBoxInverseHalfExtents + 4 * k, vl::DivF(Float(base, kOneConstant), extent));
    }
    for (uint32_t i = 0; i < kCornerCount; ++i) {
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t from = (i >> k) & 1 ? a : b;
            CopyWord(base, Corner(box, i) + 4 * k, from + 4 * k);
        }
    }
    float dot = 0.0f;
    for (uint32_t f = 0; f < kFaceCount; ++f) {
        const uint32_t axis = f % 3;
        const uint32_t along = f < 3 ? kOneConstant : kMinusOneConstant;
        const uint32_t normal = FaceNormal(box, f);
        for (uint32_t k = 0; k < 3; ++k) CopyWord(base, normal + 4 * k, k == axis ? along : kZeroConstant);
        dot = vl::Vec3DotOf(base, normal, f < 3 ? b : a);
        SetFloat(base, Face(box, f), dot);
    }
    for (uint32_t i = 0; i < kCacheWordCount; ++i) SetWord(base, box + kBoxCacheWords + 4 * i, 0);
    UnitRows(base, scratch + 80, box + kShapeRow0);
    return dot;
}

// BoxShape::Place(r3 destination, r4 matrix, r5 source), frame 288.
bool BoxPlace(uint8_t* base, uint32_t destination, uint32_t matrix, uint32_t source, uint32_t scratch,
              float& f1_left) {
    if (!IsBox(base, source)) return false;
    QEL_LOG_ONCE("sub_820B9C40 BoxShape::Place");
    vl::Vec4Copy(base, destination + kBoxHalfExtents, source + kBoxHalfExtents);
    vl::Vec4Copy(base, destination + kBoxInverseHalfExtents, source + kBoxInverseHalfExtents);
    const uint32_t point = scratch + 176;
    vl::MatrixTransformPoint(base, point, matrix, source + kShapeCenter);
    vl::Vec4Copy(base, destination + kShapeCenter, point);
    for (uint32_t i = 0; i < kCornerCount; ++i) {
        vl::MatrixTransformPoint(base, point, matrix, Corner(source, i));
        vl::Vec4Copy(base, Corner(destination, i), point);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t row = matrix + 16 * k;
        RowFrom(base, scratch + 80 + 16 * k, row, row + 4, row + 8, FaceNormal(destination, k));
        SetFloat(base, Face(destination, k),
                 vl::Vec3DotOf(base, FaceNormal(destination, k), Corner(destination, 0)));
    }
    const float reversed = Float(base, kMinusOneConstant);
    for (uint32_t k = 0; k < 3; ++k) {
        vl::Vec4Scaled(base, point, FaceNormal(destination, k), reversed);
        vl::Vec4Copy(base, FaceNormal(destination, k + 3), point);
        const float extent = Float(base, destination + kBoxHalfExtents + 4 * k);
        SetFloat(base, Face(destination, k + 3),
                 guest::Fmsubs(extent, Float(base, kSpanConstant), Float(base, Face(destination, k))));
    }
    MatrixRows(base, scratch + 128, matrix, destination + kShapeRow0);
    f1_left = reversed;
    return true;
}

namespace {

// True when the vector's 16 bytes lie outside the box and below the top of
// guest memory: then no store of the translation reaches a word it reads
// later, and the vector, the normals and the distances may be read in any
// order.
bool TranslationIsApart(uint32_t box, uint32_t vector) { return guest::RangesApart(vector, 16, box, kBoxSize); }

// Vec3::AddTo of a slot and a vector held in lanes: x, y, the one word into
// w, then z, as the vector routine stores them.
void AddLanesTo(uint8_t* base, uint32_t slot, float x, float y, float z) {
    SetFloat(base, slot + 0, vl::AddF(Float(base, slot + 0), x));
    SetFloat(base, slot + 4, vl::AddF(Float(base, slot + 4), y));
    CopyWord(base, slot + 12, kOneConstant);
    SetFloat(base, slot + 8, vl::AddF(Float(base, slot + 8), z));
}

// The translation with the vector read once: the corners and the centre
// moved lane by lane, the six dots taken in one flush zone (the vector
// unit's dot, as Vec3::DotOf takes it), each distance moved by its dot after
// the zone. The same words as the routine-by-routine form.
float TranslateApart(uint8_t* base, uint32_t box, uint32_t vector) {
    const float x = Float(base, vector + 0), y = Float(base, vector + 4), z = Float(base, vector + 8);
    for (uint32_t i = 0; i < kCornerCount; ++i) AddLanesTo(base, Corner(box, i), x, y, z);
    const __m128 v = vl::LoadLanes4(base, vector);
    float dots[kFaceCount];
    {
        vl::FlushZone zone;
        for (uint32_t f = 0; f < kFaceCount; ++f) {
            __m128 normal = vl::LoadLanes4(base, FaceNormal(box, f));
            vl::Pin(normal);
            dots[f] = vl::detail::Dot3InZone(normal, v);
            vl::Pin(dots[f]);
        }
    }
    for (uint32_t f = 0; f < kFaceCount; ++f) SetFloat(base, Face(box, f), vl::AddF(Float(base, Face(box, f)), dots[f]));
    AddLanesTo(base, box + kShapeCenter, x, y, z);
    return dots[kFaceCount - 1];
}

}  // namespace

// BoxShape::Translate(r3 box, r4 vector).
float BoxTranslate(uint8_t* base, uint32_t box, uint32_t vector) {
    QEL_LOG_ONCE("sub_820BA2F0 BoxShape::Translate");
    if (TranslationIsApart(box, vector)) return TranslateApart(base, box, vector);
    for (uint32_t i = 0; i < kCornerCount; ++i) vl::Vec3AddTo(base, Corner(box, i), vector);
    float dot = 0.0f;
    for (uint32_t f = 0; f < kFaceCount; ++f) {
        dot = vl::Vec3DotOf(base, FaceNormal(box, f), vector);
        SetFloat(base, Face(box, f), vl::AddF(Float(base, Face(box, f)), dot));
    }
    vl::Vec3AddTo(base, box + kShapeCenter, vector);
    return dot;
}

// BoxShape::Clone(r3 source, r4 memory or 0), frame 96.
bool BoxClone(uint8_t* base, uint32_t source, uint32_t memory, uint32_t scratch, uint32_t& result,
              float& f1_left) {
    if (memory == 0) {
        const std::optional<uint32_t> block = memory::crt::OperatorNew(base, kBoxSize);
        if (!block || *block == 0) return false;
        memory = *block;
    }
    QEL_LOG_ONCE("sub_820BB218 BoxShape::Clone");
    f1_left = BoxConstruct(base, memory, Corner(source, 7), Corner(source, 0), scratch - kBoxConstructFrame);
    result = memory;
    return true;
}

bool BoxCopyFits(uint32_t destination, uint32_t source) {
    constexpr uint32_t kBlocks[3][2] = {{kShapeRow0, 48}, {kBoxCorners, 128}, {kBoxFaces, 192}};
    for (const auto& [offset, length] : kBlocks) {
        const uint32_t to = destination + offset, from = source + offset;
        if (uint64_t{to} + length > 0xA0000000u || uint64_t{from} + length > 0xA0000000u) return false;
        if (c_runtime::MayShare(to, length, from, length)) return false;
    }
    return true;
}

// BoxShape::BoxShape(const&)(r3 destination, r4 source).
bool BoxCopyConstruct(uint8_t* base, uint32_t destination, uint32_t source) {
    QEL_LOG_ONCE("sub_820BB688 BoxShape::BoxShape(const&)");
    if (!BoxCopyFits(destination, source)) return false;
    ShapeCopyConstruct(base, destination, source);
    SetWord(base, destination, kBoxVtable);
    for (uint32_t offset = kBoxHalfExtents; offset < kBoxCorners; offset += 4)
        CopyWord(base, destination + offset, source + offset);
    std::memmove(base + destination + kBoxCorners, base + source + kBoxCorners, 128);
    std::memmove(base + destination + kBoxFaces, base + source + kBoxFaces, 192);
    return true;
}

}  // namespace collision
