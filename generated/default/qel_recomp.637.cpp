// Translated functions: the scene's resources sub-record (scene + 64), its
// members' construction (sub_820C5008) and destruction (sub_820C5168). The
// members lie in one ascending run of packages, pointer vectors, game models
// and texture entries; the destruction walks the same run backwards.
#include "qel_pch.h"

#include "car_specs/scene_records.h"
#include "guest_frames.h"

// The members' constructors and destructors that are translated already.
PPC_FUNC(sub_82596E68);  // ResourcePackage::ResourcePackage
PPC_FUNC(sub_82597148);  // ResourcePackage::~ResourcePackage
PPC_FUNC(sub_82106540);  // the texture entry's empty destructor
PPC_FUNC(sub_820EEBC0);  // Slot20::Clear
PPC_FUNC(sub_82594850);  // PtrVector::PtrVector
PPC_FUNC(sub_825943E0);  // PtrVector::~PtrVector

namespace {

// The members' offsets from the sub-record (scene offset - 64).
constexpr int32_t kSub = car_specs::scene::kResources;

enum class Member { kPackage, kVector, kModel, kEntry };

struct Run {
    Member member;
    int32_t first;   // scene offset of the first member of the run
    int32_t stride;  // bytes between two members of the run
    int32_t count;
};

// Ascending scene offsets, the construction order.
constexpr Run kRuns[] = {
    {Member::kPackage, 88, 0, 1},    {Member::kPackage, 160, 24, 2}, {Member::kVector, 208, 20, 2},
    {Member::kPackage, 272, 0, 1},   {Member::kVector, 296, 0, 1},   {Member::kPackage, 340, 0, 1},
    {Member::kVector, 364, 0, 1},    {Member::kPackage, 408, 0, 1},  {Member::kVector, 432, 0, 1},
    {Member::kModel, 480, 0, 1},     {Member::kEntry, 992, 0, 1},    {Member::kPackage, 1040, 0, 1},
    {Member::kVector, 1064, 0, 1},   {Member::kPackage, 1108, 0, 1}, {Member::kVector, 1132, 0, 1},
    {Member::kModel, 1248, 464, 4},  {Member::kEntry, 3732, 20, 19}, {Member::kModel, 4160, 0, 1},
    {Member::kPackage, 4648, 0, 1},  {Member::kPackage, 4768, 24, 4}, {Member::kVector, 4864, 20, 4},
};

constexpr uint32_t kConstructFrame = 112;
constexpr uint32_t kDestroyFrame = 112;

// One constructor call on the member at r31 + offset, r29 = the return
// address inside the caller's run for this member kind.
void Construct(PPCContext& ctx, uint8_t* base, Member member, int32_t offset) {
    ctx.r3 = ctx.r31 + offset;
    switch (member) {
    case Member::kPackage:
        ctx.lr = 0x820C5030;
        sub_82596E68(ctx, base);
        break;
    case Member::kVector:
        ctx.r4 = 0xFFFFFFFFFFFFFFFFull;  // li r4,-1: 64 entries
        ctx.lr = 0x820C5070;
        sub_82594850(ctx, base);  // PtrVector::PtrVector
        break;
    case Member::kModel:
        ctx.lr = 0x820C50B0;
        sub_820CE928(ctx, base);  // GameModel::GameModel
        break;
    case Member::kEntry:
        ctx.lr = 0x820C50E8;
        sub_820EEBC0(ctx, base);  // Slot20::Clear
        break;
    }
}

void Destroy(PPCContext& ctx, uint8_t* base, Member member, int32_t offset) {
    ctx.r3 = ctx.r31 + offset;
    switch (member) {
    case Member::kPackage:
        ctx.lr = 0x820C5190;
        sub_82597148(ctx, base);
        break;
    case Member::kVector:
        ctx.lr = 0x820C51C0;
        sub_825943E0(ctx, base);  // PtrVector::~PtrVector
        break;
    case Member::kModel:
        ctx.lr = 0x820C51F8;
        sub_820CE990(ctx, base);  // GameModel::~GameModel
        break;
    case Member::kEntry:
        ctx.lr = 0x820C5224;
        sub_82106540(ctx, base);
        break;
    }
}

}  // namespace

// sub_820C5008 Scene::ConstructMembers(r3 the resources sub-record, scene +
// 64): every member constructed, lowest offset first; r3 = the sub-record.
PPC_FUNC_IMPL(__imp__sub_820C5008) {
    guest_frames::Open(ctx, base, kConstructFrame, 3);
    ctx.r31 = ctx.r3;
    for (const Run& run : kRuns) {
        // A run of several members is a counted loop on r30 with r29 the
        // member's offset.
        ctx.r29 = static_cast<uint32_t>(run.first - kSub);
        for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < run.count; ctx.r30 = ctx.r30 + 1) {
            Construct(ctx, base, run.member, static_cast<int32_t>(ctx.r29));
            ctx.r29 = static_cast<uint32_t>(static_cast<int32_t>(ctx.r29) + run.stride);
        }
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kConstructFrame, 3);
}

// sub_820C5168 Scene::DestroyMembers(r3 the resources sub-record): the same
// members destroyed in exactly the reverse order, the last pointer vector
// (+4924) first and the first package (+88) last; r3 = what the package's
// destructor leaves.
PPC_FUNC_IMPL(__imp__sub_820C5168) {
    guest_frames::Open(ctx, base, kDestroyFrame, 3);
    ctx.r31 = ctx.r3;
    for (size_t k = std::size(kRuns); k-- > 0;) {
        const Run& run = kRuns[k];
        ctx.r29 = static_cast<uint32_t>(run.first + run.stride * (run.count - 1) - kSub);
        for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < run.count; ctx.r30 = ctx.r30 + 1) {
            Destroy(ctx, base, run.member, static_cast<int32_t>(ctx.r29));
            ctx.r29 = static_cast<uint32_t>(static_cast<int32_t>(ctx.r29) - run.stride);
        }
    }
    guest_frames::Close(ctx, base, kDestroyFrame, 3);
}
