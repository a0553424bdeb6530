#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A picture: a sprite from the packaged pictures (a resource path without extension), drawn
// over the layout rectangle and tinted with the colour; without a sprite, the rectangle in
// the colour. A sliced picture (nine-slice) keeps its four corners at their size and stretches
// its edges and middle: the slice border is measured in the picture's pixels, one pixel to a
// layout unit.
class Image : public Graphic {
public:
    // The slice border: left, top, right, bottom.
    using Border = std::array<float, 4>;

    std::unique_ptr<Component> Clone() const override;

    // The sprite's resource path ("" for none).
    const std::string& GetSprite() const { return sprite; }
    void SetSprite(std::string path) { sprite = std::move(path); }
    // The packaged picture file of the sprite, or absent when there is none.
    std::optional<std::string> FindPicture() const;
    // The slice border (all 0: the picture is stretched whole).
    const Border& GetSliceBorder() const { return sliceBorder; }
    // Sets the slice border (negative values count as 0).
    void SetSliceBorder(Border value);
    bool IsSliced() const;

private:
    std::string sprite;
    Border sliceBorder{};
};

}  // namespace engine
