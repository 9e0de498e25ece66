// A purchase order (server class "Order") and its states.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "cloud/cloud_record.h"

namespace OrvelGame {

// Keeps a purchase order as typed values under string keys in the inherited record, with no data
// members of its own. Setters write a key and getters read it back, giving 0 for an absent
// integer. New orders should come from CreateAndInit, which creates the record and then sets its
// player and waiting status. The keys are the stored format, so renaming one cuts existing orders
// off from their values.
class CloudOrder final : public CloudRecord<CloudOrder> {
public:
    static constexpr const char* CClassName = "Order";
    // These numbers are stored in the record's status, so changing one alters the meaning of
    // orders already saved.
    static constexpr int CStateNotExist = -99, CStateWait = -1, CStateSucceed = 0, CStateFail = 1,
                         CStateChargeFinishAddResFail = 5, CStateChargeFinishAddResFinish = 6,
                         CStateChargeFinishSimulate = 7;

    CloudOrder() : CloudRecord(CClassName) {}

    static std::shared_ptr<CloudOrder> CreateAndInit(const std::string& playerId) {
        auto order = Create();
        order->Init(playerId);
        return order;
    }
    void Init(const std::string& playerId) {
        SetPlayerId(playerId);
        // Has to be written explicitly: an order without a status reads as 0, which equals
        // CStateSucceed, while a waiting one must read as -1.
        SetStatus(CStateWait);
    }

    std::string PlayerId() const { return Text("playerId"); }
    void SetPlayerId(std::string v) { Set("playerId", std::move(v)); }
    std::int32_t Amount() const { return Read<std::int32_t>("amount", 0); }
    void SetAmount(std::int32_t v) { Set("amount", v); }
    std::int32_t ProductId() const { return Read<std::int32_t>("productId", 0); }
    void SetProductId(std::int32_t v) { Set("productId", v); }
    std::int32_t ProductType() const { return Read<std::int32_t>("productType", 0); }
    void SetProductType(std::int32_t v) { Set("productType", v); }
    std::int32_t Status() const { return Read<std::int32_t>("status", 0); }
    void SetStatus(std::int32_t v) { Set("status", v); }
    std::int32_t IsTest() const { return Read<std::int32_t>("isTest", 0); }
    void SetIsTest(std::int32_t v) { Set("isTest", v); }
    std::string Channel() const { return Text("channel"); }
    void SetChannel(std::string v) { Set("channel", std::move(v)); }
    std::string ChannelUId() const { return Text("channelUId"); }
    void SetChannelUId(std::string v) { Set("channelUId", std::move(v)); }
    std::string SdkOrderNo() const { return Text("sdkOrderNo"); }
    void SetSdkOrderNo(std::string v) { Set("sdkOrderNo", std::move(v)); }
    // Held as plain text; nothing here parses it or checks its format.
    std::string PayTime() const { return Text("payTime"); }
    void SetPayTime(std::string v) { Set("payTime", std::move(v)); }
    std::string ExtraParams() const { return Text("extraParams"); }
    void SetExtraParams(std::string v) { Set("extraParams", std::move(v)); }
};

}  // namespace OrvelGame
