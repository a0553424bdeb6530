#pragma once

#include <memory>

#include "uikit/ScrollItemsViewItem.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// One row of the history of past lives: the life's number and name over its realm, age at death
// and merits; a press on the row opens that life's summary on the history screen above it.
// Layout type name "HistoryRow": "title" and "detail", the two labels (Text); a missing label is
// skipped. The row's item is a LifeHistory::Record.
class HistoryRow : public UIKit::ScrollItemsViewItem {
public:
    HistoryRow() = default;
    // A copy gets its labels through the declared references.
    HistoryRow(const HistoryRow& other) = default;
    std::unique_ptr<engine::Component> Clone() const override;
    void DeclareReferences(engine::ReferenceFields& fields) override;
    // Registers the type name "HistoryRow" and its method "HistoryRow.OnClicked".
    static void Register(engine::ComponentRegistry& registry);

    // Shows the newly bound record.
    void OnItemSourceChanged() override;
    // The row's button: opens the life's summary.
    void OnClicked();

    engine::Text* title = nullptr;
    engine::Text* detail = nullptr;
};
