// TipParams: the pooled content of one floating tip: a localisation term with
// named parameters ("Tips_InsufficietJade", {}) and reward lines (boxes and
// resources with amounts), all from the engine's reference pool.
//
//   auto* params = OrvelKit::TipParams::Create();
//   params->Add(TipParams::ContentType::Coin, std::int64_t{1200})->Add(3, 1);  // coins, one box of quality 3
//   tips.Show(params, 0.0f);  // handed over: the tip releases it when it hides
//
// Params are shown once: TipComponent refuses params that a tip already
// shows or that were released, so nothing is released twice. A pointer kept
// after the hand-over may point at params reused by someone else later.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/reference_pool.h"
#include "platform/framework/term_library.h"

namespace OrvelKit {

class TipComponent;
class BaseTip;

class TipParams final : public Engine::IReference {
public:
    // A reward line.
    class BaseParam : public Engine::IReference {
    public:
        void Clear() override {}
    };

    class Box final : public BaseParam {
    public:
        int Quality = 0;
        int Count = 0;
        static Box* Create(int quality, int count);
        void Clear() override { Quality = 0; }
    };

    class Resource final : public BaseParam {
    public:
        // The server's resource ids (CostType).
        enum class ContentType : int {
            None = 0, Coin = 1, Jade = 2, Power = 3, Fame = 4, Money = 5, Wood = 6, Food = 7, BoxUpgrade = 8,
            CardDraw = 9, CombinedCard = 10, Box = 11, Scoin = 12, Bead = 13,
            WeaponStone = 101, HatStone = 102, CoatStone = 103, PantsStone = 104, BeltStone = 105, ShoeStone = 106,
            AttackStone = 107, DefendStone = 108, Ore = 109,
        };

        ContentType Type = ContentType::None;
        int IntValue = 0;
        float FloatValue = 0.0f;
        double DoubleValue = 0.0;
        double LongValue = 0.0;  // a 64-bit amount, kept as the table's double

        static Resource* Create(ContentType type);
        void Clear() override;
        // The amount that the Add overload stored, truncated to a whole number
        // (0 for not-a-number; out-of-range values are clamped).
        std::int64_t Amount() const;

    private:
        friend class TipParams;
        enum class Kind { Int, Float, Double, Long };
        Kind m_Kind = Kind::Long;
    };

    using ContentType = Resource::ContentType;

    std::string Term;  // empty: no message line
    std::vector<Framework::TermParameter> TermParams;  // name, value; used while Term is set

    static TipParams* Create(std::string term, std::vector<Framework::TermParameter> termParams);
    static TipParams* Create();

    TipParams* Add(int quality, int boxCount);  // a box line
    TipParams* Add(ContentType type, int value);
    TipParams* Add(ContentType type, float value);
    TipParams* Add(ContentType type, double value);
    TipParams* Add(ContentType type, std::int64_t value);

    const std::vector<BaseParam*>& CachedParams() const { return m_CachedParams; }

    // Made by Create and not yet released.
    bool IsLive() const { return m_Live; }
    // Handed to a tip that has not hidden yet.
    bool IsShown() const { return m_Shown; }

    // Pool reset: no term, no parameters, every line back to the pool.
    void Clear() override;

private:
    friend class TipComponent;
    friend class BaseTip;
    static TipParams* Acquire();
    TipParams* AddResource(ContentType type, Resource::Kind kind);

    std::vector<BaseParam*> m_CachedParams;
    bool m_Live = false;
    bool m_Shown = false;
};

}  // namespace OrvelKit
