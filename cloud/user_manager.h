// UserManager: builds the player record from the data nodes at every login
// (Load) and serialises it after changes (Save).
//
// Save serialises a copy of the record, taken on the main thread, on a worker
// thread; the text goes nowhere. It then keeps the record's client-only state
// (treasure levels and upgrade times, demon levels, condition guides,
// collection rewards, monster power and battle level) in the preference store
// under a key per account ("player.accountID"), which Load restores for the
// same account.
#pragma once
#include <cstddef>
#include <future>
#include <memory>
#include <string>

#include "cloud/cloud_player.h"
#include "game/account_interfaces.h"
#include "kit/singleton.h"

namespace OrvelGame {

class UserManager final : public Singleton<UserManager>, public IUserManager {
public:
    static constexpr const char* LocalUserId = "kq1";

    std::shared_ptr<ICloudPlayer> Load() override;
    std::shared_ptr<CloudPlayer> LoadPlayer();
    void Save() override;
    // The last Save's worker result: the serialised copy of the record and its text.
    struct Saved {
        std::shared_ptr<CloudPlayer> record;
        std::string text;
    };
    std::shared_future<Saved> LastSave() const { return lastSave_; }
    std::size_t SaveCount() const { return saveCount_; }

    // The preference key of an account's client-only state; empty for no account.
    static std::string ClientStateKey(const std::string& accountId);

private:
    friend class Singleton<UserManager>;
    UserManager() = default;

    void StoreClientState(const CloudPlayer& record) const;
    void RestoreClientState(CloudPlayer& record) const;

    std::shared_future<Saved> lastSave_;
    std::size_t saveCount_ = 0;
};

}  // namespace OrvelGame
