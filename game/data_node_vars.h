// The wrappers that hold protocol records in data nodes. Each is a typed
// variable of its record: Wrap copies a record into a new wrapper, Unwrap gives
// the held record itself, so the mirror updates a stored record in place and
// whoever keeps the wrapper (its shared pointer from the node) sees the update
// without reading the node again.
//
// Single-record wrappers come from the reference pool and go back to it when
// the last holder lets go; list wrappers are new objects (an absent list is an
// empty one). VarByteList is the framework's list of signed bytes.
#pragma once
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/reference_pool.h"
#include "platform/framework/variable.h"
#include "protocol/messages/records.h"

namespace OrvelGame {

// A pooled single-record wrapper.
template <typename Self, typename Record>
class PooledRecordVar : public Framework::Var<Record>, public Engine::IReference {
public:
    static std::shared_ptr<Self> Wrap(Record record) {
        Self* v = Engine::ReferencePool::Acquire<Self>();
        v->SetValue(std::move(record));
        return std::shared_ptr<Self>(v, [](Self* p) { Engine::ReferencePool::Release(p); });
    }
    Record& Unwrap() { return this->Value(); }
    const Record& Unwrap() const { return this->Value(); }
    void Clear() override { this->SetValue(Record{}); }
};

// A list wrapper, made new each time.
template <typename Self, typename Entry>
class ListVar : public Framework::Var<std::vector<Entry>> {
public:
    using Framework::Var<std::vector<Entry>>::Var;
    static std::shared_ptr<Self> Wrap(std::vector<Entry> list) { return std::make_shared<Self>(std::move(list)); }
    std::vector<Entry>& Unwrap() { return this->Value(); }
    const std::vector<Entry>& Unwrap() const { return this->Value(); }
};

#define ORVEL_POOLED_VAR(Name, Record) \
    class Name final : public PooledRecordVar<Name, Network::Messages::Record> {}
ORVEL_POOLED_VAR(Var7DaysTaskInfo, TaskData);
ORVEL_POOLED_VAR(VarBoxInfo, Box);
ORVEL_POOLED_VAR(VarBuildInfo, Building);
ORVEL_POOLED_VAR(VarCoachInfo, Coach);
ORVEL_POOLED_VAR(VarDailyTaskInfo, TaskData);
ORVEL_POOLED_VAR(VarEquipInfo, Equip);
ORVEL_POOLED_VAR(VarEquipTypeInfo, EquipType);
ORVEL_POOLED_VAR(VarItemInfo, Item);
#undef ORVEL_POOLED_VAR

#define ORVEL_LIST_VAR(Name, Entry)                                      \
    class Name final : public ListVar<Name, Network::Messages::Entry> { \
    public:                                                              \
        using ListVar::ListVar;                                          \
    }
ORVEL_LIST_VAR(VarInviteInfo, Invite);
ORVEL_LIST_VAR(VarMailsInfo, Mail);
ORVEL_LIST_VAR(VarRankInfo, CityRank);
ORVEL_LIST_VAR(VarShopCountInfo, ShopCount);
#undef ORVEL_LIST_VAR

// A new object; a message without the record stays none.
class VarSeasonRankInfo final : public Framework::Var<std::optional<Network::Messages::SeasonChapterRank>> {
public:
    using Var::Var;
    static std::shared_ptr<VarSeasonRankInfo> Wrap(std::optional<Network::Messages::SeasonChapterRank> record) {
        return std::make_shared<VarSeasonRankInfo>(std::move(record));
    }
    std::optional<Network::Messages::SeasonChapterRank>& Unwrap() { return Value(); }
    const std::optional<Network::Messages::SeasonChapterRank>& Unwrap() const { return Value(); }
};

using VarByteList = Framework::VarSByteList;

}  // namespace OrvelGame
