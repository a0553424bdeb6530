#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class ComponentRegistry;
class RectTransform;
class Text;
}  // namespace engine

// The transient tip label through which the game shows short messages (the refusals of the
// role creation screen): shown at full opacity for a given time, fading out over its last half
// second, then hidden. A new tip while one shows replaces its text and restarts its time.
class Tipping : public engine::Component {
public:
    // Seconds over which a tip fades out at the end of its time.
    static constexpr float kFadeTime = 0.5f;
    // Width added to the text's preferred width when the tip follows its text.
    static constexpr float kTextPadding = 30.0f;

    // Registers the type "Tipping" with its layout settings "fitTextPreferredWidth", "mText"
    // (an object with a label) and "mCanvasGroup" (an object with a canvas group).
    static void Register(engine::ComponentRegistry& registry);

    Tipping() = default;
    // A copy has the fitting setting; Instantiate then gives it the (remapped) label and group.
    // A tip showing belongs to the original.
    Tipping(const Tipping& other);
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // While active: the opacity follows the time left, and the tip hides once it has run out.
    void Update() override;

    // Shows `content` for `time` seconds; an absent text does nothing.
    void Show(const std::optional<std::string>& content, float time);
    // The text of the tip (empty before the first).
    std::string GetText() const;
    // Seconds of display left.
    float ShowTime() const { return mShowTime; }

    // ---- Settings
    // The tip's width follows its text.
    bool fitTextPreferredWidth = false;
    // The tip's label; the first label of the tip's object and its children when not set.
    engine::Text* mText = nullptr;
    // The canvas group whose opacity applies to the whole tip; the tip's own when not set.
    engine::CanvasGroup* mCanvasGroup = nullptr;

private:
    void SetText(const std::string& v);
    void SetAlpha(float alpha);
    // The label and the canvas group, looked up on first use.
    engine::Text* Label();
    engine::CanvasGroup* Group();

    float mShowTime = 0.0f;
    engine::RectTransform* mRectT = nullptr;
};
