// A mail as the player record caches it (server class "Mail"; its keys begin
// with a capital letter).
#pragma once
#include <cstdint>
#include <string>

#include "cloud/cloud_record.h"
#include "game/account_interfaces.h"

namespace OrvelGame {

class CloudMail final : public CloudRecord<CloudMail>, public ICloudMail {
public:
    static constexpr const char* CClassName = "Mail";
    CloudMail() : CloudRecord(CClassName) {}

    std::int32_t Type() const { return Read<std::int32_t>("Type", 0); }
    void SetType(std::int32_t v) { Set("Type", v); }
    std::string Title() const { return Text("Title"); }
    void SetTitle(std::string v) { Set("Title", std::move(v)); }
    std::string Content() const { return Text("Content"); }
    void SetContent(std::string v) { Set("Content", std::move(v)); }
    std::string Sender() const { return Text("Sender"); }
    void SetSender(std::string v) { Set("Sender", std::move(v)); }
    std::string Recipient() const { return Text("Recipient"); }
    void SetRecipient(std::string v) { Set("Recipient", std::move(v)); }
    bool IsRead() const { return Read<bool>("Read", false); }
    void SetRead(bool v) { Set("Read", v); }
    // The mail's id (the game server's mail id in decimal); the key, not the backend object id.
    std::string MailObjectId() const { return Text("ObjectId"); }
    void SetMailObjectId(std::string v) { Set("ObjectId", std::move(v)); }
    // Required; the earliest time when absent.
    Sdk::BackendTime CreatedAtTime() const { return Read<Sdk::BackendTime>("CreatedAt", Sdk::BackendTime::min()); }
    void SetCreatedAtTime(Sdk::BackendTime t) { Set("CreatedAt", t); }
    std::string Resources() const { return Text("Resources"); }
    void SetResources(std::string v) { Set("Resources", std::move(v)); }
};

}  // namespace OrvelGame
