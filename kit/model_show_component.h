// The model preview: shows models (and a UI layout) on a stage that only the
// preview camera sees, on the "ShowModel" layer, either into a render texture
// that a form shows in a raw image, or beside the UI while every form is hidden.
//
//   auto* preview = OrvelKit::GameInstance::ModelShow();
//   auto texture = preview->ShowModelWithTexture(
//       OrvelKit::ModelShowData::Create("Monster01", {0, -1, 0}, Engine::IdentityRotation, {1, 1, 1}, nullptr),
//       OrvelKit::ClearType::all);
//   ...
//   preview->Hide(OrvelKit::ClearType::all);  // when the form closes
//
// Models load through the resource component as entity templates
// ("Assets/GameMain/Entities/{0}.prefab"); they appear once loaded. A load
// that completes after its name was cleared (or cleared and shown again) is
// dropped. The stage is scene data: by default the component's first child,
// the camera found under it, its child "ModelRoot" and the canvas under it;
// SetStage sets them explicitly.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/render_target.h"
#include "platform/engine/transform.h"
#include "platform/framework/asset.h"
#include "platform/framework/component.h"

namespace OrvelKit {

enum class ClearType { none = 0, model = 1, ui = 2, all = 3 };

using OnModelCreated = std::function<void(Engine::SceneObject& model)>;

class ModelShowData {
public:
    static ModelShowData Create(std::string assetName, Engine::Vector3 localOffset, Engine::Quaternion localRotation,
                                Engine::Vector3 localScale, OnModelCreated onCreated);

    const std::string& AssetName() const { return assetName_; }
    Engine::Vector3 LocalOffset() const { return localOffset_; }
    Engine::Quaternion LocalRotation() const { return localRotation_; }
    Engine::Vector3 LocalScale() const { return localScale_; }
    const OnModelCreated& OnCreated() const { return onCreated_; }

private:
    std::string assetName_;
    Engine::Vector3 localOffset_{0.0f};
    Engine::Quaternion localRotation_ = Engine::IdentityRotation;
    Engine::Vector3 localScale_{1.0f};
    OnModelCreated onCreated_;
};

class ModelShowComponent final : public Framework::FrameworkComponent {
public:
    static constexpr std::string_view ModelRenderTexture = "ModelRenderTexture";
    // width, height (pixels) and depth-buffer setting of a new texture
    static constexpr glm::ivec3 DefaultRenderTextureSize{512, 512, 1};

    ModelShowComponent() = default;

    // The stage parts (nullptr keeps what was found).
    void SetStage(Engine::SceneObject* root, Engine::Camera* showCamera, Engine::Transform* modelRoot,
                  Engine::Canvas* uiRoot);
    // How all forms are hidden and shown again around ShowModelWithUI. By
    // default: the alpha group of every loaded form of the UI component to 0 or 1.
    void SetHideAllForms(std::function<void(bool hide)> hideAll) { hideAll_ = std::move(hideAll); }

    bool Showing() const { return m_Showing; }
    Engine::Transform* ModelRoot() const { return m_ModelRoot.Get(); }
    Engine::Transform* UIRoot() const;
    const std::shared_ptr<Engine::RenderTexture>& ModelTexture() const { return m_ModelTexture; }
    glm::ivec3 RenderTextureSize() const { return m_RenderTextureSize; }

    // Shows the models and returns the texture the camera draws them into;
    // nullptr (warned) without a preview camera.
    std::shared_ptr<Engine::RenderTexture> ShowModelWithTexture(const ModelShowData& data, ClearType clearType);
    std::shared_ptr<Engine::RenderTexture> ShowModelsWithTexture(std::span<const ModelShowData> datas,
                                                                 ClearType clearType);
    // Hides every form and shows the model with the UI layout of that name.
    void ShowModelWithUI(const ModelShowData& data, std::string_view uiAssetName, ClearType clearType);
    void Hide(ClearType clearType);
    void Clear(ClearType type);

    void CreateModel(const ModelShowData& data);
    void CreateUI(std::string_view name);
    // The model's transform; nullptr when it is not shown or still loading.
    Engine::Transform* GetModel(std::string_view assetName) const;
    // Destroys the model; the name stays registered until a clear.
    void RemoveModel(std::string_view assetName);
    Engine::Transform* GetUI(std::string_view assetName) const;
    void RemoveUI(std::string_view assetName);
    // Registered, shown or loading.
    bool IsModelRegistered(std::string_view assetName) const { return m_ModelAssetDic.contains(assetName); }

    // Size for the next texture made; Hide resets it.
    void ResizeRenderTexture(glm::ivec3 size) { m_RenderTextureSize = size; }
    void ResetRenderTexture() { m_RenderTextureSize = DefaultRenderTextureSize; }

protected:
    void Start() override;

private:
    struct Entry {
        Engine::Ref<Engine::SceneObject> model;
        std::uint64_t ticket = 0;  // the load that may fill this entry
    };
    void FindStage();
    void Activate();
    void OnModelLoaded(const std::string& name, std::uint64_t ticket, const ModelShowData& data,
                       const Framework::AssetPtr& asset);
    void DefaultHideAll(bool hide) const;
    Engine::SceneObject* UIChild(std::string_view name) const;

    Engine::Ref<Engine::SceneObject> m_Root;
    Engine::Ref<Engine::Camera> m_ShowCamera;
    Engine::Ref<Engine::Transform> m_ModelRoot;
    Engine::Ref<Engine::Canvas> m_UIRoot;
    glm::ivec3 m_RenderTextureSize = DefaultRenderTextureSize;
    std::shared_ptr<Engine::RenderTexture> m_ModelTexture;
    bool m_Showing = false;
    std::map<std::string, Entry, std::less<>> m_ModelAssetDic;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t uiGeneration_ = 0;  // bumped by UI clears: late UI loads are dropped
    bool stageFound_ = false;
    std::function<void(bool)> hideAll_;
};

}  // namespace OrvelKit
