#include "engine/ui/Image.h"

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

}  // namespace engine
