// The object pools natively: the pool object header and its flag word, the
// pool descriptors, and the operations on them. Each writes the guest words
// the title's function writes, including the words it leaves in its guest
// stack frames where it calls back into title code (calls.h).
#pragma once

#include <cstdint>

#include "course_scenery/calls.h"

namespace course_scenery {

// The object operations.

// PoolObject::AllocData(area = object + 4, size) -> the bytes' address.
uint32_t AllocData(uint8_t* base, uint32_t area, uint32_t size);
// PoolObject::InUse / IsLoaded / IsVisible / IsExpiring(object) -> 0 or 1.
uint32_t InUse(uint8_t* base, uint32_t object);
uint32_t IsLoaded(uint8_t* base, uint32_t object);
uint32_t IsVisible(uint8_t* base, uint32_t object);
uint32_t IsExpiring(uint8_t* base, uint32_t object);
// PoolObject::SetVisible / SetExpiring(object, on).
void SetVisible(uint8_t* base, uint32_t object, uint32_t on);
void SetExpiring(uint8_t* base, uint32_t object, uint32_t on);
// PoolObject::ClearLoadFlags / MarkLoaded / Reset(object).
void ClearLoadFlags(uint8_t* base, uint32_t object);
void MarkLoaded(uint8_t* base, uint32_t object);
void ResetObject(uint8_t* base, uint32_t object);
// PoolObject::Key, AreaLights::Key, AreaModel::Key(object, &length) -> the
// key's address; its length goes to *length.
uint32_t PoolObjectKey(uint8_t* base, uint32_t object, uint32_t* length);
uint32_t AreaLightsKey(uint8_t* base, uint32_t object, uint32_t* length);
uint32_t AreaModelKey(uint8_t* base, uint32_t object, uint32_t* length);
// PoolObject::PoolObject(object, header size, data size, index).
void ConstructObject(uint8_t* base, uint32_t object, uint32_t header_size, uint32_t data_size, uint32_t index);

// The object's slot 2 (its class's Reset) as the title's caller calls it:
// the back chain of the call's frame written below r1 (the caller's r1 at
// its entry), PoolObject::Reset run natively, any other called back.
void ResetThroughClass(uint8_t* base, const Calls& calls, uint32_t r1, const StackCall& site, uint32_t object);

// Keys through the object's class. r1 is the function's own stack pointer at
// its entry (its caller's r1 less the caller's frame).

// PoolObject::SetKey(object, source) -> the key's address (what the title's
// function leaves in r3).
uint32_t SetKey(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t object, uint32_t source);
// PoolObject::KeyEquals(object, key) -> 0 or 1.
uint32_t KeyEquals(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t object, uint32_t key);

// The pool operations (pools = the scenery record's +0).

// ObjectPools::Pool(pools, i) -> descriptor i.
uint32_t Pool(uint8_t* base, uint32_t pools, uint32_t i);
// ObjectPools::Object(pools, i, j) -> object j of pool i; no range check.
uint32_t PoolObjectAt(uint8_t* base, uint32_t pools, uint32_t i, uint32_t j);
// ObjectPools::Acquire(pools, i, key) -> the object's index, or 0xFFFFFFFF.
uint32_t Acquire(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t key);
// ObjectPools::Find(pools, i, key) -> the object's index, or 0xFFFFFFFF.
uint32_t Find(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t key);
// ObjectPools::Load(pools, i, j) -> the object.
uint32_t LoadObject(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t j);
// ObjectPools::Release(pools, i, j) -> the next object of the in-use list.
uint32_t Release(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t i, uint32_t j);
// ObjectPools::Init(pools, n, plans) and ObjectPools::Shutdown(pools): run
// only while the native heap serves the thread (their blocks come from it);
// false otherwise, with nothing touched. *r3 gets what the title's function
// leaves in r3.
bool Init(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t n, uint32_t plans, uint32_t* r3);
bool Shutdown(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t* r3);

}  // namespace course_scenery
