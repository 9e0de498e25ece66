// ItemPosition: the seat cell of the room forms' seat grids; its state image
// "m_ImgState" is shown while that seat is open. Its user data is a boolean
// variable (open or not); none counts as closed.
#pragma once
#include "platform/framework/variable.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class ItemPosition final : public BaseItem {
public:
    ItemPosition() = default;
    ItemPosition(const ItemPosition& other) : BaseItem(other) {}

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void SetUnlock(bool unlocked);
    bool Unlocked() const { return m_Unlocked; }

protected:
    void OnCreate() override { OnInit(); }

private:
    Engine::Ref<Engine::SceneObject> m_ImgState;
    bool m_Unlocked = false;
    Framework::VarBoolean m_Data;  // the cell's own copy of the shown value
};

// The venue screens' behaviours for the form templates.
void RegisterVenueComponents();
// Those of the exercise-room form and its popups (part of the above).
void RegisterRoomFormComponents();
void RegisterExamAndLineFormComponents();
// Those of the leisure-room and show-room forms and the booth's item panel.
void RegisterLeisureFormComponents();
void RegisterBuildAndRecruitFormComponents();

}  // namespace OrvelUI
