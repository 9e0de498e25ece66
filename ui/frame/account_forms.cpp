/*
 * Runs the notice board, settings, nickname, exit and offline earnings forms. Each form finds its
 * widgets by name and attaches its listeners in OnInit; the settings and offline forms refill what
 * they show in OnOpen. Names, tips and offline figures come through AccountFormServices(), sounds
 * and item counts through FrameServices(). A rename from the settings leaves as a request and
 * comes back as an event, paired with the typed text by a queue of sent names. The notice board
 * reads its titles from the data nodes at initialisation and a notice's content when its tab
 * changes.
 */
#include "ui/frame/account_forms.h"

#include <algorithm>
#include <limits>

#include "config/param_utility.h"
#include "game/data_node_paths.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/language_change.h"
#include "kit/preference.h"
#include "kit/resource_extension.h"
#include "kit/sdk_components.h"
#include "kit/sound_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/language.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "ui/frame/account_form_services.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {

namespace {

// Actions that capture the form do so by bare pointer, so they rely on the button living no longer
// than the form. A missing button leaves the action unattached.
void OnClick(Framework::LogicBehaviour& form, std::string_view name, std::function<void()> action) {
    if (Framework::Button* button = RequireWidget<Framework::Button>(form, name))
        button->OnClick().AddListener(std::move(action));
}

// The settings' language names and the framework's languages they stand for.
std::optional<Framework::Language> LanguageOfListName(std::string_view name) {
    // These spellings must match LanguageList() to the character, hyphen in one and space in the
    // other. Other names go to the framework's lookup, and the callers handle an empty result.
    if (name == "Chinese-Simplified") return Framework::Language::ChineseSimplified;
    if (name == "Chinese Traditional") return Framework::Language::ChineseTraditional;
    return Framework::LanguageFromName(name);
}

}  // namespace

// ---- BBSForm ----

void BBSForm::OnInit(const Framework::AnyRef& userData) {
    CanvasForm::OnInit(userData);
    m_content = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "m_content"));
    m_toggleContent = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_toggleContent"));
    m_toggleItem = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_toggleItem"));
    OnClick(*this, "m_closeBtn", [this] { Close(); });
    std::vector<std::pair<std::string, std::string>> notices;
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (Framework::DataNode* bbs = nodes ? nodes->GetNode(OrvelGame::DataNodePath::BbsRoot) : nullptr) {
        for (Framework::DataNode* notice : bbs->GetAllChild()) {
            Framework::DataNode* title = notice->GetChild(OrvelGame::DataNodePath::NoticeTitle);
            const auto* text = title ? title->GetData<Framework::VarString>() : nullptr;
            // The node's name travels with the title because it is the key the content is looked
            // up by later. A notice without a title still gets a tab, with an empty label.
            notices.emplace_back(notice->Name(), text ? text->Value() : std::string());
        }
    }
    Fill(notices);
}

void BBSForm::Fill(const std::vector<std::pair<std::string, std::string>>& notices) {
    // Tabs are reused by position: all are hidden first, then one per notice is shown again. With
    // five tabs and three notices, tabs 0 to 2 are relabelled and tabs 3 and 4 stay hidden.
    for (const auto& tab : m_toggle_list)
        if (Framework::Toggle* t = tab.Get()) t->Owner().SetActive(false);
    Engine::SceneObject* container = m_toggleContent.Get();
    Engine::SceneObject* prefab = m_toggleItem.Get();
    if (!container || !prefab) return;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        // An entry whose tab has been destroyed yields null as well; its replacement goes into the
        // same slot, which keeps tab i matched with notice i.
        Framework::Toggle* tab = i < m_toggle_list.size() ? m_toggle_list[i].Get() : nullptr;
        if (!tab) {
            Engine::SceneObject& made = Owner().GetWorld().Clone(*prefab, container);
            tab = made.GetComponent<Framework::Toggle>();
            if (!tab) {
                Engine::Log::Error("The notice board's tab template has no toggle.");
                made.Destroy();
                return;
            }
            // Attached only when a tab is cloned, so a reused tab does not collect a second
            // listener.
            tab->OnValueChanged().AddListener([this](bool) { OnTabChanged(); });
            if (i < m_toggle_list.size()) m_toggle_list[i] = Engine::Ref<Framework::Toggle>(tab);
            else m_toggle_list.emplace_back(tab);
        }
        tab->Owner().SetActive(true);
        // OnTabChanged builds the data path from this object name, so it has to be set before the
        // first tab is switched on below.
        tab->Owner().SetName(notices[i].first);
        if (Framework::Text* label = FindWidget<Framework::Text>(tab->Owner(), "Text")) label->SetText(notices[i].second);
    }
    if (!notices.empty()) {
        // The first slot is filled by now: with at least one notice, the loop either put a live
        // tab there or returned early.
        Framework::Toggle* first = m_toggle_list.front().Get();
        // A reused tab may already be on while its notice is a different one, so the content is
        // refreshed directly; otherwise switching it on reaches OnTabChanged through the listener.
        if (first->IsOn()) OnTabChanged();
        else first->SetIsOn(true);
    }
    if (auto* rect = container->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition({0.0f, 0.0f});
}

void BBSForm::OnTabChanged() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    Framework::Text* content = m_content.Get();
    if (!nodes || !content) return;
    for (const auto& tab : m_toggle_list) {
        Framework::Toggle* t = tab.Get();
        // The listener drops the toggle's new value, so the tab that is on is searched for here. A
        // hidden leftover tab can still be on, hence the active check.
        if (!t || !t->IsOn() || !t->Owner().ActiveSelf()) continue;
        const std::optional<std::string> path = OrvelGame::DataNodePath::Notice(t->Owner().Name(), OrvelGame::DataNodePath::NoticeContent);
        // A notice without content, or a name that gives no path, leaves the previous text
        // standing.
        if (const auto* text = path ? nodes->GetData<Framework::VarString>(*path) : nullptr) content->SetText(text->Value());
    }
}

// ---- SettingsForm ----

const std::vector<std::string>& SettingsForm::LanguageList() {
    // English first: on a desktop in English the two Chinese entries alone offer no way back.
    static const std::vector<std::string> list = {"English", "Chinese-Simplified", "Chinese Traditional"};
    return list;
}

// Runs parallel to LanguageList(): entry i is the term shown for language i, so the two lists must
// change together and keep their order.
const std::vector<std::string>& SettingsForm::LanguageTerms() {
    static const std::vector<std::string> terms = {"English", "SimplifiedChinese", "TraditionalChinese"};
    return terms;
}

// Call it after OnInit, which overwrites both lists with the built-in ones.
void SettingsForm::SetLanguageListForTest(std::vector<std::string> list, std::vector<std::string> terms) {
    m_LanguageList = std::move(list);
    m_LanguageTerms = std::move(terms);
    m_CurrentLanguageIndex = 0;
}

void SettingsForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_LanguageList = LanguageList();
    m_LanguageTerms = LanguageTerms();
    NickNameTxt = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "NickNameTxt"));
    InputNameTxt = Engine::Ref<Framework::InputField>(RequireWidget<Framework::InputField>(*this, "InputNameTxt"));
    LanguageText = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "LanguageText"));
    const auto mute = [](std::string_view group) {
        // The group is captured as a view, so its characters must outlive the listener; the
        // literals passed below do. The toggle means "audible" and Mute takes the opposite, hence
        // the negation.
        return [group](bool on) {
            FrameServices().PlaySound(Sounds::UIButton);
            if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound()) OrvelKit::SoundExtension::Mute(*sound, group, !on);
        };
    };
    BindPair("BtnMusicOn", "BtnMusicOff", mute("Music"));
    BindPair("BtnSoundOn", "BtnSoundOff", mute("Sound"));
    BindPair("BtnVibrateOn", "BtnVibrateOff", [](bool on) {
        FrameServices().PlaySound(Sounds::UIButton);
        if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting()) {
            settings->SetBool(OrvelKit::Preference::Setting::Vibrate, !on);  // true: vibration off
            settings->Save();
        }
    });
    OnClick(*this, "BtnSwitchLeft", [this] { OnBtnSwitchLeft(); });
    OnClick(*this, "BtnSwitchRight", [this] { OnBtnSwitchRight(); });
    OnClick(*this, "ChangeNameBtn", [this] { OnBtnChangeName(); });
    OnClick(*this, "BtnExchange", [] {
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Exchange);
    });
    OnClick(*this, "BtnLogout", [] {
        if (auto* sdk = ChannelFor("onLogout")) sdk->onLogout();
    });
    OnClick(*this, "BtnExit", [] {
        if (auto* sdk = ChannelFor("onExit")) sdk->onExit();
    });
}

// The "on" toggle carries the setting; the "off" toggle only flips its pair.
void SettingsForm::BindPair(const char* on, const char* off, std::function<void(bool)> changed) {
    Framework::Toggle* onToggle = RequireWidget<Framework::Toggle>(*this, on);
    Framework::Toggle* offToggle = RequireWidget<Framework::Toggle>(*this, off);
    // A pair is bound whole or not at all: with one toggle missing, the other gets no listener
    // either.
    if (!onToggle || !offToggle) return;
    Engine::Ref<Framework::Toggle> onRef(onToggle), offRef(offToggle);
    // The partner is set without notifying, otherwise its listener would write back to this
    // toggle. The captured references let a partner that no longer exists be skipped.
    onToggle->OnValueChanged().AddListener([offRef, changed](bool v) {
        if (Framework::Toggle* o = offRef.Get()) o->SetIsOnWithoutNotify(!v);
        changed(v);
    });
    // Switching "off" on sets "on" to false with notification, so the listener above runs and the
    // setting is changed there, in one place. Example: BtnMusicOff turned on gives BtnMusicOn
    // false, then changed(false), which mutes the group.
    offToggle->OnValueChanged().AddListener([onRef](bool v) {
        if (Framework::Toggle* o = onRef.Get()) o->SetIsOn(!v);
    });
}

void SettingsForm::SetPair(const char* on, bool onValue) {
    std::string off(on);
    // Replaces the last two characters, "BtnMusicOn" becoming "BtnMusicOff", so the name passed in
    // must end in "On". Both toggles are set silently, or opening the form would play the click
    // and write the settings back.
    off.replace(off.size() - 2, 2, "Off");
    if (auto* t = FindWidget<Framework::Toggle>(Owner(), on)) t->SetIsOnWithoutNotify(onValue);
    if (auto* t = FindWidget<Framework::Toggle>(Owner(), off)) t->SetIsOnWithoutNotify(!onValue);
}

void SettingsForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (Framework::InputField* input = InputNameTxt.Get()) input->SetTextWithoutNotify("");
    m_SentNames.clear();  // answers to an earlier opening came while it was closed
    Subscribe<&SettingsForm::OnLanguageChanged>(this);
    Subscribe<&SettingsForm::OnChangeName>(this);
    if (Framework::Text* name = NickNameTxt.Get()) name->SetText(AccountFormServices().NickName());
    const Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    // The stored flags are negative (muted, vibration off), so they are inverted below. A missing
    // setting component or an unset key reads as false and shows the pair as on.
    const auto flag = [settings](std::string_view key) { return settings && settings->GetBool(key, false); };
    SetPair("BtnMusicOn", !flag(OrvelKit::Preference::Setting::MusicMuted));
    SetPair("BtnSoundOn", !flag(OrvelKit::Preference::Setting::SoundMuted));
    SetPair("BtnVibrateOn", !flag(OrvelKit::Preference::Setting::Vibrate));
    if (const Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization()) {
        const Framework::Language current = localization->GetLanguage();
        // When no entry matches the current language, the index keeps its earlier value.
        for (std::size_t i = 0; i < m_LanguageList.size(); ++i)
            if (LanguageOfListName(m_LanguageList[i]) == current) m_CurrentLanguageIndex = static_cast<int>(i);
        Engine::Log::Info("Current language: {0}", Framework::LanguageName(current));
    }
    // The index is bounded by the language list, so it is checked again here in case the term list
    // is shorter.
    if (Framework::Text* text = LanguageText.Get(); text && m_CurrentLanguageIndex < static_cast<int>(m_LanguageTerms.size()))
        text->SetTerm(m_LanguageTerms[static_cast<std::size_t>(m_CurrentLanguageIndex)]);
}

void SettingsForm::OnBtnSwitchLeft() { SwitchLanguage(-1); }
void SettingsForm::OnBtnSwitchRight() { SwitchLanguage(1); }

void SettingsForm::SwitchLanguage(int step) {
    const int count = static_cast<int>(m_LanguageList.size());
    if (count <= 1) return;
    // The second "+ count" is needed because a C++ remainder keeps the sign. From index 0 of 3, a
    // step of -1 gives -1, then 2, the last entry; from index 2, a step of +1 gives 3 % 3 = 0.
    m_CurrentLanguageIndex = ((m_CurrentLanguageIndex + step) % count + count) % count;
    const std::string& entry = m_LanguageList[static_cast<std::size_t>(m_CurrentLanguageIndex)];
    // The index has already moved, so after an entry the framework does not know, the next press
    // goes on to its neighbour.
    if (const std::optional<Framework::Language> language = LanguageOfListName(entry)) {
        OrvelKit::LanguageChange::Apply(*language);
        // Stored under the framework's name, which the next launch reads back.
        if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting()) {
            settings->SetString(OrvelKit::Preference::Setting::Language, Framework::LanguageName(*language));
            settings->Save();
        }
    } else {
        Engine::Log::Error("The settings list the language '{0}', which the framework does not know.", entry);
    }
    if (Framework::Text* text = LanguageText.Get(); text && m_CurrentLanguageIndex < static_cast<int>(m_LanguageTerms.size()))
        text->SetTerm(m_LanguageTerms[static_cast<std::size_t>(m_CurrentLanguageIndex)]);
    OrvelGame::RaiseEvent(this, OrvelGame::LanguageChangedArgs::Acquire());
}

void SettingsForm::OnBtnChangeName() {
    Framework::InputField* input = InputNameTxt.Get();
    const std::string name = input ? input->GetText() : std::string();
    // Refused here what the server would refuse (-1 and -4), without a request.
    const int limit = OrvelGame::ParamUtility::NameLong > 0 ? OrvelGame::ParamUtility::NameLong : std::numeric_limits<int>::max();
    // A NameLong of zero or less has become the largest int by now, which lifts the length limit
    // instead of refusing every name.
    if (!CheckTypedName(name, limit)) return;
    // A balance equal to the cost is enough. Nothing is deducted here; the check only spares a
    // request.
    if (FrameServices().GetItemNum(static_cast<int>(OrvelGame::CostType::Jade)) < OrvelGame::ParamUtility::ChangeNameCost) {
        FrameServices().ShowInsufficientMaterialsTip();
        return;
    }
    // Queued before the request goes out, so an answer that arrives during the call already finds
    // its name.
    m_SentNames.push_back(name);
    AccountFormServices().ChangeName(name);
}

void SettingsForm::OnChangeName(const Framework::AnyRef&, const OrvelGame::Event::ChangeNameEventArgs& e) {
    // Answers come in the order of the requests; one this opening did not send is not ours to apply.
    if (m_SentNames.empty()) return;
    // Taken off the queue for refusals too, or later answers would be paired with the wrong name:
    // after sending A then B, a refused A must leave B at the front.
    const std::string sent = std::move(m_SentNames.front());
    m_SentNames.erase(m_SentNames.begin());
    if (e.status != 0) {
        ShowNameRefusal(e.status);
        return;
    }
    AccountFormServices().StoreNickName(sent);
    if (Framework::Text* label = NickNameTxt.Get()) label->SetText(sent);
    // The input is cleared only on acceptance; a refused name stays in the field to be edited.
    if (Framework::InputField* input = InputNameTxt.Get()) input->SetTextWithoutNotify("");
}

// ---- NicknameForm ----

void NicknameForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtName = Engine::Ref<Framework::InputField>(RequireWidget<Framework::InputField>(*this, "m_TxtName"));
    OnClick(*this, "m_BtnOk", [this] { OnBtnOk(); });
}

void NicknameForm::OnBtnOk() {
    Framework::InputField* input = m_TxtName.Get();
    const std::string text = input ? input->GetText() : std::string();
    Engine::Log::Info("Nick => {0}", text);
    if (!CheckTypedName(text, MaxLimit)) return;
    // The answer may come after the form has gone, so the callback holds a reference it can test
    // rather than a bare this.
    Engine::Ref<NicknameForm> self(this);
    // The record's codes are turned into server codes by subtraction from 100001: 100002 gives -1
    // and 100004 gives -3. Other codes pass unchanged.
    AccountFormServices().SetNickName(text, [self](int status) {
        NicknameForm* form = self.Get();
        if (status == 0) {
            // Saving does not depend on the form: the accepted name is written even if the form
            // was closed while waiting.
            AccountFormServices().SaveUser();
            if (form && form->Available()) form->Close();
            return;
        }
        // The record's own codes 100002 to 100004 say what -1 to -3 say.
        ShowNameRefusal(status >= 100002 && status <= 100004 ? 100001 - status : status);
    });
}

// ---- GameExitForm ----

void GameExitForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    OnClick(*this, "BtnCancel", [this] { Close(); });
    OnClick(*this, "BtnSure", [] {
        // The channel is told before the shutdown starts. Without a channel component this step is
        // only logged, and the quit follows all the same.
        if (auto* sdk = ChannelFor("onExitGame")) sdk->onExitGame();
        AccountFormServices().Quit();
    });
}

// ---- OfflineForm ----

void OfflineForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_Board = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_Board"));
    m_TxtOfflineTime = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "m_TxtOfflineTime"));
    m_Content = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_Content"));
    m_Template = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_Template"));
    // The template stands in the scene as an ordinary object, so it is hidden here and each clone
    // is switched on once filled.
    if (Engine::SceneObject* row = m_Template.Get()) row->SetActive(false);
    OnClick(*this, "m_BtnClaim", [this] { OnBtnClaim(); });
}

void OfflineForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    m_OfflineIntervalTime = AccountFormServices().OfflineIntervalTime();
    m_ResourcesDic = AccountFormServices().OutLineResource();
    // FormatSeconds is given an int, so the value is limited before the cast: -5 shows as 0, and
    // anything above 2147483647 shows as that maximum. The member keeps the unclamped figure.
    const std::int64_t seconds = std::clamp<std::int64_t>(m_OfflineIntervalTime, 0, std::numeric_limits<int>::max());
    if (Framework::Text* time = m_TxtOfflineTime.Get())
        time->SetText(OrvelKit::Utilities::Format::FormatSeconds(static_cast<int>(seconds)));
    // Rows of an earlier opening go first, so none repeats.
    for (const auto& row : m_Rows)
        if (Engine::SceneObject* r = row.Get()) r->Destroy();
    m_Rows.clear();
    Engine::SceneObject* prefab = m_Template.Get();
    Engine::SceneObject* content = m_Content.Get();
    for (const auto& [id, amount] : m_ResourcesDic) {
        // Resources with nothing gathered get no row. The map is ordered, so rows appear by
        // ascending resource id.
        if (amount <= 0 || !prefab || !content) continue;
        Engine::SceneObject& row = Owner().GetWorld().Clone(*prefab, content);
        // Resets the clone's local transform, so that it does not carry over an offset, rotation
        // or scale from the template.
        row.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        row.GetTransform().SetLocalRotation(Engine::Quaternion{});
        row.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        if (Framework::Image* icon = FindWidget<Framework::Image>(row, "Icon"))
            if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
                OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(id), *icon);
        if (Framework::Text* value = FindWidget<Framework::Text>(row, "Value"))
            value->SetText(OrvelKit::Utilities::Format::Formatint64Value(amount));
        row.SetActive(true);
        m_Rows.emplace_back(&row);
    }
    if (Engine::SceneObject* board = m_Board.Get()) board->SetActive(true);
}

std::vector<Engine::SceneObject*> OfflineForm::Rows() const {
    std::vector<Engine::SceneObject*> rows;
    // A destroyed row can still be reachable while its destruction is pending, so such rows are
    // left out of the result.
    for (const auto& row : m_Rows)
        if (Engine::SceneObject* r = row.Get(); r && !r->IsDestroyPending()) rows.push_back(r);
    return rows;
}

void OfflineForm::OnBtnClaim() {
    FrameServices().PlaySound(Sounds::UIButton);
    Close();  // the gathered output is the server's to credit
}

void OfflineForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Hidden on closing and shown again at the end of OnOpen, so the board does not appear before
    // its rows have been rebuilt.
    if (Engine::SceneObject* board = m_Board.Get()) board->SetActive(false);
}

}  // namespace OrvelUI
