// The graphics device's bindings, shader constants, viewport and scissor:
// natives over the device record, each taking the guest memory base and the
// device's guest address. The four that can decline answer false before any
// write, and their overrides then run the translated body.
#pragma once

#include <cstdint>

namespace graphics::device_state {

bool SetTexture(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t texture, uint64_t mask);
bool SetStreamSource(uint8_t* base, uint32_t device, uint32_t stream, uint32_t buffer, uint32_t offset,
                     uint32_t stride, uint64_t mask);
bool SetIndices(uint8_t* base, uint32_t device, uint32_t buffer);
void SetBlendControl(uint8_t* base, uint32_t device, uint32_t target, uint32_t value);

void SetVertexShaderConstantF(uint8_t* base, uint32_t device, uint32_t start, uint32_t source, uint32_t count,
                              uint64_t mask);
void SetPixelShaderConstantF(uint8_t* base, uint32_t device, uint32_t start, uint32_t source, uint32_t count,
                             uint64_t mask);
void SetPixelShaderConstantB(uint8_t* base, uint32_t device, uint32_t start, uint32_t source, uint32_t count);
// The float constants' copy: constant k from source + 16k, whatever its
// alignment, to (destination + 16k) rounded down to 16 bytes.
void CopyConstants(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count);

void SetScissorRect(uint8_t* base, uint32_t device, uint32_t rectangle);
void SetScissorTestEnable(uint8_t* base, uint32_t device, uint32_t enable);
void SetViewport(uint8_t* base, uint32_t device, uint32_t viewport);
bool GetViewport(uint8_t* base, uint32_t device, uint32_t destination);
uint32_t GetViewportEnable(uint8_t* base, uint32_t device);

}  // namespace graphics::device_state
