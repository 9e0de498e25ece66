// The account screens around the start and the end of play: the notice
// board (81), the settings (6), the nickname form (57), the exit question
// (82) and the offline earnings (19).
//
//   BBSForm       tabs from the "bbs" nodes, read once per form instance
//   SettingsForm  music, sound and vibration pairs; language cycling; rename
//                 (checked for length and cost before it is sent); gift code,
//                 logout and exit through the channel
//   NicknameForm  a first name through the player record, closed on status 0
//   GameExitForm  cancel, or exit the channel and quit
//   OfflineForm   the time away and one row per resource gathered (above 0)
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/game_events.h"
#include "kit/canvas_form.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class BBSForm final : public OrvelKit::CanvasForm {
public:
    BBSForm() = default;
    BBSForm(const BBSForm& other) : CanvasForm(other) {}

    // The tabs made so far (shown or hidden).
    const std::vector<Engine::Ref<Framework::Toggle>>& Tabs() const { return m_toggle_list; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;

private:
    void Fill(const std::vector<std::pair<std::string, std::string>>& notices);  // key, title
    void OnTabChanged();

    Engine::Ref<Framework::Text> m_content;
    Engine::Ref<Framework::Button> m_closeBtn;
    Engine::Ref<Engine::SceneObject> m_toggleContent;
    Engine::Ref<Engine::SceneObject> m_toggleItem;
    std::vector<Engine::Ref<Framework::Toggle>> m_toggle_list;
};

class SettingsForm final : public BaseForm {
public:
    // The language names as the settings list them, with their framework language.
    static const std::vector<std::string>& LanguageList();
    static const std::vector<std::string>& LanguageTerms();

    SettingsForm() = default;
    SettingsForm(const SettingsForm& other) : BaseForm(other), m_CurrentLanguageIndex(other.m_CurrentLanguageIndex) {}

    int CurrentLanguageIndex() const { return m_CurrentLanguageIndex; }
    void OnBtnSwitchLeft();
    void OnBtnSwitchRight();
    void OnBtnChangeName();
    // For tests: a list other than the two Chinese languages.
    void SetLanguageListForTest(std::vector<std::string> list, std::vector<std::string> terms);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    void OnLanguageChanged(const Framework::AnyRef&, const OrvelGame::LanguageChangedArgs&) {}
    void OnChangeName(const Framework::AnyRef& sender, const OrvelGame::Event::ChangeNameEventArgs& e);
    void BindPair(const char* on, const char* off, std::function<void(bool)> changed);
    void SetPair(const char* on, bool onValue);
    void SwitchLanguage(int step);

    Engine::Ref<Framework::Text> NickNameTxt;
    Engine::Ref<Framework::InputField> InputNameTxt;
    Engine::Ref<Framework::Text> LanguageText;
    std::vector<std::string> m_LanguageList, m_LanguageTerms;
    int m_CurrentLanguageIndex = 0;
    std::vector<std::string> m_SentNames;  // renames asked for, in the order of their answers
};

class NicknameForm final : public BaseForm {
public:
    static constexpr int MaxLimit = 12;  // weighted length

    NicknameForm() = default;
    NicknameForm(const NicknameForm& other) : BaseForm(other) {}

    void OnBtnOk();

protected:
    void OnInit(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::InputField> m_TxtName;
};

class GameExitForm final : public BaseForm {
public:
    GameExitForm() = default;
    GameExitForm(const GameExitForm& other) : BaseForm(other) {}

protected:
    void OnInit(const Framework::AnyRef& userData) override;
};

class OfflineForm final : public BaseForm {
public:
    OfflineForm() = default;
    OfflineForm(const OfflineForm& other) : BaseForm(other) {}

    std::int64_t OfflineIntervalTime() const { return m_OfflineIntervalTime; }
    // The rows shown now, in resource-id order.
    std::vector<Engine::SceneObject*> Rows() const;
    void OnBtnClaim();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Engine::SceneObject> m_Board;
    Engine::Ref<Framework::Text> m_TxtOfflineTime;
    Engine::Ref<Engine::SceneObject> m_Content;
    Engine::Ref<Engine::SceneObject> m_Template;
    std::vector<Engine::Ref<Engine::SceneObject>> m_Rows;
    std::int64_t m_OfflineIntervalTime = 0;  // seconds
    std::map<std::int32_t, std::int64_t> m_ResourcesDic;
};

}  // namespace OrvelUI
