// The collision layer's shapes natively: the shape base class and the box.
// Each function writes the guest memory words of the title's function it
// stands for; "scratch" is the guest frame that function would have had (the
// caller's r1 minus the frame size), where the same temporaries are written.
// A float result that the title leaves in f1 and no caller reads is reported
// too, so that an adapter leaves the register context as the title does.
#pragma once

#include <cstdint>

namespace collision {

// True when the shape's vtable word is the box's.
bool IsBox(const uint8_t* base, uint32_t shape);

// The base class (sub_820BB020 Shape::Shape, sub_820BAB48 Shape(const&)):
// no adapters, the box constructors run them.
void ShapeConstruct(uint8_t* base, uint32_t shape, uint32_t scratch);
void ShapeCopyConstruct(uint8_t* base, uint32_t destination, uint32_t source);
// sub_820BB140 Shape::DeletingDestructor(r3 shape, r4 flags) -> handled.
// Declines, writing nothing, when the shape is to be freed and is no block
// of the native heap.
bool ShapeDeletingDestructor(uint8_t* base, uint32_t shape, uint32_t flags);
// sub_820BAB40 Shape::Radius(r3 shape) -> f1.
float ShapeRadius(uint8_t* base, uint32_t shape);
// sub_822BE2C8 WordAt8(r3 address) -> r3.
uint32_t WordAt8(uint8_t* base, uint32_t address);
// True for 0 and for the first address of a heap block of the native heap.
bool Deletable(uint32_t address);

// sub_820BB188 BoxShape::BoxShape(r3 box, r4 a, r5 b) -> f1 left.
float BoxConstruct(uint8_t* base, uint32_t box, uint32_t a, uint32_t b, uint32_t scratch);
// sub_820BB688 BoxShape::BoxShape(const&)(r3 destination, r4 source) -> handled.
bool BoxCopyConstruct(uint8_t* base, uint32_t destination, uint32_t source);
// True when the copy constructor's three block copies may be host copies.
bool BoxCopyFits(uint32_t destination, uint32_t source);
// sub_820BB218 BoxShape::Clone(r3 source, r4 memory or 0) -> handled, with
// the new box in `result` and the f1 left in `f1_left`. Declines, writing
// nothing, when memory is 0 and the native heap does not serve 496 bytes.
bool BoxClone(uint8_t* base, uint32_t source, uint32_t memory, uint32_t scratch, uint32_t& result,
              float& f1_left);
// sub_820B99D0 BoxShape::SetCorners(r3 box, r4 a, r5 b) -> f1 left.
float BoxSetCorners(uint8_t* base, uint32_t box, uint32_t a, uint32_t b, uint32_t scratch);
// sub_820B9C40 BoxShape::Place(r3 destination, r4 matrix, r5 source) ->
// handled; declines, writing nothing, when the source is no box.
bool BoxPlace(uint8_t* base, uint32_t destination, uint32_t matrix, uint32_t source, uint32_t scratch,
              float& f1_left);
// sub_820BA2F0 BoxShape::Translate(r3 box, r4 vector) -> face 5's dot product.
float BoxTranslate(uint8_t* base, uint32_t box, uint32_t vector);

// The box's accessors.
uint32_t BoxCornerCount();                                       // sub_820B9EC8
uint32_t BoxCorner(uint32_t box, uint32_t i);                    // sub_820B9ED0
uint32_t BoxFaceCount();                                         // sub_820B9EE0
uint32_t BoxFace(uint32_t box, uint32_t i);                      // sub_820B9EE8
uint32_t BoxEdgeCount();                                         // sub_820B9EF8
uint32_t BoxEdgeStart(uint8_t* base, uint32_t i);                // sub_820B9F98
uint32_t BoxEdgeEnd(uint8_t* base, uint32_t i);                  // sub_820B9FB0
uint32_t BoxEdgesStart(uint8_t* base, uint32_t i);               // sub_820B9FC8
uint32_t BoxEdgesEnd(uint8_t* base, uint32_t i);                 // sub_820B9FE0
// sub_820B9F00 BoxShape::FaceDirection(r3 box, r4 edge) -> 0x826C2DE0.
uint32_t BoxFaceDirection(uint8_t* base, uint32_t box, uint32_t i, uint32_t scratch, float& f1_left);
uint32_t BoxLowerCorner(uint8_t* base, uint32_t box, uint32_t i);  // sub_820BA368
// sub_820BA3B0 BoxShape::FaceDistance(r3 box, r4 i, r5 point) -> f1, with
// the address of face i's normal (the title's r3) in `r3_word`.
double BoxFaceDistance(uint8_t* base, uint32_t box, uint32_t i, uint32_t point, uint32_t& r3_word);
void BoxSetCacheWord(uint8_t* base, uint32_t box, uint32_t i, uint32_t value);  // sub_820BA668
uint32_t BoxCacheWord(uint8_t* base, uint32_t box, uint32_t i);                 // sub_820BA678
void BoxCopyCache(uint8_t* base, uint32_t destination, uint32_t source);        // sub_820BAA50

// qel-fix: the title's operator new answered 0 for a box clone, whose
// vtable its caller would read at guest 0: the title ends with a line that
// says so.
[[noreturn]] void FailCloneAllocation(uint32_t source);

}  // namespace collision
