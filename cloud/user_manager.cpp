/*
 * Builds the player record at login and, on each save, splits the work in two. Load notes the
 * account, creates the record, lays the stored client state over it and then publishes it through
 * PlayerInfo. Save clones that published record into a free slot, queues the slot for the worker
 * to encode, and writes the client state to the settings on the calling thread. The queue is
 * guarded by a mutex, while a slot changes hands through its done flag, so a slot's fields may be
 * touched only by the side that currently owns it.
 */
#include "cloud/user_manager.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <thread>

#include "cloud/cloud_services.h"
#include "cloud/player_info.h"
#include "kit/game_instance.h"
#include "platform/engine/json_integer.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame {

namespace {

// These lists drive the UTF-8 check and the restore, but WriteClientState names its keys itself,
// so a new text key has to be added in both places.
constexpr std::string_view kResourceTexts[] = {CloudResource::Key::BuffLvs, CloudResource::Key::BuffUpTime,
                                               CloudResource::Key::Demons};
constexpr std::string_view kProgressTexts[] = {CloudProgress::Key::CollectionReward,
                                               CloudProgress::Key::MonsterPower};

// A missing node gives an empty id, which later makes both storing and restoring the client state
// do nothing.
std::string AccountId() {
    const auto* account = CloudNode<DataNodePath::AccountID>();
    return account ? account->Value() : std::string();
}

// Returns a reference to avoid a copy; the static empty string gives absent or non-string values
// something that outlives the call.
const std::string& TextOf(const Sdk::BackendObject& record, std::string_view key) {
    static const std::string kNone;
    const Sdk::BackendValue* v = record.Get(key);
    const std::string* text = v ? std::get_if<std::string>(v) : nullptr;
    return text ? *text : kNone;
}

// Whether every text of the client state can be written as JSON.
bool ClientStateIsUtf8(const std::string& account, const CloudPlayer& record) {
    bool valid = Engine::JsonText::IsValidUtf8(account);
    if (auto resource = record.Resource())
        for (std::string_view k : kResourceTexts) valid = valid && Engine::JsonText::IsValidUtf8(TextOf(*resource, k));
    if (auto progress = record.Progress())
        for (std::string_view k : kProgressTexts) valid = valid && Engine::JsonText::IsValidUtf8(TextOf(*progress, k));
    return valid;
}

// The client state as the JSON text of {"account", "gamePass", "progress": {"battleLevel",
// "collectionReward", "condGuide", "monsterPower"}, "resource": {"buffLv",
// "buffUpTime", "demons"}} written into out, for texts that ClientStateIsUtf8
// passed; the keys in the order a json tree sorts them.
void WriteClientState(std::string& out, const std::string& account, const CloudPlayer& record) {
    namespace Text = Engine::JsonText;
    // The append results are dropped because the texts were checked beforehand. The lambda writes
    // no comma, so callers place the separators.
    const auto text = [&](std::string_view key, const std::string& value) {
        static_cast<void>(Text::AppendKey(out, key));
        static_cast<void>(Text::AppendString(out, value));
    };
    out.clear();
    out += '{';
    text("account", account);
    // The game pass: bought on the device (its buy reply), told by no login message.
    out += R"(,"gamePass":)";
    Text::AppendInteger(out, record.BuyGamePass());
    if (auto progress = record.Progress()) {
        out += R"(,"progress":{"battleLevel":)";
        Text::AppendInteger(out, progress->BattleLevel());
        out += ',';
        text(CloudProgress::Key::CollectionReward, TextOf(*progress, CloudProgress::Key::CollectionReward));
        out += R"(,"condGuide":[)";
        // Commas go before every element but the first: marks 3 and 7 give [3,7], and no marks
        // give [].
        bool first = true;
        ForEachCloudListInt(*progress, CloudProgress::Key::ConditionGuideSteps, [&](std::int32_t v) {
            if (!first) out += ',';
            first = false;
            Text::AppendInteger(out, v);
        });
        out += "],";
        text(CloudProgress::Key::MonsterPower, TextOf(*progress, CloudProgress::Key::MonsterPower));
        out += '}';
    }
    // A record without this part leaves the whole group out, which the restore reads as nothing to
    // apply.
    if (auto resource = record.Resource()) {
        out += R"(,"resource":{)";
        text(CloudResource::Key::BuffLvs, TextOf(*resource, CloudResource::Key::BuffLvs));
        out += ',';
        text(CloudResource::Key::BuffUpTime, TextOf(*resource, CloudResource::Key::BuffUpTime));
        out += ',';
        text(CloudResource::Key::Demons, TextOf(*resource, CloudResource::Key::Demons));
        out += '}';
    }
    out += '}';
}

}  // namespace

// One save's kept copy and text. The main thread fills copy while done holds
// true and nobody else holds the slot; the worker writes result.text (or
// failure) and then sets done, after which it no longer touches the slot.
class UserManager::Slot {
public:
    std::shared_ptr<CloudPlayer> copy;  // result.record shares it
    Saved result;
    std::exception_ptr failure;
    // Starts true so that a new slot counts as idle until Save hands it over.
    std::atomic<bool> done{true};
};

// The acquire load pairs with the worker's release store, so text and failure are visible once
// this returns.
void UserManager::SaveResult::wait() const {
    while (!slot_->done.load(std::memory_order_acquire)) slot_->done.wait(false, std::memory_order_acquire);
}

// The failure stays in the slot, so repeated calls throw it again. The returned reference is good
// only while a handle keeps the slot from being reused.
const UserManager::Saved& UserManager::SaveResult::get() const {
    wait();
    if (slot_->failure) std::rethrow_exception(slot_->failure);
    return slot_->result;
}

UserManager::~UserManager() { StopWorker(); }

// Account "abc" gives "PlayerRecord.abc".
std::string UserManager::ClientStateKey(const std::string& accountId) {
    return accountId.empty() ? std::string() : "PlayerRecord." + accountId;
}

std::shared_ptr<ICloudPlayer> UserManager::Load() { return LoadPlayer(); }

std::shared_ptr<CloudPlayer> UserManager::LoadPlayer() {
    try {
        // Must come first, since RestoreClientState looks up its key and checks the stored text by
        // this account.
        loadedAccount_ = AccountId();
        std::shared_ptr<CloudPlayer> player = CloudPlayer::CreateAndInit(LocalUserId);
        RestoreClientState(*player);
        // Published last, so that PlayerInfo receives a record with the client state already
        // restored.
        PlayerInfo::Instance().InitByServerPlayer(player);
        return player;
    } catch (const std::exception& e) {
        Engine::Log::Error("UserManager: the player record cannot be built: {0}", e.what());
        return nullptr;
    }
}

// Also points lastSave_ at the chosen slot, which is how LastSave finds it. If slot 0 is still
// being encoded and a handle holds slot 1, slot 2 is added. Slots are never removed, so the list
// grows to the largest number in use at once.
std::shared_ptr<UserManager::Slot>& UserManager::FreeSlot() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // Only slots_ holds a free slot; the acquire pairs with the worker's release of done.
        if (slots_[i].use_count() == 1 && slots_[i]->done.load(std::memory_order_acquire)) {
            lastSave_ = i;
            return slots_[i];
        }
    }
    slots_.push_back(std::make_shared<Slot>());
    lastSave_ = slots_.size() - 1;
    return slots_.back();
}

void UserManager::Save() {
    const std::shared_ptr<CloudPlayer>& record = PlayerInfo::Instance().PlayerServerInfo();
    if (record == nullptr) {
        Engine::Log::Warning("UserManager.Save: there is no player record yet.");
        return;
    }
    ++saveCount_;
    Slot& slot = *FreeSlot();
    // A failure left from the slot's previous use would otherwise be thrown for this save.
    slot.failure = nullptr;
    // Dropped first, so the copy is reused in place only when no one took it from an earlier result.
    slot.result.record = nullptr;
    record->CloneInto(slot.copy);
    slot.result.record = slot.copy;
    // Cleared before queueing: done afterwards, it could overwrite the worker's true and leave
    // waiters blocked. Relaxed order is enough because the queue mutex carries the slot's contents
    // to the worker.
    slot.done.store(false, std::memory_order_relaxed);
    if (!worker_.joinable()) StartWorker();
    {
        std::lock_guard lock(queueMutex_);
        // The raw pointer stays good because slots_ owns the slot on the heap, even when the
        // vector reallocates.
        queue_.push_back(&slot);
    }
    queued_.notify_one();
    StoreClientState(*record);
}

void UserManager::StartWorker() {
    worker_ = std::thread([this] { RunWorker(); });
    // The static registers the handler once, even if a later Save starts a second worker.
    static const bool stopAtExit = std::atexit([] { UserManager::Instance().StopWorker(); }) == 0;
    static_cast<void>(stopAtExit);
}

void UserManager::RunWorker() {
    std::vector<Slot*> batch;  // swapped with queue_, so both keep their storage
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tests the queue rather than stopping_, so saves queued before a stop are still
            // encoded.
            if (queue_.empty()) return;
            // Takes everything at once, so the lock is free during encoding and Save never waits
            // for it.
            batch.swap(queue_);
        }
        for (Slot* slot : batch) {
            // An exception leaving the thread function would end the process, so it is kept for
            // get() to throw.
            try {
                slot->copy->EncodeTextInto(slot->result.text);
            } catch (...) {
                slot->failure = std::current_exception();
            }
            // Comes after the text or failure is written; from here the main thread may refill the
            // slot.
            slot->done.store(true, std::memory_order_release);
            slot->done.notify_all();
        }
        // Without this the next swap would put finished slots back into the queue.
        batch.clear();
    }
}

void UserManager::StopWorker() {
    // Makes a second call harmless, as when the destructor follows the exit handler.
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    worker_.join();
    // Reset after the join, so a worker started by a later Save waits for work instead of ending
    // when its queue runs empty.
    std::lock_guard lock(queueMutex_);
    stopping_ = false;
}

void UserManager::StoreClientState(const CloudPlayer& record) {
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    // The loaded record's account: the node may already name the next account.
    const std::string& account = loadedAccount_;
    if (settings == nullptr || account.empty()) return;
    // The key is rebuilt only when the account changes; other saves reuse the kept string.
    if (clientKey_.empty() || clientAccount_ != account) {
        clientAccount_ = account;
        clientKey_ = ClientStateKey(account);
    }
    // Checked before anything is written, so a bad text leaves the previously stored state in
    // place.
    if (!ClientStateIsUtf8(account, record)) {
        Engine::Log::Error("UserManager: a text of the client state is not UTF-8; this save of it is skipped.");
        return;
    }
    WriteClientState(clientText_, account, record);
    settings->SetString(clientKey_, clientText_);
    settings->Save();
}

void UserManager::RestoreClientState(CloudPlayer& record) const {
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    const std::string key = ClientStateKey(loadedAccount_);
    if (settings == nullptr || key.empty() || !settings->HasSetting(key)) return;
    RestoreClientStateText(settings->GetString(key), loadedAccount_, record);
}

bool UserManager::RestoreClientStateText(std::string_view text, const std::string& account, CloudPlayer& record) {
    // With exceptions turned off, bad JSON gives a discarded value, which the next test rejects.
    const nlohmann::json state = nlohmann::json::parse(text, nullptr, false);
    // The order matters: each test makes the following one valid, as at() throws on a missing key.
    if (state.is_discarded() || !state.is_object() || !state.contains("account") || !state.at("account").is_string() ||
        state.at("account").get_ref<const std::string&>() != account) {
        Engine::Log::Error("UserManager: the saved player state of this account is malformed; it is not restored.");
        return false;
    }
    // Only a positive pass is applied; a stored 0 leaves the record's own value.
    if (state.contains("gamePass"))
        if (auto pass = Engine::JsonInteger::From<std::int32_t>(state.at("gamePass")); pass && *pass > 0)
            record.Set(CloudPlayer::Key::BuyGamePass, *pass);
    auto resource = record.Resource();
    auto progress = record.Progress();
    // A missing group becomes an empty object, so the lookups below find nothing. The reference
    // extends the life of the temporary.
    const nlohmann::json& r = state.contains("resource") ? state.at("resource") : nlohmann::json::object();
    const nlohmann::json& p = state.contains("progress") ? state.at("progress") : nlohmann::json::object();
    // Entries are judged one by one: a missing or non-string one is skipped and the rest are still
    // restored.
    for (std::string_view k : kResourceTexts)
        if (resource && r.is_object() && r.contains(std::string(k)) && r.at(std::string(k)).is_string())
            resource->Set(k, r.at(std::string(k)).get<std::string>());
    if (progress == nullptr || !p.is_object()) return true;
    for (std::string_view k : kProgressTexts)
        if (p.contains(std::string(k)) && p.at(std::string(k)).is_string())
            progress->Set(k, p.at(std::string(k)).get<std::string>());
    if (p.contains("battleLevel"))
        if (auto level = Engine::JsonInteger::From<std::int32_t>(p.at("battleLevel")))
            progress->Set(CloudProgress::Key::BattleLevel, *level);
    // Marks that don't convert to a 32-bit integer are dropped. An empty array replaces the list
    // with an empty one, while an absent key leaves it alone.
    if (p.contains("condGuide") && p.at("condGuide").is_array()) {
        std::vector<std::int32_t> marks;
        for (const auto& m : p.at("condGuide"))
            if (auto v = Engine::JsonInteger::From<std::int32_t>(m)) marks.push_back(*v);
        progress->Set(CloudProgress::Key::ConditionGuideSteps, ToCloudList(marks));
    }
    return true;
}

}  // namespace OrvelGame
