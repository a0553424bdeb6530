/*
 * Copies a picture component, resolves its sprite path to a packaged file and stores its slice
 * border with no negative side.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/services/Resources.h"

namespace engine {

std::unique_ptr<Component> Image::Clone() const
{
    return std::make_unique<Image>(*this);
}

std::optional<std::string> Image::FindPicture() const
{
    if (sprite.empty()) {
        return std::nullopt;
    }
    return Resources::FindPicture(sprite);
}

void Image::SetSliceBorder(Border value)
{
    for (float& side : value) {
        side = std::max(side, 0.0f);
    }
    sliceBorder = value;
}

bool Image::IsSliced() const
{
    // One side above 0 is enough: {0, 8, 0, 0} counts as sliced.
    return std::any_of(sliceBorder.begin(), sliceBorder.end(), [](float side) { return side > 0.0f; });
}

}  // namespace engine
