#pragma once

#include <memory>

#include "core/MemoryStream.h"
#include "core/ObjectPool.h"

namespace kiln::CoreModule {

// A process-wide pool of in-memory byte streams, so decoding reuses grown output buffers
// instead of allocating new ones. It keeps up to four idle streams; each starts with 256
// bytes of storage and keeps whatever size it has grown to. A stream is emptied when it is
// returned and again when it is taken.
class MemoryStreamCache {
public:
    // An empty stream (length 0, position 0).
    static std::shared_ptr<MemoryStream> Get();
    // Returns `cache` to the pool; true if the pool kept it.
    static bool Release(std::shared_ptr<MemoryStream> cache);
    // Forgets every idle stream.
    static void Clear();
    // The pool itself (capacity 4).
    static ObjectPool<MemoryStream>& Pool();

private:
    static std::shared_ptr<MemoryStream> CreatMemoryStream();
    static void OnMemoryStreamReleased(MemoryStream& ms);
};

}  // namespace kiln::CoreModule
