// The render client's three guest functions. Each acts natively while a
// QelAudioSystem is active (the runtime holds one with --native_audio set)
// and runs its guest body otherwise.
#include "native_audio/audio_system.h"
#include "qel_pch.h"

// RenderClient::SetCallback (r3 client, r4 callback)
PPC_FUNC_IMPL(sub_824657E0) {
    if (auto* system = native_audio::QelAudioSystem::Active()) {
        system->SetCallback(ctx, base);
        return;
    }
    __imp__sub_824657E0(ctx, base);
}

// RenderClient::SubmitFrame (r3 client, r4 frame)
PPC_FUNC_IMPL(sub_82465870) {
    if (auto* system = native_audio::QelAudioSystem::Active()) {
        system->SubmitFrame(ctx, base);
        return;
    }
    __imp__sub_82465870(ctx, base);
}

// RenderClient::~RenderClient (r3 client): a handle of this system is
// released natively; the guest destructor always runs, and then finds none.
PPC_FUNC_IMPL(sub_824658C8) {
    if (auto* system = native_audio::QelAudioSystem::Active()) system->Destroy(ctx, base);
    __imp__sub_824658C8(ctx, base);
}
