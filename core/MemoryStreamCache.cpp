/*
 * Lends MemoryStream objects from one shared ObjectPool. Get takes an idle stream or has the pool
 * build one, and Release offers it back, keeping its grown storage for the next caller.
 */
#include "core/MemoryStreamCache.h"

#include <utility>

namespace kiln::CoreModule {

namespace {

constexpr std::int32_t kPoolCapacity = 4;
constexpr std::int64_t kInitialStorage = 256;

// Empties a stream; its storage stays allocated.
void ResetStream(MemoryStream& ms)
{
    ms.SetPosition(0);
    ms.SetLength(0);
}

}  // namespace

std::shared_ptr<MemoryStream> MemoryStreamCache::Get()
{
    std::shared_ptr<MemoryStream> stream = Pool().Get();
    // The pool has no take callback, so the reset happens here; it also clears anything written
    // through a pointer still held after Release.
    ResetStream(*stream);
    return stream;
}

bool MemoryStreamCache::Release(std::shared_ptr<MemoryStream> cache)
{
    // With four streams already idle, the pool refuses the fifth and logs an error; the release
    // callback does not run for it.
    return Pool().Put(std::move(cache));
}

void MemoryStreamCache::Clear()
{
    Pool().Clear();
}

ObjectPool<MemoryStream>& MemoryStreamCache::Pool()
{
    static ObjectPool<MemoryStream> pool(&MemoryStreamCache::CreatMemoryStream, nullptr,
                                         &MemoryStreamCache::OnMemoryStreamReleased, kPoolCapacity);
    return pool;
}

std::shared_ptr<MemoryStream> MemoryStreamCache::CreatMemoryStream()
{
    return std::make_shared<MemoryStream>(kInitialStorage);
}

void MemoryStreamCache::OnMemoryStreamReleased(MemoryStream& ms)
{
    ResetStream(ms);
}

}  // namespace kiln::CoreModule
