// The battle in the running game: the stage's, roles' and effects' templates
// (battle/battle_layout.h) registered into a world's resource component, with
// the tweens their fades run on; the battle mode installed into SceneServices
// and the fighting form's logic registered for its template. The app and the
// venue rig call it beside the venue's templates, before the form templates
// are read. Main thread only.
#pragma once

namespace Framework {
class ResourceComponent;
}

namespace OrvelGame::Battle {

class BattleInstallation {
public:
    // False (logged) when the layout is missing or fails its checks.
    static bool RegisterTemplates(Framework::ResourceComponent& resource);
};

}  // namespace OrvelGame::Battle
