// The registry of what code names in the dictionaries and the sprite collections:
// every term that code shows (tips, labels it sets, the names it passes into other
// texts) with the parameters it fills, the parameters code fills into template
// texts and into table terms, and every sprite code names by itself. The term and
// sprite tests read these lists; a new term or sprite in code gets its row here.
#pragma once
#include <span>
#include <string_view>

namespace OrvelKit {

struct CodeTerm {
    std::string_view term;
    std::string_view parameters;  // the names code fills, comma-separated ("Int1,Int2"); empty for none
};

struct CodeSprite {
    std::string_view collection;  // "UI/UIForms"
    std::string_view sprite;
};

class CodeTerms {
public:
    // Terms code shows, and template terms whose texts code fills.
    static std::span<const CodeTerm> Terms();
    // The parameters of a main task's description (Task.Des) by the task's type.
    static std::string_view TaskParameters(int taskType);
    // The parameters of an advert row's value text (AD.ValueDes) by the advert's type.
    static std::string_view AdValueParameters(int adType);
    // Sprites that code names itself (not read from a table or a template).
    static std::span<const CodeSprite> Sprites();
};

}  // namespace OrvelKit
