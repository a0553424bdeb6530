#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/HeaderImage.h"
#include "config/tables/RoleSpiritRoot.h"
#include "config/tables/RoleState.h"
#include "config/tables/RoleTalent.h"

// The role model's reads of the data tables: rows by id, the rows in table order, and the
// optional texts and integer lists of rows as plain values.
class TableRows {
public:
    using HeaderImage = config::export_::excel::HeaderImage;
    using RoleSpiritRoot = config::export_::excel::RoleSpiritRoot;
    using RoleState = config::export_::excel::RoleState;
    using RoleTalent = config::export_::excel::RoleTalent;

    // The row of this id, or null.
    static const RoleState* FindRealm(int32_t id) { return RoleState::Find(id).get(); }
    static const RoleSpiritRoot* FindSpiritRoot(int32_t id) { return RoleSpiritRoot::Find(id).get(); }
    // The talent row of this id (shared), or null.
    static std::shared_ptr<const RoleTalent> FindTalent(int32_t id) { return RoleTalent::Find(id); }
    // Every talent row in table order.
    static std::vector<std::shared_ptr<const RoleTalent>> AllTalents()
    {
        return {RoleTalent::configs.begin(), RoleTalent::configs.end()};
    }

    // Calls `visit` with every row in table order.
    template <typename Visit>
    static void ForEachSpiritRoot(Visit&& visit)
    {
        for (const auto& row : RoleSpiritRoot::configs) {
            visit(*row);
        }
    }
    template <typename Visit>
    static void ForEachHeaderImage(Visit&& visit)
    {
        for (const auto& row : HeaderImage::configs) {
            visit(*row);
        }
    }

    // An integer list field: null when absent.
    static const std::vector<int32_t>* ListOrNull(const std::optional<std::vector<int32_t>>& list)
    {
        return list ? &*list : nullptr;
    }
    // An integer list field: empty when absent.
    static const std::vector<int32_t>& List(const std::optional<std::vector<int32_t>>& list)
    {
        static const std::vector<int32_t> none;
        return list ? *list : none;
    }
    // A text field: empty when absent.
    static std::string_view TextOrEmpty(const std::optional<std::string>& text)
    {
        return text ? std::string_view(*text) : std::string_view();
    }
    // Appends a text field to `out`; false (nothing appended) when it is absent.
    static bool AppendText(std::string& out, const std::optional<std::string>& text)
    {
        if (!text) {
            return false;
        }
        out += *text;
        return true;
    }
};
