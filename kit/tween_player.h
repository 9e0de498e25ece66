// A pooled record that runs tweens under serial ids, each with a completion
// callback and the position recorded with it. Released to the reference pool
// (or cleared), it kills its running tweens without completing them, so a
// tween that would end later never calls back into a reused player.
//
//   auto* player = OrvelKit::TweenPlayer::Create(this);
//   player->Play(tweens.Move(icon, target, 0.4f), 1, icon.Position(),
//                [](int id, Framework::AnyRef) { ... }, {}, 1, Engine::LoopType::Restart);
//   Engine::ReferencePool::Release(player);
#pragma once
#include <functional>
#include <map>

#include "platform/engine/math.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/tween.h"
#include "platform/framework/any_ref.h"

namespace OrvelKit {

class TweenPlayer final : public Engine::IReference {
public:
    using Callback = std::function<void(int serialId, const Framework::AnyRef& userData)>;

    // From the reference pool, with its owner set.
    static TweenPlayer* Create(Framework::AnyRef owner);

    // Runs tween under serialId: refused (nothing changes, the tween is left
    // alone) when the id is in use. loops: as the tween's (-1 for ever).
    void Play(Engine::Tween tween, int serialId, Engine::Vector3 originalPos, Callback callback,
              Framework::AnyRef userData, int loops, Engine::LoopType loopType);
    // Forgets the id and kills its tween, completing it first when complete is
    // set (without calling the player's callback); unknown ids do nothing.
    void Kill(int serialId, bool complete);
    // The pool's reset: owner cleared, every tween killed, the maps emptied.
    void Clear() override;

    const Framework::AnyRef& Owner() const { return m_Owner; }
    bool IsPlaying(int serialId) const { return m_Tweeners.contains(serialId); }
    // The position recorded with the id, or nothing.
    const Engine::Vector3* OriginalPosition(int serialId) const;

private:
    void OnComplete(int serialId, const Framework::AnyRef& userData);

    std::map<int, Engine::Tween> m_Tweeners;
    std::map<int, Callback> m_Callbacks;
    std::map<int, Engine::Vector3> m_OriginalPositions;
    Framework::AnyRef m_Owner;
};

}  // namespace OrvelKit
