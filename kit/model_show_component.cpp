/*
 * Shows preview models by loading templates and placing instances under the stage's model root,
 * with an optional UI layout under its canvas. A show call finds the stage, activates it, clears
 * what the caller asked for and then starts the loads, whose results arrive through callbacks.
 * Those callbacks may come late, so models are guarded by a ticket per name and layouts by a
 * generation counter, and Clear outdates both. The render texture doubles as a mode flag: Hide
 * looks at it to decide whether to release a texture or bring the forms back.
 */
#include "kit/model_show_component.h"

#include <fmt/format.h>

#include "kit/constant.h"
#include "kit/dynamic_renderer_helper.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/ui_component.h"

namespace OrvelKit {

namespace {

// The asset path templates of the kit's asset helper.
std::string EntityAssetPath(std::string_view name) { return fmt::format("Assets/GameMain/Entities/{0}.prefab", name); }
std::string UIFormAssetPath(std::string_view name) { return fmt::format("Assets/GameMain/UI/UIForms/{0}.prefab", name); }

void DestroyChildren(Engine::SceneObject& parent) {
    for (const auto& child : parent.Children()) child->Destroy();
}

}  // namespace

ModelShowData ModelShowData::Create(std::string assetName, Engine::Vector3 localOffset, Engine::Quaternion localRotation,
                                    Engine::Vector3 localScale, OnModelCreated onCreated) {
    ModelShowData d;
    d.assetName_ = std::move(assetName);
    d.localOffset_ = localOffset;
    d.localRotation_ = localRotation;
    d.localScale_ = localScale;
    d.onCreated_ = std::move(onCreated);
    return d;
}

void ModelShowComponent::SetStage(Engine::SceneObject* root, Engine::Camera* showCamera, Engine::Transform* modelRoot,
                                  Engine::Canvas* uiRoot) {
    // The search runs first so that the explicit parts override what it finds. Later calls to
    // FindStage return at once and cannot overwrite them.
    FindStage();
    if (root) m_Root = root;
    if (showCamera) m_ShowCamera = showCamera;
    if (modelRoot) m_ModelRoot = modelRoot;
    if (uiRoot) m_UIRoot = uiRoot;
}

void ModelShowComponent::FindStage() {
    if (stageFound_) return;
    // Set before the search, so there is one attempt even if it finds nothing. A stage added
    // afterwards has to be passed to SetStage.
    stageFound_ = true;
    if (Owner().ChildCount() == 0) return;
    Engine::SceneObject& root = Owner().Child(0);
    m_Root = &root;
    m_ShowCamera = root.GetComponentInChildren<Engine::Camera>(true);
    if (Engine::SceneObject* models = root.FindDeep("ModelRoot")) m_ModelRoot = &models->GetTransform();
    m_UIRoot = root.GetComponentInChildren<Engine::Canvas>(true);
}

void ModelShowComponent::Start() {
    FindStage();
    if (m_Root) m_Root->SetActive(false);
}

Engine::Transform* ModelShowComponent::UIRoot() const { return m_UIRoot ? &m_UIRoot->GetTransform() : nullptr; }

void ModelShowComponent::Activate() {
    if (m_Root) m_Root->SetActive(true);
    m_Showing = true;
}

std::shared_ptr<Engine::RenderTexture> ModelShowComponent::ShowModelWithTexture(const ModelShowData& data,
                                                                                ClearType clearType) {
    return ShowModelsWithTexture(std::span<const ModelShowData>(&data, 1), clearType);
}

std::shared_ptr<Engine::RenderTexture> ModelShowComponent::ShowModelsWithTexture(std::span<const ModelShowData> datas,
                                                                                 ClearType clearType) {
    FindStage();
    if (!m_ShowCamera) {
        Engine::Log::Warning("ModelShowComponent con't find ShowCamera");
        return nullptr;
    }
    Activate();
    // Clearing has to come before creating, because CreateModel ignores a name that is still
    // registered. Showing "Monster01" twice with ClearType::none keeps the first model and its
    // offset; with ClearType::model it is loaded again with the new data.
    Clear(clearType);
    for (const ModelShowData& d : datas) CreateModel(d);
    // An existing texture is reused at its old size, so ResizeRenderTexture has an effect only
    // when called before the show that makes the texture.
    if (m_ModelTexture) return m_ModelTexture;
    m_ModelTexture =
        std::make_shared<Engine::RenderTexture>(m_RenderTextureSize.x, m_RenderTextureSize.y, m_RenderTextureSize.z);
    m_ModelTexture->SetName(std::string(ModelRenderTexture));
    m_ShowCamera->Owner().GetOrAddComponent<Engine::CameraTarget>().SetTargetTexture(m_ModelTexture);
    return m_ModelTexture;
}

void ModelShowComponent::ShowModelWithUI(const ModelShowData& data, std::string_view uiAssetName, ClearType clearType) {
    FindStage();
    if (!m_ShowCamera) {
        Engine::Log::Warning("ModelShowComponent con't find ShowCamera");
        return;
    }
    if (hideAll_)
        hideAll_(true);
    else
        DefaultHideAll(true);
    Activate();
    Clear(clearType);
    CreateModel(data);
    CreateUI(uiAssetName);
}

void ModelShowComponent::Hide(ClearType clearType) {
    FindStage();
    if (!m_ShowCamera) return;
    if (m_Root) m_Root->SetActive(false);
    // A texture means the models were drawn into it and the forms were left alone. Without one,
    // the forms are made visible again.
    if (m_ModelTexture) {
        // The camera lets go of the texture before it is released, so that it does not draw into a
        // dead target.
        if (auto* target = m_ShowCamera->Owner().GetComponent<Engine::CameraTarget>()) target->SetTargetTexture(nullptr);
        m_ModelTexture->Release();
        m_ModelTexture->Destroy();
        m_ModelTexture.reset();
    } else if (hideAll_) {
        hideAll_(false);
    } else {
        DefaultHideAll(false);
    }
    Clear(clearType);
    m_Showing = false;
    ResetRenderTexture();
}

void ModelShowComponent::Clear(ClearType type) {
    if (type == ClearType::model || type == ClearType::all) {
        if (m_ModelRoot) {
            // Dropping the entries also outdates model loads in flight: their callbacks no longer
            // find a matching ticket.
            m_ModelAssetDic.clear();
            DestroyChildren(m_ModelRoot->Owner());
        }
    }
    if (type == ClearType::ui || type == ClearType::all) {
        if (m_UIRoot) {
            ++uiGeneration_;
            DestroyChildren(m_UIRoot->Owner());
        }
    }
}

void ModelShowComponent::CreateModel(const ModelShowData& data) {
    const std::string& name = data.AssetName();
    if (name.empty() || m_ModelAssetDic.contains(name)) return;
    // Tickets tell apart two loads of one name. If "Monster01" is requested with ticket 1, cleared
    // and requested again with ticket 2, the first load finds ticket 2 in the entry and is
    // dropped.
    std::uint64_t ticket = ++nextTicket_;
    // Registered before the load starts, so a second request while loading is ignored and the
    // callback has an entry to fill.
    m_ModelAssetDic[name] = Entry{{}, ticket};
    const std::string path = EntityAssetPath(name);
    auto* resource = GameInstance::Resource();
    if (!resource) {
        Engine::Log::Error("ModelShowComponent has no resource component to load '{0}'.", path);
        return;
    }
    // The component may be destroyed before the load ends, so the callback holds a Ref and tests
    // it instead of keeping a bare pointer.
    Engine::Ref<ModelShowComponent> self{this};
    Framework::LoadAssetCallbacks callbacks;
    callbacks.Success = [self, name, ticket, data](const std::string&, const Framework::AssetPtr& asset, float,
                                                  const Framework::AnyRef&) {
        if (self) self->OnModelLoaded(name, ticket, data, asset);
    };
    callbacks.Failure = [](const std::string& assetPath, Framework::LoadResourceStatus status,
                           const std::string& error, const Framework::AnyRef&) {
        Engine::Log::Debug("AssetName:{0} status:{1} error:{2} userdata:{3}", assetPath,
                           Framework::LoadResourceStatusName(status), error, assetPath);
    };
    resource->LoadAsset(path, Framework::AssetType::Template, std::move(callbacks));
}

void ModelShowComponent::OnModelLoaded(const std::string& name, std::uint64_t ticket, const ModelShowData& data,
                                       const Framework::AssetPtr& asset) {
    const auto* prefab = Framework::AssetAs<Framework::TemplateAsset>(asset);
    auto it = m_ModelAssetDic.find(name);
    // Dropped: not a template, no stage, or the name was cleared (and maybe shown again) since.
    if (!prefab || !m_ModelRoot || it == m_ModelAssetDic.end() || it->second.ticket != ticket) return;
    if (Engine::SceneObject* old = it->second.model.Get()) old->Destroy();
    Engine::SceneObject* model = prefab->Instantiate(&m_ModelRoot->Owner());
    if (!model) return;
    if (auto* helper = model->GetComponent<DynamicRendererHelper>()) helper->SetEnabled(false);
    model->SetName(name);
    model->SetLayer(Constant::ShowModelLayerId(), true);
    Engine::Transform& t = model->GetTransform();
    // The offset is added to the template's own position, while rotation and scale replace the
    // template's. A template at y 0.5 with an offset of -1 ends up at y -0.5.
    t.SetLocalPosition(t.LocalPosition() + data.LocalOffset());
    t.SetLocalRotation(data.LocalRotation());
    t.SetLocalScale(data.LocalScale());
    model->SetActive(true);
    // Stored before the creation callback runs, so GetModel already finds the model there. The
    // iterator is not used afterwards, so the callback may clear the preview.
    it->second.model = model;
    if (data.OnCreated()) data.OnCreated()(*model);
}

void ModelShowComponent::CreateUI(std::string_view name) {
    // UIChild sees only finished instances, so two loads of one layout can overlap. The callback
    // checks again, and the second to arrive is dropped.
    if (name.empty() || !m_UIRoot || UIChild(name)) return;
    auto* resource = GameInstance::Resource();
    const std::string path = UIFormAssetPath(name);
    if (!resource) {
        Engine::Log::Error("ModelShowComponent has no resource component to load '{0}'.", path);
        return;
    }
    Engine::Ref<ModelShowComponent> self{this};
    // Remembers the clear count at the request. If it was 3 and a UI clear makes it 4 before the
    // load ends, the result is ignored.
    std::uint64_t generation = uiGeneration_;
    Framework::LoadAssetCallbacks callbacks;
    callbacks.Success = [self, generation, ui = std::string(name)](const std::string&, const Framework::AssetPtr& asset,
                                                                   float, const Framework::AnyRef&) {
        const auto* prefab = Framework::AssetAs<Framework::TemplateAsset>(asset);
        if (!self || !prefab || !self->m_UIRoot || self->uiGeneration_ != generation || self->UIChild(ui)) return;
        Engine::SceneObject* instance = prefab->Instantiate(&self->m_UIRoot->Owner());
        if (!instance) return;
        // UIChild searches by this name, so GetUI, RemoveUI and the duplicate check depend on it.
        instance->SetName(ui);
        instance->SetLayer(Constant::ShowModelLayerId(), true);
        instance->SetActive(true);
    };
    callbacks.Failure = [](const std::string& assetPath, Framework::LoadResourceStatus status,
                           const std::string& error, const Framework::AnyRef&) {
        Engine::Log::Debug("AssetName:{0} status:{1} error:{2} userdata:{3}", assetPath,
                           Framework::LoadResourceStatusName(status), error, assetPath);
    };
    resource->LoadAsset(path, Framework::AssetType::Template, std::move(callbacks));
}

Engine::Transform* ModelShowComponent::GetModel(std::string_view assetName) const {
    auto it = m_ModelAssetDic.find(assetName);
    if (it == m_ModelAssetDic.end()) return nullptr;
    Engine::SceneObject* o = it->second.model.Get();
    // A model whose destruction has been requested may still exist for a while; it counts as gone
    // here.
    return o && !o->IsDestroyPending() ? &o->GetTransform() : nullptr;
}

void ModelShowComponent::RemoveModel(std::string_view assetName) {
    auto it = m_ModelAssetDic.find(assetName);
    if (it == m_ModelAssetDic.end()) return;
    if (Engine::SceneObject* o = it->second.model.Get()) o->Destroy();
    // Only the reference goes. With the entry kept, CreateModel does nothing for this name until a
    // clear removes it.
    it->second.model.Reset();
}

Engine::SceneObject* ModelShowComponent::UIChild(std::string_view name) const {
    if (!m_UIRoot) return nullptr;
    // Skipping children about to be destroyed lets a layout be created again right after RemoveUI
    // or a clear.
    for (const auto& child : m_UIRoot->Owner().Children())
        if (!child->IsDestroyPending() && child->Name() == name) return child.get();
    return nullptr;
}

Engine::Transform* ModelShowComponent::GetUI(std::string_view assetName) const {
    Engine::SceneObject* o = UIChild(assetName);
    return o ? &o->GetTransform() : nullptr;
}

void ModelShowComponent::RemoveUI(std::string_view assetName) {
    if (Engine::SceneObject* o = UIChild(assetName)) o->Destroy();
}

void ModelShowComponent::DefaultHideAll(bool hide) const {
    auto* ui = GameInstance::UI();
    if (!ui) return;
    // Forms stay active and only their alpha changes, with the alpha group added where it is
    // missing. Forms loaded after this call are not touched.
    for (Framework::UIFormLogic* form : ui->GetAllLoadedUIForms())
        if (form) form->Owner().GetOrAddComponent<Engine::AlphaGroup>().SetAlpha(hide ? 0.0f : 1.0f);
}

}  // namespace OrvelKit
