// The login, consent, notice, settings, naming, exit and offline forms from
// their data templates, driven through the UI probe, with the shell's channel
// driver over a recording channel SDK and fake account services.
#include <map>
#include <string>
#include <vector>

#include "cloud/channel_sdk_driver.h"
#include "config/param_utility.h"
#include "game/game_events.h"
#include "kit/preference.h"
#include "kit/subscriptions.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "platform/sdk/channel_sdk.h"
#include "tests/ui/frame/frame_fixture.h"
#include "ui/frame/form_template.h"
#include "ui/frame/account_form_services.h"
#include "ui/frame/account_forms.h"
#include "ui/frame/login_forms.h"

namespace FrameTest {
namespace {

using FormType = OrvelKit::UIFormType;
using Setting = OrvelKit::Preference::Setting;

// The gift-code form's logic lives above the frame: a stand-in under its type.
class ExchangeStandIn final : public OrvelUI::BaseForm {
public:
    ExchangeStandIn() = default;
    // Passes the copied form to the base and has nothing else to copy, as the class adds no state.
    // A field added here would have to be copied by hand.
    ExchangeStandIn(const ExchangeStandIn& other) : BaseForm(other) {}
};

// Stands in for the account side of the forms. Calls are recorded in lists and counters, and the
// answers come from public fields that a test sets before it opens a form. Nothing is answered by
// itself: a naming waits in pending until the test calls it.
class FakeAccounts final : public OrvelUI::IAccountFormServices {
public:
    std::string NickName() const override { return nickName; }
    // Changes what NickName returns from now on, whereas ChangeName only records the request. A
    // test can therefore tell a name that was asked for from a name that was accepted.
    void StoreNickName(const std::string& name) override { nickName = name; }
    void ChangeName(const std::string& name) override { renames.push_back(name); }
    void SetNickName(const std::string& name, std::function<void(int)> done) override {
        namings.push_back(name);
        // Holds one callback. A second naming before the first is answered replaces it, so a test
        // must answer each request in turn.
        pending = std::move(done);
    }
    void SaveUser() override { ++saves; }
    std::int64_t OfflineIntervalTime() const override { return offlineSeconds; }
    std::map<std::int32_t, std::int64_t> OutLineResource() const override { return offline; }
    void ShowTip(std::string term) override { tips.push_back(std::move(term)); }
    // Only counts, so the forms and the test go on running after a quit.
    void Quit() override { ++quits; }
    bool OpenAddress(std::string_view address) override {
        opened.emplace_back(address);
        return true;
    }

    std::string nickName = "Old";
    std::vector<std::string> renames, namings, tips, opened;
    std::function<void(int)> pending;
    int saves = 0, quits = 0;
    std::int64_t offlineSeconds = 0;
    std::map<std::int32_t, std::int64_t> offline;
};

// Counts the three events that the forms raise or pass on. The handlers ignore the sender and the
// arguments, so a test learns how often an event came, not what it carried.
struct Heard {
    void OnClick(const Framework::AnyRef&, const OrvelGame::Event::ClickLoginBtnEventArgs&) { ++clicks; }
    void OnConsent(const Framework::AnyRef&, const OrvelGame::OnProtocolConfirmEventArgs&) { ++consents; }
    void OnLanguage(const Framework::AnyRef&, const OrvelGame::LanguageChangedArgs&) { ++languages; }
    int clicks = 0, consents = 0, languages = 0;
};

// Adds the account services, the shell components and a recording channel to the frame fixture.
// The members are built before the constructor body runs, so the body can already use the sound
// component and the subscriptions.
class LoginFormsTest : public FrameFormTest {
protected:
    LoginFormsTest() {
        OrvelUI::SetAccountFormServices(&accounts);
        // The settings test looks these groups up by name and reads their mute state, so they must
        // exist before its form is opened.
        sound.AddSoundGroup("Music", 1);
        sound.AddSoundGroup("Sound", 2);
        RegisterTemplates();
        subscriptions.Subscribe<&Heard::OnClick>(&heard);
        subscriptions.Subscribe<&Heard::OnConsent>(&heard);
        subscriptions.Subscribe<&Heard::OnLanguage>(&heard);
    }
    ~LoginFormsTest() override {
        OrvelUI::SetAccountFormServices(nullptr);
        // These two are static and outlive the test. Without the reset, a limit or price set by a
        // rename test would leak into the next test in the same process.
        OrvelGame::ParamUtility::NameLong = 0;
        OrvelGame::ParamUtility::ChangeNameCost = 0;
    }

    // Opened, its init checked, and a frame run so that its opening is over.
    template <typename T>
    T* OpenForm(int id) {
        // Gives null when the form did not open, so callers check the result with ASSERT_NE before
        // using it. A form that opened but failed its init is reported here and still returned.
        T* form = Open<T>(id);
        if (!form) return nullptr;
        EXPECT_FALSE(form->InitFailed()) << form->InitError();
        RunFrames(1);
        return form;
    }
    // The probe's path of a widget found by name anywhere under the form.
    static std::string PathOf(OrvelKit::CanvasForm& form, std::string_view name) {
        Engine::SceneObject* found = form.Owner().FindDeep(name);
        // When the name is not found, the bare name is returned, so the probe's own error reports
        // the widget that was looked for instead of the test crashing on a null object.
        return found ? found->Path() : std::string(name);
    }
    bool Click(OrvelKit::CanvasForm& form, const char* name) {
        // Goes through the probe, so the button has to be reachable as it is for a player. On
        // failure the message includes a dump of the form's tree. The frame afterwards lets the
        // effects of the click, such as a closing form, settle before the test looks.
        const bool done = probe.Click(PathOf(form, name));
        EXPECT_TRUE(done) << probe.LastError() << "\n" << probe.Dump(form.Owner());
        RunFrames(1);
        return done;
    }
    bool TypeIn(OrvelKit::CanvasForm& form, const char* path, std::string_view text) {
        // Unlike Click, this runs no frame: the text is expected to be readable by the next click
        // at once.
        const bool done = probe.Type(PathOf(form, path), text);
        EXPECT_TRUE(done) << probe.LastError();
        return done;
    }
    Framework::Toggle& ToggleOf(OrvelKit::CanvasForm& form, const char* name) {
        // Neither this nor TextOf checks for null, so the name must exist under the form and carry
        // that component.
        return *form.Owner().FindDeep(name)->GetComponent<Framework::Toggle>();
    }
    Framework::Text& TextOf(OrvelKit::CanvasForm& form, const char* name) {
        return *form.Owner().FindDeep(name)->GetComponent<Framework::Text>();
    }
    std::string Node(const char* path) {
        const auto* v = nodes.GetData<Framework::VarString>(path);
        return v ? v->Value() : "<none>";
    }

    FakeAccounts accounts;
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    Framework::SoundComponent& sound = shell.AddComponent<Framework::SoundComponent>();
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::LocalizationComponent& localization = shell.AddComponent<Framework::LocalizationComponent>();
    // Owned by the unique_ptr that the next member hands to the driver. This raw pointer is kept
    // for reading the recorded calls and must not be deleted here. It has to stay declared before
    // driver, since members are initialised in the order of their declaration.
    Sdk::RecordingChannelSdk* channel = new Sdk::RecordingChannelSdk;
    OrvelGame::ChannelSDKDriver& driver =
        OrvelGame::AddChannelSDKDriver(shell, std::unique_ptr<Sdk::IChannelSdk>(channel));
    // Declared before subscriptions and so destroyed after it: the object that the handlers point
    // to outlives the subscriptions.
    Heard heard;
    OrvelKit::Subscriptions subscriptions;
};

// ---- consent and login ----

TEST_F(LoginFormsTest, ConsentOkStoresAndTellsCancelQuitsWithoutStoring) {
    settings.SetString(OrvelUI::AccountFormSettings::UserAgreementAddress, "https://example.org/agreement");
    auto* consent = OpenForm<OrvelUI::ProtocolForm>(FormType::U_Protocol);
    ASSERT_NE(consent, nullptr);
    EXPECT_EQ(consent->Depth(), 203);
    Click(*consent, "m_BtnUser");
    Click(*consent, "m_BtnPrivacy");  // no address configured: logged, nothing opened
    EXPECT_EQ(accounts.opened, std::vector<std::string>{"https://example.org/agreement"});
    // Quitting is only counted by the fake, and the form stays open after Cancel. That lets the
    // same form be confirmed with Ok below.
    Click(*consent, "m_BtnCancel");
    EXPECT_EQ(accounts.quits, 1);
    EXPECT_FALSE(settings.HasSetting("ProtocolConfirmed"));

    // Only this button stores the confirmation. One click gives one consent event and closes the
    // form.
    Click(*consent, "m_BtnOk");
    EXPECT_TRUE(settings.GetBool("ProtocolConfirmed"));
    EXPECT_EQ(heard.consents, 1);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_Protocol));
}

TEST_F(LoginFormsTest, TheAgreementTickFollowsItsStoredPreference) {
    // Pairs of stored value and expected tick, where nullopt means that the key is absent. The
    // entry 2 shows that exactly 1 counts as ticked, not every value other than zero.
    const std::vector<std::pair<std::optional<int>, bool>> cases = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}};
    for (const auto& [stored, ticked] : cases) {
        // The trace prints -1 for the round without a stored value.
        SCOPED_TRACE(stored ? *stored : -1);
        // The round before leaves its value behind, so the key is removed before each round.
        // Otherwise the absent case would depend on its place in the list.
        settings.RemoveSetting("toggle_protocol");
        if (stored) settings.SetInt("toggle_protocol", *stored);
        auto* login = OpenForm<OrvelUI::LoginForm>(FormType::U_Login);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->ToggleProtocol()->IsOn(), ticked);
        // The form has to be gone before the next round, so that the next opening builds its tick
        // from the new value.
        login->Close();
        RunFrames(1);
    }
    // Ticking stores 1, unticking 0.
    auto* login = OpenForm<OrvelUI::LoginForm>(FormType::U_Login);
    // The last round left 2 in the setting, so the 1 read next can only come from the toggle. The
    // default of -1 in both reads keeps a missing key from passing as 0.
    probe.SetToggle(PathOf(*login, "m_ToggleProtocol"), true);
    EXPECT_EQ(settings.GetInt("toggle_protocol", -1), 1);
    probe.SetToggle(PathOf(*login, "m_ToggleProtocol"), false);
    EXPECT_EQ(settings.GetInt("toggle_protocol", -1), 0);
}

TEST_F(LoginFormsTest, OpeningLogsInAndChangingAccountLogsOutThenIn) {
    auto* login = OpenForm<OrvelUI::LoginForm>(FormType::U_Login);
    ASSERT_NE(login, nullptr);
    // Opening is enough to log in, with no button clicked. Changing the account then adds a Logout
    // followed by a second Login, in that order.
    EXPECT_EQ(channel->calls, std::vector<std::string>{"Login"});
    Click(*login, "m_BtnChangeAccount");
    EXPECT_EQ(channel->calls, (std::vector<std::string>{"Login", "Logout", "Login"}));
}

TEST_F(LoginFormsTest, LoginNeedsTheTickHidesTheButtonsAndAFailureBringsThemBack) {
    auto* login = OpenForm<OrvelUI::LoginForm>(FormType::U_Login);
    ASSERT_NE(login, nullptr);
    // No preference is stored, so the tick starts off. The click ends in a tip, and no login event
    // is raised.
    Click(*login, "m_BtnLogin");
    EXPECT_EQ(accounts.tips, std::vector<std::string>{"LoginTips1"});
    EXPECT_EQ(heard.clicks, 0);

    probe.SetToggle(PathOf(*login, "m_ToggleProtocol"), true);
    ASSERT_NE(Open(FormType::U_BBS), nullptr);  // it covers the button: pressed from code
    // Calls the handler directly, as the probe's click would be stopped by the notice board lying
    // on top.
    login->OnBtnLogin();
    RunFrames(1);
    EXPECT_EQ(heard.clicks, 1);
    EXPECT_FALSE(login->ButtonsShown());
    for (const char* hidden : {"m_BtnLogin", "m_BtnBBS", "m_BtnChangeAccount"})
        EXPECT_FALSE(probe.IsVisible(PathOf(*login, hidden))) << hidden;
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_BBS)) << "the notice board closes on login";

    // A failed login arrives as an event, not as a return value. It must undo the hidden state, or
    // the player would be left with a screen without buttons.
    OrvelGame::RaiseEvent(nullptr, OrvelGame::LoginFailedEventArgs::Create("the game server could not be reached"));
    RunFrames(1);
    EXPECT_TRUE(login->ButtonsShown());
    EXPECT_EQ(accounts.tips.back(), "Tips_LoginFailed");
    // The tick set earlier is still on, so this click goes straight to a second login event
    // without a new tip.
    Click(*login, "m_BtnLogin");
    EXPECT_EQ(heard.clicks, 2) << "the player can try again";
}

TEST_F(LoginFormsTest, LoadingProgressIsClampedAndFloored) {
    auto* login = OpenForm<OrvelUI::LoginForm>(FormType::U_Login);
    ASSERT_NE(login, nullptr);
    auto& bar = *login->Owner().FindDeep("m_ProgressBar")->GetComponent<Framework::Image>();
    // Each entry holds the raised value, the text and the bar's fill. Values outside 0 to 1 are
    // clamped for both: 1.2 gives "100%" and 1.0. Only the text is rounded down: 0.999 reads "99%"
    // while the bar stays at 0.999, so "100%" cannot appear before loading is complete.
    const std::vector<std::tuple<float, std::string, float>> cases = {
        {1.2f, "100%", 1.0f}, {-0.5f, "0%", 0.0f}, {0.999f, "99%", 0.999f}, {0.5f, "50%", 0.5f}};
    for (const auto& [value, text, fill] : cases) {
        SCOPED_TRACE(value);
        OrvelGame::RaiseEvent(nullptr, OrvelGame::UpdateLoadingProgressEventArgs::Fill(value));
        RunFrames(1);
        EXPECT_EQ(TextOf(*login, "m_TxtProgress").GetText(), text);
        EXPECT_FLOAT_EQ(bar.FillAmount(), fill);
    }
}

TEST_F(LoginFormsTest, DesktopLoginWeighsIdeographsTwice) {
    // Stored before the form is opened, because the name field is filled from this setting at
    // opening.
    settings.SetString("player", "kept");
    auto* form = OpenForm<OrvelUI::PCLoginForm>(FormType::U_PCLogin);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Owner().FindDeep("m_TxtName")->GetComponent<Framework::InputField>()->GetText(), "kept");

    TypeIn(*form, "m_TxtName", "");
    Click(*form, "m_BtnOk");
    EXPECT_EQ(accounts.tips, std::vector<std::string>{"Tips_EmptyName"});
    // Nine ideographs weigh 9 x 2 = 18 and are accepted below. With the "a" the weight is 19 and
    // the name is refused, so the two tries lie on either side of the limit.
    const std::string nine = "一二三四五六七八九";  // weighted 18
    TypeIn(*form, "m_TxtName", nine + "a");
    Click(*form, "m_BtnOk");
    EXPECT_EQ(accounts.tips.back(), "Tips_OverNum");
    // A refused name must leave no trace: the account node is still missing after both refusals.
    EXPECT_EQ(Node("player.accountID"), "<none>");

    TypeIn(*form, "m_TxtName", nine);
    Click(*form, "m_BtnOk");
    // An accepted name becomes the account ID, is stored for the next opening's prefill, and
    // closes the form. The token is the fixed text "pc".
    EXPECT_EQ(Node("player.accountID"), nine);
    EXPECT_EQ(Node("player.token"), "pc");
    EXPECT_EQ(settings.GetString("player"), nine);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_PCLogin));
}

TEST(WeightedNameLength, CountsTheIdeographRangeTwice) {
    EXPECT_EQ(OrvelUI::WeightedNameLength(""), 0);
    EXPECT_EQ(OrvelUI::WeightedNameLength("abc"), 3);
    // Two ideographs at 2 each make 4, so both end points belong to the range.
    EXPECT_EQ(OrvelUI::WeightedNameLength("\u4E00\u9FBB"), 4);        // both ends of the range
    // The code points just below and just above the range count 1 each, as does the two-byte
    // letter: 1 + 1 + 1 = 3. The weight follows the code point, not the number of bytes.
    EXPECT_EQ(OrvelUI::WeightedNameLength("\u4DFF\u9FBC\u00E9"), 3);  // just outside, and a Latin letter
    // The first two bytes of a three-byte character. Input that cannot be decoded still ends, and
    // each stray byte counts 1.
    EXPECT_EQ(OrvelUI::WeightedNameLength("\xE4\xB8"), 2);            // cut short: one per byte
}

// ---- notice board ----

TEST_F(LoginFormsTest, NoticeBoardTabsShowTheirNotices) {
    // The notices are read from the data nodes when the board opens, so they are set first. Notice
    // 3 is added before notice 1 on purpose for the check below: the tabs keep the order of adding
    // and are not sorted by number.
    nodes.SetData<Framework::VarString>("bbs.3.title", "Update");
    nodes.SetData<Framework::VarString>("bbs.3.content", "New rooms");
    nodes.SetData<Framework::VarString>("bbs.1.title", "Event");
    nodes.SetData<Framework::VarString>("bbs.1.content", "Double coins");
    auto* board = OpenForm<OrvelUI::BBSForm>(FormType::U_BBS);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->Tabs().size(), 2u);
    EXPECT_EQ(board->Tabs()[0]->Owner().Name(), "3");
    EXPECT_EQ(board->Tabs()[0]->Owner().FindDeep("Text")->GetComponent<Framework::Text>()->GetText(), "Update");
    EXPECT_EQ(board->Tabs()[1]->Owner().FindDeep("Text")->GetComponent<Framework::Text>()->GetText(), "Event");
    // The first tab's notice is shown at opening, before any tab is touched.
    EXPECT_EQ(TextOf(*board, "m_content").GetText(), "New rooms");
    // The first tab is switched off before the second goes on, so the text must end up following
    // the tab that was turned on.
    board->Tabs()[0]->SetIsOn(false);
    board->Tabs()[1]->SetIsOn(true);
    EXPECT_EQ(TextOf(*board, "m_content").GetText(), "Double coins");
    Click(*board, "m_closeBtn");
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_BBS));
}

TEST_F(LoginFormsTest, NoticeBoardWithoutNoticesIsEmpty) {
    auto* board = OpenForm<OrvelUI::BBSForm>(FormType::U_BBS);
    ASSERT_NE(board, nullptr);
    // No "bbs" nodes were set. The board must still open, with no tabs and an empty text.
    EXPECT_TRUE(board->Tabs().empty());
    EXPECT_EQ(TextOf(*board, "m_content").GetText(), "");
}

// ---- settings ----

TEST_F(LoginFormsTest, SettingsPairsStoreTheirSettingAndMuteTheirGroup) {
    // This flag works the opposite way to what its key suggests: true is shown as off, and
    // clicking On below stores false.
    settings.SetBool(Setting::Vibrate, true);
    auto* form = OpenForm<OrvelUI::SettingsForm>(FormType::U_Settings);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(*form, "NickNameTxt").GetText(), "Old");
    EXPECT_TRUE(ToggleOf(*form, "BtnMusicOn").IsOn());
    EXPECT_FALSE(ToggleOf(*form, "BtnVibrateOn").IsOn()) << "vibration shown off";
    EXPECT_TRUE(ToggleOf(*form, "BtnVibrateOff").IsOn());

    // Drops whatever was played up to here, so the check after the click sees the sounds of that
    // click alone.
    services.sounds.clear();
    // One click changes both toggles of the pair, On going off as Off goes on, yet sound 2 is
    // played once. The "Sound" group must stay unmuted, as each pair acts on its own group.
    Click(*form, "BtnMusicOff");
    EXPECT_TRUE(sound.GetSoundGroup("Music")->Mute());
    EXPECT_TRUE(settings.GetBool(Setting::MusicMuted));
    EXPECT_FALSE(ToggleOf(*form, "BtnMusicOn").IsOn());
    EXPECT_FALSE(sound.GetSoundGroup("Sound")->Mute());
    EXPECT_EQ(services.sounds, std::vector<int>{2});
    Click(*form, "BtnMusicOn");
    EXPECT_FALSE(sound.GetSoundGroup("Music")->Mute());
    // The default is true, so this passes only if false was really stored. The vibration check at
    // the end uses the same trick.
    EXPECT_FALSE(settings.GetBool(Setting::MusicMuted, true));

    Click(*form, "BtnSoundOff");
    EXPECT_TRUE(sound.GetSoundGroup("Sound")->Mute());
    EXPECT_TRUE(settings.GetBool(Setting::SoundMuted));
    Click(*form, "BtnVibrateOn");
    EXPECT_FALSE(settings.GetBool(Setting::Vibrate, true));
}

TEST_F(LoginFormsTest, LanguageButtonsCycleAndAOneEntryListStays) {
    localization.SetLanguage(Framework::Language::ChineseTraditional);
    auto* form = OpenForm<OrvelUI::SettingsForm>(FormType::U_Settings);
    ASSERT_NE(form, nullptr);
    // The list is English 0, simplified Chinese 1, traditional Chinese 2. The form finds its
    // starting index from the language already set.
    EXPECT_EQ(form->CurrentLanguageIndex(), 2);
    EXPECT_EQ(TextOf(*form, "LanguageText").Term(), "TraditionalChinese");
    // English first, so a desktop in English can come back to it; both ways wrap.
    struct Step {
        const char* button;
        int index;
        Framework::Language language;
        const char* term;
    };
    // The steps build on each other: right from 2 wraps to 0, left from 0 wraps back to 2, and
    // left again gives 1. Each click must change the index, the localization's language and the
    // label's term together.
    for (const Step& s : {Step{"BtnSwitchRight", 0, Framework::Language::English, "English"},
                          Step{"BtnSwitchLeft", 2, Framework::Language::ChineseTraditional, "TraditionalChinese"},
                          Step{"BtnSwitchLeft", 1, Framework::Language::ChineseSimplified, "SimplifiedChinese"}}) {
        Click(*form, s.button);
        EXPECT_EQ(form->CurrentLanguageIndex(), s.index) << s.button;
        EXPECT_EQ(localization.GetLanguage(), s.language) << s.button;
        EXPECT_EQ(TextOf(*form, "LanguageText").Term(), s.term);
    }
    EXPECT_EQ(settings.GetString(Setting::Language), "ChineseSimplified");  // the name the launch reads back
    EXPECT_EQ(heard.languages, 3);

    // With one entry, both arrows lead back to index 0. The count of language events stays at 3,
    // so a step that changes nothing announces nothing.
    form->SetLanguageListForTest({"Chinese-Simplified"}, {"SimplifiedChinese"});
    Click(*form, "BtnSwitchLeft");
    Click(*form, "BtnSwitchRight");
    EXPECT_EQ(form->CurrentLanguageIndex(), 0);
    EXPECT_EQ(heard.languages, 3);
}

TEST_F(LoginFormsTest, RenameStatuses) {
    OrvelGame::ParamUtility::NameLong = 12;
    OrvelGame::ParamUtility::ChangeNameCost = 100;
    services.balances[2] = 100;  // jade
    // One answer from the server with what it should leave behind: the tips shown, the number of
    // insufficient-materials tips, and the nickname.
    struct Case {
        int status;
        std::vector<std::string> tips;
        int insufficient;
        std::string name;
    };
    // Status -4 goes to the frame's insufficient-materials tip instead of a text tip. The unknown
    // status 7 shows nothing and changes nothing. Only 0 changes the name.
    const std::vector<Case> cases = {
        {-1, {"Tips_OverNum"}, 0, "Old"}, {-2, {"Tips_NameRule"}, 0, "Old"}, {-3, {"Tips_UsedName"}, 0, "Old"},
        {-4, {}, 1, "Old"},               {-5, {"Tips_NotOpen"}, 0, "Old"},  {7, {}, 0, "Old"},
        {0, {}, 0, "Sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The success case stores a new name, and tips pile up, so all three are reset to keep the
        // rounds independent of each other.
        accounts.nickName = "Old";
        accounts.tips.clear();
        services.insufficientTips = 0;
        auto* form = OpenForm<OrvelUI::SettingsForm>(FormType::U_Settings);
        ASSERT_NE(form, nullptr);
        TypeIn(*form, "InputNameTxt", "Sent");
        Click(*form, "ChangeNameBtn");
        ASSERT_EQ(accounts.renames.back(), "Sent");
        // The field now differs from the name that was sent. On status 0 the nickname must become
        // "Sent", so the form has to remember the name it asked for and not read the field again.
        TypeIn(*form, "InputNameTxt", "Edited");  // the player goes on typing before the answer
        OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ChangeNameEventArgs::Create(static_cast<std::int8_t>(c.status)));
        RunFrames(1);
        EXPECT_EQ(accounts.tips, c.tips);
        EXPECT_EQ(services.insufficientTips, c.insufficient);
        EXPECT_EQ(accounts.nickName, c.name);
        EXPECT_EQ(TextOf(*form, "NickNameTxt").GetText(), c.name);
        // Success empties the field even though it holds newer text. After a refusal the text
        // stays, so the player can correct it.
        EXPECT_EQ(form->Owner().FindDeep("InputNameTxt")->GetComponent<Framework::InputField>()->GetText(),
                  c.status == 0 ? "" : "Edited");
        form->Close();
        RunFrames(1);
    }
}

// Empty and too long are refused before asking; the price is left to the server.
TEST_F(LoginFormsTest, RenameRefusedBeforeAskingWhenEmptyOrTooLongButNotForItsPrice) {
    OrvelGame::ParamUtility::NameLong = 12;
    OrvelGame::ParamUtility::ChangeNameCost = 100;
    services.balances[2] = 0;  // no jade: the server may still rename (a first naming is free)
    auto* form = OpenForm<OrvelUI::SettingsForm>(FormType::U_Settings);
    ASSERT_NE(form, nullptr);
    // The field is still empty at this point, so this click gives the first of the two tips
    // checked below.
    Click(*form, "ChangeNameBtn");
    // Six ideographs and one letter weigh 6 x 2 + 1 = 13, one over NameLong.
    TypeIn(*form, "InputNameTxt", "一二三四五六a");  // weighted 13
    Click(*form, "ChangeNameBtn");
    EXPECT_EQ(accounts.tips, (std::vector<std::string>{"Tips_EmptyName", "Tips_OverNum"}));
    EXPECT_TRUE(accounts.renames.empty());
    // Without the letter the weight is exactly 12, which is allowed: the limit is inclusive.
    TypeIn(*form, "InputNameTxt", "一二三四五六");  // weighted 12
    Click(*form, "ChangeNameBtn");
    // The balance of 0 is below the price of 100, yet no tip appears and the request goes out.
    EXPECT_EQ(services.insufficientTips, 0);
    EXPECT_EQ(accounts.renames, std::vector<std::string>{"一二三四五六"});
}

TEST_F(LoginFormsTest, SettingsLogoutExitAndExchangeGoThroughTheChannel) {
    // Must be registered before the exchange button is clicked, as the click opens the form by its
    // type.
    OrvelUI::FormTemplateLoader::RegisterPlain<ExchangeStandIn>("ExchangeForm");
    auto* form = OpenForm<OrvelUI::SettingsForm>(FormType::U_Settings);
    ASSERT_NE(form, nullptr);
    Click(*form, "BtnLogout");
    // Logging out from the settings makes a single Logout call. Unlike the change of account on
    // the login form, no Login follows.
    EXPECT_EQ(channel->calls, std::vector<std::string>{"Logout"});
    Click(*form, "BtnExchange");
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_Exchange));
    OrvelKit::UIExtension::CloseUIFormByType(ui, FormType::U_Exchange);  // its mask covers the settings
    RunFrames(2);
    Click(*form, "BtnExit");  // the channel has no exit dialog: the game's exit form
    RunFrames(2);
    auto* exit = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::GameExitForm>(ui, FormType::U_Exit);
    ASSERT_NE(exit, nullptr);
    // Cancel closes the exit form and must not reach the quit.
    Click(*exit, "BtnCancel");
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_Exit));
    EXPECT_EQ(accounts.quits, 0);

    auto* again = OpenForm<OrvelUI::GameExitForm>(FormType::U_Exit);
    ASSERT_NE(again, nullptr);
    // Confirming does both: the channel is told with ExitGame, and the game quits once.
    Click(*again, "BtnSure");
    EXPECT_EQ(channel->calls.back(), "ExitGame");
    EXPECT_EQ(accounts.quits, 1);
}

// ---- nickname ----

TEST_F(LoginFormsTest, NicknameLimitAndTheRecordsStatuses) {
    auto* form = OpenForm<OrvelUI::NicknameForm>(FormType::U_Name);
    ASSERT_NE(form, nullptr);
    // The digit counts 1, so the weight is 6 x 2 + 1 = 13. This test sets no NameLong, and a name
    // of weight 12 is accepted further down.
    TypeIn(*form, "m_TxtName", "一二三四五六7");  // weighted 13
    Click(*form, "m_BtnOk");
    EXPECT_EQ(accounts.tips, std::vector<std::string>{"Tips_OverNum"});
    EXPECT_TRUE(accounts.namings.empty());

    // Two sets of codes lead to the same tips, for example 100002 and -1 both to "Tips_OverNum".
    // The unknown 42 gives no tip. After each of them the form must stay open for another try.
    const std::vector<std::pair<int, std::string>> refusals = {
        {100002, "Tips_OverNum"}, {100003, "Tips_NameRule"}, {100004, "Tips_UsedName"}, {-1, "Tips_OverNum"},
        {-2, "Tips_NameRule"},    {-3, "Tips_UsedName"},     {-5, "Tips_NotOpen"},      {42, ""}};
    for (const auto& [status, tip] : refusals) {
        SCOPED_TRACE(status);
        accounts.tips.clear();
        TypeIn(*form, "m_TxtName", "一二三四五六");  // weighted 12
        Click(*form, "m_BtnOk");
        ASSERT_TRUE(accounts.pending);
        // Takes the callback out before calling it, which leaves pending empty. The ASSERT_TRUE
        // above therefore proves in each round that the click sent a new request, not that an old
        // one was left over.
        std::exchange(accounts.pending, {})(status);
        EXPECT_EQ(accounts.tips, tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{tip});
        EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_Name));
    }
    std::exchange(accounts.pending, {});
    services.insufficientTips = 0;
    // The field still holds the valid name from the last round, so clicking again is enough to
    // send another request. The same holds for the accepted one below.
    Click(*form, "m_BtnOk");
    std::exchange(accounts.pending, {})(-4);
    EXPECT_EQ(services.insufficientTips, 1);

    Click(*form, "m_BtnOk");
    // Only status 0 saves the user and closes the form. The count of 1 also shows that none of the
    // refusals saved anything.
    std::exchange(accounts.pending, {})(0);
    RunFrames(1);
    EXPECT_EQ(accounts.saves, 1);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_Name));
}

// ---- offline ----

TEST_F(LoginFormsTest, OfflineRowsShowThePositiveOutputOnceEach) {
    // 3725 s is 1 x 3600 + 2 x 60 + 5, hence "01:02:05" below.
    accounts.offlineSeconds = 3725;
    // Of the four resources only 1 and 6 get a row, as 0 and -3 are not positive. 25000 is shown
    // shortened as "25k".
    accounts.offline = {{1, 500}, {2, 0}, {5, -3}, {6, 25'000}};
    auto* form = OpenForm<OrvelUI::OfflineForm>(FormType::U_Offline);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(*form, "m_TxtOfflineTime").GetText(), "01:02:05");
    EXPECT_TRUE(probe.IsVisible(PathOf(*form, "m_Board")));
    // Captures form by reference on purpose: after the second opening assigns a new form, the same
    // lambda reads that form's rows. Inactive rows are skipped, so what counts is what the player
    // would see.
    const auto values = [&] {
        std::vector<std::string> shown;
        for (Engine::SceneObject* row : form->Rows())
            if (row->ActiveInHierarchy()) shown.push_back(row->FindDeep("Value")->GetComponent<Framework::Text>()->GetText());
        return shown;
    };
    EXPECT_EQ(values(), (std::vector<std::string>{"500", "25k"}));

    Click(*form, "m_BtnClaim");
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, FormType::U_Offline));
    // Below an hour the time has no hour part, so 59 s reads "00:59".
    accounts.offlineSeconds = 59;
    accounts.offline.clear();
    form = OpenForm<OrvelUI::OfflineForm>(FormType::U_Offline);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(*form, "m_TxtOfflineTime").GetText(), "00:59");
    // With no output there must be no visible row, even though the opening before showed two.
    EXPECT_TRUE(values().empty()) << "rows of the last opening are gone";
}

}  // namespace
}  // namespace FrameTest
