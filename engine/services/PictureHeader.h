#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace engine {

// A picture's size read from the start of its file, without decoding it: PNG from its IHDR
// chunk, JPEG from its first frame header, SVG from the root element's width and height (or
// its viewBox). Reading a size this way costs the same for a picture of any size, so a picture
// too large to draw is refused before anything is made of it.
class PictureHeader {
public:
    // The most bytes of a file the size is looked for in.
    static constexpr std::size_t kHeadBytes = 65536;
    // The largest side a picture may have; a larger one is not drawn.
    static constexpr int kMaxSide = 8192;

    // The width and height in `head` (the file's first bytes), or absent when they cannot be
    // read there. `file` names the file, by whose ending an SVG is told from the others.
    static std::optional<std::pair<int, int>> ReadSize(std::span<const uint8_t> head,
                                                       const std::string& file);
    // The size of the picture file at `path` (its first kHeadBytes read), or absent.
    static std::optional<std::pair<int, int>> ReadFileSize(const std::string& path);

private:
    static std::optional<std::pair<int, int>> PngSize(std::span<const uint8_t> head);
    static std::optional<std::pair<int, int>> JpegSize(std::span<const uint8_t> head);
    static std::optional<std::pair<int, int>> SvgSize(std::span<const uint8_t> head);
};

}  // namespace engine
