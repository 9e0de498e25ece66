// Bubbles and the 2D effect entities on the room fixture's manual clock
// (1/32 s a frame): the bubble records drawn from the "Bubble" table, the
// bubble's delay, following and end, the bubble effects, the floating amount
// and the particle effect.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/engine/particles.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/tween.h"
#include "platform/engine/tween_animation.h"
#include "tests/venue/room_fixture.h"
#include "venue/bubble.h"
#include "venue/bubble_effect.h"
#include "venue/bubble_templates.h"
#include "venue/effect_entity.h"
#include "venue/text_fade_effect.h"

namespace {

using OrvelGame::Bubble;
using OrvelGame::BubbleData;
using BT = OrvelGame::Constant::BubbleType;
using Area = OrvelGame::BuildType;

// Shows real bubble and effect entities through the entity manager, with the sample "Bubble" table
// and templates. Each test builds a data record, hands it to Show and then steps the clock frame
// by frame to check when things appear, move and end.
class SpeechBubbleTest : public VenueTest::RoomFixture {
protected:
    static constexpr const char* kBubble = "Assets/GameMain/Entities/Bubble.prefab";
    static constexpr const char* kEffect = "Assets/GameMain/Entities/Effect.prefab";

    SpeechBubbleTest() {
        LoadFile<OrvelKit::DRBubble>("data/DataTables/Bubble.txt");
        world.AddModule(tweens, 0);
        // The bubble templates of the sample assets.
        std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/data/Venue/Bubbles.json", std::ios::binary);
        std::string error;
        templates = OrvelGame::BubbleTemplates::Parse(
            std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), error);
        EXPECT_TRUE(templates) << error;
        // A failed parse is recorded above but does not stop the constructor, so the templates are
        // registered only when there are some.
        if (templates) templates->Register(resource, tweens);
        // One template serves every effect type in these tests, so it holds the parts that each of
        // them looks up. The fill's vertical scale of 2 is what the countdown later reports as its
        // full height.
        resource.RegisterTemplate(kEffect, [](Engine::SceneObject& root) {
            Engine::SceneObject::Create("Mood", &root).AddComponent<Engine::SpriteRenderer>();
            Engine::SceneObject& mask = Engine::SceneObject::Create("Mask", &root);
            Engine::SceneObject::Create("Fill", &mask).GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
            root.AddComponent<Engine::TweenAnimation>("Pulse");
            Engine::SceneObject::Create("Inner", &root).AddComponent<Engine::WorldText>();
            root.AddComponent<Engine::WorldText>();
        });
    }

    // Hands the record to the entity manager and runs one frame, so the entity has already had its
    // first frame when it is returned. The frame counts in the tests start from there. The id is
    // read before the hand-over and the record is not touched after it.
    template <typename T>
    T& Show(OrvelKit::EntityData* data, const char* asset) {
        const int id = data->EntityId;
        EXPECT_TRUE(entities.ShowEntity<T>(id, asset, "Role", 0, Framework::AnyRef(data)));
        world.RunFrame();
        T* e = entities.GetEntity<T>(id);
        EXPECT_NE(e, nullptr);
        return *e;
    }
    Bubble& ShowBubble(Engine::SceneObject& follow, BT type, Area area) {
        OrvelKit::EntityData* data = OrvelGame::CreateBubbleData(follow, type, area);
        EXPECT_NE(data, nullptr);
        return Show<Bubble>(data, kBubble);
    }
    // Shown at full size with its in-tween started (which pops it from smaller).
    static bool Visible(const Bubble& b) {
        const auto* in = Engine::TweenAnimation::Find(b.Owner(), Bubble::kInTween);
        return b.GetTransform().LocalScale().x > 0.0f && in != nullptr && in->IsPlaying();
    }

    Engine::TweenEngine tweens;
    std::optional<OrvelGame::BubbleTemplates> templates;
};

// The pairs visitors show bubbles for (type, area), with the delay before each appears.
struct BubbleCase {
    BT type;
    Area area;
    double delay;  // s, scaled
};
// Types 4, 6, 9 and 10 appear without a delay; the others wait 4 s. The pairs must exist in the
// sample table, since CreateBubbleData returns null for a pair without a row.
constexpr BubbleCase kVisitorBubbles[] = {
    {BT::Type1, Area::Reception, 4.0},    {BT::Type2, Area::FittingRoom, 4.0}, {BT::Type3, Area::ExerciseRoom, 4.0},
    {BT::Type4, Area::ExerciseRoom, 0.0}, {BT::Type5, Area::TestPlace, 4.0},   {BT::Type6, Area::TestPlace, 0.0},
    {BT::Type7, Area::LeisureRoom, 4.0},  {BT::Type8, Area::ShowRoom, 4.0},    {BT::Type9, Area::Undefined, 0.0},
    {BT::Type10, Area::Undefined, 0.0},
};

TEST_F(SpeechBubbleTest, ABubbleAppearsAfterTheDelayOfItsType) {
    Engine::SceneObject& visitor = world.CreateObject("Visitor");
    for (const BubbleCase& c : kVisitorBubbles) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Bubble& b = ShowBubble(visitor, c.type, c.area);  // shown in this frame
        EXPECT_FALSE(Visible(b));
        // Even without a delay the bubble is not visible in the frame that shows it, only in the
        // next one.
        if (c.delay == 0.0) {
            world.RunFrame();
            EXPECT_TRUE(Visible(b));
        } else {
            // At 1/32 s a frame, 4 s are 128 frames: the bubble is still hidden after 127 and
            // visible after one more. The step is an exact binary fraction, so the sum does not
            // drift and the edge can be tested to the frame.
            world.RunFrames(4 * 32 - 1);
            EXPECT_FALSE(Visible(b));
            world.RunFrame();
            EXPECT_TRUE(Visible(b));
        }
        entities.HideEntity(b);
        world.RunFrame();
    }
}

TEST_F(SpeechBubbleTest, TheDelayRunsOnGameTime) {
    Engine::SceneObject& visitor = world.CreateObject("Visitor");
    // At double speed the 4 s of game time pass in 64 frames. A delay on real time would leave the
    // bubble hidden at the second check.
    Engine::Time::SetTimeScale(2.0f);
    Bubble& b = ShowBubble(visitor, BT::Type1, Area::Reception);
    world.RunFrames(2 * 32 - 1);  // just under 2 s of real time
    EXPECT_FALSE(Visible(b));
    world.RunFrame();
    EXPECT_TRUE(Visible(b));
    // The time scale is global, so it is put back for the tests that follow. The checks above do
    // not end the test when they fail, so this line is still reached.
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(SpeechBubbleTest, ABubbleFollowsItsVisitorStaysWhenItIsGoneAndEndsWithItsOutTween) {
    Engine::SceneObject& visitor = world.CreateObject("Visitor");
    visitor.GetTransform().SetPosition({2.0f, 0.0f, 3.0f});
    Bubble& b = ShowBubble(visitor, BT::Type9, Area::Undefined);
    const int id = b.Id();
    // The bubble sits one unit above and one unit behind its visitor in z: (2, 0, 3) gives (2, 1,
    // 4).
    EXPECT_EQ(b.GetTransform().Position(), Engine::Vector3(2.0f, 1.0f, 4.0f));
    visitor.GetTransform().SetPosition({5.0f, 0.0f, 3.0f});
    world.RunFrame();
    EXPECT_EQ(b.GetTransform().Position(), Engine::Vector3(5.0f, 1.0f, 4.0f));
    // With its visitor destroyed the bubble has nothing to follow. It must keep its last place and
    // play to its end, neither jumping nor vanishing.
    visitor.Destroy();
    world.RunFrames(4);
    EXPECT_EQ(b.GetTransform().Position(), Engine::Vector3(5.0f, 1.0f, 4.0f));
    // The in-tween, the out-tween's delay and the out-tween, then the bubble hides.
    ASSERT_TRUE(templates);
    const double end = templates->InDuration + templates->OutDelay + templates->OutDuration;  // s, scaled
    // Five frames have run since the one that showed the bubble: one after the move and four after
    // the visitor was destroyed.
    const double shown = Engine::Time::Now() - 5 * kStep;  // the show's frame
    // Stops one frame before the computed end, where the bubble must still exist; it then has at
    // most 8 frames to go. The durations come from the loaded templates, so the test follows
    // changes to the sample file.
    RunUntil([&] { return Engine::Time::Now() >= shown + end - kStep; }, 640);
    EXPECT_TRUE(entities.HasEntity(id));
    RunUntil([&] { return !entities.HasEntity(id); }, 8);
    EXPECT_FALSE(entities.HasEntity(id));
}

// A stand-in visitor entity: the bubble cares only that its object shows an entity.
class PooledVisitor final : public Framework::EntityLogic {};

// Pooled objects are reused, so an object alone does not identify a visitor. The bubble has to
// remember which showing it was made for and end with it.
TEST_F(SpeechBubbleTest, AVisitorsBubbleEndsWithThatVisitorsShowingAndNeverMovesToTheNextVisitorOfItsObject) {
    const auto showVisitor = [&](int id, Engine::Vector3 at) -> PooledVisitor& {
        EXPECT_TRUE(entities.ShowEntity<PooledVisitor>(id, kVisitor, "Role"));
        world.RunFrame();
        PooledVisitor* v = entities.GetEntity<PooledVisitor>(id);
        EXPECT_NE(v, nullptr);
        v->GetTransform().SetPosition(at);
        return *v;
    };
    PooledVisitor& first = showVisitor(9001, {2.0f, 0.0f, 3.0f});
    Engine::SceneObject* object = &first.Owner();
    Bubble& b = ShowBubble(first.Owner(), BT::Type9, Area::Undefined);
    const int bubbleId = b.Id();
    EXPECT_EQ(b.GetTransform().Position(), Engine::Vector3(2.0f, 1.0f, 4.0f));

    // The visitor leaves; the pool shows the next one in the same object elsewhere.
    entities.HideEntity(first);
    world.RunFrames(2);
    PooledVisitor& next = showVisitor(9002, {7.0f, 0.0f, 3.0f});
    // The case means something only if both visitors share one object, so the test stops here if
    // the pool made a new one.
    ASSERT_EQ(&next.Owner(), object) << "the pool did not reuse the object, so the case is not shown";
    world.RunFrame();
    // A bubble that followed only the object would now stand at (7, 1, 4). Just four frames have
    // passed, and the test above shows that a bubble of this type lasts longer by itself, so its
    // end comes from the visitor's leaving.
    EXPECT_FALSE(entities.HasEntity(bubbleId));

    // A bubble asked for a visitor whose showing ends before the bubble's template arrives never shows.
    OrvelKit::EntityData* late = OrvelGame::CreateBubbleData(next.Owner(), BT::Type9, Area::Undefined);
    ASSERT_NE(late, nullptr);
    const int lateId = late->EntityId;
    // The record is made while the visitor is showing, and the visitor is hidden before the bubble
    // is requested. The request is still accepted, but the bubble must be gone once the frames
    // have run.
    entities.HideEntity(next);
    EXPECT_TRUE(entities.ShowEntity<Bubble>(lateId, kBubble, "Role", 0, Framework::AnyRef(late)));
    world.RunFrames(3);
    EXPECT_FALSE(entities.HasEntity(lateId));
}

TEST_F(SpeechBubbleTest, ARecordsContentComesFromARandomMatchingRow) {
    Engine::SceneObject& visitor = world.CreateObject("Visitor");
    // Type 4 in exercise rooms: "Bubble4_1" without an emoji, "Bubble4_2" with emoji 4.
    std::set<std::string> terms;
    std::set<int> emojiStyles;
    // The row is drawn at random, and a row with an emoji may be shown as text or as a picture.
    // Sixty-four draws make it very unlikely that one of these outcomes never turns up.
    for (int i = 0; i < 64; ++i) {
        BubbleData* d = BubbleData::Create(visitor, BT::Type4, Area::ExerciseRoom);
        terms.insert(d->ContentTerm);
        EXPECT_TRUE(d->UseNativeRotation);
        if (d->EmojiId == 0) {
            EXPECT_EQ(d->Style, BubbleData::kTextStyle);
            EXPECT_EQ(d->DataId, 25);
        } else {
            EXPECT_EQ(d->EmojiId, 4);
            // The data id follows the style that was chosen, not the row: 26 for the emoji picture
            // and 25 for text, even when the row has an emoji.
            EXPECT_EQ(d->DataId, d->Style == BubbleData::kEmojiStyle ? 26 : 25);
            emojiStyles.insert(d->Style);
        }
        // These records are never handed to an entity, so the test has to return them to the pool
        // itself.
        Engine::ReferencePool::Release(d);
    }
    EXPECT_EQ(terms, (std::set<std::string>{"Bubble4_1", "Bubble4_2"}));
    EXPECT_EQ(emojiStyles, (std::set<int>{0, 1}));

    // A pair the table does not hold shows nothing.
    EXPECT_EQ(OrvelGame::CreateBubbleData(visitor, BT::Type4, Area::Reception), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Bubble has no row of type 4 and area 1"));
}

TEST_F(SpeechBubbleTest, TextAndEmojiStylesFillTheirParts) {
    Engine::SceneObject& visitor = world.CreateObject("Visitor");
    BubbleData* text = BubbleData::Create(visitor, BT::Type9, Area::Undefined);
    // The random choice is overwritten, so the test does not depend on which row was drawn.
    text->Style = BubbleData::kTextStyle;
    text->ContentTerm = "Bubble9_1";
    Bubble& t = Show<Bubble>(text, kBubble);
    EXPECT_EQ(t.Owner().Find("Text")->GetComponent<Engine::WorldText>()->Text(), "Bubble9_1");

    BubbleData* emoji = BubbleData::Create(visitor, BT::Type9, Area::Undefined);
    emoji->Style = BubbleData::kEmojiStyle;
    emoji->EmojiId = 9;
    emoji->ContentTerm = "Bubble9_2";
    Bubble& e = Show<Bubble>(emoji, kBubble);
    // The emoji style asks "UI/UICommon" for "U_Emoji9" and leaves the text alone.
    EXPECT_EQ(e.Owner().Find("Text")->GetComponent<Engine::WorldText>()->Text(), "");
}

TEST_F(SpeechBubbleTest, TheSampleCommonCollectionServesEveryEmojiAndResourceIcon) {
    LoadFile<OrvelKit::DRResources>("data/DataTables/Resources.txt");
    // The package folder is set before the emoji bubble is shown, because showing it is what makes
    // the common collection load.
    resource.SetPackageFolders({std::string(ORVEL_SOURCE_DIR) + "/data"});
    std::vector<std::string> wanted;
    for (const auto& row : tables.GetDataTable<OrvelKit::DRBubble>()->Rows())
        if (row->Emoji() != 0) wanted.push_back("U_Emoji" + std::to_string(row->Emoji()));
    for (const auto& row : tables.GetDataTable<OrvelKit::DRResources>()->Rows()) wanted.push_back(row->Icon());
    // Without this, empty tables would leave nothing to look up and the loop below would pass
    // without checking anything.
    ASSERT_GT(wanted.size(), 10u);

    Engine::SceneObject& visitor = world.CreateObject("Visitor");
    BubbleData* emoji = BubbleData::Create(visitor, BT::Type9, Area::Undefined);
    emoji->Style = BubbleData::kEmojiStyle;
    emoji->EmojiId = 9;
    Bubble& e = Show<Bubble>(emoji, kBubble);
    world.RunFrames(2);  // the collection loads
    const auto* picture = e.Owner().Child(0).GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Collection() + "/" + picture->SpriteName(), "UI/UICommon/U_Emoji9");

    // The collection is fetched as already loaded, which the emoji bubble above has brought about.
    // One emoji on screen proves the path; the loop then looks up each emoji and resource icon in
    // the same collection.
    const auto* common = Framework::AssetAs<Framework::SpriteCollection>(
        resource.LoadedAsset("Assets/GameMain/SpriteAtlas/UI/UICommon.asset", Framework::AssetType::SpriteCollection));
    ASSERT_NE(common, nullptr);
    for (const std::string& name : wanted) EXPECT_NE(common->GetSprite(name), nullptr) << name;
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SpeechBubbleTest, BubbleEffectsFollowTheirParentAndCountDownReportsTaps) {
    VenueTest::VisitorDouble& parent = ShowVisitor({1.0f, 0.0f, 1.0f});
    // The 1.0 is the time the effect stays, and the offset (0, 2, 0) is relative to the parent,
    // which is why the local position is checked.
    auto* hiding = OrvelGame::BubbleEffectData::Create(BT::Type1, 0, parent.Id(), 1.0f, 0.0f, 2.0f, 0.0f, "");
    const int hidingId = hiding->EntityId;
    auto& effect = Show<OrvelGame::BubbleEffect>(hiding, kEffect);
    EXPECT_EQ(entities.GetParentEntity(hidingId), &parent);
    EXPECT_EQ(effect.Owner().Name(), fmt::format("BubbleEffect [{0}]", hidingId));
    EXPECT_EQ(effect.GetTransform().LocalPosition(), Engine::Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(effect.GetIconResourceName(), "");
    RunUntil([&] { return !entities.HasEntity(hidingId); }, 64);
    EXPECT_NEAR(Engine::Time::Now(), 1.0 + 2 * kStep, 2 * kStep);  // 1 s after its show

    // A stay time of 0 means that the effect does not end by itself; it is still there 64 frames,
    // or 2 s, later. The named animation is played once when the effect is shown.
    auto* counting = OrvelGame::BubbleEffectData::Create(BT::Type1, 0, parent.Id(), 0.0f, 0.0f, 2.0f, 0.0f, "Pulse");
    auto& countDown = Show<OrvelGame::CountDownBubbleEffect>(counting, kEffect);
    Engine::Transform& fill = countDown.Owner().Find("Mask/Fill")->GetTransform();
    EXPECT_EQ(countDown.FullHeight(), 2.0f);  // the fill's own vertical scale
    EXPECT_EQ(fill.LocalScale().y, 0.0f);
    EXPECT_EQ(Engine::TweenAnimation::Find(countDown.Owner(), "Pulse")->PlayCount(), 1);
    countDown.UpdateProgress(0.25f);
    // Progress scales the full height: 0.25 * 2 = 0.5. The fill starts at 0, so the full height
    // has to be read from the template before the fill is emptied.
    EXPECT_EQ(fill.LocalScale().y, 0.5f);

    int taps = 0;
    countDown.SetOnBubbleClickListener([&] { ++taps; });
    Framework::PointerEventData tap, drag;
    // A click 9 units away still counts as a tap, while one 10 units away is taken for a drag and
    // not reported.
    tap.position = {9.0f, 0.0f};
    drag.position = {0.0f, 10.0f};
    countDown.OnPointerClick(tap);
    countDown.OnPointerClick(drag);
    EXPECT_EQ(taps, 1);
    countDown.RemoveOnBubbleClickListener();
    // With the listener removed the same tap is ignored, so the count stays at 1.
    countDown.OnPointerClick(tap);
    EXPECT_EQ(taps, 1);
    world.RunFrames(64);
    EXPECT_TRUE(entities.HasEntity(countDown.Id()));  // never hides itself
}

TEST_F(SpeechBubbleTest, TheFloatingAmountShowsItsSignRisesAndHides) {
    struct Case {
        double coin;
        const char* text;
    };
    // A minus comes from the number itself, and a plus is added for zero as well as for gains.
    // Whole amounts have no decimals.
    const Case cases[] = {{-5.0, "-5"}, {0.0, "+0"}, {12.0, "+12"}, {0.5, "+0.5"}};
    for (const Case& c : cases) EXPECT_EQ(OrvelGame::TextFadeEffect::AmountText(c.coin), c.text) << c.coin;

    auto* data = OrvelGame::TextFadeEffectData::Create(0, -5.0f, 1.0f, 2.0f, 3.0f);
    const int id = data->EntityId;
    auto& fade = Show<OrvelGame::TextFadeEffect>(data, kEffect);
    // The outer and the inner text must show the same amount, so both are checked.
    EXPECT_EQ(fade.GetComponent<Engine::WorldText>()->Text(), "-5");
    EXPECT_EQ(fade.Owner().Find("Inner")->GetComponent<Engine::WorldText>()->Text(), "-5");
    EXPECT_EQ(fade.Owner().Name(), fmt::format("TextFadeEffect [{0}]", id));
    world.RunFrames(13);  // 0.40625 s: the rise is done
    // The text was placed at height 2 and has risen by 0.6 when the move ends.
    EXPECT_NEAR(fade.GetTransform().Position().y, 2.6f, 1e-5f);
    // The template's fades have no tween to wait for: it hides next.
    RunUntil([&] { return !entities.HasEntity(id); }, 8);
    EXPECT_FALSE(entities.HasEntity(id));
}

TEST_F(SpeechBubbleTest, AParticleEffectPlaysForItsPlayTime) {
    struct Case {
        float rate;
        int burst;
        bool loop;
        float duration, lifetime;
        float playTime;  // s
    };
    // The result is compared exactly because it is one of the inputs or a fixed 0 or -1, with no
    // rounding. The last two cases swap which of duration and lifetime is longer, so each wins
    // once.
    const Case cases[] = {
        {0.0f, 0, false, 2.0f, 1.0f, 0.0f},   // emits nothing
        {5.0f, 0, true, 2.0f, 1.0f, -1.0f},   // loops
        {0.0f, 3, false, 2.0f, 1.0f, 1.0f},   // a burst: its lifetime
        {5.0f, 0, false, 2.0f, 1.0f, 2.0f},   // emitting: the longer of duration and lifetime
        {5.0f, 0, false, 0.5f, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        Engine::SceneObject& o = world.CreateObject("Particles");
        auto& p = o.AddComponent<Engine::ParticleSystem>();
        p.SetEmissionRate(c.rate);
        p.SetBurstCount(c.burst);
        p.SetLoop(c.loop);
        p.SetDuration(c.duration);
        p.SetStartLifetime(c.lifetime);
        EXPECT_EQ(OrvelGame::EffectEntity::PlayTime(p), c.playTime) << c.rate << " " << c.burst << " " << c.loop;
        o.Destroy();
    }

    resource.RegisterTemplate("Assets/GameMain/Entities/Spark.prefab", [](Engine::SceneObject& root) {
        auto& p = root.AddComponent<Engine::ParticleSystem>();
        // With no steady emission and a burst, this falls under the burst case above, so the play
        // time is the lifetime of 0.5 s.
        p.SetEmissionRate(0.0f);
        p.SetBurstCount(4);
        p.SetStartLifetime(0.5f);
    });
    auto* data = OrvelGame::EffectData::Create(0, 1.0f, 0.0f, 1.0f, 0);
    const int id = data->EntityId;
    auto& effect = Show<OrvelGame::EffectEntity>(data, "Assets/GameMain/Entities/Spark.prefab");
    EXPECT_EQ(effect.ComputedPlayTime(), 0.5f);
    EXPECT_EQ(effect.GetTransform().Position(), Engine::Vector3(1.0f, 0.0f, 1.0f));
    // The 0.5 s are 16 frames, so the effect is still there after 14 and must be gone within the
    // next 8.
    world.RunFrames(14);
    EXPECT_TRUE(entities.HasEntity(id));
    RunUntil([&] { return !entities.HasEntity(id); }, 8);
    EXPECT_FALSE(entities.HasEntity(id));
}

}  // namespace

namespace {

// Parsing needs neither a world nor a resource manager, so this test uses no fixture. Each
// document is refused, and the message has to name the part at fault.
TEST(BubbleTemplatesTest, AMalformedDocumentIsRefusedWithItsFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Apart from the first, each document has one fault: no templates, a size with one number in
    // place of two, a negative delay, and no "Bubble_In" at all. The last is reported through the
    // "Duration" that cannot be found.
    const Case cases[] = {
        {"[1]", "is not a JSON object"},
        {R"({"TextSize": 0.4, "EmojiSize": [1, 1], "Bubble_In": {"Duration": 1}, "Bubble_Out": {"Delay": 1, "Duration": 1}})",
         "\"Templates\""},
        {R"({"Templates": ["Bubble"], "TextSize": 0.4, "EmojiSize": [1], "Bubble_In": {"Duration": 1},
             "Bubble_Out": {"Delay": 1, "Duration": 1}})",
         "\"EmojiSize\""},
        {R"({"Templates": ["Bubble"], "TextSize": 0.4, "EmojiSize": [1, 1], "Bubble_In": {"Duration": 1},
             "Bubble_Out": {"Delay": -1, "Duration": 1}})",
         "\"Delay\""},
        {R"({"Templates": ["Bubble"], "TextSize": 0.4, "EmojiSize": [1, 1], "Bubble_Out": {"Delay": 1, "Duration": 1}})",
         "\"Duration\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(OrvelGame::BubbleTemplates::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

}  // namespace
