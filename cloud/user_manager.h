// UserManager: builds the player record from the data nodes at every login
// (Load) and serialises it after changes (Save).
//
// Save serialises a copy of the record, taken on the main thread, on the save
// worker (one thread, started by the first Save, serving saves in their order
// and, at process exit, what is queued before it ends); the text goes nowhere. Copies and texts live in kept slots, reused once the
// worker is done with them and nobody holds their result, so a steady run of
// saves allocates nothing. It then keeps the record's client-only state
// (treasure levels and upgrade times, demon levels, condition guides,
// collection rewards, monster power, battle level and the game pass) in the preference store
// under a key per account ("player.accountID"), which Load restores for the
// same account.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/cloud_player.h"
#include "game/account_interfaces.h"
#include "kit/singleton.h"

namespace OrvelGame {

class UserManager final : public Singleton<UserManager>, public IUserManager {
public:
    static constexpr const char* LocalUserId = "kq1";

    // Nothing, with the reason logged, when the record cannot be built.
    std::shared_ptr<ICloudPlayer> Load() override;
    std::shared_ptr<CloudPlayer> LoadPlayer();
    void Save() override;
    // A Save's worker result: the serialised copy of the record and its text.
    struct Saved {
        std::shared_ptr<const CloudPlayer> record;
        std::string text;
    };
    class Slot;
    // The result of one Save, read as a shared future is: while a handle holds
    // it, its slot is not reused.
    class SaveResult {
    public:
        SaveResult() = default;
        // False for no Save.
        bool valid() const { return slot_ != nullptr; }
        // Until the worker is done with the save.
        void wait() const;
        // After wait(): the result, or the worker's failure thrown again.
        const Saved& get() const;

    private:
        friend class UserManager;
        explicit SaveResult(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
        std::shared_ptr<Slot> slot_;
    };
    SaveResult LastSave() const { return lastSave_ < slots_.size() ? SaveResult(slots_[lastSave_]) : SaveResult(); }
    std::size_t SaveCount() const { return saveCount_; }

    // The preference key of an account's client-only state; empty for no account.
    static std::string ClientStateKey(const std::string& accountId);
    // Restores the stored client state text of the account into the record:
    // false (logged, the record unchanged) for a text that is malformed or
    // made for another account. Never throws.
    static bool RestoreClientStateText(std::string_view text, const std::string& account, CloudPlayer& record);
    // The account whose record was loaded last; its client state is stored under it.
    const std::string& LoadedAccount() const { return loadedAccount_; }

private:
    friend class Singleton<UserManager>;
    UserManager() = default;
    ~UserManager();

    // A slot that neither the worker nor a result handle holds, or a new one.
    std::shared_ptr<Slot>& FreeSlot();
    void StartWorker();
    void RunWorker();
    // Serves what is queued, then ends the worker (at process exit).
    void StopWorker();
    void StoreClientState(const CloudPlayer& record);
    void RestoreClientState(CloudPlayer& record) const;

    std::vector<std::shared_ptr<Slot>> slots_;  // only the main thread changes the list
    std::size_t lastSave_ = static_cast<std::size_t>(-1);  // the index of the last Save's slot
    std::size_t saveCount_ = 0;

    // The worker's queue: slots in the order of their saves.
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::vector<Slot*> queue_;
    bool stopping_ = false;
    std::thread worker_;

    // The client state's key, the account it was made for, and its text (kept buffers).
    std::string clientAccount_, clientKey_, clientText_;
    std::string loadedAccount_;  // read at Load: an account switch writes the next one's id before the last save
};

}  // namespace OrvelGame
