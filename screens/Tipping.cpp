/*
 * Runs a tip as a countdown: Show sets the text, the time left and full opacity and activates the
 * object, then each Update derives the opacity from the time left and takes the frame's duration
 * off it. Both ask for the next frame, which keeps the count going. The label, canvas group and
 * rect transform are looked up when first needed and then kept.
 */
#include "screens/Tipping.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

void Tipping::Register(engine::ComponentRegistry& registry)
{
    registry.Register<Tipping>("Tipping", [](Tipping& tip, const engine::LayoutSettings& settings) {
        settings.Read("fitTextPreferredWidth", tip.fitTextPreferredWidth);
    });
}

// mRectT stays null so that the copy looks up its own transform and does not resize the
// original's.
Tipping::Tipping(const Tipping& other)
    : engine::Component(other), fitTextPreferredWidth(other.fitTextPreferredWidth)
{
}

std::unique_ptr<engine::Component> Tipping::Clone() const
{
    return std::make_unique<Tipping>(*this);
}

void Tipping::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("mText", &Tipping::mText);
    fields.Field("mCanvasGroup", &Tipping::mCanvasGroup);
}

void Tipping::Update()
{
    const float t = mShowTime;
    if (t < kFadeTime) {
        // The factor gives 1 at 0.5 seconds left, so the fade starts without a jump, and 0.5 at
        // 0.25 seconds.
        SetAlpha(2.0f * t);
        // The exact test against zero works because the countdown below is clamped to 0.0f.
        if (t == 0.0f) {
            GetGameObject().SetActive(false);
        }
    } else {
        SetAlpha(1.0f);
    }
    mShowTime = std::max(t - engine::Time::DeltaTime(), 0.0f);
    RequestNextFrame();  // the count goes on until the frame that hides the tip
}

void Tipping::Show(const std::optional<std::string>& content, float time)
{
    if (!content) {
        return;
    }
    SetText(*content);
    mShowTime = time;
    SetAlpha(1.0f);
    GetGameObject().SetActive(true);
    RequestNextFrame();
}

std::string Tipping::GetText() const
{
    // Being const, this repeats the lookup of Label() without storing the result.
    const engine::Text* label =
        mText != nullptr ? mText : GetGameObject().GetComponentInChildren<engine::Text>(true);
    return label != nullptr ? label->GetText() : std::string();
}

void Tipping::SetText(const std::string& v)
{
    engine::Text* label = Label();
    if (label == nullptr) {
        return;
    }
    label->SetText(v);
    if (fitTextPreferredWidth) {
        if (mRectT == nullptr) {
            mRectT = &GetRectTransform();
        }
        // Measured after the new text is set: a preferred width of 120 makes the tip 150 wide.
        mRectT->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                          label->PreferredWidth() + kTextPadding);
    }
}

void Tipping::SetAlpha(float alpha)
{
    if (engine::CanvasGroup* group = Group()) {
        group->SetAlpha(alpha);
    }
}

engine::Text* Tipping::Label()
{
    if (mText == nullptr) {
        mText = GetGameObject().GetComponentInChildren<engine::Text>(true);
    }
    return mText;
}

engine::CanvasGroup* Tipping::Group()
{
    if (mCanvasGroup == nullptr) {
        mCanvasGroup = GetComponent<engine::CanvasGroup>();
    }
    return mCanvasGroup;
}
