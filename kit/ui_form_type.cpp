/*
 * Expands the id list twice at compile time, into id and name pairs for Name and bare ids for All,
 * both in list order.
 */
#include "kit/ui_form_type.h"

#include <array>
#include <utility>

namespace OrvelKit {

namespace {

// #name turns the identifier into its text, so the names cannot drift from the constants.
#define ORVEL_UI_FORM_ENTRY(name, id) std::pair<int, std::string_view>{id, #name},
constexpr std::array kForms{ORVEL_UI_FORM_TYPES(ORVEL_UI_FORM_ENTRY)};
#undef ORVEL_UI_FORM_ENTRY

#define ORVEL_UI_FORM_ID(name, id) id,
constexpr std::array kIds{ORVEL_UI_FORM_TYPES(ORVEL_UI_FORM_ID)};
#undef ORVEL_UI_FORM_ID

}  // namespace

std::span<const int> UIFormType::All() { return kIds; }

std::string_view UIFormType::Name(int id) {
    for (const auto& [formId, name] : kForms)
        if (formId == id) return name;
    return {};
}

}  // namespace OrvelKit
