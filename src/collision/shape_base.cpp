// The shape base class natively (its deleting destructor, the radius and the
// folded word getter) and the box's accessors: address arithmetic and word
// moves over the box record and the title's edge tables.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "kivo/logging.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "vector_library/float_rules.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"

namespace collision {
namespace {

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

}  // namespace

bool Deletable(uint32_t address) { return address == 0 || memory::IsHeapBlock(address); }

// Shape::DeletingDestructor(r3 shape, r4 flags).
bool ShapeDeletingDestructor(uint8_t* base, uint32_t shape, uint32_t flags) {
    QEL_LOG_ONCE("sub_820BB140 Shape::DeletingDestructor");
    const bool free = (flags & 1) != 0;
    if (free && !Deletable(shape)) return false;
    guest::store_be<uint32_t>(base, shape, kShapeVtable);
    if (free) memory::crt::OperatorDelete(shape);
    return true;
}

// Shape::Radius(r3 shape) -> f1.
float ShapeRadius(uint8_t* base, uint32_t shape) {
    QEL_LOG_ONCE("sub_820BAB40 Shape::Radius");
    return guest::load_be<float>(base, shape + kShapeRadius);
}

// WordAt8(r3 address) -> r3: one function the linker shares among getters.
uint32_t WordAt8(uint8_t* base, uint32_t address) {
    QEL_LOG_ONCE("sub_822BE2C8 WordAt8");
    return Word(base, address + 8);
}

uint32_t BoxCornerCount() {
    QEL_LOG_ONCE("sub_820B9EC8 BoxShape::CornerCount");
    return kCornerCount;
}
uint32_t BoxCorner(uint32_t box, uint32_t i) {
    QEL_LOG_ONCE("sub_820B9ED0 BoxShape::Corner");
    return Corner(box, i);
}
uint32_t BoxFaceCount() {
    QEL_LOG_ONCE("sub_820B9EE0 BoxShape::FaceCount");
    return kFaceCount;
}
// Unchecked, as in the title: the box's callers pass 0 to 5. A hull (kind 1)
// would answer its own face numbers through its own slot; none is built.
uint32_t BoxFace(uint32_t box, uint32_t i) {
    QEL_LOG_ONCE("sub_820B9EE8 BoxShape::Face");
    return Face(box, i);
}
uint32_t BoxEdgeCount() {
    QEL_LOG_ONCE("sub_820B9EF8 BoxShape::EdgeCount");
    return kEdgeCount;
}
uint32_t BoxEdgeStart(uint8_t* base, uint32_t i) {
    QEL_LOG_ONCE("sub_820B9F98 BoxShape::EdgeStart");
    return Word(base, kEdgeStartTable + 4 * i);
}
uint32_t BoxEdgeEnd(uint8_t* base, uint32_t i) {
    QEL_LOG_ONCE("sub_820B9FB0 BoxShape::EdgeEnd");
    return Word(base, kEdgeEndTable + 4 * i);
}
uint32_t BoxEdgesStart(uint8_t* base, uint32_t i) {
    QEL_LOG_ONCE("sub_820B9FC8 BoxEdges::Start");
    return Word(base, kEdgeStartTable + 4 * i);
}
uint32_t BoxEdgesEnd(uint8_t* base, uint32_t i) {
    QEL_LOG_ONCE("sub_820B9FE0 BoxEdges::End");
    return Word(base, kEdgeEndTable + 4 * i);
}

// BoxShape::FaceDirection(r3 box, r4 edge), frame 208: the three scaled
// normals, their sum, copied into the one shared result vector.
uint32_t BoxFaceDirection(uint8_t* base, uint32_t box, uint32_t i, uint32_t scratch, float& f1_left) {
    namespace vl = vector_library::inlined;
    QEL_LOG_ONCE("sub_820B9F00 BoxShape::FaceDirection");
    const uint32_t row = kEdgeDirectionTable + 16 * i;
    vl::Vec4Scaled(base, scratch + 80, FaceNormal(box, 2), guest::load_be<float>(base, row + 8));
    vl::Vec4Scaled(base, scratch + 96, FaceNormal(box, 1), guest::load_be<float>(base, row + 4));
    vl::Vec4Scaled(base, scratch + 112, FaceNormal(box, 0), guest::load_be<float>(base, row + 0));
    vl::Vec3Sum(base, scratch + 128, scratch + 112, scratch + 96);
    vl::Vec3Sum(base, scratch + 144, scratch + 128, scratch + 80);
    vl::Vec4Copy(base, kEdgeDirectionResult, scratch + 144);
    f1_left = guest::load_be<float>(base, row + 0);  // the last factor, t0
    return kEdgeDirectionResult;
}

// BoxShape::LowerCorner(r3 box, r4 i): of vertical edge i's two corners the
// one whose y is below the other's; the partner when not (equal, NaN).
uint32_t BoxLowerCorner(uint8_t* base, uint32_t box, uint32_t i) {
    QEL_LOG_ONCE("sub_820BA368 BoxShape::LowerCorner");
    const uint32_t c = Word(base, kVerticalEdgeTable + 4 * i);
    const uint32_t partner = c ^ 2;
    const float y = guest::load_be<float>(base, Corner(box, c) + 4);
    const float partner_y = guest::load_be<float>(base, Corner(box, partner) + 4);
    return Corner(box, partner_y > y ? c : partner);
}

// BoxShape::FaceDistance(r3 box, r4 i, r5 point) -> f1.
double BoxFaceDistance(uint8_t* base, uint32_t box, uint32_t i, uint32_t point, uint32_t& r3_word) {
    QEL_LOG_ONCE("sub_820BA3B0 BoxShape::FaceDistance");
    const float dot = vector_library::Vec3DotOf(base, FaceNormal(box, i), point);
    r3_word = FaceNormal(box, i);
    return vector_library::SubF(dot, guest::load_be<float>(base, Face(box, i)));
}

// The cache words: the indices are the callers' (0 to 3), unchecked as in
// the title; a box's callers stay in range.
void BoxSetCacheWord(uint8_t* base, uint32_t box, uint32_t i, uint32_t value) {
    QEL_LOG_ONCE("sub_820BA668 BoxShape::SetCacheWord");
    guest::store_be<uint32_t>(base, box + kBoxCacheWords + 4 * i, value);
}
uint32_t BoxCacheWord(uint8_t* base, uint32_t box, uint32_t i) {
    QEL_LOG_ONCE("sub_820BA678 BoxShape::CacheWord");
    return Word(base, box + kBoxCacheWords + 4 * i);
}
void BoxCopyCache(uint8_t* base, uint32_t destination, uint32_t source) {
    QEL_LOG_ONCE("sub_820BAA50 BoxShape::CopyCache");
    for (uint32_t k = 0; k < kCacheWordCount; ++k)
        guest::store_be<uint32_t>(base, destination + kBoxCacheWords + 4 * k,
                                  Word(base, source + kBoxCacheWords + 4 * k));
}

void FailCloneAllocation(uint32_t source) {
    const std::string line = fmt::format(
        "BoxShape::Clone: the title's operator new gave no memory for a copy of the box at {:#010x}; ending the title",
        source);
    base::Log(base::LogLevel::kError, "{}", line);
    kivo::FlushLogging();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace collision
