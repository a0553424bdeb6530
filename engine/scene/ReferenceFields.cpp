/*
 * Each constructor selects one job: non-null settings mean reading, otherwise original and map
 * serve copying. The arguments are not copied, so they must outlive this object.
 */
#include "engine/scene/ReferenceFields.h"

namespace engine {

ReferenceFields::ReferenceFields(Component& component, const LayoutSettings& layoutSettings)
    : target(component), settings(&layoutSettings)
{
}

ReferenceFields::ReferenceFields(const Component& originalComponent, Component& copy,
                                 const ReferenceMap& referenceMap)
    : target(copy), original(&originalComponent), map(&referenceMap)
{
}

}  // namespace engine
