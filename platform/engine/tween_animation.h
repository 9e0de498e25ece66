// TweenAnimation: a tween set on an object of a template under an id, which
// code finds by that id and restarts or rewinds. The tween is made by the
// builder each time it plays (a template without a builder only counts its
// plays, as a headless placeholder does).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/behaviour.h"
#include "platform/engine/tween.h"

namespace Engine {

class TweenAnimation final : public Behaviour {
public:
    using Builder = std::function<Tween(SceneObject& target)>;

    TweenAnimation() = default;
    explicit TweenAnimation(std::string id, Builder builder = {}) : id_(std::move(id)), builder_(std::move(builder)) {}
    TweenAnimation(const TweenAnimation& other) : Behaviour(other), id_(other.id_), builder_(other.builder_) {}

    const std::string& Id() const { return id_; }
    // Kills the running tween and plays it again from its start.
    void DORestart();
    // Kills the running tween without completing it.
    void DORewind() { tween_.Kill(false); }
    int PlayCount() const { return plays_; }
    bool IsPlaying() const { return tween_.IsActive(); }

    // The first animation with that id on the object, or nullptr.
    static TweenAnimation* Find(const SceneObject& object, std::string_view id);

private:
    std::string id_;
    Builder builder_;
    Tween tween_;
    int plays_ = 0;
};

inline void TweenAnimation::DORestart() {
    tween_.Kill(false);
    ++plays_;
    if (builder_) tween_ = builder_(Owner());
}

inline TweenAnimation* TweenAnimation::Find(const SceneObject& object, std::string_view id) {
    std::vector<TweenAnimation*> all;
    object.GetComponents(all);
    for (TweenAnimation* a : all)
        if (a->Id() == id) return a;
    return nullptr;
}

}  // namespace Engine
