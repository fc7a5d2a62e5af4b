// The box-box impact search natively (see box_box.h): the query's contact,
// the corner search over the blocks the separation test left, and the
// search in both roles. Each writes the words of the title's function with
// every operation rounded to single precision.
#include <bit>
#include <cmath>

#include "collision/box_box.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/fused_steps.h"
#include "vector_library/float_rules.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"

namespace collision {
namespace {

namespace vl = vector_library::inlined;

// Guest memory is big-endian and addressed as an offset from `base`. The float helpers reinterpret
// the word's bits, so a value passes through without a numeric conversion.
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
float Float(const uint8_t* base, uint32_t address) { return std::bit_cast<float>(Word(base, address)); }
void SetFloat(uint8_t* base, uint32_t address, float value) { SetWord(base, address, std::bit_cast<uint32_t>(value)); }
void SwapWords(uint8_t* base, uint32_t a, uint32_t b) {
    const uint32_t first = Word(base, a);
    SetWord(base, a, Word(base, b));
    SetWord(base, b, first);
}

// The earliest accepted crossing of the corner's planes: `best` and `face`
// change only for a strictly earlier crossing inside the face's square.
void Crossings(const uint8_t* base, uint32_t bits, uint32_t a, uint32_t b, float& best, uint32_t& face) {
    // `a` and `b` are one corner at the start and end of the step, in the other box's normalised
    // frame, where that box is the cube from -one to one.
    const float one = Float(base, kOneConstant);
    for (uint32_t k = 0; k < 3; ++k) {
        const float ak = Float(base, a + 4 * k), bk = Float(base, b + 4 * k);
        float diff = 0.0f, lead = 0.0f;
        uint32_t crossed = 0;
        // Bit 2k stands for the upper plane of axis k (face k), bit 2k + 1 for the lower one (face
        // k + 3). Each branch picks its signs so that an inward crossing gives a positive `diff`
        // and `lead`.
        if (bits & (1u << (2 * k))) {
            diff = vl::SubF(ak, bk);
            lead = vl::SubF(ak, one);
            crossed = k;
        } else if (bits & (2u << (2 * k))) {
            diff = vl::SubF(bk, ak);
            lead = -vl::AddF(ak, one);
            crossed = k + 3;
        } else {
            continue;
        }
        // This is t < best without the division. With ak = 3, bk = 0.5 and one = 1, diff is 2.5
        // and lead is 2, so a best of 1 passes and becomes t = 0.8. A tie keeps the plane found
        // first.
        if (!(vl::MulF(diff, best) > lead)) continue;
        const float t = vl::DivF(lead, diff);
        float other[2];
        uint32_t n = 0;
        for (uint32_t m = 0; m < 3; ++m) {
            if (m == k) continue;
            const float am = Float(base, a + 4 * m), bm = Float(base, b + 4 * m);
            // The corner's other two coordinates at time t decide whether it meets the face itself
            // or just the plane beyond the face's edges.
            other[n++] = guest::Fmadds(vl::SubF(bm, am), t, am);
        }
        if (one > std::fabs(other[0]) && one > std::fabs(other[1])) {
            best = t;
            face = crossed;
        }
    }
}

}  // namespace

void ContactSet(uint8_t* base, uint32_t contact, uint32_t point, uint32_t normal, double depth, double time) {
    QEL_LOG_ONCE("sub_820BC908 Contact::Set");
    vl::Vec4Copy(base, contact + kContactPoint, point);
    vl::Vec4Copy(base, contact + kContactNormal, normal);
    // The direction starts out equal to the normal. The contact's first time is left alone here;
    // the query natives set it before the search.
    vl::Vec4Copy(base, contact + kContactDirection, normal);
    SetFloat(base, contact + kContactDepth, static_cast<float>(depth));
    SetFloat(base, contact + kContactTime, static_cast<float>(time));
}

void ContactFlip(uint8_t* base, uint32_t contact) {
    QEL_LOG_ONCE("sub_820BC858 Contact::Flip");
    // The flip factor is the same guest word as the cube's lower bound.
    const double flip = Float(base, kFlipConstant);
    vl::Vec4ScaleTo(base, contact + kContactNormal, contact + kContactNormal, flip);
    vl::Vec4ScaleTo(base, contact + kContactDirection, contact + kContactDirection, flip);
}

void BoxBoxSwapForImpact(uint8_t* base, uint32_t query) {
    QEL_LOG_ONCE("sub_820BE490 BoxBox::SwapForImpact");
    ContactFlip(base, query + kQueryContact);
    SwapWords(base, query + kQueryRecordA, query + kQueryRecordB);
    // The searches find A's corners seen from B at +16 and +20, and B's seen from A at +8 and +12.
    // The pointers must move together with the records, or corners would be tested against the
    // wrong box.
    SwapWords(base, query + 12, query + 20);
    SwapWords(base, query + 8, query + 16);
}

bool ImpactShapesAreBoxes(const uint8_t* base, uint32_t query) {
    for (uint32_t side : {kQueryRecordA, kQueryRecordB}) {
        const uint32_t record = Word(base, query + side);
        if (!IsBox(base, Word(base, record)) || !IsBox(base, Word(base, record + 8))) return false;
    }
    return true;
}

void BoxBoxCornerImpacts(uint8_t* base, uint32_t query, uint32_t& r3_left) {
    r3_left = query;
    if (!ImpactShapesAreBoxes(base, query)) return;
    QEL_LOG_ONCE("sub_820BECA0 BoxBox::CornerImpacts");
    const uint32_t contact = query + kQueryContact;
    float bound = Float(base, contact + kContactTime);
    for (uint32_t i = 0; i < kCornerCount; ++i) {
        const uint32_t start = Word(base, query + 16) + kBlockCorners + kBlockCornerStride * i;
        const uint32_t end = Word(base, query + 20) + kBlockCorners + kBlockCornerStride * i;
        const uint32_t s = Word(base, start + kBlockCornerOutcode), e = Word(base, end + kBlockCornerOutcode);
        // A shared bit means the corner stays beyond one plane for the whole step. Past that test,
        // s & ~e is simply s, so the second test drops corners that started inside. For example, s
        // = 1 and e = 8 goes on with plane bit 1.
        if ((s & e) != 0 || (s & ~e) == 0) continue;
        float best = bound;
        uint32_t face = 0;
        Crossings(base, s & ~e, start, end, best, face);
        // True just when Crossings found an earlier time, since `bound` follows the contact's
        // time.
        if (!(Float(base, contact + kContactTime) > best)) continue;
        const uint32_t box_a = Word(base, Word(base, query + kQueryRecordA) + 8);
        const uint32_t box_b = Word(base, Word(base, query + kQueryRecordB) + 8);
        uint32_t unused = 0;
        const double distance = BoxFaceDistance(base, box_b, face, Corner(box_a, i), unused);
        // Point and depth come from the placement at +8 of the records, not from the position at
        // the time of impact. The distance is negated, so a corner behind the face gets a positive
        // depth.
        ContactSet(base, contact, Corner(box_a, i), FaceNormal(box_b, face), -distance, best);
        bound = best;
        r3_left = contact + kContactDirection;
    }
}

bool BoxBoxFindImpact(uint8_t* base, uint32_t query) {
    if (!ImpactShapesAreBoxes(base, query)) return false;
    QEL_LOG_ONCE("sub_820BF038 BoxBox::FindImpact");
    uint32_t r3_left = 0;
    BoxBoxCornerImpacts(base, query, r3_left);
    // The first pass's contact is flipped along with the roles, so the second pass compares times
    // with a contact in its own terms. It must be strictly earlier to replace it. The second swap
    // restores the roles and the contact's sense.
    BoxBoxSwapForImpact(base, query);
    BoxBoxCornerImpacts(base, query, r3_left);
    BoxBoxSwapForImpact(base, query);
    return true;
}

bool QueryFindImpact(uint8_t* base, uint32_t query, uint32_t* found) {
    if (!ImpactShapesAreBoxes(base, query) || Word(base, kBoxBoxImpactWord) != kBoxBoxFindImpact) return false;
    QEL_LOG_ONCE("sub_820BCE80 Query::FindImpact");
    const uint32_t contact = query + kQueryContact;
    SetWord(base, contact + kContactDepth, Word(base, kZeroConstant));
    // Both passes accept just times below this starting value, so it bounds the search as well as
    // marking that nothing was found.
    SetWord(base, contact + kContactTime, Word(base, kSpanConstant));
    SetWord(base, contact + kContactFirstTime, Word(base, kSpanConstant));
    BoxBoxFindImpact(base, query);
    *found = Float(base, contact + kContactTime) < Float(base, kImpactEndConstant) ? 1 : 0;
    return true;
}

}  // namespace collision
