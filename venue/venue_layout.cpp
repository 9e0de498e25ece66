/*
 * Checks the venue's scene layout against what the code expects to find in it, then registers its
 * templates. Load reads the JSON text and Parse turns it into a layout, testing it first against
 * the requirement table and then for components, triggers and the walkable area. LoadAndRegister
 * registers nothing unless all of that passes. Each registered template builds its object from the
 * shared layout when asked and then lets the optional decorator add to it.
 */
#include "venue/venue_layout.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "kit/asset_utility.h"
#include "platform/engine/log.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/resource_component.h"
#include "venue/layout_components.h"
#include "venue/monster.h"

namespace OrvelGame {

namespace {

using Req = Engine::LayoutRequirement;

// Takes the path below the entities folder without its extension: "Rooms/Test1" becomes
// "Assets/GameMain/Entities/Rooms/Test1.prefab".
std::string Room(std::string_view prefab) { return fmt::format("Assets/GameMain/Entities/{0}.prefab", prefab); }
std::string Effect(std::string_view name) { return OrvelKit::AssetUtility::GetEffectEntityAsset(name); }

// The effects the visitors play as particle systems.
constexpr const char* kParticleEffects[] = {Monster::kSpeedUpEffect, Monster::kSpiritEffect, Monster::kLaughEffect,
                                            Monster::kHeartEffect, Monster::kFlowerEffect};


// Whether the node or one under it carries a component of that type.
bool Carries(const Engine::LayoutNode& node, std::string_view type) {
    // The node's own components are tried first, then each child's subtree in depth, stopping at
    // the first match.
    for (const Engine::LayoutComponent& c : node.components)
        if (c.type == type) return true;
    for (const Engine::LayoutNode& c : node.children)
        if (Carries(c, type)) return true;
    return false;
}

// The producing rooms' output bubble: icon and fill.
void AddBubble(std::vector<Req>& r) {
    // Appends to the caller's list, so a room states its own parts first and these two come after
    // them.
    r.push_back({"Bubble/Coin"});
    r.push_back({"Bubble/Mask/Fill"});
}

// One entry per template, holding the node paths the code looks up by name. When code starts
// reading a new node or a higher index, its entry here must grow too, or a layout lacking that
// node passes Parse and the gap shows only at run time.
std::vector<VenueLayout::TemplateRequirements> BuildRequirements() {
    std::vector<VenueLayout::TemplateRequirements> all;
    // The map: every anchor of its configuration, the fixed rooms, the islands,
    // the walkable area and the arrival bubbles' trigger zones. Counts are the
    // highest index the code reads plus one.
    std::vector<Req> map = {
        {"BornPoints", 1},          {"GuideMonsterBornPos"},     {"OutPoints", 2},
        {"RecruitEntryPoint"},      {"RecruitQueuePoints", 3},   {"RecruitSignPoints", 3},
        {"ChagingEntryPoint"},      {"ChagingQueuePoints", 3},   {"ChagingWaitPoints", 3},
        {"ChagingPoints", 3},       {"ExerciseQueuePoints", 8},  {"ExerciseEntryPoints", 8},
        {"Test1QueuePoints", 3},    {"Test1Points", 3},          {"Test1Entry"},
        {"Test2QueuePoints", 3},    {"Test2Points", 3},          {"Test2Entry"},
        {"LeisureQueuePoints", 8},  {"LeisureEntryPoints", 8},   {"ShowEntry"},
        {"ShowQueue"},              {"BuildingPositions", 20},   {"JuniorIsland"},
        {"SeniorIsland"},           {"ShowIsland"},              {"PPortalBlue"},
        {"ComingPosition"},         {"AdWaittingPosition"},      {"EnemyPosition"},
        {"ShowDemonPositions", 7},  {"LotusRolePos"},            {"Walkable"},
        {"BubbleZones", 1},
        // The fixed rooms and what their code names in them.
        {"Counter/ServicePositions", 3}, {"Counter/Lines", 3},   {"Counter/Bosses", 3},
        {"Counter/PPoints", 3},
        {"FittingRoom/ServicePositions", 3}, {"FittingRoom/Lines", 3}, {"FittingRoom/Curtains", 3},
        {"ShowRoom/ServicePositions", 1}, {"ShowRoom/ServicePositions/*/0/0"},  // the performer's spot on each stand
        {"ShowRoom/LockPanel"},     {"ShowRoom/UnlockPanel"},    {"ShowRoom/Unlock/Decorate"},
        {"RecruitPlace"},           {"Cave/Bubble"},             {"Cave/Bubble/Mask/Fill"},
        {"LotusPool/Bubble"},       {"LotusPool/Slider"},
    };
    all.push_back({std::string(VenueLayout::kMapAsset), std::move(map)});

    // Exercise rooms: seats whose first child is the visitor's slot, the coach's place, the bubble.
    for (int i = 1; i <= 8; ++i) {
        // The path with "*" concerns the seats themselves: having one seat is not enough, since
        // the slot under it is needed as well.
        std::vector<Req> r = {{"ServicePositions", 1}, {"ServicePositions/*/0"}, {"CoachPosition"}, {"Base"}, {"Decorate"}};
        AddBubble(r);
        all.push_back({Room(fmt::format("Rooms/Exercise{0}", i)), std::move(r)});
    }
    // Unlike the exercise rooms, these list no slot under a seat and no coach's place.
    for (int i = 1; i <= 5; ++i) {
        std::vector<Req> r = {{"ServicePositions", 1}, {"Decorate"}};
        AddBubble(r);
        all.push_back({Room(fmt::format("Rooms/Leisure{0}", i)), std::move(r)});
    }
    // Exam rooms take their places from the map's anchors.
    for (int i = 1; i <= 2; ++i) {
        // Three of each, matching TestRoom::kPlaces. A change to that constant has to be followed
        // here and in the map's exam anchors.
        std::vector<Req> r = {{"PositionObjects", 3}, {"Host"}, {"Ground"}, {"Stones", 3}, {"TargetTexts", 3}, {"Progress", 3}};
        AddBubble(r);
        all.push_back({Room(fmt::format("Rooms/Test{0}", i)), std::move(r)});
    }
    {
        std::vector<Req> r = {{"Items", 1}, {"Boss"}, {"Arrow"}, {"Decorate"}};
        AddBubble(r);
        all.push_back({Room("Rooms/Booth"), std::move(r)});
    }
    // The lotus pool's visitor: its bubble, cooldown bar and used-up marker.
    all.push_back({Room("Lotus/LotusRole"), {{"Bubble"}, {"Slider/Text"}, {"Slider/Fill"}, {"Slider2"}}});
    // Both lock panels are held to the same list of parts.
    for (const char* panel : {"Rooms/Locked_Exercise", "Rooms/Locked_Leisure"})
        all.push_back({Room(panel), {{"SignUnlock"}, {"FameImage"}, {"CoinImage"}, {"Decorate"}, {"CostText"}, {"NameText"}, {"UnlockLevel"}}});
    // The visitors' effects: the progress bar's filled image, and particles.
    all.push_back({Effect(Monster::kProgressEffect), {{Monster::kProgressImage}}});
    // No named parts are asked of these; Parse looks for a "Particles" component in them instead.
    for (const char* name : kParticleEffects) all.push_back({Effect(name), {}});
    return all;
}

}  // namespace

const std::vector<VenueLayout::TemplateRequirements>& VenueLayout::Requirements() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and later calls cost nothing.
    static const std::vector<TemplateRequirements> requirements = BuildRequirements();
    return requirements;
}

std::optional<Engine::SceneLayout> VenueLayout::Parse(std::string_view json, std::string& error, const Framework::AssetStore* store) {
    std::optional<Engine::SceneLayout> layout = Engine::SceneLayout::Parse(json, error, VenueLayoutComponents(store));
    if (!layout) {
        // The parser's message is wrapped in place, so the caller gets its detail behind the
        // venue's prefix.
        error = fmt::format("Venue layout is malformed: {0}", error);
        return std::nullopt;
    }
    // Problems are gathered over all templates before failing, so one run reports every gap.
    // Entries are joined with "; " and the parts within one by ", ", as in "A: Host, Ground; B:
    // Decorate".
    std::string missing;
    for (const TemplateRequirements& t : Requirements()) {
        const std::vector<std::string> lacks = layout->Missing(t.assetPath, t.requirements);
        if (!lacks.empty()) missing += fmt::format("{0}{1}: {2}", missing.empty() ? "" : "; ", t.assetPath, fmt::join(lacks, ", "));
    }
    // What the parts must carry, beyond being there.
    const auto lack = [&missing](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
    if (const Engine::LayoutNode* map = layout->Template(kMapAsset)) {
        // Only the map's direct children are looked at, so a "Walkable" or "BubbleZones" node
        // placed deeper is not examined by these checks.
        for (const Engine::LayoutNode& c : map->children) {
            if (c.name == "Walkable" && !c.walkable) lack("Walkable: no walkable area");
            if (c.name != "BubbleZones") continue;
            // A zone needs both a trigger and the "Bubble" tag. Each one that fails is reported
            // under its own name, so two bad zones give two entries.
            for (const Engine::LayoutNode& zone : c.children)
                if (!zone.hasTrigger || zone.triggerTag != "Bubble") lack(fmt::format("BubbleZones/{0}: no trigger tagged \"Bubble\"", zone.name));
        }
        if (!map->triggerSpace) lack("the map's trigger space");
    }
    // If the template or its image node is absent this check is skipped: the requirement table
    // already asks for that node, and here only its component matters.
    if (const Engine::LayoutNode* bar = layout->Template(Effect(Monster::kProgressEffect)))
        if (const Engine::LayoutNode* image = Engine::SceneLayout::NodeAt(*bar, Monster::kProgressImage); image && !Carries(*image, "Image"))
            lack(fmt::format("{0}: {1} has no image", Effect(Monster::kProgressEffect), Monster::kProgressImage));
    // The component may sit on the effect's root or anywhere below it, as Carries searches the
    // whole subtree.
    for (const char* name : kParticleEffects)
        if (const Engine::LayoutNode* effect = layout->Template(Effect(name)); effect && !Carries(*effect, "Particles"))
            lack(fmt::format("{0}: no particles", Effect(name)));
    // Any single gap rejects the whole layout, so callers never receive a partly usable one.
    if (!missing.empty()) {
        error = fmt::format("Venue layout lacks {0}", missing);
        return std::nullopt;
    }
    return layout;
}

std::optional<Engine::SceneLayout> VenueLayout::Load(const Framework::AssetStore& store, std::string& error) {
    const std::optional<std::string> text = store.ReadText(kLayoutAsset, error);
    // The store's read error goes to the caller unchanged, without the prefix Parse would add.
    if (!text) return std::nullopt;
    return Parse(*text, error, &store);
}

void VenueLayout::RegisterTemplates(Framework::ResourceComponent& resource, std::shared_ptr<const Engine::SceneLayout> layout,
                                    Decorator decorate) {
    // Goes by the paths in the layout, not by the requirement table, so a template that nothing is
    // required of is registered too.
    for (const std::string& path : layout->TemplatePaths())
        resource.RegisterTemplate(path, [layout, decorate, path](Engine::SceneObject& root) {
            // Build comes first, so the decorator receives a root whose parts already exist.
            layout->Build(path, root);
            if (decorate) decorate(path, root);
        });
}

bool VenueLayout::LoadAndRegister(Framework::ResourceComponent& resource, Decorator decorate) {
    std::string error;
    std::optional<Engine::SceneLayout> layout = Load(resource.Store(), error);
    if (!layout) {
        Engine::Log::Error("{0}", error);
        return false;
    }
    // The layout moves into shared ownership here because every template's builder holds on to it.
    RegisterTemplates(resource, std::make_shared<const Engine::SceneLayout>(std::move(*layout)), std::move(decorate));
    return true;
}

}  // namespace OrvelGame
