// The behaviours of the exercise-room form and its popups for the form
// templates, with the widgets their templates need beyond the loader's own
// (scroll views, particle effects, skeleton animations). Animation names and
// lengths come from the template files.
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/widgets.h"
#include "ui/frame/form_template.h"
#include "ui/venue/decorate_info_form.h"
#include "ui/venue/item_card.h"
#include "ui/venue/item_coach_attribute.h"
#include "ui/venue/room_form.h"
#include "ui/venue/trainning_info_form.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

Framework::SpriteRef SpriteOf(const Json& values, const char* key) {
    const Json& sprite = values.at(key);
    return Framework::SpriteRef{sprite.value("collection", std::string()), sprite.at("sprite").get<std::string>(), {0.0f, 0.0f}};
}

template <typename T>
void AddPlain(Engine::SceneObject& object, const Json&) {
    object.AddComponent<T>();
}

}  // namespace

void RegisterRoomFormComponents() {
    FormTemplateLoader::RegisterComponent("RoomForm", &AddPlain<RoomForm>);
    FormTemplateLoader::RegisterComponent("DecorateInfoForm", &AddPlain<DecorateInfoForm>);
    FormTemplateLoader::RegisterComponent("TrainningInfoForm", &AddPlain<TrainningInfoForm>);
    FormTemplateLoader::RegisterComponent("TranningCardInfoForm", &AddPlain<TranningCardInfoForm>);
    FormTemplateLoader::RegisterComponent("ItemCard", &AddPlain<ItemCard>);
    FormTemplateLoader::RegisterComponent("ItemCoachAttribute", [](Engine::SceneObject& o, const Json& v) {
        const int attribute = v.at("attribute").get<int>();
        if (attribute < 0 || attribute > 4) throw std::invalid_argument("attribute is not 0 to 4");
        o.AddComponent<ItemCoachAttribute>().m_CoachAttribute = static_cast<ItemCoachAttribute::CoachAttribute>(attribute);
    });
    FormTemplateLoader::RegisterComponent("ItemDecorate", [](Engine::SceneObject& o, const Json& v) {
        auto& cell = o.AddComponent<ItemDecorate>();
        cell.m_BGLight = SpriteOf(v, "lightSprite");
        cell.m_BGDark = SpriteOf(v, "darkSprite");
    });
    FormTemplateLoader::RegisterComponent("ItemTranningBuff", [](Engine::SceneObject& o, const Json& v) {
        auto& entry = o.AddComponent<ItemTranningBuff>();
        entry.m_SprUnlockBG = SpriteOf(v, "unlockSprite");
        entry.m_SprLockBG = SpriteOf(v, "lockSprite");
    });
    // "content": the name of the scrolled object under it.
    FormTemplateLoader::RegisterComponent("ScrollView", [](Engine::SceneObject& o, const Json& v) {
        auto& scroll = o.AddComponent<Framework::ScrollView>();
        Engine::SceneObject* content = o.FindDeep(v.at("content").get<std::string>());
        if (content == nullptr) throw std::invalid_argument("the scroll view's content is not under it");
        scroll.SetContent(content);
        scroll.SetHorizontal(v.value("horizontal", false));
        scroll.SetVertical(v.value("vertical", true));
        // The motion: "movement" Elastic, Clamped or Unrestricted; "inertia", the
        // "decelerationRate" (speed left after a second) and "elasticity" (seconds).
        if (v.contains("movement")) {
            const std::string movement = v.at("movement").get<std::string>();
            using Movement = Framework::ScrollView::MovementType;
            if (movement == "Elastic") scroll.SetMovementType(Movement::Elastic);
            else if (movement == "Clamped") scroll.SetMovementType(Movement::Clamped);
            else if (movement == "Unrestricted") scroll.SetMovementType(Movement::Unrestricted);
            else throw std::invalid_argument("the scroll view's movement is not Elastic, Clamped or Unrestricted");
        }
        scroll.SetInertia(v.value("inertia", scroll.Inertia()));
        scroll.SetDecelerationRate(v.value("decelerationRate", scroll.DecelerationRate()));
        scroll.SetElasticity(v.value("elasticity", scroll.Elasticity()));
        // The viewport clips the cells that scroll out of it, and takes drags and the
        // wheel over its whole rect, between the cells too (an unseen graphic).
        if (v.value("mask", true)) o.GetOrAddComponent<Framework::RectMask>();
        if (!o.GetComponent<Framework::Graphic>()) o.AddComponent<Framework::Image>().SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    });
    // "duration": seconds, scaled.
    FormTemplateLoader::RegisterComponent("ParticleSystem", [](Engine::SceneObject& o, const Json& v) {
        auto& particles = o.AddComponent<Engine::ParticleSystem>();
        particles.SetDuration(v.value("duration", 1.0f));
        particles.SetLoop(v.value("loop", false));
        particles.SetPlayOnAwake(false);
    });
    // "animations": [{"name", "duration" (seconds, scaled)}].
    FormTemplateLoader::RegisterComponent("SkeletonGraphic", [](Engine::SceneObject& o, const Json& v) {
        auto data = std::make_shared<Engine::SkeletonData>();
        data->name = o.Name();
        data->skins = {"default"};
        data->skinContents.emplace_back("default");
        for (const Json& a : v.at("animations")) {
            const float duration = a.at("duration").get<float>();
            if (duration < 0.0f) throw std::invalid_argument("negative animation length");
            data->animations.push_back({a.at("name").get<std::string>(), duration, {}});
        }
        o.AddComponent<Engine::SkeletonGraphic>().Initialize(std::move(data));
    });
}

}  // namespace OrvelUI
