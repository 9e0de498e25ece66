// TweenAnimation: a tween set on an object of a template under an id, which
// code finds by that id and restarts or rewinds. The tween is made by the
// builder each time it plays (a template without a builder only counts its
// plays, as a headless placeholder does). Complete listeners hear, in the
// behaviour's update after it, each play that reached its end (DOComplete
// too), never one that was rewound or restarted.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/tween.h"

namespace Engine {

class TweenAnimation final : public Behaviour {
public:
    using Builder = std::function<Tween(SceneObject& target)>;

    TweenAnimation() = default;
    explicit TweenAnimation(std::string id, Builder builder = {}) : id_(std::move(id)), builder_(std::move(builder)) {}
    TweenAnimation(const TweenAnimation& other) : Behaviour(other), id_(other.id_), builder_(other.builder_) {}

protected:
    void Update() override;

public:

    const std::string& Id() const { return id_; }
    // Kills the running tween and plays it again from its start.
    void DORestart();
    // Kills the running tween without completing it.
    void DORewind() {
        watching_ = false;
        tween_.Kill(false);
    }
    // Jumps the running tween to its end.
    void DOComplete() { tween_.Kill(true); }
    int PlayCount() const { return plays_; }
    bool IsPlaying() const { return tween_.IsActive(); }

    // Listener ids; a copy (a template's instance) starts with none.
    int AddCompleteListener(std::function<void()> listener) {
        listeners_.emplace_back(++nextListener_, std::move(listener));
        return nextListener_;
    }
    void RemoveCompleteListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }

    // The first animation with that id on the object, or nullptr.
    static TweenAnimation* Find(const SceneObject& object, std::string_view id);

private:
    std::string id_;
    Builder builder_;
    Tween tween_;
    int plays_ = 0;
    bool watching_ = false;  // a play is under way whose end is to be reported
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    std::vector<std::pair<int, std::function<void()>>> calling_;  // the copy being called
    int nextListener_ = 0;
};

inline void TweenAnimation::DORestart() {
    watching_ = false;
    tween_.Kill(false);
    ++plays_;
    if (builder_) {
        tween_ = builder_(Owner());
        watching_ = true;
    }
}

inline void TweenAnimation::Update() {
    if (!watching_ || tween_.IsActive()) return;
    watching_ = false;
    // A listener may restart this tween or remove listeners: call a copy,
    // kept in a buffer that later calls reuse.
    calling_.assign(listeners_.begin(), listeners_.end());
    for (const auto& l : calling_) l.second();
    calling_.clear();
}

inline TweenAnimation* TweenAnimation::Find(const SceneObject& object, std::string_view id) {
    for (const auto& c : object.Components())
        if (!c->IsDestroyPending())
            if (auto* a = dynamic_cast<TweenAnimation*>(c.get()); a != nullptr && a->Id() == id) return a;
    return nullptr;
}

}  // namespace Engine
