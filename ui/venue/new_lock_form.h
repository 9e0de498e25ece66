// NewLockForm (form 17): the popup of a room's new stage, every tenth level.
// It shows the decoration earned (picture, name, description) and its
// bonuses (income, fame, success chance); closing it flies the fame effect
// to the resource bar when the stage gives fame.
#pragma once
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "platform/engine/math.h"
#include "platform/engine/reference_pool.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class NewLockForm final : public BaseAnimateForm {
public:
    // The shown stage (pooled user data, owned by the form from opening to closing).
    class FormData final : public Engine::IReference {
    public:
        OrvelGame::BuildType BuildType{};
        std::string Title;
        std::string Des;
        std::string IconCollectionName;
        std::string Icon;
        int Income = 0;
        int Fame = 0;
        float Success = 0.0f;  // fraction
        Engine::Vector2 IconOffset{0.0f, 0.0f};
        Engine::Vector2 IconScale{1.0f, 1.0f};
        // Screen point where the fame flight starts; x = -infinity: the close button.
        Engine::Vector2 EffectPos{0.0f, 0.0f};
        int IncomeType = 0;  // CostType

        static FormData* Create(OrvelGame::BuildType buildType, std::string title, std::string des,
                                std::string iconCollectionName, std::string icon, int income, int fame, float success,
                                Engine::Vector2 iconOffset, Engine::Vector2 iconScale, Engine::Vector2 effectPos,
                                int incomeType);
        void Clear() override;
    };

    static constexpr std::string_view NegativeColor = "#ED5A5A";

    NewLockForm() = default;
    NewLockForm(const NewLockForm& other) : BaseAnimateForm(other) {}

    void OnBtnCloseClicked() override;
    const FormData* Data() const { return m_FormData; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    std::unique_ptr<Engine::CustomWait> WaitForTweenAnimationCompletion() override;

private:
    static void ShowLine(Framework::Text* text, bool shown);

    Engine::Ref<Framework::Text> m_TxtTitle;
    Engine::Ref<Framework::Text> m_TxtDes;
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Image> m_IncomeImgIcon;
    Engine::Ref<Framework::Text> m_TxtIncome;
    Engine::Ref<Framework::Text> m_TxtFame;
    Engine::Ref<Framework::Text> m_TxtSuccess;
    FormData* m_FormData = nullptr;

    Engine::Vector2 m_IconPosition{0.0f, 0.0f};  // the picture's anchored position in the layout
    std::vector<Engine::Ref<TweenAnimation>> m_Tweens;
    Engine::Ref<TweenAnimation> m_CloseButtonTween;
    bool m_CloseButtonShown = false;
};

}  // namespace OrvelUI
