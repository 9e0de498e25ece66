/*
 * Signs a player in to and out of the backend client and turns each outcome into an event raised
 * with the component as sender. Init prepares the client; CheckAndLoginAsync then tries a cached
 * session first and falls back to RegisterOrLoginAsync, which in turn falls back to Login when the
 * name is taken. The signed-in user is kept in mUser. Login paths raise their event before they
 * call done. Replies pass through Guard, so after the service is destroyed neither the event nor
 * done happens.
 */
#include "cloud/cloud_component.h"

#include <ctime>
#include <utility>

#include "cloud/cloud_mail.h"
#include "cloud/cloud_notify.h"
#include "cloud/cloud_order.h"
#include "cloud/cloud_player.h"
#include "cloud/cloud_season.h"
#include "config/state/setting_extension.h"
#include "game/game_events.h"
#include "kit/developer_setting.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame {

namespace {

Sdk::IBackendClient& Client() { return Sdk::IBackendClient::Current(); }

template <typename R>
void RegisterRecord() {
    // Ties the server class name to a factory for R. Code that casts a received object to R gets
    // null unless the object was really built as R.
    Sdk::BackendObject::RegisterClass(R::CClassName, [] { return Sdk::BackendObjectPtr(R::Create()); });
}

std::string LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so that
    // case gives an empty string. A four-digit year takes 19 characters plus the terminator, well
    // within 32.
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? std::string(text) : std::string();
}

void LogWarning(const Sdk::BackendError& e) { Engine::Log::Warning("{0}", e.ToString()); }

}  // namespace

template <typename F>
auto CloudService::Guard(F f) {
    // The continuation holds a weak reference to alive_, which dies with the service, so a late
    // reply returns before it touches the captured this. A shared_ptr here would keep the token
    // alive and defeat the test. The lambda is mutable because continuations move done out of
    // their captures, so each is meant to run once.
    return [alive = std::weak_ptr<int>(alive_), f = std::move(f)](auto&&... args) mutable {
        if (alive.expired()) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

void CloudService::RegisterRecordClasses() {
    RegisterRecord<CloudPlayerEquip>();
    RegisterRecord<CloudPlayer>();
    RegisterRecord<CloudResource>();
    RegisterRecord<CloudProgress>();
    RegisterRecord<CloudSeason>();
    RegisterRecord<CloudAdventure>();
    RegisterRecord<CloudRank>();
    RegisterRecord<CloudOrder>();
    RegisterRecord<CloudMail>();
    RegisterRecord<CloudMailAttachment>();
    RegisterRecord<CloudNotify>();
}

void CloudService::AttachTo(OrvelKit::CloudComponent& component) {
    component.Attach(std::make_unique<CloudService>(&component));
}

void CloudService::Init(const std::string& masterKey) {
    Engine::Log::Info("Initialising the backend client.");
    Sdk::BackendSettings settings;
    // Without a settings store the three values keep their defaults and initialisation still goes
    // ahead.
    if (Framework::SettingComponent* s = OrvelKit::GameInstance::Setting()) {
        settings.appId = s->GetString(kAppId);
        settings.appKey = s->GetString(kAppKey);
        settings.serverUrl = s->GetString(kServerUri);
    }
    // The key counts only when it is non-empty and the developer setting is on. A refused key does
    // not stop Init, which continues as if none had been given.
    const bool useMasterKey = !masterKey.empty() && OrvelKit::DeveloperSetting::Enabled();
    if (!masterKey.empty() && !useMasterKey)
        Engine::Log::Error("The cloud master key is refused: it is for developer builds only.");
    if (useMasterKey) settings.masterKey = masterKey;
    Client().Initialize(settings);
    RegisterRecordClasses();
    if (useMasterKey) Client().UseMasterKey(true);
    // The sink captures nothing, so it stays valid if the client outlives this service. Debug,
    // warning and error lines get a local time prefix; other levels pass through as plain
    // information.
    Client().SetLogSink([](Sdk::BackendLogLevel level, const std::string& text) {
        switch (level) {
        case Sdk::BackendLogLevel::Debug: Engine::Log::Debug("[DEBUG] {0} {1}\n", LocalNow(), text); break;
        case Sdk::BackendLogLevel::Warning: Engine::Log::Warning("[WARNING] {0} {1}\n", LocalNow(), text); break;
        case Sdk::BackendLogLevel::Error: Engine::Log::Error("[ERROR] {0} {1}\n", LocalNow(), text); break;
        default: Engine::Log::Info("{0}", text); break;
        }
    });
}

std::string CloudService::DevicePassword() {
    Framework::SettingComponent* s = OrvelKit::GameInstance::Setting();
    // An empty result means there is no store to keep a password in, so none is generated.
    if (s == nullptr) return {};
    std::string password = s->GetString(kDevicePassword);
    if (!password.empty()) return password;
    // Each 64-bit number is padded to 16 hex digits, so the password always has 32 characters. The
    // numbers 1 and 255, for example, give fifteen zeros and a 1, then fourteen zeros and ff.
    password = fmt::format("{0:016x}{1:016x}", Engine::OsRandom::Next64(), Engine::OsRandom::Next64());
    // Must be stored: the account is signed up with this password, and a later login has to
    // present the same one.
    s->SetString(kDevicePassword, password);
    return password;
}

void CloudService::OnLogin(int state, const std::string& message) {
    Engine::Log::Info("[OnLogin][State:{0}][Message:{1}]", state, message);
    RaiseEvent(owner_, Event::CloudLoggedInEventArgs::Create(state, message));
}

// A null user counts as a failed login with an empty message, and mUser then keeps its previous
// value.
void CloudService::SetUser(Sdk::BackendUserPtr user) {
    if (user) {
        mUser = std::move(user);
        OnLogin(STATE_SUCCESS, {});
    } else {
        OnLogin(STATE_ERROR, {});
    }
}

void CloudService::Fail(const std::string& message) { OnLogin(STATE_ERROR, message); }

// Signs in the device account by the cheapest route that works. No cached user leads to sign-up or
// login; a cached user with another name is logged out first; a matching one resumes its session.
// For example, a cached "a" with stored account "b" gives Logout, then RegisterOrLoginAsync for
// "b".
void CloudService::CheckAndLoginAsync(Done done) {
    Framework::SettingComponent* s = OrvelKit::GameInstance::Setting();
    if (s == nullptr) {
        Engine::Log::Error("CheckAndLoginAsync: no settings store for the device account.");
        Fail("no settings store");
        if (done) done();
        return;
    }
    const std::string account = SettingExtension::GetAccount(*s);
    const std::string password = DevicePassword();
    // Account and password are captured by value because the reply may arrive after this method
    // has returned.
    Client().GetCurrentUser(Guard([this, account, password, done = std::move(done)](
                                      std::optional<Sdk::BackendError> error, Sdk::BackendUserPtr cached) mutable {
        if (error) {
            LogWarning(*error);
            Fail(error->ToString());
            if (done) done();
            return;
        }
        if (!cached) {
            RegisterOrLoginAsync(account, password, std::move(done));
            return;
        }
        Engine::Log::Info("Cache user {0}", cached->username);
        // The cached session belongs to a different account, so it must not be resumed for this
        // one.
        if (cached->username != account) {
            Engine::Log::Info("User Logout");
            Client().Logout(Guard([this, account, password, done = std::move(done)](
                                      std::optional<Sdk::BackendError> e) mutable {
                // A failed logout is only logged; the sign-in for the stored account goes ahead
                // regardless.
                if (e) LogWarning(*e);
                RegisterOrLoginAsync(account, password, std::move(done));
            }));
            return;
        }
        // Shared by the session and password attempts below. The callback comes in by reference so
        // that it stays with the calling continuation until one branch moves or calls it.
        auto onError = [this, account, password](const Sdk::BackendError& e, Done& finished) {
            LogWarning(e);
            // The device still remembers an account the server does not know, so it is signed up
            // again with the same name and password. Other errors end the attempt.
            if (e.code == OpCode_UserNotExist) {
                RegisterOrLoginAsync(account, password, std::move(finished));
                return;
            }
            Fail(e.ToString());
            if (finished) finished();
        };
        Client().BecomeWithSessionToken(
            cached->sessionToken,
            Guard([this, account, password, onError, done = std::move(done)](std::optional<Sdk::BackendError> e,
                                                                              Sdk::BackendUserPtr user) mutable {
                if (e) return onError(*e, done);
                if (user) {
                    SetUser(std::move(user));
                    if (done) done();
                    return;
                }
                // Neither an error nor a user came back, so the password is tried. This calls the
                // client directly instead of the Login method, because that one reports an unknown
                // user as a failure and would skip the sign-up in onError.
                Client().Login(account, password,
                               Guard([this, onError, done = std::move(done)](std::optional<Sdk::BackendError> e2,
                                                                            Sdk::BackendUserPtr u) mutable {
                                   if (e2) return onError(*e2, done);
                                   SetUser(std::move(u));
                                   if (done) done();
                               }));
            }));
    }));
}

// Tries sign-up first and treats a taken name as an existing account. A new name ends in SetUser
// after one request; a known one takes two, SignUp and then Login.
void CloudService::RegisterOrLoginAsync(const std::string& username, const std::string& password, Done done) {
    Engine::Log::Info("[Request][RegisterOrLogin]");
    Client().SignUp(username, password,
                    Guard([this, username, password, done = std::move(done)](std::optional<Sdk::BackendError> e,
                                                                             Sdk::BackendUserPtr user) mutable {
                        if (!e) {
                            SetUser(std::move(user));
                            if (done) done();
                            return;
                        }
                        LogWarning(*e);
                        // From here Login owns the callback and reports the outcome, so this
                        // branch raises no event itself.
                        if (e->code == OpCode_NameExist) {
                            Login(username, password, std::move(done));
                            return;
                        }
                        Fail(e->ToString());
                        if (done) done();
                    }));
}

// Unlike RegisterOrLoginAsync, a taken name is reported as a failure and no login is attempted.
void CloudService::Register(const std::string& username, const std::string& password, Done done) {
    Engine::Log::Info("[Request][Register]");
    Client().SignUp(username, password,
                    Guard([this, done = std::move(done)](std::optional<Sdk::BackendError> e, Sdk::BackendUserPtr user) {
                        if (e) {
                            LogWarning(*e);
                            Fail(e->ToString());
                        } else if (!user) {
                            Fail({});
                        } else {
                            mUser = std::move(user);
                            OnLogin(STATE_SUCCESS, {});
                        }
                        if (done) done();
                    }));
}

void CloudService::Login(const std::string& username, const std::string& password, Done done) {
    Client().Login(username, password,
                   Guard([this, done = std::move(done)](std::optional<Sdk::BackendError> e, Sdk::BackendUserPtr user) {
                       if (e) {
                           LogWarning(*e);
                           Fail(e->ToString());
                       } else if (!user) {
                           // A reply with neither error nor user is still reported, as a failure
                           // with an empty message.
                           Fail({});
                       } else {
                           mUser = std::move(user);
                           OnLogin(STATE_SUCCESS, {});
                       }
                       if (done) done();
                   }));
}

void CloudService::SDKLogin(const std::string& uid, const std::string& token, const std::string& channelId,
                            Done done) {
    // The explicit 32-bit type fixes which number type the map entry holds.
    Sdk::BackendMap authData{{"uid", uid}, {"access_token", token}, {"expires_in", std::int32_t{6000}}};
    Engine::Log::Info("LoginWithAuthData");
    Client().LoginWithAuthData(
        std::move(authData), channelId,
        Guard([this, done = std::move(done)](std::optional<Sdk::BackendError> e, Sdk::BackendUserPtr user) {
            if (e) {
                LogWarning(*e);
                // Listeners get an empty message here and the error text goes to the log only,
                // whereas LoginWithAuthData passes the text on.
                RaiseEvent(owner_, Event::CloudLoggedInEventArgs::Create(STATE_ERROR, std::string()));
            } else {
                SetUser(std::move(user));
            }
            if (done) done();
        }));
}

void CloudService::LoginWithAuthData(Sdk::BackendMap authData, const std::string& channelId, Done done) {
    Engine::Log::Info("LoginWithAuthData");
    Client().LoginWithAuthData(
        std::move(authData), channelId,
        Guard([this, done = std::move(done)](std::optional<Sdk::BackendError> e, Sdk::BackendUserPtr user) {
            if (e) {
                LogWarning(*e);
                Fail(e->ToString());
            } else {
                SetUser(std::move(user));
            }
            if (done) done();
        }));
}

void CloudService::Logout(bool clear) {
    Engine::Log::Info("[Request][Logout]");
    if (clear) {
        // Only the account name is emptied; the stored device password remains.
        if (Framework::SettingComponent* s = OrvelKit::GameInstance::Setting()) SettingExtension::SetAccount(*s, "");
    }
    // Dropped before the request goes out, so User() gives null at once and stays null even if the
    // logout then fails.
    mUser = nullptr;
    Client().Logout(Guard([this](std::optional<Sdk::BackendError> e) {
        if (e) {
            LogWarning(*e);
            RaiseEvent(owner_, Event::CloudLoggedOutEventArgs::Create(STATE_ERROR, e->ToString()));
            return;
        }
        RaiseEvent(owner_, Event::CloudLoggedOutEventArgs::Create(STATE_SUCCESS, std::string()));
    }));
}

// Only looks up the client's current user: no event is raised and mUser does not change. An error
// is logged and gives null.
void CloudService::TestAsync(std::function<void(Sdk::BackendUserPtr)> done) {
    Client().GetCurrentUser(Guard([done = std::move(done)](std::optional<Sdk::BackendError> e, Sdk::BackendUserPtr user) {
        if (e) LogWarning(*e);
        if (done) done(e ? nullptr : std::move(user));
    }));
}

}  // namespace OrvelGame
