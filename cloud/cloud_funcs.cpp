#include "cloud/cloud_funcs.h"

#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "platform/engine/log.h"
#include "platform/engine/system_info.h"
#include "cloud/cloud_services.h"
#include "config/shop_extension.h"
#include "platform/sdk/backend_client.h"

namespace OrvelGame {

namespace {

using Sdk::BackendValue;

// How an operation reports its failures: a backend error at Warning (anything
// else at Error), any error at Warning, or any error at Error with the
// operation's own format.
enum class Policy { BackendWarning, AnyWarning, AnyError };

struct Failure {
    Policy policy;
    const char* name;         // for lines of the kind the policy leaves to us
    const char* errorFormat;  // AnyError: "... exception: {0}"
};

// Logs a failure by the policy: error is the text form of a backend error,
// message its message (the same for any other error).
void LogFailure(const Failure& f, bool backend, const std::string& text, const std::string& message) {
    switch (f.policy) {
    case Policy::BackendWarning:
        if (backend) Engine::Log::Warning("{0}", text);
        else Engine::Log::Error("{0}: {1}", f.name, message);
        return;
    case Policy::AnyWarning:
        Engine::Log::Warning("{0}", text);
        return;
    case Policy::AnyError:
        Engine::Log::WriteFormat(Engine::LogLevel::Error, f.errorFormat, fmt::make_format_args(message));
        return;
    }
}

void LogBackend(const Failure& f, const Sdk::BackendError& e) { LogFailure(f, true, e.ToString(), e.message); }
void LogOther(const Failure& f, const std::string& message) { LogFailure(f, false, message, message); }

// A value read by a rule: the value, or the message of an error of the other kind.
template <typename T>
struct Reading {
    std::optional<T> value;
    std::string error;
};

template <typename T>
const char* TypeName() {
    if constexpr (std::is_same_v<T, std::int32_t>) return "a 32-bit integer";
    else if constexpr (std::is_same_v<T, bool>) return "a boolean";
    else return "a date-time";
}

// Optional rule: absent gives T{}; T as it is; anything else is an error.
template <typename T>
Reading<T> Optional(const BackendValue& v, const char* name) {
    if (v.IsNull()) return {T{}, {}};
    if (const T* t = std::get_if<T>(&v)) return {*t, {}};
    return {std::nullopt, std::string(name) + ": the result is not " + TypeName<T>()};
}

// Strict rule: present and of type T.
template <typename T>
Reading<T> Strict(const BackendValue& v, const char* name) {
    if (const T* t = std::get_if<T>(&v)) return {*t, {}};
    return {std::nullopt, std::string(name) + (v.IsNull() ? ": no result" : ": the result is not ") +
                              (v.IsNull() ? "" : TypeName<T>())};
}

template <typename R>
std::shared_ptr<R> AsRecord(const BackendValue& v) {
    const auto* object = std::get_if<Sdk::BackendObjectPtr>(&v);
    return object ? std::dynamic_pointer_cast<R>(*object) : nullptr;
}

Sdk::BackendList IntList(const std::vector<int>& values) {
    Sdk::BackendList list;
    for (int v : values) list.emplace_back(std::int32_t{v});
    return list;
}

Sdk::BackendList TextList(std::vector<std::string> values) {
    Sdk::BackendList list;
    for (auto& v : values) list.emplace_back(std::move(v));
    return list;
}

Sdk::IBackendClient& Client() { return Sdk::IBackendClient::Current(); }

template <typename R>
void CallForRecord(const char* name, Sdk::BackendParams params, Failure f, CloudFuncs::RecordDone<R> done) {
    Client().Call(name, std::move(params), [f, done = std::move(done)](Sdk::BackendResult r) {
        std::shared_ptr<R> record;
        if (r.error) LogBackend(f, *r.error);
        else record = AsRecord<R>(r.value);
        if (done) done(std::move(record));
    });
}

// A call read by rule (Optional or Strict) into T, fallback on any failure.
template <typename T, Reading<T> (*Rule)(const BackendValue&, const char*)>
void CallForValue(const char* name, Sdk::BackendParams params, Failure f, T fallback, CloudFuncs::Done<T> done) {
    Client().Call(name, std::move(params), [name, f, fallback, done = std::move(done)](Sdk::BackendResult r) {
        T result = fallback;
        if (r.error) {
            LogBackend(f, *r.error);
        } else if (Reading<T> reading = Rule(r.value, name); reading.value) {
            result = *reading.value;
        } else {
            LogOther(f, reading.error);
        }
        if (done) done(result);
    });
}

constexpr Failure BackendWarning(const char* name) { return {Policy::BackendWarning, name, ""}; }
constexpr Failure AnyWarning(const char* name) { return {Policy::AnyWarning, name, ""}; }
// The operations left uncaught: logged at Error with a neutral result, so that
// an awaiting screen carries on.
constexpr Failure Uncaught(const char* format) { return {Policy::AnyError, "", format}; }

// A raw reply read as an HttpResult; the reading (or none) and any error.
struct HttpReading {
    HttpResult* result = nullptr;
    std::optional<std::string> error;
};

HttpReading ReadHttp(const Sdk::BackendRawResult& r) {
    if (r.error) return {nullptr, r.error->message};
    if (!r.reply) return {nullptr, std::string("no reply")};
    std::string error;
    HttpResult* result = HttpResult::Create(*r.reply, error);
    if (!error.empty()) return {nullptr, error};
    return {result, std::nullopt};
}

// ReadMails and DeleteMails: true when the reply reads as code 0.
void MailsCall(const char* name, const char* infoFormat, const char* errorFormat, std::vector<std::string> mailIds,
               CloudFuncs::Done<bool> done) {
    Client().CallRaw(name, {{"mailIds", TextList(std::move(mailIds))}},
                     [infoFormat, errorFormat, done = std::move(done)](Sdk::BackendRawResult r) {
                         HttpReading reading = ReadHttp(r);
                         bool ok = false;
                         if (reading.error) {
                             Engine::Log::WriteFormat(Engine::LogLevel::Error, errorFormat,
                                                      fmt::make_format_args(*reading.error));
                         } else {
                             const std::string text = reading.result ? reading.result->ToString() : std::string();
                             Engine::Log::WriteFormat(Engine::LogLevel::Info, infoFormat, fmt::make_format_args(text));
                             ok = reading.result && reading.result->Code == 0;
                         }
                         if (reading.result) reading.result->Dispose();
                         if (done) done(ok);
                     });
}

template <typename R>
std::vector<std::shared_ptr<R>> Rows(const std::vector<Sdk::BackendObjectPtr>& rows, const char* name) {
    std::vector<std::shared_ptr<R>> out;
    for (const auto& row : rows) {
        if (auto typed = std::dynamic_pointer_cast<R>(row)) out.push_back(std::move(typed));
        else Engine::Log::Error("{0}: a row is not a {1} record.", name, R::CClassName);
    }
    return out;
}

}  // namespace

// ---- HttpResult and GameOrderInfo ----

HttpResult* HttpResult::Create(std::int32_t code, std::optional<std::string> message) {
    HttpResult* r = Engine::ReferencePool::Acquire<HttpResult>();
    r->Code = code;
    r->Message = std::move(message);
    return r;
}

HttpResult* HttpResult::Create(const Sdk::BackendMap& reply, std::string& error) {
    const auto result = reply.find("result");
    if (result == reply.end()) return nullptr;
    const auto* map = std::get_if<Sdk::BackendMap>(&result->second);
    if (map == nullptr) return nullptr;
    const auto code = map->find("code");
    if (code == map->end()) return nullptr;
    const auto* c = std::get_if<std::int32_t>(&code->second);
    if (c == nullptr) {
        error = "the result code is not a 32-bit integer";
        return nullptr;
    }
    std::optional<std::string> message;
    if (const auto m = map->find("message"); m != map->end() && !m->second.IsNull()) {
        const auto* text = std::get_if<std::string>(&m->second);
        if (text == nullptr) {
            error = "the result message is not a text";
            return nullptr;
        }
        message = *text;
    }
    return Create(*c, std::move(message));
}

std::string HttpResult::ToString() const { return fmt::format("Code: {0} message: {1}", Code, Message.value_or("")); }

void HttpResult::Clear() {
    Code = 0;
    Message.reset();
}

void HttpResult::Dispose() { Engine::ReferencePool::Release(this); }

const OrvelKit::DRShop* GameOrderInfo::GetDrShop() const {
    const auto* shop = CloudTable<OrvelKit::DRShop>();
    return shop ? OrvelKit::DRShopExtension::GetDRShop(*shop, ProductId) : nullptr;
}

// ---- The operations ----

void CloudFuncs::GetMyPlayer(RecordDone<CloudPlayer> done) {
    CallForRecord<CloudPlayer>("GetMyPlayer", {{"device", Engine::SystemInfo::DeviceUniqueIdentifier()}},
                               BackendWarning("GetMyPlayer"), std::move(done));
}

void CloudFuncs::CreateOrder(const OrvelKit::DRShop& drShop, Done<std::optional<GameOrderInfo>> done) {
    // Truncated toward zero; a cost outside the 32-bit range counts as no amount.
    const float cost = drShop.Cost();
    const bool inRange = std::isfinite(cost) && std::fabs(cost) < 2147483648.0f;
    CreateOrder(drShop.Id(), drShop.Type(), inRange ? static_cast<int>(cost) : 0, std::move(done));
}

void CloudFuncs::CreateOrder(int productId, int productType, int amount, Done<std::optional<GameOrderInfo>> done) {
    if (amount == 0) {
        Engine::Log::Warning("The order amount is 0!");
        if (done) done(std::nullopt);
        return;
    }
    Client().Call("CreateOrder",
                  {{"amount", std::int32_t{amount}},
                   {"productType", std::int32_t{productType}},
                   {"productId", std::int32_t{productId}}},
                  [productId, done = std::move(done)](Sdk::BackendResult r) {
                      std::optional<GameOrderInfo> order;
                      if (r.error) {
                          LogBackend(BackendWarning("CreateOrder"), *r.error);
                      } else if (const auto* id = std::get_if<std::string>(&r.value); id && !id->empty()) {
                          Engine::Log::Info("CreateOrder:{0}", *id);
                          order = GameOrderInfo::Create(*id, productId);
                      }
                      if (done) done(std::move(order));
                  });
}

void CloudFuncs::AddBox(int index, int count, int src, RecordDone<CloudPlayerEquip> done) {
    CallForRecord<CloudPlayerEquip>(
        "AddBox", {{"index", std::int32_t{index}}, {"src", std::int32_t{src}}, {"count", std::int32_t{count}}},
        BackendWarning("AddBox"), std::move(done));
}

void CloudFuncs::OpenBox(int index, RecordDone<CloudPlayerEquip> done) {
    CallForRecord<CloudPlayerEquip>("OpenBox", {{"index", std::int32_t{index}}}, BackendWarning("OpenBox"),
                                    std::move(done));
}

void CloudFuncs::SellNewEquip(int index, RecordDone<CloudPlayer> done) {
    CallForRecord<CloudPlayer>("SellNewEquip", {{"index", std::int32_t{index}}}, BackendWarning("SellNewEquip"),
                               std::move(done));
}

void CloudFuncs::UseNewEquip(int index, RecordDone<CloudPlayer> done) {
    CallForRecord<CloudPlayer>("UseNewEquip", {{"index", std::int32_t{index}}}, BackendWarning("UseNewEquip"),
                               std::move(done));
}

void CloudFuncs::ChangeShowEquip(int equipIndex, int equipId, RecordDone<CloudPlayerEquip> done) {
    CallForRecord<CloudPlayerEquip>(
        "ChangeShowEquip", {{"equipId", std::int32_t{equipId}}, {"equipIndex", std::int32_t{equipIndex}}},
        BackendWarning("ChangeShowEquip"), std::move(done));
}

void CloudFuncs::GetChargeState(const std::string& orderId, Done<int> done) {
    CallForValue<std::int32_t, &Optional<std::int32_t>>("GetChargeState", {{"orderId", orderId}},
                                                        BackendWarning("GetChargeState"), 0, std::move(done));
}

void CloudFuncs::AddGem(int num, bool free, Done<bool> done) {
    CallForValue<bool, &Optional<bool>>("AddGem", {{"free", free}, {"num", std::int32_t{num}}},
                                        BackendWarning("AddGem"), false, std::move(done));
}

void CloudFuncs::UseGem(int num, Done<bool> done) {
    CallForValue<bool, &Optional<bool>>("UseGem", {{"num", std::int32_t{num}}}, BackendWarning("UseGem"), false,
                                        std::move(done));
}

void CloudFuncs::ClaimGamePass(int v, RecordDone<CloudPlayer> done) {
    CallForRecord<CloudPlayer>("ClaimGamePass", {{"lv", std::int32_t{v}}}, BackendWarning("ClaimGamePass"),
                               std::move(done));
}

void CloudFuncs::ClaimAllGamePass(std::vector<int> lvs, RecordDone<CloudPlayer> done) {
    CallForRecord<CloudPlayer>("ClaimAllGamePass", {{"lv", IntList(lvs)}}, BackendWarning("ClaimAllGamePass"),
                               std::move(done));
}

void CloudFuncs::SetNickName(const std::string& nickName, Done<int> done) {
    CallForValue<std::int32_t, &Strict<std::int32_t>>("NickName", {{"name", nickName}}, BackendWarning("NickName"),
                                                      100000, std::move(done));
}

void CloudFuncs::GetSeason(RecordDone<CloudSeason> done) {
    if (done) done(CloudSeason::Create());
}

void CloudFuncs::PassAdventure(int season, Done<int> done) {
    CallForValue<std::int32_t, &Strict<std::int32_t>>("PassAdventure", {{"season", std::int32_t{season}}},
                                                      Uncaught("PassAdventure exception: {0}"), 0, std::move(done));
}

void CloudFuncs::GetRanks(int season, int limitCount, const std::string& includePlayerId,
                          Done<std::vector<std::shared_ptr<CloudRank>>> done) {
    Sdk::BackendQuery query = CloudRank::GetQuery().equalTo("Season", std::int32_t{season});
    if (!includePlayerId.empty()) {
        Sdk::BackendQuery own =
            CloudRank::GetQuery().equalTo("Season", std::int32_t{season}).equalTo("PlayerId", includePlayerId);
        query = Sdk::BackendQuery::Or({std::move(query), std::move(own)});
    }
    query.orderByAscending("Ranking").limit(limitCount);
    Client().Find(query, [done = std::move(done)](std::optional<Sdk::BackendError> error,
                                                  std::vector<Sdk::BackendObjectPtr> rows) {
        std::vector<std::shared_ptr<CloudRank>> ranks;
        if (error) Engine::Log::Error("GetRanks exception: {0}", error->message);
        else ranks = Rows<CloudRank>(rows, "GetRanks");
        if (done) done(std::move(ranks));
    });
}

void CloudFuncs::GetCurrentAdventure(const std::string& playerId, int season, RecordDone<CloudAdventure> done) {
    Sdk::BackendQuery query =
        CloudAdventure::GetQuery().equalTo("PlayerId", playerId).equalTo("Season", std::int32_t{season});
    Client().First(std::move(query), [done = std::move(done)](std::optional<Sdk::BackendError> error,
                                                              Sdk::BackendObjectPtr row) {
        std::shared_ptr<CloudAdventure> adventure;
        if (error) Engine::Log::Error("GetCurrentAdventure exception: {0}", error->message);
        else adventure = std::dynamic_pointer_cast<CloudAdventure>(row);
        if (done) done(std::move(adventure));
    });
}

void CloudFuncs::UnlockEquips(std::vector<int> equipIds, Done<int> done) {
    if (equipIds.empty()) {
        if (done) done(-1);
        return;
    }
    CallForValue<std::int32_t, &Strict<std::int32_t>>("UnlockEquips", {{"equipIds", IntList(equipIds)}},
                                                      Uncaught("UnlockEquips exception: {0}"), -1, std::move(done));
}

void CloudFuncs::IsShopItemAvailable(int productId, Done<bool> done) {
    CallForValue<bool, &Strict<bool>>("IsShopItemAvailable", {{"productId", std::int32_t{productId}}},
                                      AnyWarning("IsShopItemAvailable"), false, std::move(done));
}

void CloudFuncs::GetBoughtGifts(Done<Sdk::BackendList> done) {
    Client().Call("GetBoughtGifts", {}, [done = std::move(done)](Sdk::BackendResult r) {
        Sdk::BackendList list;
        if (r.error) Engine::Log::Warning("{0}", r.error->ToString());
        else if (const auto* l = std::get_if<Sdk::BackendList>(&r.value)) list = *l;
        else Engine::Log::Warning("GetBoughtGifts: the result is not a list.");
        if (done) done(std::move(list));
    });
}

void CloudFuncs::BuyFreeShopItem(int productId, Done<bool> done) {
    CallForValue<bool, &Strict<bool>>("BuyFreeShopItem", {{"productId", std::int32_t{productId}}},
                                      AnyWarning("BuyFreeShopItem"), false, std::move(done));
}

void CloudFuncs::SimulateChargeFinish(const std::string&) {}

void CloudFuncs::GetMailAttachments(const std::string& mailId,
                                    Done<std::vector<std::shared_ptr<CloudMailAttachment>>> done) {
    if (mailId.empty()) {
        if (done) done({});
        return;
    }
    Client().Find(CloudMailAttachment::GetQuery().equalTo("MailId", mailId),
                  [done = std::move(done)](std::optional<Sdk::BackendError> error,
                                           std::vector<Sdk::BackendObjectPtr> rows) {
                      std::vector<std::shared_ptr<CloudMailAttachment>> attachments;
                      if (error) Engine::Log::Error("GetMailAttachments exception: {0}", error->message);
                      else attachments = Rows<CloudMailAttachment>(rows, "GetMailAttachments");
                      if (done) done(std::move(attachments));
                  });
}

void CloudFuncs::ReadMails(std::vector<std::string> mailIds, Done<bool> done) {
    MailsCall("ReadMails", "Read mails: {0}", "Read mails exception: {0}", std::move(mailIds), std::move(done));
}

void CloudFuncs::DeleteMails(std::vector<std::string> mailIds, Done<bool> done) {
    MailsCall("DeleteMails", "Delete mails: {0}", "Delete mails exception: {0}", std::move(mailIds),
              std::move(done));
}

void CloudFuncs::Claim7DayReward(int day, RecordDone<CloudProgress> done) {
    Client().Call("Claim7DayReward", {{"day", std::int32_t{day}}}, [done = std::move(done)](Sdk::BackendResult r) {
        std::shared_ptr<CloudProgress> progress;
        if (r.error) Engine::Log::Error("Claim7DayReward exception: {0}", r.error->message);
        else progress = AsRecord<CloudProgress>(r.value);
        if (done) done(std::move(progress));
    });
}

void CloudFuncs::GiftCodeExchange(const std::string& code, Done<HttpResult*> done) {
    Client().CallRaw("GiftCodeExchange", {{"code", code}}, [done = std::move(done)](Sdk::BackendRawResult r) {
        HttpReading reading = ReadHttp(r);
        if (reading.error) Engine::Log::Error("GiftCodeExchange exception: {0}", *reading.error);
        if (done) done(reading.result);
        else if (reading.result) reading.result->Dispose();
    });
}

void CloudFuncs::ServerTime(Done<Sdk::BackendTime> done) {
    Client().Call("ServerTime", {}, [done = std::move(done)](Sdk::BackendResult r) {
        Sdk::BackendTime time = Sdk::BackendTime::min();
        if (r.error) Engine::Log::Error("ServerTime exception: {0}", r.error->message);
        else if (const auto* t = std::get_if<Sdk::BackendTime>(&r.value)) time = *t;
        else if (!r.value.IsNull()) Engine::Log::Error("ServerTime exception: {0}", "the result is not a date-time");
        if (done) done(time);
    });
}

}  // namespace OrvelGame
