// The Android message bridge: texts fed into OnReceiveMessageFromNative and
// what they leave in the data nodes, the preferences, the events and the log;
// the rewarded-ad flow with its pending source; the records it sends.
#include <functional>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "config/data_rows.h"
#include "game/player.h"
#include "platform/engine/behaviour.h"

namespace {

using namespace CloudTest;
using Lines = std::vector<std::string>;

// A form asking for adverts; hears each AdEvent as "played/type".
class AskingForm final : public Engine::Behaviour, public OrvelKit::IAdSource {
public:
    // The advert type is written as its number, so "played/3" is TranningSpeedUp watched to the
    // end and "not/6" is FreeCoin cancelled or failed.
    void AdEvent(bool played, OrvelKit::AdType type) override {
        heard.push_back(std::string(played ? "played/" : "not/") + std::to_string(static_cast<int>(type)));
    }
    Lines heard;
};

class Bridge : public BridgeFixture {
protected:
    AskingForm& NewForm(const char* name) { return world.CreateObject(name).AddComponent<AskingForm>(); }
    // Plays the native side: the text takes the path of a message coming from Android.
    void Receive(const std::string& text) { native->Answer(text); }
    // The requests the controller tried to send, in order (the fixture has no channel).
    Lines Requests() const {
        // With no channel a request cannot go out, but the log line about it names the message.
        // Reading those lines shows which requests were tried and in what order.
        Lines out;
        for (const auto& line : Engine::Log::Lines())
            for (const char* name : {"U2GS_AD", "U2GS_Task"})
                if (line.text.find(std::string("(MSG_") + name + ")") != std::string::npos) out.push_back(name);
        return out;
    }
};

TEST_F(Bridge, ChannelLoginWritesTheAccountAndAFailedOneClearsIt) {
    // State 0 is success. The account id and token go to data nodes, while the user name goes to
    // the "player" setting.
    Receive(R"({"action":1001,"state":0,"userId":"u-7","userName":"Ann","token":"tok-123","channelId":"c9"})");
    EXPECT_EQ(Node("player.accountID"), "u-7");
    EXPECT_EQ(Node("player.token"), "tok-123");
    EXPECT_EQ(settings.GetString("player"), "Ann");

    // Any trace of the earlier login must go: both nodes and the saved name. Action and state come
    // as texts here and are read like numbers.
    Receive(R"({"action":"1001","state":"2"})");
    EXPECT_EQ(Node("player.accountID"), "<none>");
    EXPECT_EQ(Node("player.token"), "<none>");
    EXPECT_FALSE(settings.HasSetting("player"));
    EXPECT_EQ(Heard(), Lines{});
}

// A numeric id is its decimal text; a missing or unusable one fails the login, logged.
TEST_F(Bridge, ANumericAccountIdIsReadAsDecimalTextAndAMissingOneFailsTheLogin) {
    // The id is larger than 32 bits can hold, so it must keep all its digits on the way to text.
    Receive(R"({"action":1001,"state":0,"userId":10000000001,"userName":"Ann","token":"t"})");
    EXPECT_EQ(Node("player.accountID"), "10000000001");
    // The id is missing, empty and fractional in turn; none of these can name an account.
    for (const char* bad : {R"({"action":1001,"state":0,"userName":"Ann","token":"t"})",
                            R"({"action":1001,"state":0,"userId":"","token":"t"})",
                            R"({"action":1001,"state":0,"userId":1.5,"token":"t"})"}) {
        SCOPED_TRACE(bad);
        Engine::Log::Clear();
        Receive(R"({"action":1001,"state":0,"userId":"u-7","token":"t"})");
        Receive(bad);
        EXPECT_EQ(Node("player.accountID"), "<none>");
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "names no account id"));
    }
    // Action 1003, the account switch, reads the id by the same rule. Without an id it raises the
    // event with state 2 and empty fields, although the message said 0.
    Receive(R"({"action":1003,"state":0,"userId":-42,"token":"t2","channelId":"c"})");
    EXPECT_EQ(Node("player.accountID"), "-42");
    Receive(R"({"action":1003,"state":0,"token":"t3","channelId":"c"})");
    EXPECT_EQ(Node("player.accountID"), "<none>");
    EXPECT_EQ(Heard(), (Lines{"Switched(0,-42,t2,c)", "Switched(2,,,)"}));
}

TEST_F(Bridge, LogoutAndAccountSwitchEndTheGameAndRaiseTheirEvents) {
    settings.SetString("player", "Ann");
    Receive(R"({"action":1002,"state":0})");
    EXPECT_FALSE(settings.HasSetting("player"));
    EXPECT_TRUE(Engine::Log::Contains("主动断开与服务器的连接"));  // the connection is closed
    EXPECT_EQ(Heard(), Lines{"LoggedOut(0)"});

    settings.SetString("player", "Ann");
    Receive(R"({"action":1003,"state":0,"userId":"u-8","userName":"Bo","token":"tok-8","channelId":"c2"})");
    EXPECT_EQ(Node("player.accountID"), "u-8");
    EXPECT_EQ(Node("player.token"), "tok-8");
    // A switch removes the saved name and does not store the new one, unlike a login, even though
    // the message carries "Bo".
    EXPECT_FALSE(settings.HasSetting("player"));
    // Heard() hands over what came since its last call, so the logout event is not listed again.
    EXPECT_EQ(Heard(), Lines{"Switched(0,u-8,tok-8,c2)"});

    Receive(R"({"action":1003,"state":2})");
    EXPECT_EQ(Node("player.accountID"), "<none>");
    EXPECT_EQ(Heard(), Lines{"Switched(2,,,)"});
}

// The three messages mix texts and numbers in both fields; a negative state given as text keeps
// its sign.
TEST_F(Bridge, NumbersAndNumericTextsServeAlike) {
    Receive(R"({"action":"301","state":"2"})");
    Receive(R"({"action":301,"state":2})");
    Receive(R"({"action":201,"state":"-1"})");
    EXPECT_EQ(Heard(), (Lines{"NetState(2)", "NetState(2)", "Permissions(-1)"}));
}

// No message goes to the native side. The bridge raises the granted result, state 0, itself.
TEST_F(Bridge, PermissionsAreAnsweredHereAtOnce) {
    bridge.CheckAndRequestPermissions();
    EXPECT_TRUE(native->sent.empty());
    EXPECT_EQ(Heard(), Lines{"Permissions(0)"});
}

TEST_F(Bridge, MalformedMessagesAreLoggedAndDropped) {
    // A value planted beforehand shows that a dropped message does not clear the account, as a
    // failed login would.
    nodes.SetData<Framework::VarString>("player.accountID", "keep");
    // The texts fail in different ways: no JSON, no object, a missing field, or a value that is no
    // plain 32-bit integer. Leading blanks, a plus sign, trailing letters, fractions and booleans
    // are refused, and 99999999999 is out of range.
    for (const char* text : {"not json", "[1,2]", "", R"({"state":0})", R"({"action":301})",
                             R"({"action":"x","state":0})", R"({"action":301,"state":"2a"})",
                             R"({"action":301.5,"state":2})", R"({"action":301,"state":true})",
                             R"({"action":1001,"state":" 0","userId":"u"})", R"({"action":"+301","state":2})",
                             R"({"action":99999999999,"state":2})"}) {
        Engine::Log::Clear();
        Receive(text);
        // Exactly one error for each text: a drop is neither silent nor reported twice.
        EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 1u) << text;
    }
    EXPECT_EQ(Node("player.accountID"), "keep");
    EXPECT_EQ(Heard(), Lines{});
}

TEST_F(Bridge, ActionsOutsideTheRoutesChangeNothing) {
    nodes.SetData<Framework::VarString>("player.accountID", "keep");
    // These are well formed, so unlike the malformed ones they log no error. Several are actions
    // the bridge itself sends, such as 1004 and 3002, but as incoming messages they have no route.
    for (const char* text : {R"({"action":1004,"state":0})", R"({"action":3002,"state":0})",
                             R"({"action":1005,"state":0,"productId":"3","orderId":"o-1"})",
                             R"({"action":101,"state":0})", R"({"action":4001,"state":0})"})
        Receive(text);
    EXPECT_EQ(Node("player.accountID"), "keep");
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(Bridge, WithNoAdsTheAdvertCountsAsWatchedBeforeTheCallReturns) {
    // The flag skips the native advert entirely: nothing is sent, yet the source is told "played"
    // and both reward requests are tried, as after a real advert.
    nodes.SetData<Framework::VarBoolean>("player.noAD", true);
    AskingForm& form = NewForm("Form");
    bridge.ShowRewardAdVideo(&form, OrvelKit::TranningSpeedUp);
    EXPECT_EQ(form.heard, Lines{"played/3"});
    EXPECT_TRUE(native->sent.empty());
    EXPECT_EQ(Requests(), (Lines{"U2GS_AD", "U2GS_Task"}));
}

TEST_F(Bridge, AWatchedAdvertPaysOnceAndASecondAnswerNothing) {
    AskingForm& form = NewForm("Form");
    bridge.ShowRewardAdVideo(&form, OrvelKit::DoubleIncome);
    // The request carries the advert type as its number, 1 for DoubleIncome. The source hears
    // nothing until the native side answers.
    ASSERT_EQ(native->sent.size(), 1u);
    EXPECT_EQ(native->sent[0].action, 3001);
    EXPECT_EQ(native->sent[0].json, R"({"type":1})");
    EXPECT_TRUE(form.heard.empty());

    Receive(R"({"action":3001,"state":3})");  // outside 0 to 2: still pending
    EXPECT_TRUE(form.heard.empty());
    // The first valid answer uses up the pending source. The repeated success and the late cancel
    // then find nobody waiting, so the reward is asked for once.
    Receive(R"({"action":3001,"state":0})");
    Receive(R"({"action":3001,"state":0})");
    Receive(R"({"action":3001,"state":1})");
    EXPECT_EQ(form.heard, Lines{"played/1"});
    EXPECT_EQ(Requests(), (Lines{"U2GS_AD", "U2GS_Task"}));
}

TEST_F(Bridge, CancelOrErrorTellsTheSourceAndPaysNothing) {
    AskingForm& form = NewForm("Form");
    // States 1 and 2 both reach the source as "not played". Each round needs a new request,
    // because an answer ends the pending one.
    for (const char* state : {"1", "2"}) {
        bridge.ShowRewardAdVideo(&form, OrvelKit::FreeCoin);
        Receive(std::string(R"({"action":3001,"state":)") + state + "}");
    }
    EXPECT_EQ(form.heard, (Lines{"not/6", "not/6"}));
    EXPECT_EQ(Requests(), Lines{});
}

// There is one pending source, not a queue: the second request takes the place of the first, and
// the first form is never told.
TEST_F(Bridge, TheAnswerGoesToTheLatestRequest) {
    AskingForm& first = NewForm("First");
    AskingForm& second = NewForm("Second");
    bridge.ShowRewardAdVideo(&first, OrvelKit::DoubleIncome);
    bridge.ShowRewardAdVideo(&second, OrvelKit::MoreStudent);
    Receive(R"({"action":3001,"state":0})");
    EXPECT_TRUE(first.heard.empty());
    EXPECT_EQ(second.heard, Lines{"played/4"});
}

TEST_F(Bridge, AnAnswerAfterTheFormIsGonePaysNothing) {
    Engine::SceneObject& object = world.CreateObject("Form");
    bridge.ShowRewardAdVideo(&object.AddComponent<AskingForm>(), OrvelKit::GiveGem);
    object.Destroy();
    // Destroy takes effect at the end of a frame, so without this frame the form would still be
    // there to hear the answer.
    world.RunFrame();  // destroyed at the end of the frame
    // A success state alone is not enough. With the source gone neither request is tried, and a
    // warning is left in the log.
    Receive(R"({"action":3001,"state":0})");
    EXPECT_EQ(Requests(), Lines{});
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "the asking feature is gone"));
}

TEST_F(Bridge, OutgoingMessagesAndTheirPayloads) {
    // These nodes feed the role fields of the payloads: the nickname becomes both roleId and
    // roleName, and the level 12 and the creation time are written as texts.
    nodes.SetData<Framework::VarString>("player.nickName", "Kit");
    nodes.SetData<Framework::VarInt16>("owner.level", 12);
    nodes.SetData<Framework::VarInt64>("player.createTime", 1700000000123);
    OrvelKit::DRShop row;
    std::string error;
    ASSERT_TRUE(row.ParseText("\t3\t1\t0\t2,60\t1\t6\tgp.gem.60\t0\t0", &error)) << error;

    // The order of these calls is the order of the expected list below, which is compared by
    // position.
    bridge.ADSDKInit();
    bridge.ChannelLogin();
    bridge.ChannelLogout();
    bridge.ChannelTrackRole(1);
    bridge.ChannelPurchase("o-42", row);
    bridge.CheckOfflineInterval();
    bridge.TrackCustomEvent("Open", R"({"a":1})");

    // A piece of JSON without its braces, because the role and purchase payloads both contain it,
    // one at the front and one at the end.
    const std::string role =
        R"("serverId":"1","serverName":"官服一","roleId":"Kit","roleName":"Kit","roleLevel":"12",)"
        R"("roleCreateTime":"1700000000123","vipLevel":1,"balance":"","partyName":"")";
    // An empty json means the message was sent with no payload at all, which is not the same as an
    // empty text.
    struct Expected {
        int action;
        std::optional<std::string> json;
    };
    // In the purchase, count 60 is the second number of the row's "2,60", and the cost 6 fills
    // both price and amount. The custom event passes its JSON on unchanged and its name appears in
    // the log.
    const std::vector<Expected> expected = {
        {4001, std::nullopt},
        {1001, std::nullopt},
        {1002, std::nullopt},
        {1004, "{" + role + R"(,"created":1})"},
        {1005, R"({"orderId":"o-42","productId":3,"productName":"宝石","productDes":"宝石","count":60,)"
               R"("price":6.0,"amount":6.0,"extras":"",)" + role + "}"},
        {3002, R"({"interval":10})"},
        {2001, R"({"a":1})"},
    };
    ASSERT_EQ(native->sent.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(native->sent[i].action, expected[i].action) << i;
        EXPECT_EQ(native->sent[i].json, expected[i].json) << i;
    }
    EXPECT_TRUE(Engine::Log::Contains("调用广告初始化"));
    EXPECT_TRUE(Engine::Log::Contains("[TrackCustomEvent][Name:Open][Data:{\"a\":1}]"));
}

TEST_F(Bridge, AnalyticsAndVibrationRecordsAreAssembled) {
    bridge.TrackGuide(3);
    EXPECT_EQ(bridge.LastRecord(), R"({"QV_Status":"3","QV_Desc":"前台","QV_RegDate":"","event":"QV_Guide"})");
    // Step 17 has no description, so a fixed text stands in its place and the record is still
    // made.
    bridge.TrackGuide(17);
    EXPECT_EQ(bridge.LastRecord(),
              R"({"QV_Status":"17","QV_Desc":"Out of Size of Desc Array","QV_RegDate":"","event":"QV_Guide"})");
    bridge.TrackRoomBuild(5, 1);
    EXPECT_EQ(bridge.LastRecord(), R"({"QV_BuildID":"5","QV_RoomStatus":"1","event":"QV_RoomBuild"})");

    // First-run-only records: only while the player's first-run flag is set.
    settings.SetBool("QVFirstRun", false);
    OrvelGame::Player::Instance().Init();
    bridge.TrackEnterLogo(1);
    // The call made no record, so the room record from before is still the last one.
    EXPECT_EQ(bridge.LastRecord(), R"({"QV_BuildID":"5","QV_RoomStatus":"1","event":"QV_RoomBuild"})");
    settings.SetBool("QVFirstRun", true);
    OrvelGame::Player::Instance().Init();
    bridge.TrackEnterLogo(2);
    // No QV_BuildID is left from the room record: a new record starts empty.
    EXPECT_EQ(bridge.LastRecord(), R"({"QV_Status":"2","event":"QV_EnterLogo"})");  // emptied in between

    AskingForm& form = NewForm("Form");
    bridge.ShowRewardAdVideo(&form, OrvelKit::DoubleIncome);
    // The advert record is made once the advert has been watched, and it names the type by word,
    // not by number.
    Receive(R"({"action":3001,"state":0})");
    EXPECT_EQ(bridge.LastRecord(), R"({"QV_From":"DoubleIncome","QV_RegDate":"","event":"QV_AD"})");

    struct Case {
        std::function<void()> vibrate;
        std::string record;
    };
    // Vibrate(2.6f) gives 3, not a value cut to 2. Vibrate(1.0f) gives 100 and not 1, so that
    // argument is a case of its own.
    const std::vector<Case> cases = {{[&] { bridge.ShortVibrate(); }, R"({"time":20})"},
                                     {[&] { bridge.LongVibrate(); }, R"({"time":500})"},
                                     {[&] { bridge.Vibrate(2.6f); }, R"({"time":3})"},
                                     {[&] { bridge.Vibrate(1.0f); }, R"({"time":100})"}};
    for (const Case& c : cases) {
        c.vibrate();
        EXPECT_EQ(bridge.LastRecord(), c.record);
    }
    // True means switched off here. ShortVibrate then makes no record, and the 100 from the last
    // case stays where a 20 would have appeared.
    settings.SetBool("Setting.Vibrate", true);  // vibration switched off
    bridge.ShortVibrate();
    EXPECT_EQ(bridge.LastRecord(), R"({"time":100})");
    // The advert request is the single message sent during the whole test; the records are put
    // together but not passed to the native side.
    EXPECT_TRUE(native->sent.size() == 1u && native->sent[0].action == 3001);  // none of them is sent
}

// Each token has its own ending, and all share "SECRET", so one search at the end covers all six
// messages.
TEST_F(Bridge, NoTokenReachesTheLog) {
    Receive(R"({"action":1001,"state":0,"userId":"u-7","userName":"Ann","token":"SECRET-A","channelId":"c"})");
    Receive(R"({"action":1003,"state":"0","userId":"u-8","userName":"Bo","token":"SECRET-B","channelId":"c"})");
    // The action has no route and the tokens sit deeper, inside an object and a list, under two
    // different key names.
    Receive(R"({"action":999,"state":0,"data":{"access_token":"SECRET-C","list":[{"token":"SECRET-D"}]}})");
    Receive(R"({"action":"x","token":"SECRET-E"})");
    // This text cannot be parsed, so the masking must also work on raw text.
    Receive(R"(not json "token":"SECRET-F")");
    Heard();
    // The masked forms must be present, which shows that the messages were logged with the token
    // replaced and not simply left out.
    EXPECT_TRUE(Engine::Log::Contains(R"("token":"***")"));
    EXPECT_TRUE(Engine::Log::Contains(R"("access_token":"***")"));
    EXPECT_TRUE(Engine::Log::Contains("u-8"));  // the user id is logged for diagnosis
    for (const auto& line : Engine::Log::Lines()) EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
}

}  // namespace
