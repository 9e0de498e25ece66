/*
 * Collects the dictionary terms and the sprites named by the JSON templates, the data tables, the
 * code registry and, for sprites, the venue view. Both gatherers walk the parsed templates node by
 * node, then run over table rows from one table set that is loaded once and shared. Their local
 * add functions drop empty names and keep the first place for a name that comes again, so the
 * order of the sources decides which place a test message shows. Term uses also merge parameter
 * names, from the source at hand and from the registry.
 */
#include "tests/data/sample_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "config/buff_tables.h"
#include "config/data_rows.h"
#include "config/table_set.h"
#include "kit/code_terms.h"

namespace OrvelData {

namespace {

using Json = nlohmann::json;
const std::filesystem::path kData = std::filesystem::path(ORVEL_SOURCE_DIR) / "data";

// Cuts the list at commas without trimming: "A,B" gives {"A", "B"}, an empty list gives an empty
// set, and repeats collapse. A trailing comma adds nothing, because the rest is then empty and the
// loop ends.
Params Split(std::string_view list) {
    Params out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma, find returns npos and substr takes the whole rest. emplace is needed
        // because std::string converts from a string_view only explicitly.
        out.emplace(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return out;
}

// Visits the node before its children, depth first. Iterating a JSON object yields the values
// without their keys. The container check also ends the recursion: iterating a plain number or
// string would yield that same value again.
void Walk(const Json& node, const std::function<void(const Json&)>& visit) {
    visit(node);
    if (node.is_object() || node.is_array())
        for (const Json& child : node) Walk(child, visit);
}

// Every form template, with its file name.
std::vector<std::pair<std::string, Json>> Templates() {
    std::vector<std::pair<std::string, Json>> out;
    // The iterator does not enter subfolders, and its order is unspecified, so which of two
    // templates comes first may differ between machines.
    for (const char* folder : {"UI/Forms", "UI/DeveloperForms", "UI/Items"})
        for (const auto& entry : std::filesystem::directory_iterator(kData / folder))
            if (entry.path().extension() == ".json")
                out.emplace_back(entry.path().filename().string(), Json::parse(ReadFile(entry.path())));
    return out;
}

const OrvelKit::TableSet& Tables() {
    // The static local loads the tables on the first call and keeps them until the program ends,
    // so the returned reference stays valid. The check below it runs on each call and does not
    // stop the caller.
    static const OrvelKit::TableSetLoad load = OrvelKit::LoadTableSet(kData / "DataTables", OrvelKit::DataTableForm::Text);
    EXPECT_TRUE(load.Ok());
    return load.tables;
}

// Callers name the row type and the compiler deduces F. ASSERT_NE needs a void function and
// returns from this one only, so an absent table fails the test while the gathering goes on with
// the next table.
template <typename Row, typename F>
void ForRows(F&& f) {
    const auto* table = Tables().Get<Row>();
    ASSERT_NE(table, nullptr) << Row::kTableName;
    for (const auto& row : table->Rows()) f(*row);
}

}  // namespace

// Binary mode keeps line endings as they are on disk. A file that cannot be opened fails the
// running test and yields an empty text.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In "a {[Num]} b" the opening is at 2 and the closing at 7, so the name is the 3 characters from
// 4: "Num". An opening without a closing ends the search, and a name used twice appears once.
Params ParametersOf(std::string_view text) {
    Params out;
    for (std::size_t open = text.find("{["); open != std::string_view::npos; open = text.find("{[", open + 2)) {
        const std::size_t close = text.find("]}", open + 2);
        if (close == std::string_view::npos) break;
        out.emplace(text.substr(open + 2, close - open - 2));
    }
    return out;
}

// Templates come first, then the registry, then the tables, so a term found in a template and a
// table keeps the template's file name as its place.
TermUses GatherTermUses() {
    TermUses uses;
    std::map<std::string, Params, std::less<>> registered;
    // The parameters are split up front so that add can look them up by term. emplace keeps the
    // first entry if a term is registered twice.
    for (const OrvelKit::CodeTerm& t : OrvelKit::CodeTerms::Terms()) registered.emplace(t.term, Split(t.parameters));
    // The place is set once, but passed parameters are merged on every call: a term used with {A}
    // and later with {B} ends with {A, B}. The registry's parameters for a term don't change, so
    // merging them when the term is new is enough.
    auto add = [&](const std::string& term, const std::string& where, const Params* params = nullptr) {
        if (term.empty()) return;
        auto [it, added] = uses.try_emplace(term, TermUse{{}, where});
        if (params) it->second.parameters.insert(params->begin(), params->end());
        if (added)
            if (auto r = registered.find(term); r != registered.end())
                it->second.parameters.insert(r->second.begin(), r->second.end());
    };
    // The init-capture gives the lambda an ordinary variable for the structured binding, which
    // C++17 does not allow a lambda to capture directly.
    for (const auto& [name, tree] : Templates())
        Walk(tree, [&, &file = name](const Json& node) {
            // The order of the checks matters: operator[] on a const object requires that the key
            // exists.
            if (node.is_object() && node.contains("text") && node["text"].is_object() && node["text"].contains("term"))
                add(node["text"]["term"].get<std::string>(), file);
        });
    for (const OrvelKit::CodeTerm& t : OrvelKit::CodeTerms::Terms()) add(std::string(t.term), "kit/code_terms.cpp");

    using namespace OrvelKit;
    ForRows<DRBuild>([&](const DRBuild& r) { add(r.Name(), "Build"), add(r.Des(), "Build"); });
    ForRows<DRItem>([&](const DRItem& r) { add(r.Name(), "Item"), add(r.Des(), "Item"); });
    ForRows<DRIdle>([&](const DRIdle& r) { add(r.Name(), "Idle"), add(r.Des(), "Idle"); });
    ForRows<DRDecorate>([&](const DRDecorate& r) { add(r.Name(), "Decorate"), add(r.Des(), "Decorate"); });
    ForRows<DRShowDecorate>([&](const DRShowDecorate& r) { add(r.Name(), "ShowDecorate"), add(r.Des(), "ShowDecorate"); });
    ForRows<DRCoach>([&](const DRCoach& r) { add(r.Name(), "Coach"), add(r.Des(), "Coach"); });
    ForRows<DRRole>([&](const DRRole& r) {
        for (const std::string* t : {&r.AnimalName(), &r.SpiritName(), &r.DemonName(), &r.AnimalDes(), &r.SpiritDes(), &r.DemonDes()})
            add(*t, "Role");
    });
    ForRows<DRBubble>([&](const DRBubble& r) { add(r.Text(), "Bubble"); });
    const Params buffValue = Split("Float");  // the treasure's effect at its level
    ForRows<DRTreasure>([&](const DRTreasure& r) {
        add(r.Name(), "Treasure"), add(r.Des(), "Treasure"), add(r.EffectDes(), "Treasure", &buffValue);
    });
    ForRows<DRResources>([&](const DRResources& r) { add(r.Name(), "Resources"), add(r.Des(), "Resources"); });
    ForRows<DRFunctionCard>([&](const DRFunctionCard& r) { add(r.Name(), "FunctionCard"), add(r.Des(), "FunctionCard"); });
    ForRows<DRGuide>([&](const DRGuide& r) { add(r.Des(), "Guide"), add(GuideSpeakerNameTerm(r), "Guide"); });
    ForRows<DREquip>([&](const DREquip& r) { add(r.Name(), "Equip"); });
    ForRows<DRProperty>([&](const DRProperty& r) { add(r.Desc(), "Property"); });
    ForRows<DRRankCity>([&](const DRRankCity& r) { add(r.Province(), "RankCity"), add(r.City(), "RankCity"); });
    ForRows<DRTask>([&](const DRTask& r) {
        // What a task text can fill depends on the row's type, so the set is built per row. add
        // copies the names, so p need not outlive the call.
        const Params p = Split(CodeTerms::TaskParameters(r.Type()));
        add(r.Des(), "Task", &p);
    });
    ForRows<DRDailyTask>([&](const DRDailyTask& r) { add(r.Des(), "DailyTask"); });
    ForRows<DR7Days>([&](const DR7Days& r) { add(r.Name(), "7Days"); });
    ForRows<DR7DaysTask>([&](const DR7DaysTask& r) { add(r.Des(), "7DaysTask"); });
    ForRows<DREvent>([&](const DREvent& r) { add(r.Title(), "Event"), add(r.Des(), "Event"); });
    ForRows<DRAD>([&](const DRAD& r) {
        // Only the value text gets the type's parameters; the other three texts are added without
        // any.
        const Params p = Split(CodeTerms::AdValueParameters(r.Type()));
        add(r.Title(), "AD"), add(r.Des(), "AD"), add(r.EffectDes(), "AD"), add(r.ValueDes(), "AD", &p);
    });
    ForRows<DRRecruitFriend>([&](const DRRecruitFriend& r) { add(r.Des(), "RecruitFriend"); });
    return uses;
}

// The key is the pair, so one sprite name in two collections counts as two uses. An empty sprite
// name is dropped, but an empty collection name is kept.
SpriteUses GatherSpriteUses() {
    SpriteUses uses;
    auto add = [&](std::string collection, std::string sprite, const std::string& where) {
        if (!sprite.empty()) uses.try_emplace({std::move(collection), std::move(sprite)}, where);
    };
    for (const auto& [name, tree] : Templates())
        Walk(tree, [&, &file = name](const Json& node) {
            if (!node.is_object()) return;
            // The sprite object is matched from its parent, because only there is its key known;
            // the key becomes part of the place, as in "Shop.json icon".
            for (const auto& [key, value] : node.items())
                if (value.is_object() && value.contains("sprite") && value["sprite"].is_string())
                    add(value.value("collection", std::string()), value["sprite"].get<std::string>(), file + " " + key);
        });
    const Json view = Json::parse(ReadFile(kData / "Venue/VenueView.json"));
    // at throws when a key is absent, so a changed layout fails the test instead of gathering
    // nothing.
    for (const auto& [path, sprites] : view.at("Sprites").items())
        for (const Json& s : sprites) add(s.at("Collection"), s.at("Sprite"), "VenueView " + path);
    for (const OrvelKit::CodeSprite& s : OrvelKit::CodeTerms::Sprites())
        add(std::string(s.collection), std::string(s.sprite), "kit/code_terms.cpp");

    // Table columns, in the collections the screens load them from.
    using namespace OrvelKit;
    ForRows<DRResources>([&](const DRResources& r) { add("UI/UICommon", r.Icon(), "Resources"); });
    ForRows<DRBuild>([&](const DRBuild& r) { add("UI/UIForms", r.Icon(), "Build"); });
    ForRows<DRCoach>([&](const DRCoach& r) { add("UI/UIForms", r.Icon(), "Coach"); });
    ForRows<DRAD>([&](const DRAD& r) { add("UI/UIForms", r.Icon(), "AD"), add("UI/UIForms", r.RewardIcon(), "AD"); });
    ForRows<DREvent>([&](const DREvent& r) {
        add("UI/UIForms", r.Image(), "Event"), add("UI/UIGame", r.Icon(), "Event"), add("UI/UIGame", r.IconBG(), "Event");
    });
    ForRows<DR7Days>([&](const DR7Days& r) { add(r.IconPath(), r.Icon(), "7Days"); });
    ForRows<DRFunctionCard>([&](const DRFunctionCard& r) { add("Icon", r.Icon(), "FunctionCard"); });
    ForRows<DRTreasure>([&](const DRTreasure& r) { add("Icon", r.Icon(), "Treasure"); });
    ForRows<DRRole>([&](const DRRole& r) {
        for (const std::string* s : {&r.AnimalIcon(), &r.SpiritIcon(), &r.DemonIcon(), &r.HumanIcon()}) add("Role", *s, "Role");
    });
    ForRows<DREquip>([&](const DREquip& r) { add("Battle/Equip", r.Icon(), "Equip"); });
    ForRows<DRProperty>([&](const DRProperty& r) { add("Battle/Equip", r.Icon(), "Property"); });
    ForRows<DRLevelEnemy>([&](const DRLevelEnemy& r) { add("Battle/Monster", r.Icon(), "LevelEnemy"); });
    // The battle event's button shows the chapter's icon from "Role".
    ForRows<DRBattleChapter>([&](const DRBattleChapter& r) {
        add("Battle/Monster", r.Icon(), "BattleChapter"), add("Role", r.Icon(), "BattleChapter");
    });
    ForRows<DRBubble>([&](const DRBubble& r) {
        if (r.Emoji() > 0) add("UI/UICommon", "U_Emoji" + std::to_string(r.Emoji()), "Bubble");
    });
    // A room's decorations and items come from the room's own collection.
    std::map<int, std::string> collectionOfRoom;
    // This map must be filled before the four loops below, which take their collections from it.
    ForRows<DRBuild>([&](const DRBuild& r) { collectionOfRoom[r.Id()] = r.DecorateCollectionName(); });
    // operator[] gives a room without a Build row an empty collection name, so its sprite is still
    // gathered. The entry this adds matches neither name compared below.
    ForRows<DRDecorate>([&](const DRDecorate& r) { add(collectionOfRoom[r.Room()], r.Icon(), "Decorate"); });
    ForRows<DRItem>([&](const DRItem& r) { add(collectionOfRoom[r.Room()], r.Icon(), "Item"); });
    // Idle rows are not looked up by room: their icons count once if some room uses the booth
    // collection, and not at all otherwise.
    ForRows<DRIdle>([&](const DRIdle& r) {
        for (const auto& [id, collection] : collectionOfRoom)
            if (collection == "Decorate/Booth") add(collection, r.Icon(), "Idle");
    });
    ForRows<DRShowDecorate>([&](const DRShowDecorate& r) {
        for (const auto& [id, collection] : collectionOfRoom)
            if (collection == "Decorate/Show") add(collection, r.Icon(), "ShowDecorate");
    });
    return uses;
}

}  // namespace OrvelData
