#include "kit/tween_player.h"

namespace OrvelKit {

TweenPlayer* TweenPlayer::Create(Framework::AnyRef owner) {
    TweenPlayer* player = Engine::ReferencePool::Acquire<TweenPlayer>();
    player->m_Owner = std::move(owner);
    return player;
}

void TweenPlayer::Play(Engine::Tween tween, int serialId, Engine::Vector3 originalPos, Callback callback,
                       Framework::AnyRef userData, int loops, Engine::LoopType loopType) {
    if (m_Tweeners.contains(serialId) || m_Callbacks.contains(serialId) || m_OriginalPositions.contains(serialId))
        return;
    m_OriginalPositions[serialId] = originalPos;
    m_Tweeners[serialId] = tween;
    m_Callbacks[serialId] = std::move(callback);
    tween.SetLoops(loops, loopType);
    tween.OnComplete([this, serialId, userData] { OnComplete(serialId, userData); });
}

void TweenPlayer::OnComplete(int serialId, const Framework::AnyRef& userData) {
    if (auto it = m_Callbacks.find(serialId); it != m_Callbacks.end()) {
        Callback callback = it->second;  // a copy: the callback may kill or replay the id
        if (callback) callback(serialId, userData);
    }
    Kill(serialId, true);
}

void TweenPlayer::Kill(int serialId, bool complete) {
    auto tween = m_Tweeners.find(serialId);
    auto pos = m_OriginalPositions.find(serialId);
    if (tween == m_Tweeners.end() || pos == m_OriginalPositions.end()) return;
    Engine::Tween t = tween->second;
    // Removed first, so the completion that Kill(true) runs finds nothing to call.
    m_Tweeners.erase(tween);
    m_OriginalPositions.erase(pos);
    m_Callbacks.erase(serialId);
    t.Kill(complete);
}

const Engine::Vector3* TweenPlayer::OriginalPosition(int serialId) const {
    auto it = m_OriginalPositions.find(serialId);
    return it == m_OriginalPositions.end() ? nullptr : &it->second;
}

void TweenPlayer::Clear() {
    m_Owner = {};
    // Moved out first: a kill must not reach back into the maps being emptied.
    auto tweens = std::move(m_Tweeners);
    m_Tweeners.clear();
    m_Callbacks.clear();
    m_OriginalPositions.clear();
    for (auto& [id, t] : tweens) t.Kill(false);
}

}  // namespace OrvelKit
