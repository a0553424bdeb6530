// libFuzzer target for reading a picture's size from its header: any bytes as the start of a
// PNG, a JPEG or an SVG. The reader gives a size of at least 1 each way or none, reads nothing
// past the bytes it is given, and no sanitizer may speak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/services/PictureHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> head(data, size);
    for (const char* file : {"a.png", "a.svg"}) {
        if (const auto found = engine::PictureHeader::ReadSize(head, file)) {
            if (found->first < 1 || found->second < 1) {
                std::abort();
            }
        }
    }
    return 0;
}
