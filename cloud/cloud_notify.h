// A notice the service pushes to the player (server class "Notify"): its kind
// and a cloud record in the backend client's text form.
#pragma once
#include <memory>
#include <string>

#include "cloud/cloud_record.h"
#include "game/account_interfaces.h"
#include "platform/engine/log.h"
#include "platform/sdk/backend_client.h"

namespace OrvelGame {

class CloudNotify final : public CloudRecord<CloudNotify>, public ICloudNotify {
public:
    static constexpr const char* CClassName = "Notify";

    CloudNotify() : CloudRecord(CClassName) {}

    static std::shared_ptr<CloudNotify> CreateAndInit(const std::string& playerId) {
        auto notify = Create();
        notify->Init(playerId);
        return notify;
    }
    void Init(const std::string& playerId) { SetPlayerId(playerId); }

    std::string PlayerId() const { return Text("playerId"); }
    void SetPlayerId(std::string v) { Set("playerId", std::move(v)); }
    ENotifyType NotifyType() const override {
        return static_cast<ENotifyType>(Read<std::int32_t>("notifyType", 0));
    }
    void SetNotifyType(ENotifyType v) { Set("notifyType", static_cast<std::int32_t>(v)); }
    std::string Data() const { return Text("data"); }

    void SetData(const Sdk::BackendObject& record) { Set("data", record.EncodeText()); }
    // The record under "data" when it is of class T; none for another class,
    // no data, or data that does not parse (logged).
    template <typename T>
    std::shared_ptr<T> GetData() const {
        const std::string text = Data();
        if (text.empty()) return nullptr;
        std::string error;
        Sdk::BackendObjectPtr object = Sdk::BackendObject::Parse(text, &error);
        if (!object) {
            Engine::Log::Error("CloudNotify: the data does not read: {0}", error);
            return nullptr;
        }
        return std::dynamic_pointer_cast<T>(object);
    }
};

// The game's way to the notification records (one for the process).
class CloudNotifies final : public ICloudNotifies {
public:
    static CloudNotifies& Instance() {
        static CloudNotifies instance;
        return instance;
    }
    Sdk::BackendQuery PlayerQuery(const std::string& playerId) const override {
        Sdk::BackendQuery query = CloudNotify::GetQuery();
        query.equalTo("playerId", playerId);
        return query;
    }
};

}  // namespace OrvelGame
