// The common base of entity and form logic: a behaviour on the root of an
// instance copied from a template, with helpers that bind fields by path in
// OnInit. A required part that is missing is logged and fails the show or
// open (the instance is dropped); nothing crashes.
//
//   void RoomForm::OnInit(const Framework::AnyRef& userData) {
//       UIFormLogic::OnInit(userData);
//       m_BtnClose = Require<Button>("Frame/m_BtnClose");   // a component on that object
//       m_Icon = Require<Engine::SceneObject>("Frame/Icon"); // the object itself
//       m_Tip = Optional<Text>("Frame/Tip");                 // nullptr, no failure
//   }
//
// Logic classes must be copyable (templates are copied member by member), so
// they hold Engine::Ref or raw pointers that OnInit sets, never owning ones.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/behaviour.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace Framework {

class LogicBehaviour : public Engine::Behaviour {
public:
    // A part was missing in OnInit (see Require).
    bool InitFailed() const { return initFailed_; }
    const std::string& InitError() const { return initError_; }

    // The instance root's object ("" is the root itself) at path, or a
    // component of type T on it.
    template <typename T>
    T* Optional(std::string_view path) const {
        Engine::SceneObject* object = Owner().Find(path);
        if (!object) return nullptr;
        if constexpr (std::is_same_v<T, Engine::SceneObject>) {
            return object;
        } else {
            return object->GetComponent<T>();
        }
    }
    // As Optional; a miss logs an error and marks the init failed.
    template <typename T>
    T* Require(std::string_view path) {
        T* found = Optional<T>(path);
        if (!found) FailInit(fmt::format("'{0}' has no required part '{1}'.", Owner().Name(), path));
        return found;
    }
    // Marks the init failed with a message (logged as an error).
    void FailInit(std::string message);

protected:
    LogicBehaviour() = default;
    LogicBehaviour(const LogicBehaviour& other) : Engine::Behaviour(other) {}
    void ResetInitFailure() {
        initFailed_ = false;
        initError_.clear();
    }

private:
    bool initFailed_ = false;
    std::string initError_;
};

// A handle to a shown entity or an open form that tells when the instance has
// been hidden, closed or reused since: it remembers the serial id of that
// showing, and Get() answers nullptr once the logic's serial id differs (or
// the object is gone).
template <typename T>
class LogicHandle {
public:
    LogicHandle() = default;
    explicit LogicHandle(T* logic) : logic_(logic), serial_(logic ? logic->SerialId() : 0) {}

    T* Get() const {
        T* logic = logic_.Get();
        return logic && serial_ != 0 && logic->SerialId() == serial_ ? logic : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // It pointed at a showing that has ended.
    bool IsStale() const { return serial_ != 0 && Get() == nullptr; }
    int SerialId() const { return serial_; }
    void Reset() {
        logic_.Reset();
        serial_ = 0;
    }

private:
    Engine::Ref<T> logic_;
    int serial_ = 0;
};

}  // namespace Framework
