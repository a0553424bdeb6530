/*
 * Fills a list row's two labels from a life record and turns a press into opening that life's
 * summary. The record is read from the item source when it changes and again at the press, so a
 * press acts on whatever the row is bound to then.
 */
#include "screens/HistoryRow.h"

#include "core/CompositeFormat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceFields.h"
#include "engine/ui/Text.h"
#include "role/LifeHistory.h"
#include "screens/GameHistory.h"

using kiln::CoreModule::CompositeFormat;

std::unique_ptr<engine::Component> HistoryRow::Clone() const
{
    return std::make_unique<HistoryRow>(*this);
}

void HistoryRow::DeclareReferences(engine::ReferenceFields& fields)
{
    fields.Field("title", &HistoryRow::title);
    fields.Field("detail", &HistoryRow::detail);
}

void HistoryRow::Register(engine::ComponentRegistry& registry)
{
    registry.Register<HistoryRow>("HistoryRow");
    registry.RegisterMethod<HistoryRow>("HistoryRow", "OnClicked", &HistoryRow::OnClicked);
}

void HistoryRow::OnItemSourceChanged()
{
    const LifeHistory::Record* record = ItemSource().As<LifeHistory::Record>();
    // An item that is not a record leaves the labels with the text they had.
    if (record == nullptr) {
        return;
    }
    if (title != nullptr) {
        // Life 3 gives a title of 第3世, a full-width space and the name.
        title->SetText(CompositeFormat::Format("第{0}世　{1}", record->life, record->name));
    }
    if (detail != nullptr) {
        detail->SetText(LifeHistory::DetailLine(*record));
    }
}

void HistoryRow::OnClicked()
{
    const LifeHistory::Record* record = ItemSource().As<LifeHistory::Record>();
    GameHistory* screen = GetComponentInParent<GameHistory>(true);
    if (record != nullptr && screen != nullptr) {
        screen->OpenSummary(*record);
    }
}
