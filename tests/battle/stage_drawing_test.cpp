// The battle stage drawn by the window's renderer (SDL's software renderer
// into a 540 x 960 surface, as --screenshot draws): the stage with the hero at
// "Role_Position" and an enemy at "Enemy_Position", seen by the venue's camera
// where the battle puts it; both placeholder figures stand where their anchors
// project, once faded in.
#include <SDL.h>
#include <gtest/gtest.h>

#include "battle/battle_constant.h"
#include "battle/battle_mode.h"
#include "battle/battle_scene.h"
#include "game/normal_entity_data.h"
#include "battle/hero.h"
#include "platform/engine/camera.h"
#include "platform/engine/screen.h"
#include "platform/render/placeholder_art.h"
#include "platform/render/scene_renderer.h"
#include "tests/battle/stage_fixture.h"

namespace {

using namespace OrvelGame::Battle;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class StageDrawing : public BattleTest::StageFixture {
protected:
    StageDrawing() {
        Engine::Screen::SetSize(kWidth, kHeight);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        scene = std::make_unique<Render::SceneRenderer>(renderer, Render::Fonts::Find());
    }
    ~StageDrawing() override {
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        Engine::Screen::Reset();
    }
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels in the square of side 2 * half + 1 around (x, y) nearer to colour c than to
    // colour other and far from the clear colour: the figure of c's shades.
    int Count(SDL_FPoint at, int half, SDL_Color c, SDL_Color other) const {
        const auto distance = [](Rgb p, int r, int g, int b) { return std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b); };
        int n = 0;
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        for (int py = std::max(0, y - half); py <= std::min(kHeight - 1, y + half); ++py)
            for (int px = std::max(0, x - half); px <= std::min(kWidth - 1, x + half); ++px) {
                const Rgb p = At(px, py);
                if (distance(p, 24, 26, 32) > 90 && distance(p, c.r, c.g, c.b) < distance(p, other.r, other.g, other.b)) ++n;
            }
        return n;
    }
    // A world point on the surface (pixels, y down).
    SDL_FPoint Project(Engine::Vector3 p) const {
        const Engine::Vector3 v = camera->WorldToViewportPoint(p);
        return {v.x * kWidth, (1.0f - v.y) * kHeight};
    }

    static constexpr int kWidth = 540, kHeight = 960;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Render::SceneRenderer> scene;
    Engine::Camera* camera = nullptr;
};

TEST_F(StageDrawing, BothFiguresStandAtTheirAnchors) {
    // The stage keeps its template's place, away from the venue.
    auto* data = OrvelGame::NormalEntityData::Create(BattleConstant::SceneEntity, Engine::Vector3(0.0f));
    data->UseNativePosition = data->UseNativeRotation = data->UseNativeScale = true;
    auto* stage = ShowAndWait<BattleScene>(
        [this](OrvelKit::EntityData* d) { return controller.ShowEnvironmentEntity<BattleScene>(d); }, data);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->RolePosition() && stage->EnemyPosition() && stage->CameraPosition());
    const Engine::Vector3 rolePosition = stage->RolePosition()->Position(), enemyPosition = stage->EnemyPosition()->Position();
    auto* hero = ShowAndWait<Hero>([this](OrvelKit::EntityData* d) { return controller.ShowRoleEntity<Hero>(d); },
                                   BattleRoleData::Create(BattleConstant::HeroEntity, rolePosition, 1, Level(1)));
    ASSERT_NE(hero, nullptr);
    Enemy& enemy = ShowEnemy(1, 29, enemyPosition);

    // The venue's camera (orthographic, tilted 50 degrees) where the mode puts it: over the
    // stage's camera anchor at the battle's height. Zoomed in to see the figures' shades.
    Engine::SceneObject& eye = world.CreateObject("Main Camera");
    const Engine::Vector3 anchor = stage->CameraPosition()->Position();
    eye.GetTransform().SetPosition(Engine::Vector3(anchor.x, BattleMode::kCameraHeight, anchor.z));
    eye.GetTransform().SetRotation(Engine::Euler(Engine::Vector3(50.0f, 0.0f, 0.0f)));
    camera = &eye.AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetClipPlanes(0.3f, 200.0f);
    camera->SetMain(true);
    // The stage is in the middle of the view.
    const SDL_FPoint middle = Project((rolePosition + enemyPosition) * 0.5f + Engine::Vector3(0.0f, 0.75f, 0.0f));
    EXPECT_NEAR(middle.x, kWidth / 2.0f, 5.0f);
    EXPECT_NEAR(middle.y, kHeight / 2.0f, 20.0f);

    // Faded in (0.5 s), then drawn.
    for (int i = 0; i < 20; ++i) world.RunFrame();
    ASSERT_TRUE(hero->Ready() && enemy.Ready());
    scene->Render(world);
    SDL_RenderFlush(renderer);
    const Engine::Vector3 up(0.0f, 0.6f, 0.0f);  // a figure's body, 0.6 of its 1.5 units above its feet
    const SDL_Color heroArt = Render::ColorOfName("BattleRole"), enemyArt = Render::ColorOfName("BattleMonster");
    // Each figure stands on its own anchor: its shades fill the square there, the other's hardly.
    const int heroAtRole = Count(Project(rolePosition + up), 30, heroArt, enemyArt);
    const int enemyAtEnemy = Count(Project(enemyPosition + up), 30, enemyArt, heroArt);
    EXPECT_GT(heroAtRole, 1000);
    EXPECT_GT(enemyAtEnemy, 1000);
    EXPECT_GT(heroAtRole, 2 * Count(Project(rolePosition + up), 30, enemyArt, heroArt));
    EXPECT_GT(enemyAtEnemy, 4 * Count(Project(enemyPosition + up), 30, heroArt, enemyArt));

    // While fading in, a figure is drawn fainter.
    entities.HideEntity(enemy);
    world.RunFrame();
    ShowEnemy(1, 29, enemyPosition);
    scene->Render(world);
    SDL_RenderFlush(renderer);
    EXPECT_LT(Count(Project(enemyPosition + up), 30, enemyArt, heroArt), enemyAtEnemy / 10);
}

}  // namespace
