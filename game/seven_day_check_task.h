// SevenDayCheckTask: the kit task that opens the seven-day reward form (53)
// after login when a gift waits. The claimed count lives in the player record,
// above this layer: the task screens install its source (SetClaimedCount).
// A gift is due while the claimed count stays below min(login day, 7); the
// server decides whether the claim is granted.
#pragma once
#include <functional>

#include "kit/base_task.h"

namespace OrvelGame {

class SevenDayCheckTask final : public OrvelKit::BaseTask {
public:
    static constexpr int SevenDayFormId = 53;
    static constexpr int kDays = 7;
    // The player record's claimed count (0 to 7; -1 for a broken mask).
    using ClaimedCount = std::function<int()>;
    static void SetClaimedCount(ClaimedCount source) { ClaimedCountRef() = std::move(source); }

    static bool GiftDue(int claimed, int loginDay);
    // "player.loginDay"; 0 when missing.
    static int LoginDay();

    // Cancelled at once when form 53 is open or the claimed count is out of range.
    void Start(Framework::AnyRef userData = {}, bool immediately = false) override;
    // Nothing reads the flag.
    SevenDayCheckTask& SkipDateCheck() {
        m_SkipDateCheck = true;
        return *this;
    }
    void Clear() override;

protected:
    // Cancels when nothing is due, else completes and opens form 53.
    void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    static ClaimedCount& ClaimedCountRef();
    static int Claimed();

    bool m_SkipDateCheck = false;
};

}  // namespace OrvelGame
