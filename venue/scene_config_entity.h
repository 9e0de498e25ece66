// SceneConfigEntity: a decoration of the venue map (a "SceneConfig" row),
// shown under a part of the map with a ChildEntityData. Its skeletal
// animations run while it is shown and stop in their setup pose when hidden.
#pragma once
#include <vector>

#include "kit/entity_base.h"
#include "platform/engine/object.h"

namespace Engine {
class SkeletonAnimation;
}

namespace OrvelGame {

class ChildEntityData;

class SceneConfigEntity final : public OrvelKit::EntityBase {
public:
    ChildEntityData* ChildData() const { return m_Data; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    ChildEntityData* m_Data = nullptr;
    std::vector<Engine::Ref<Engine::SkeletonAnimation>> m_Animations;
};

}  // namespace OrvelGame
