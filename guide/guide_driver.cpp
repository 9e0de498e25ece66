/*
 * Runs the tutorial from inside the scene: while Guide reports no guide in progress, the behaviour
 * looks up the stored step each frame and starts the routine built for it. The Service is what
 * Guide gets as its driver; it makes the guide object, starts side scripts on it and closes or
 * looks for forms that do not belong to a guide. Both sides find the object through one
 * world-local reference, so EnsureGuideObject must have run before a script can start.
 * GuideInstallation owns the Service and registers it for as long as the installation lives.
 */
#include "guide/guide_driver.h"

#include "game/game_controller.h"
#include "guide/guide_form.h"
#include "guide/guide_hand.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/world.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/effect_form.h"
#include "ui/frame/form_template.h"
#include "ui/frame/game_form.h"
#include "ui/frame/resource_bar_form.h"
#include "venue/monster.h"
#include "venue/venue_install.h"

namespace OrvelGuide {

namespace {

constexpr Engine::Vector3 kGuidePosition{9999.0f, 9999.0f, 0.0f};
constexpr std::string_view kSceneHandAsset = "GuideHand";

// The five forms a condition guide leaves open (and their heirs).
bool IsKeptForm(const Framework::UIFormLogic* form) {
    return dynamic_cast<const OrvelUI::GameForm*>(form) != nullptr || dynamic_cast<const OrvelUI::ResourceBarForm*>(form) != nullptr ||
           dynamic_cast<const GuideForm*>(form) != nullptr || dynamic_cast<const OrvelUI::BlockForm*>(form) != nullptr ||
           dynamic_cast<const OrvelUI::EffectForm*>(form) != nullptr;
}

// The guide object of the current world.
struct GuideObject {
    // Kept through World::Local, so each world has its own reference and never finds another
    // world's guide object.
    Engine::Ref<Engine::SceneObject> object;
};

}  // namespace

class GuideInstallation::Service final : public OrvelGame::IGuideDriver {
public:
    // True means this call made the object. False covers both a missing world and an object that
    // already exists, so it is not a sign of failure.
    bool EnsureGuideObject() override {
        Engine::World* world = Engine::World::Current();
        if (world == nullptr) return false;
        GuideObject& local = world->Local<GuideObject>();
        // An object waiting to be destroyed can still be reached through the reference; it counts
        // as gone, and a new one replaces it.
        if (Engine::SceneObject* o = local.object.Get(); o != nullptr && !o->IsDestroyPending()) return false;
        Engine::SceneObject& made = world->CreateObject(std::string(GuideDriver::kObjectName));
        made.GetTransform().SetLocalPosition(kGuidePosition);
        made.AddComponent<GuideDriver>();
        // The tutorial's routines run on this object, so it has to outlast the scene in which it
        // was made.
        made.MarkSurviveSceneChange();
        local.object = Engine::Ref<Engine::SceneObject>(&made);
        return true;
    }

    void StopAllRoutines() override {
        if (GuideDriver* driver = GuideDriver::Current()) driver->StopAllRoutines();
    }

    void CloseAllOtherForms() override {
        Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
        if (ui == nullptr) return;
        // A form that is still loading has no logic to test with IsKeptForm, so every pending load
        // is dropped, even that of a kept kind.
        ui->CloseAllLoadingUIForms();
        for (Framework::UIFormLogic* form : ui->GetAllLoadedUIForms())
            if (form != nullptr && !IsKeptForm(form)) ui->CloseUIForm(*form);
    }

    // A loaded form without logic counts as another form here, and so does any load in progress,
    // because neither can be shown to be a kept kind.
    bool HasOtherForms() const override {
        const Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
        if (ui == nullptr) return false;
        for (const Framework::UIFormLogic* form : ui->GetAllLoadedUIForms())
            if (form == nullptr || !IsKeptForm(form)) return true;
        return !ui->GetAllLoadingUIFormSerialIds().empty();
    }

    // Without a guide object the script is dropped with a warning; it is not queued for later.
    void StartScript(OrvelGame::GuideScript script) override {
        GuideDriver* driver = GuideDriver::Current();
        if (driver == nullptr) {
            Engine::Log::Warning("Guide: no guide object for tutorial script {0}.", static_cast<int>(script));
            return;
        }
        driver->StartRoutine(GuideDriver::ScriptRoutine(script));
    }
};

GuideDriver* GuideDriver::Current() {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return nullptr;
    Engine::SceneObject* o = world->Local<GuideObject>().object.Get();
    return o != nullptr ? o->GetComponent<GuideDriver>() : nullptr;
}

OrvelGame::Monster* GuideDriver::GuideMonster() const { return m_guideMonster.Get(); }

void GuideDriver::SetGuideMonster(OrvelGame::Monster* monster) { m_guideMonster = Framework::LogicHandle<OrvelGame::Monster>(monster); }

// Guiding is the only lock against starting a step twice. Update does not set it, so it must be
// set by the next frame or the same step starts again.
void GuideDriver::Update() {
    OrvelGame::Guide& guide = OrvelGame::Guide::Instance();
    if (guide.Guiding()) return;
    const int step = guide.StepId();
    // Only the opening steps, 1 to 9, pass: a stored step of 0 or 10 leaves the driver idle.
    if (step < static_cast<int>(OrvelGame::GuideStep::Preface) || step > static_cast<int>(OrvelGame::GuideStep::Task)) return;
    std::optional<Engine::Routine> routine = StepRoutine(step);
    // The step is left as it is when no routine is built for it, so the lookup repeats next frame.
    if (!routine) return;
    // StepLine forms its digit as '0' + step, which works because the range check above lets
    // nothing past 9.
    if (step >= static_cast<int>(OrvelGame::GuideStep::BigSecond)) Engine::Log::Debug("{0}", StepLine(step));
    StartRoutine(std::move(*routine));
}

// Guide receives a bare pointer while service_ keeps ownership. The venue is used again in the
// destructor, so it must outlive this installation.
GuideInstallation::GuideInstallation(OrvelGame::VenueInstallation& venue) : service_(std::make_unique<Service>()), venue_(&venue) {
    OrvelGame::Guide::InstallDriver(service_.get());
    venue.SetGuideHandKind(GuideHand::LogicType());
}

GuideInstallation::~GuideInstallation() {
    // Withdraws the driver only if it is still this one; a driver installed later by someone else
    // stays in place.
    if (OrvelGame::Guide::Driver() == service_.get()) OrvelGame::Guide::InstallDriver(nullptr);
    venue_->SetGuideHandKind({});
}

void GuideInstallation::RegisterComponents() { OrvelUI::FormTemplateLoader::RegisterPlain<GuideForm>("GuideForm"); }

void GuideInstallation::RegisterTemplates(Framework::ResourceComponent& resource) {
    resource.RegisterTemplate(OrvelKit::AssetUtility::GetEntityAsset(kSceneHandAsset), [](Engine::SceneObject& root) {
        auto& sprite = Engine::SceneObject::Create("Hand", &root).AddComponent<Engine::SpriteRenderer>();
        sprite.SetSprite("UI/UIGame", "U_GuideHand");
        sprite.SetSize({1.0f, 1.0f});  // world units, before the hand's scale of 2
    });
}

}  // namespace OrvelGuide
