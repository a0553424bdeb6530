#pragma once

#include <optional>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A picture: a sprite from the packaged pictures (a resource path without extension), drawn
// over the layout rectangle and tinted with the colour; without a sprite, the rectangle in
// the colour.
class Image : public Graphic {
public:
    std::unique_ptr<Component> Clone() const override;

    // The sprite's resource path ("" for none).
    const std::string& GetSprite() const { return sprite; }
    void SetSprite(std::string path) { sprite = std::move(path); }
    // The packaged picture file of the sprite, or absent when there is none.
    std::optional<std::string> FindPicture() const;

private:
    std::string sprite;
};

}  // namespace engine
