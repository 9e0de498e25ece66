// EffectForm (form 2): the transparent layer on which resource flights run.
// A flight takes an object of the type's effect template from the effect
// pool (or loads the template and makes one), places it at the start point,
// lets its ScatteredParticlesMove home onto the target and returns it to the
// pool; a flight of a UIEffectType then fires UIEffectCompletedEventArgs.
// Closing the form ends every flight without its event.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "game/scene_services.h"
#include "platform/engine/routine.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

// The effect objects by template path, shared by every flight: an object is
// taken for one flight and returned after it.
class UIEffectObjectPool {
public:
    static UIEffectObjectPool& Instance();
    // A free live object of that path, now taken and active; or nullptr.
    Engine::SceneObject* Take(const std::string& path);
    // A new object, registered as taken.
    void RegisterTaken(const std::string& path, Engine::SceneObject& object);
    // Free again (hidden); unknown objects are ignored.
    void Return(Engine::SceneObject& object);
    std::size_t FreeCount(const std::string& path) const;

private:
    struct Entry {
        Engine::Ref<Engine::SceneObject> object;
        bool taken = false;
    };
    std::map<std::string, std::vector<Entry>> m_Objects;
};

// The material the flight's particle graphic draws with (an asset path).
class UIParticleMaterial final : public Engine::Behaviour {
public:
    UIParticleMaterial() = default;
    UIParticleMaterial(const UIParticleMaterial& other) : Behaviour(other) {}
    std::string MaterialPath;
    bool Dirty = false;  // marked for redraw
};

class EffectForm final : public BaseForm, public OrvelGame::IEffectForm {
public:
    static constexpr int EffectDepth = 19999;  // one above the raised resource bar

    EffectForm() = default;
    EffectForm(const EffectForm& other) : BaseForm(other) {}

    void PlayScatteredParticlesMoveEffect(OrvelGame::UIEffectType type, Engine::Vector3 start, Engine::Vector3 target) override;
    void PlayGetResourceUIEffect(OrvelGame::CostType costType, Engine::Vector3 start, Engine::Vector3 target) override;
    static std::string GetUIEffectPath(OrvelGame::UIEffectType type);
    static std::string GetUIEffectMaterialPath(int costType);
    std::size_t EffectObjectCount() const { return m_EffectObjects.size(); }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;

private:
    Engine::Routine Flight(OrvelGame::UIEffectType type, std::string path, std::string material, Engine::Vector3 start,
                           Engine::Vector3 target, bool fireEvent);
    void Drop(Engine::SceneObject& object);

    std::vector<Engine::Ref<Engine::SceneObject>> m_EffectObjects;
};

}  // namespace OrvelUI
