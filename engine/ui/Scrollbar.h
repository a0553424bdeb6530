#pragma once

#include <memory>

#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;
class ReferenceFields;
class ScrollRect;

// A vertical scroll bar for a scroll view: the track is this object's rectangle, the handle a
// child rectangle whose length shows the share of the content in view and whose place shows
// where the view is (the handle hides while everything fits). Dragging the handle moves the view
// with it; a press on the track beside the handle brings the handle's middle there. A click on
// the bar goes nowhere else (the scroll view's own tap does not see it).
class Scrollbar : public Component,
                  public IPointerDownHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IPointerClickHandler {
public:
    // The shortest handle, in layout units (a long log keeps a handle one can grab).
    static constexpr float kMinimumHandle = 48.0f;

    std::unique_ptr<Component> Clone() const override;
    void DeclareReferences(ReferenceFields& fields) override;
    // Places the handle for the view's current position.
    void LateUpdate() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

    // The scroll view shown and moved (set in the layout).
    ScrollRect* scrollRect = nullptr;
    // The handle (a child of this object, anchored along the track's top; set in the layout).
    RectTransform* handle = nullptr;

private:
    // The handle's length for the share in view.
    float HandleLength() const;
    // How far below the track's top a screen point lies, in layout units.
    float DepthOf(Vector2 screenPoint) const;
    // Moves the view so that the handle's top lies `depth` below the track's top.
    void MoveHandleTo(float depth);

    // Where in the handle it was grabbed, from its top.
    float grabbed = 0.0f;
};

}  // namespace engine
