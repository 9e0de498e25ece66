// The frame's form world with what the marquee reads: the shell's settings
// (the preference store), tasks and the Android bridge over this desktop's
// native host; a fake player record (player "Ann") and a manual wall clock
// (2026-03-14 12:00:00 UTC, local time two hours ahead); the "AD", "Event" and
// "Buff" tables; tuning values set by each test; and fake marquee services
// that hold the coin and jade balances and record flights and advert asks.
// A HUD is a tree built from JSON with the marquee and its buttons, driven
// every frame with the frame's scaled time.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/mobile_sdk_driver.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "kit/game_instance.h"
#include "kit/task_component.h"
#include "platform/engine/random.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/native_host.h"
#include "tests/config/state/state_fixture.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/frame/event_form.h"
#include "ui/frame/item_ad_button.h"
#include "ui/frame/marquee_columns.h"

namespace MarqueeTest {

using Json = nlohmann::json;

// Tests steer the marquee by writing the public fields (income, ability, the flags) and check it
// by reading the recorded vectors. Nothing here clears those vectors, so a test that opens several
// HUDs empties them itself between cases.
class FakeMarquee final : public OrvelUI::IMarqueeServices {
public:
    explicit FakeMarquee(FrameTest::FakeServices& frame) : frame_(frame) {}

    double IncomePerSecond() const override { return income; }
    int UnlockedDemonAbility() const override { return ability; }
    bool AddCoin(int num, bool playEffect) override { return Add(1, num, playEffect); }
    bool AddJade(int num, bool playEffect) override { return Add(2, num, playEffect); }
    void PlayUIEffectCoin(Engine::Vector3 start) override { coinFlights.push_back(start); }
    void PlayUIEffectJade(Engine::Vector3 start) override { jadeFlights.push_back(start); }
    // The ask is recorded on both paths. With a bridge set the handle goes on to it and pendingAd
    // is left as it was; without one the handle waits in pendingAd for AnswerAd, and a later ask
    // replaces it.
    void ShowRewardAdVideo(OrvelKit::AdSourceHandle source, OrvelKit::AdType type) override {
        adAsks.push_back(type);
        if (bridge) {
            bridge->ShowRewardAdVideo(source, type);
            return;
        }
        pendingAd = source;
    }
    void SetAdDoubleIncomeActived(bool active) override { doubleIncome = active; }
    void SetAdTranningSpeedUpActived(bool active) override { speedUp = active; }
    // A running tutorial masks the boost without ending it: speedUp keeps its value and shows
    // again once tutorialRunning is false.
    bool AdTranningSpeedUpActived() const override { return speedUp && !tutorialRunning; }
    bool CanUnlockCoach() const override { return false; }
    void UpdateDailyTaskInfo(int quality, int type, int progress) override { dailyTasks.push_back({quality, type, progress}); }
    OrvelUI::IMarqueeHost* MainScreen() const override { return mainScreen; }

    // As the bridge answers the last advert asked for.
    void AnswerAd(bool played) {
        // Source and type match because the path without a bridge stores both in one call. A null
        // source fails ASSERT_NE, which returns from this helper only, so the calling test goes
        // on. pendingAd is not cleared, so a second call answers the same ask again.
        OrvelKit::IAdSource* source = pendingAd.Get();
        ASSERT_NE(source, nullptr);
        source->AdEvent(played, adAsks.back());
    }

    struct Gain {
        int type;  // 1 coin, 2 jade
        int amount;
        bool effect;
        // Lets a test compare the whole gains vector in one EXPECT_EQ, so order, amount and effect
        // flag must all match.
        friend bool operator==(const Gain&, const Gain&) = default;
    };
    double income = 0;
    int ability = 0;
    bool doubleIncome = false, speedUp = false, tutorialRunning = false;
    std::vector<Gain> gains;
    std::vector<Engine::Vector3> coinFlights, jadeFlights;
    std::vector<OrvelKit::AdType> adAsks;
    OrvelKit::AdSourceHandle pendingAd;
    OrvelKit::MobileSDKComponent* bridge = nullptr;  // set: adverts go through it
    std::vector<std::array<int, 3>> dailyTasks;
    OrvelUI::IMarqueeHost* mainScreen = nullptr;

private:
    bool Add(int type, int num, bool effect) {
        std::int64_t& balance = frame_.balances[type];
        // Spending to exactly zero is allowed, below it is refused: a balance of 3 and num -5
        // gives -2, so the balance stays 3 and no gain is recorded. The sum is 64-bit, so adding
        // the largest int to a small balance does not wrap.
        if (balance + num < 0) return false;
        balance += num;
        gains.push_back({type, num, effect});
        return true;
    }
    FrameTest::FakeServices& frame_;
};

// Calls the marquee's OnUpdate every frame with the frame's scaled time, as the HUD does.
class HudDriver final : public Engine::Behaviour {
public:
    Engine::Ref<OrvelUI::MarqueeColumns> columns;

protected:
    void Update() override {
        // The reference is looked up afresh on every frame, so a frame that finds the marquee gone
        // does nothing.
        if (OrvelUI::MarqueeColumns* c = columns.Get()) c->OnUpdate(Engine::Time::DeltaTime());
    }
};

class MarqueeFixture : public FrameTest::FrameFormTest {
protected:
    using SE = OrvelGame::SettingExtension;
    using P = OrvelGame::ParamUtility;

    static constexpr std::int64_t kStart = 1'773'489'600'000;  // 2026-03-14 12:00:00 UTC, ms

    // The component members below are already on the shell when this body starts, since member
    // initialisers run first. GameInstance joins them here, and the frame after it must run before
    // setting() or tasks() is used.
    MarqueeFixture() {
        shell.AddComponent<OrvelKit::GameInstance>();
        RunFrames(1);  // the shell gathers its services
        // Drops what start-up logged, so a test can count its own messages exactly, as the one
        // that expects a single AD_Gap error does.
        Engine::Log::Clear();
        Engine::WallClock::Install(&wall);
        OrvelGame::StateSources::Install(&game, &record);
        OrvelUI::SetMarqueeServices(&marquee);
        // A fixed seed repeats the same draws on each run, which keeps the test of pick ratios
        // from passing or failing by chance.
        Engine::Random::InitState(20261227);
        LoadTable<OrvelKit::DRBuff>("Buff.txt");
        LoadTable<OrvelKit::DREvent>("Event.txt");
        P::DefaultADGaps = {2, 4};
        P::DefaultEventConditionValue = 100;
        P::DefaultRewardEventInterval = 2;
        P::DefaultRewardEvent3Interval = 3;
        P::DefaultEventAbilityRatio1 = {0.8f, 1.2f};
        P::DefaultEventGoldRatio1 = 3;
        P::DefaultEventFameRatio2 = {0.8f, 1.2f};
        P::DefaultEventGoldRatio2 = 5;
        P::DefaultEventJoinFee2 = 1;
        P::DefaultEventGoldRatio3 = 2;
        P::DefaultEventGem3 = 5;
        P::DefaultEventAdGem3 = 15;
        services.balances[4] = 500;  // fame
    }
    // The installed pointers lead to members of this fixture, so they are withdrawn here, before
    // those members are destroyed. The tuning values are static and outlive the test, so they are
    // put back to zero or emptied for the next one.
    ~MarqueeFixture() override {
        OrvelUI::SetMarqueeServices(nullptr);
        OrvelGame::StateSources::Uninstall();
        Engine::WallClock::Install(nullptr);
        // A braced list in a range-for needs a single element type, hence two loops; a new tuning
        // value belongs in the one whose pointers have its type.
        for (auto* value : {&P::DefaultEventConditionValue, &P::DefaultEventGem3, &P::DefaultEventAdGem3}) *value = 0;
        for (auto* value : {&P::DefaultRewardEventInterval, &P::DefaultRewardEvent3Interval, &P::DefaultEventGoldRatio1,
                            &P::DefaultEventGoldRatio2, &P::DefaultEventJoinFee2, &P::DefaultEventGoldRatio3})
            *value = 0;
        P::DefaultADGaps.clear();
        P::DefaultEventAbilityRatio1.clear();
        P::DefaultEventFameRatio2.clear();
    }

    // The "AD" table: the sample rows, or rows given as text ("\t1\t1\t...").
    void LoadAds(const char* rows = nullptr) {
        // A derived fixture that wants other rows destroys the loaded table before calling this
        // again, as OnlyDoubleIncome does.
        if (!rows) {
            LoadTable<OrvelKit::DRAD>("AD.txt");
            return;
        }
        auto& table = tables.CreateDataTable<OrvelKit::DRAD>();
        std::string error;
        // Load is given a view of these bytes, so the string has to live until the call returns.
        const std::string text(rows);
        ASSERT_TRUE(table.Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                               Framework::DataTableForm::Text, nullptr, error))
            << error;
    }

    // The braces matter: nlohmann reads a list made up of string-led pairs as an object, so the
    // additional pair around a lone component is what makes "components" an array of one.
    static Json AdButton(const char* name, int type) {
        return {{"name", name},
                {"image", Json::object()},
                {"button", true},
                {"components", {{{"type", "ItemAdButton"}, {"adType", type}}}},
                {"children",
                 {{{"name", "m_ImgFill"}, {"image", Json::object()}, {"active", false}},
                  {{"name", "m_TxtCountDown"}, {"text", Json::object()}},
                  {{"name", "m_ParticleSystem"}, {"active", false}}}}};
    }
    static Json RewardButton(const char* name, int group) {
        return {{"name", name},
                {"image", Json::object()},
                {"button", true},
                {"active", false},
                {"components", {{{"type", "RewardEventButton"}, {"groupId", group}}}},
                {"children",
                 {{{"name", "m_TxtTitle"}, {"text", Json::object()}},
                  {{"name", "m_TxtShownCountDown"}, {"text", Json::object()}},
                  {{"name", "m_TxtActivedCountDown"}, {"text", Json::object()}},
                  {{"name", "m_ImgActivedFill"}, {"image", Json::object()}},
                  {{"name", "m_TipObject"}, {"active", false}}}}};
    }

    // A new HUD (as a new main screen would be), initialised and opened, with
    // the ad column switched on.
    OrvelUI::MarqueeColumns& OpenHud(bool adsOn = true) {
        // The numbers given to AdButton are the AdType values that the tests cast and look buttons
        // up by, so they must stay in step with that enum.
        const Json tree = {{"components", {{{"type", "MarqueeColumns"}}}},
                           {"children",
                            {AdButton("m_ItemAdBtnDoubleIncome", 1), AdButton("m_ItemAdBtnCoinGet", 2),
                             AdButton("m_ItemAdBtnAccelerate", 3), AdButton("m_ItemAdBtnMoreStudent", 4),
                             AdButton("m_ItemAdBtnGemGet", 5), RewardButton("m_RewardEventButton1", 1),
                             RewardButton("m_RewardEventButton2", 2)}}};
        // Closing the previous HUD first leaves one marquee at a time, so a test can call OpenHud
        // in a loop; references from an earlier call are dead afterwards.
        CloseHud();
        Engine::SceneObject& root = world.CreateObject("HUD");
        EXPECT_TRUE(OrvelUI::FormTemplateLoader::Build(root, tree));
        auto* columns = root.GetComponent<OrvelUI::MarqueeColumns>();
        root.AddComponent<HudDriver>().columns = Engine::Ref<OrvelUI::MarqueeColumns>(columns);
        hud = Engine::Ref<OrvelUI::MarqueeColumns>(columns);
        // Set before OnInit, so MainScreen() already answers with this marquee while it
        // initialises and opens. The ad switch is likewise set before OnOpen.
        marquee.mainScreen = columns;
        columns->OnInit();
        columns->SetActiveAdButtons(adsOn);
        columns->OnOpen();
        return *columns;
    }
    void CloseHud() {
        // Does nothing when no HUD is open, which covers the first OpenHud of a test.
        if (!hud) return;
        hud->OnClose();
        hud->Owner().Destroy();
        hud = {};
        marquee.mainScreen = nullptr;
        // Tasks the old HUD left behind would otherwise carry over into the next one.
        tasks().CancelAllTasks();
        RunFrames(1);
    }

    // Frames for the given seconds of game time (a whole number of steps).
    void RunSeconds(double seconds) {
        // Adding a half before the cast rounds to the nearest frame: at 1/32 s a frame, 1.375 s is
        // 44 frames.
        const int frames = static_cast<int>(seconds / kStep + 0.5);
        for (int i = 0; i < frames; ++i) {
            // A frame is 31.25 ms, so the fraction is kept in wallMs and only the value handed to
            // the clock is rounded. 32 frames then make exactly 1000 ms; adding 31 each time would
            // give 992. The clock moves before the frame runs, so code in that frame reads the new
            // time.
            wallMs += kStep * 1000.0;
            wall.Set(std::llround(wallMs));
            world.RunFrame();
        }
    }
    // The wall clock alone (the game not running), ms.
    void Away(std::int64_t ms) {
        // wallMs has to move along with the clock, or the next RunSeconds would set it back. No
        // frame runs here, so the marquee meets the jump at its next update.
        wallMs += static_cast<double>(ms);
        wall.Set(std::llround(wallMs));
    }
    // The two hours repeat the offset given to wall below; change both together.
    std::int64_t LocalNowMs() const { return wall.UnixMilliseconds() + 2 * 3600 * 1000; }

    static Engine::Vector3 At(const Engine::Behaviour& b) { return b.GetTransform().LocalPosition(); }
    Framework::SettingComponent& setting() { return *OrvelKit::GameInstance::Setting(); }
    OrvelKit::TaskComponent& tasks() { return *OrvelKit::GameInstance::Task(); }

    // Kept as members so that they are added before the constructor body creates GameInstance.
    Framework::SettingComponent& settingComponent = shell.AddComponent<Framework::SettingComponent>();
    OrvelKit::TaskComponent& taskComponent = shell.AddComponent<OrvelKit::TaskComponent>();
    OrvelGame::MobileSDKDriver& bridge =
        OrvelGame::AddMobileSDKDriver(shell, std::make_unique<Sdk::DesktopNativeHost>());
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Engine::ManualWallClock wall{kStart, 2 * 3600};
    double wallMs = static_cast<double>(kStart);
    StateTest::FakeGameState game;
    StateTest::FakePlayerRecord record;
    // Shares the balances of the base fixture's services, so coins paid through the marquee show
    // up in services.balances[1] and jade in [2].
    FakeMarquee marquee{services};
    Engine::Ref<OrvelUI::MarqueeColumns> hud;
};

}  // namespace MarqueeTest
