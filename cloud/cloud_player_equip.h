// The player's equipment record (server class "PlayerEquip"): worn pieces and
// the new pieces of boxes as EquipInfo JSON texts, box counts and marks, the
// collected and the shown equipment ids.
#pragma once
#include <memory>
#include <string>

#include "cloud/cloud_record.h"

namespace OrvelGame {

class CloudPlayerEquip final : public CloudRecord<CloudPlayerEquip> {
public:
    static constexpr const char* CClassName = "PlayerEquip";
    static constexpr int CEquipCount = 6, CBoxCount = 3, CBoxMax = 9999;
    struct Key {
        static constexpr std::string_view Equips = "equips", UnSelectEquips = "unSelectEquips", Boxes = "boxes",
                                          BoxesPicked = "boxesPicked", UnLockedEquips = "unLockedEquips",
                                          ShowEquips = "showEquips";
    };

    CloudPlayerEquip() : CloudRecord(CClassName) {}

    static std::shared_ptr<CloudPlayerEquip> CreateAndInit(const std::string& userId);
    // From the data nodes: box index 2 holds the equipment boxes (resource 11),
    // the worn slots "owner.equipPos.{1..6}" and the pending piece "owner.tempEquip".
    void Init(const std::string& userId);
    void UpdatePlayerEquip() {}
};

}  // namespace OrvelGame
