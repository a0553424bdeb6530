/*
 * Writes an attribute's name from the text table onto the label beside it. The layout supplies the
 * kind as a number, and enabling the object looks the name up afresh.
 */
#include "screens/AttrNameText.h"

#include "config/StringConfig.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayoutSettings.h"
#include "engine/ui/Text.h"

void AttrNameText::Register(engine::ComponentRegistry& registry)
{
    registry.Register<AttrNameText>("AttrNameText",
                                    [](AttrNameText& name, const engine::LayoutSettings& settings) {
                                        int32_t kind = 0;
                                        // The kind is replaced only when the setting was read;
                                        // otherwise it stays none.
                                        if (settings.Read("attrType", kind)) {
                                            name.attrType = static_cast<AttrEntryShowType>(kind);
                                        }
                                    });
}

std::optional<std::string> AttrNameText::NameOf(AttrEntryShowType kind)
{
    // The key uses the kind's number, so kind 3 reads "AttrName_3"; renumbering the enum would
    // need matching table keys.
    return StringConfig::GetValue("AttrName_" + std::to_string(static_cast<int32_t>(kind)));
}

std::unique_ptr<engine::Component> AttrNameText::Clone() const
{
    return std::make_unique<AttrNameText>(*this);
}

void AttrNameText::OnEnable()
{
    auto* label = GetComponent<engine::Text>();
    const std::optional<std::string> name = NameOf(attrType);
    if (label != nullptr && name) {
        label->SetText(*name);
    }
}
