// The plain singleton: one instance of T, made on first use and kept until the
// process ends (it survives returns to the login screen).
//
//   class GameController : public OrvelGame::Singleton<GameController> {
//       friend class OrvelGame::Singleton<GameController>;
//       GameController() = default;
//   };
//   GameController::Instance().Update();
#pragma once

namespace OrvelGame {

template <typename T>
class Singleton {
public:
    static T& Instance() {
        // Never destroyed, so no singleton dies before another that still uses it at exit.
        static T* const instance = new T();
        return *instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace OrvelGame
