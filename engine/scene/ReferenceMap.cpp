/*
 * Pairs originals with their copies in two separate tables, one for objects and one for
 * components; FindCopy returns null for an original that was not added.
 */
#include "engine/scene/ReferenceMap.h"

namespace engine {

void ReferenceMap::Add(const GameObject* original, GameObject* copy)
{
    // Adding the same original again replaces its earlier copy.
    objects[original] = copy;
}

void ReferenceMap::Add(const Component* original, Component* copy)
{
    components[original] = copy;
}

GameObject* ReferenceMap::FindCopy(const GameObject* original) const
{
    const auto found = objects.find(original);
    return found == objects.end() ? nullptr : found->second;
}

Component* ReferenceMap::FindCopy(const Component* original) const
{
    const auto found = components.find(original);
    return found == components.end() ? nullptr : found->second;
}

}  // namespace engine
