// The names the battle shares: the roles' animations (all on track 0), the
// stage's anchors and the entity rows of the stage, its roles and effects.
#pragma once

namespace OrvelGame::Battle {

struct BattleConstant {
    static constexpr const char* Idle = "Idle";      // looping
    static constexpr const char* Attack = "Attack";  // once; its first event "Dizzy" is the impact
    static constexpr const char* Hit = "Hit";        // once
    static constexpr const char* Miss = "Miss";      // once
    static constexpr const char* Die = "Die";        // once
    static constexpr const char* Dizzy = "Dizzy";    // looping
    static constexpr const char* ImpactEvent = "Dizzy";
    static constexpr int AnimationTrack = 0;

    static constexpr const char* RolePosition = "Role_Position";
    static constexpr const char* EnemyPosition = "Enemy_Position";
    static constexpr const char* CameraPosition = "Camera_Position";
    static constexpr const char* HpPosition = "HP_Position";

    // Rows of the entity table.
    static constexpr int SceneEntity = 27;
    static constexpr int HeroEntity = 28;
    static constexpr int FirstEnemyEntity = 29;
    static constexpr int LastEnemyEntity = 40;
    static constexpr int HpBarEntity = 41;
    static constexpr int TextEntity = 42;
    static constexpr int RecoveryEffect = 43;
    static constexpr int DizzyEffect = 44;
    static constexpr int CriticalEffect = 45;
    static constexpr int MissEffect = 46;

    // The role-state machine's data item that asks the battle mode for the next round.
    static constexpr const char* NextRoundData = "NextRound";

    static constexpr int MaxSubLevel = 10;
    static constexpr int MaxEquipCount = 6;
    static constexpr float DizzyDuration = 0.5f;  // seconds, scaled
    static constexpr const char* BoxQualityLow = "U_Box1";
    static constexpr const char* BoxQualityMid = "U_Box2";
    static constexpr const char* BoxQualityHigh = "U_Box3";
    // Rows of the "Param" table the battle mode reads.
    static constexpr const char* ParamHp = "HpPara";
    static constexpr const char* ParamDef = "DefPara";
    static constexpr const char* ParamDamageConst = "DamagePara";
    static constexpr const char* SkipBtnShowNum = "SkipNum";

    // "U_Box1" for 1, "U_Box2" for 2, "U_Box3" for any other quality.
    static constexpr const char* GetBoxQualityName(int quality) {
        return quality == 1 ? BoxQualityLow : quality == 2 ? BoxQualityMid : BoxQualityHigh;
    }
};

}  // namespace OrvelGame::Battle
