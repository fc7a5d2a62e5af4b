// The shared model's world for tests: a guest image with the title's words of
// one constant set, recording fakes, a way to run a guest function by its
// host body with the registers a test gives, and stand-in engine records the
// unbuilt or faked engine steps would leave: a skeleton's definition, node
// definitions, bind vectors, node states, special-node states and node
// matrices laid out from one address (each array followed by a canary word
// that no code may change), and the load requests' words. Floats travel as
// their bits where a test needs NaNs or exact values.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/shared_model.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace shared_model_fixture {

using test_support::physics::ConstantSet;

namespace sm = shared_model;
namespace ss = shared_model_skeleton;
namespace sd = shared_model_deferred;
namespace fn = shared_model_fn;
namespace sk = shared_model_k;

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }
inline float FloatOf(uint32_t bits) { return std::bit_cast<float>(bits); }

// Where the fixture puts things: a model (its skeleton object at +544) and a
// stand-in skeleton's arrays well apart.
inline constexpr uint32_t kModel = 0x48000000u;
inline constexpr uint32_t kSkeletonArrays = 0x48100000u;
inline constexpr uint32_t kCanary = 0xCA0A7F11u;  // a word no code writes

// One node of a stand-in skeleton.
struct NodePlan {
    std::string name;           // written at the definition's +0 (at most 63 characters)
    int32_t parent = -1;        // +128
    uint32_t flags = 0;         // +132
    float rest_length = 1.0f;   // +140
    std::array<uint32_t, 4> vector{};  // +64, the fourth bind vector (bits)
};

struct SkeletonPlan {
    std::vector<NodePlan> nodes;
    int32_t special_count = 0;   // definition +8
    int32_t first_special = 0;   // definition +12
    // The definition's node count; -1: the number of nodes written (a test of
    // hostile data writes a count of its own).
    int32_t node_count = -1;
    int32_t N() const { return node_count == -1 ? static_cast<int32_t>(nodes.size()) : node_count; }
};

// The addresses of a stand-in skeleton's records, as a SkeletonBase::Init
// fake leaves them in S +80 .. +148. Each array holds room for `nodes`
// entries (special states for `specials`), then one canary word.
struct SkeletonArrays {
    uint32_t definition = 0;  // 16 bytes
    uint32_t nodes = 0;       // 160 bytes a node
    uint32_t bind[3] = {};    // 16 bytes a node each
    uint32_t states = 0;      // 144 bytes a node
    uint32_t specials = 0;    // 64 bytes a special node
    uint32_t matrices = 0;    // 64 bytes a node
    uint32_t end = 0;         // the first byte after the last canary
    uint32_t node_room = 0, special_room = 0;

    // The canary words' addresses (one after each array).
    std::vector<uint32_t> Canaries() const;
    uint32_t Node(uint32_t n) const { return nodes + shared_model_node::kSize * n; }
    uint32_t Bind(uint32_t which, uint32_t n) const { return bind[which] + 16 * n; }
    uint32_t State(uint32_t n) const { return states + shared_model_state::kSize * n; }
    uint32_t Special(uint32_t i) const { return specials + shared_model_point::kSize * i; }
    uint32_t Matrix(uint32_t n) const { return matrices + shared_model_matrix::kSize * n; }
};

// Packs the arrays from `at` for `nodes` nodes and `specials` special
// states; ArraysSize gives the bytes they span.
SkeletonArrays PackArrays(uint32_t at, uint32_t nodes, uint32_t specials);
uint32_t ArraysSize(uint32_t nodes, uint32_t specials);

// The bind vector `which` (0 to 2) of node n and the node matrix of node n
// as WriteSkeleton fills them: distinct floats, none 0 or 1.
std::array<uint32_t, 4> BindVector(uint32_t which, uint32_t n);
std::array<uint32_t, 16> NodeMatrix(uint32_t n);

class World {
public:
    explicit World(ConstantSet set);

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    ConstantSet set;

    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    float Float(uint32_t at) const { return image.Read<float>(at); }
    uint8_t Byte(uint32_t at) const { return image.Read<uint8_t>(at); }
    void Put(uint32_t at, uint32_t value) const { image.Write<uint32_t>(at, value); }
    void PutF(uint32_t at, float value) const { image.Write<float>(at, value); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set); }

    // Runs a host body with r3..r6 and LR; answers the context it left.
    PPCContext Run(PPCFunc* body, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                   uint32_t lr = 0x82FF0000u) const;

    // Binds a recording fake at `address` (FakeCallees::BindBody: it answers
    // a stand-in's calls and an unbuilt function's alike).
    void Fake(uint32_t address, test_support::FakeCallees::Behaviour then = {}) {
        fakes.BindBody(address, std::move(then));
    }
    // The recorded calls in the order they came, in the call log's form.
    std::vector<test_support::LoggedCall> Log() const;
    std::string Differs(const std::vector<test_support::ExpectedCall>& want) const {
        return test_support::FirstDifferingCall(Log(), want);
    }

    // Writes the stand-in skeleton's records and canaries (node states,
    // special states and matrices filled with distinct values) and answers
    // their addresses; Attach writes them into S as SkeletonBase::Init would.
    SkeletonArrays WriteSkeleton(const SkeletonPlan& plan, uint32_t at = kSkeletonArrays) const;
    void Attach(uint32_t s, const SkeletonArrays& arrays) const;

    // A load request's words: +12 its state, +16 its data.
    void SetRequest(uint32_t request, uint32_t state, uint32_t data) const {
        Put(request + load_request::kState, state);
        Put(request + load_request::kData, data);
    }
};

}  // namespace shared_model_fixture
