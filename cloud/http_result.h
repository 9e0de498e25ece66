// Readings of the backend service's replies: HttpResult (a raw call's result
// code and message, pooled) and GameOrderInfo (an order the service created).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "config/data_rows.h"
#include "platform/engine/reference_pool.h"
#include "platform/sdk/backend_object.h"

namespace OrvelGame {

class HttpResult final : public Engine::IReference {
public:
    std::int32_t Code = 0;               // 0 is success
    std::optional<std::string> Message;  // none: no message

    static HttpResult* Create(std::int32_t code, std::optional<std::string> message);
    // A raw reply read through its "result" map: nullptr when there is no
    // "result" map or it has no "code"; error (and nullptr) when the code is
    // not a 32-bit integer or the message is neither a text nor null.
    static HttpResult* Create(const Sdk::BackendMap& reply, std::string& error);

    bool IsSucceed() const { return Code == 0; }
    std::string ToString() const;
    void Clear() override;
    // Gives the instance back to the pool.
    void Dispose();
};

struct GameOrderInfo {
    std::string OrderId;
    std::int32_t ProductId = 0;

    static GameOrderInfo Create(std::string orderId, std::int32_t pId) { return {std::move(orderId), pId}; }
    // The Shop row of the product (row 29 for every level gift); nullptr without one.
    const OrvelKit::DRShop* GetDrShop() const;
};

}  // namespace OrvelGame
