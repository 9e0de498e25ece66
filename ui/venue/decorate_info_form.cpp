/*
 * Adds up what a room's upgrade steps and decorations bring, and draws one cell per decoration.
 * Opening takes the pooled request, finds the building's row and runs Load on either the show room
 * or the exercise tables; Load fills the totals and one of two row vectors, from which FreshUI
 * writes the texts and cells. The form owns its request until the close, and a cell owns its data
 * until it is replaced, hidden or destroyed. Rows are held as raw pointers into the tables.
 */
#include "ui/venue/decorate_info_form.h"

#include <cmath>

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "config/uconvert.h"
#include "kit/scroll_view_extensions.h"
#include "kit/text_localization_extensions.h"
#include "kit/utilities.h"
#include "platform/engine/transform.h"
#include "ui/venue/room_tracks.h"
#include "venue/room_services.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;

// ---- ItemDecorate ----

ItemDecorate::ItemData* ItemDecorate::ItemData::Create(OrvelGame::BuildType type, int index, int level,
                                                       const OrvelKit::DRDecorate* decorate,
                                                       const OrvelKit::DRShowDecorate* showDecorate, std::string collectionName) {
    // The object comes from a pool, so each field is set here. FreshUI passes one of the two row
    // pointers and leaves the other null, which is how OnShow later tells the kinds apart.
    auto* data = Engine::ReferencePool::Acquire<ItemData>();
    data->BuildType = type;
    data->Index = index;
    data->Level = level;
    data->Decorate = decorate;
    data->ShowDecorate = showDecorate;
    data->CollectionName = std::move(collectionName);
    return data;
}

void ItemDecorate::ItemData::Clear() {
    BuildType = {};
    CollectionName.clear();
    Index = 0;
    Level = 0;
    Decorate = nullptr;
    ShowDecorate = nullptr;
}

ItemDecorate::~ItemDecorate() { ReleaseData(); }

void ItemDecorate::ReleaseData() {
    if (m_Data == nullptr) return;
    Engine::ReferencePool::Release(m_Data);
    // Reset to null so that the destructor, running after OnHide, does not release the same object
    // twice.
    m_Data = nullptr;
}

void ItemDecorate::OnInit() {
    // OnShow calls this on every showing. Without the guard, m_IconPosition would be read again
    // from an icon that Draw has already moved, and the offsets would add up.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_BG = Owner().GetComponent<Framework::Image>();
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_TxtLevel = FindWidget<Framework::Text>(Owner(), "m_TxtLevel");
    m_TxtName = FindWidget<Framework::Text>(Owner(), "m_TxtName");
    m_TxtIncome = FindWidget<Framework::Text>(Owner(), "m_TxtIncome");
    m_TxtFame = FindWidget<Framework::Text>(Owner(), "m_TxtFame");
    m_TxtSuccessRate = FindWidget<Framework::Text>(Owner(), "m_TxtSuccessRate");
    if (Framework::Image* icon = m_ImgIcon.Get()) m_IconPosition = icon->Rect().AnchoredPosition();
}

void ItemDecorate::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    ItemData* data = userData.As<ItemData>();
    // The cell takes over the new data and returns the old. Being shown the same object again must
    // not release it, or the cell would go on drawing from something already back in the pool.
    // Null data just empties the cell's hold and draws nothing.
    if (data != m_Data) {
        ReleaseData();
        m_Data = data;
    }
    if (m_Data == nullptr) return;
    if (m_Data->Decorate) Draw(*m_Data->Decorate);
    else if (m_Data->ShowDecorate) Draw(*m_Data->ShowDecorate);
}

// One body serves both row types, which offer the same getters. The widgets were looked up as
// optional, so each is tested before use.
template <typename Row>
void ItemDecorate::Draw(const Row& row) {
    if (Framework::Image* icon = m_ImgIcon.Get()) {
        LoadSpriteInto(icon, m_Data->CollectionName, row.Icon(), true);
        const OrvelKit::Vector2 scale = OrvelKit::UConvert::ParseV2(row.Scale());
        const OrvelKit::Vector2 offset = OrvelKit::UConvert::ParseV2(row.Position());
        icon->Rect().SetLocalScale({IconScale * scale.x, IconScale * scale.y, 1.0f});
        // From the template's place, so that every showing puts it in the same spot.
        icon->Rect().SetAnchoredPosition(m_IconPosition + IconScale * Engine::Vector2(offset.x, offset.y));
    }
    if (Framework::Text* t = m_TxtName.Get()) t->SetTerm(row.Name());
    if (Framework::Text* t = m_TxtIncome.Get()) Tx::SetParameterValueInt(*t, row.Effect1());
    if (Framework::Text* t = m_TxtFame.Get()) Tx::SetParameterValueInt(*t, row.Effect2());
    if (Framework::Text* t = m_TxtSuccessRate.Get()) {
        const float effect = row.Effect3();
        // A negative number brings its own minus sign, so a plus is added from zero upwards: 0.25
        // reads "+25%" and -0.25 reads "-25%".
        t->SetText(fmt::format("{0}{1}%", effect >= 0.0f ? "+" : "", FloorPercent(effect)));
        if (m_Data->BuildType != OrvelGame::BuildType::ShowRoom) t->SetColor(effect < 0.0f ? LowerColor : RaiseColor);
    }
    // Index 0 gives level 0, so the first decoration is lit from the start; index 2 needs twice
    // kLevelsPerDecoration. The form's totals use DecorationCountAt instead, so a cell is lit and
    // counted together only while the two agree.
    const int earnedAt = m_Data->Index * OrvelKit::kLevelsPerDecoration;
    if (Framework::Text* t = m_TxtLevel.Get()) Tx::SetParameterValueInt(*t, earnedAt);
    if (Framework::Image* bg = m_BG.Get()) bg->SetSprite(m_Data->Level < earnedAt ? m_BGDark : m_BGLight);
}

void ItemDecorate::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    ReleaseData();
}

// ---- DecorateInfoForm ----

DecorateInfoForm::FormData* DecorateInfoForm::FormData::Create(int roomId, int roomLevel, int positionLevel, int timeLevel,
                                                               float coachIncomeRate, float coachSuccessRate) {
    auto* data = Engine::ReferencePool::Acquire<FormData>();
    data->RoomId = roomId;
    data->RoomLevel = roomLevel;
    data->PositionLevel = positionLevel;
    data->TimeLevel = timeLevel;
    data->CoachIncomeRate = coachIncomeRate;
    data->CoachSuccessRate = coachSuccessRate;
    return data;
}

// Assigning a fresh object restores the defaults of all fields, including ones added later.
void DecorateInfoForm::FormData::Clear() { *this = FormData(); }

void DecorateInfoForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtIncome = RequireWidget<Framework::Text>(*this, "m_TxtIncome");
    m_TxtFame = RequireWidget<Framework::Text>(*this, "m_TxtFame");
    m_TxtSuccessRate = RequireWidget<Framework::Text>(*this, "m_TxtSuccessRate");
    m_ScollRect = RequireWidget<Framework::ScrollView>(*this, "m_ScollRect");
    m_ItemDecorateGroup = RequireWidget<Engine::SceneObject>(*this, "m_ItemDecorateGroup");
    m_TemplateItemDecorate = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemDecorate");
}

// Decides which tables are loaded and which row vector is read, so m_Build must be set before Load
// and FreshUI run.
bool DecorateInfoForm::IsShowRoom() const { return m_Build && m_Build->Type() == static_cast<int>(OrvelGame::BuildType::ShowRoom); }

void DecorateInfoForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    m_Data = RequireUserData<FormData>(*this, userData);
    // Load adds to these totals, so figures left from an earlier opening have to be zeroed first.
    m_CurrentAdditionIncome = 0;
    m_CurrentAdditionFame = 0;
    m_MaxAdditionFame = 0;
    m_CurrentAdditionSuccessRate = 0.0f;
    m_Decorates.clear();
    m_ShowDecorates.clear();
    const auto* builds = VenueTable<OrvelKit::DRBuild>("Build");
    // The scan does not stop at a match: if an id occurred twice, the last row would win.
    m_Build = nullptr;
    if (m_Data && builds)
        for (const auto& row : *builds)
            if (row->Id() == m_Data->RoomId) m_Build = row.get();
    // Load and FreshUI dereference both the request and the row without a test, so this return has
    // to come before them.
    if (m_Data == nullptr || m_Build == nullptr || InitFailed()) {
        if (m_Data && !m_Build) Engine::Log::Error("Decoration summary: building {0} has no \"Build\" row.", m_Data->RoomId);
        CloseForMissingData();
        return;
    }
    if (IsShowRoom()) Load<OrvelKit::DRShow, OrvelKit::DRShowDecorate>("Show", "ShowDecorate", false);
    else Load<OrvelKit::DRExercise, OrvelKit::DRDecorate>("Exercise", "Decorate", true);
    FreshUI();
}

// Works out current and maximum figures in one pass over the steps and one over the decorations.
// The exercise flag brings in the coach's rates, which show rooms do without.
template <typename Step, typename Decoration>
void DecorateInfoForm::Load(const char* stepTable, const char* decorationTable, bool exercise) {
    const FormData& d = *m_Data;
    const std::vector<const Step*> steps = RoomRows<Step>(stepTable, d.RoomId);
    const std::vector<const Decoration*> decorations = RoomRows<Decoration>(decorationTable, d.RoomId);
    double income = 0.0;
    bool levelRowFound = false;
    for (const Step* s : steps) {
        // Each step type is measured against its own level. Other types get -1, so their rows from
        // level 0 upwards are not counted as reached.
        const int levelOfKind = s->Type() == 1 ? d.RoomLevel : s->Type() == 2 ? d.PositionLevel : s->Type() == 3 ? d.TimeLevel : -1;
        // Income is not summed over the steps: it is the whole part of the effect on the first
        // type 1 row at exactly the room's level. Fame does add up. At room level 3, income comes
        // from the level 3 row, fame from the type 1 rows up to and including level 3.
        if (s->Type() == 1 && s->Lv() == d.RoomLevel && !levelRowFound) {
            levelRowFound = true;
            income = static_cast<int>(s->Effect());
        }
        if (s->Lv() <= levelOfKind) m_CurrentAdditionFame += s->FameAdd();
        if (s->Type() >= 1 && s->Type() <= 3) m_MaxAdditionFame += s->FameAdd();
    }
    const int reached = OrvelKit::DecorationCountAt(d.RoomLevel);
    for (std::size_t k = 0; k < decorations.size(); ++k) {
        const Decoration& row = *decorations[k];
        m_MaxAdditionFame += row.Effect2();
        // The maximum is raised before this skip, so unreached decorations count towards it alone.
        // With 2 of 5 reached, five rows add to the maximum and rows 0 and 1 to the current
        // figures. This relies on the rows being in the order in which they are earned.
        if (static_cast<int>(k) >= reached) continue;
        income += row.Effect1();
        m_CurrentAdditionFame += row.Effect2();
        m_CurrentAdditionSuccessRate += row.Effect3();
    }
    OrvelGame::IPlayer* player = OrvelGame::RoomServices::Player();
    // Without a player the factor is 1, which leaves the income unchanged.
    const double boost = player ? player->CurrentAdIncomeMultiple() : 1.0;
    if (exercise) {
        // The coach's rate is a share on top: an income of 200 with a rate of 0.5 and a boost of 2
        // gives 1.5 * 200 * 2 = 600.
        income = (d.CoachIncomeRate + 1.0) * income * boost;
        m_CurrentAdditionSuccessRate += d.CoachSuccessRate;
    } else {
        income *= boost;
    }
    // The fraction is dropped after the factors are applied, so decimals from the decorations
    // still count in the multiplication.
    m_CurrentAdditionIncome = static_cast<int>(income);
    // The choice must be made at compile time, because the two vectors hold different pointer
    // types and the other assignment would not compile.
    if constexpr (std::is_same_v<Decoration, OrvelKit::DRDecorate>) m_Decorates = decorations;
    else m_ShowDecorates = decorations;
}

void DecorateInfoForm::FreshUI() {
    m_TxtIncome->SetText(OrvelKit::Utilities::Format::FormatFloatValue(m_CurrentAdditionIncome));
    Tx::SetParameterValue(*m_TxtFame, m_CurrentAdditionFame, m_MaxAdditionFame);
    // The sum is a change from the full rate, hence the added 1: a sum of -0.25 shows 75%.
    m_TxtSuccessRate->SetText(fmt::format("{0}%", FloorPercent(m_CurrentAdditionSuccessRate + 1.0f)));
    const std::size_t count = IsShowRoom() ? m_ShowDecorates.size() : m_Decorates.size();
    const OrvelGame::BuildType type = static_cast<OrvelGame::BuildType>(m_Build->Type());
    // The position in the vector is also the index from which the cell works out its level, so the
    // order of the rows matters here too. Each cell gets newly acquired data, which it then owns.
    FillCells(m_ItemDecorates, count, *m_TemplateItemDecorate, *m_ItemDecorateGroup, [&](ItemDecorate& cell, std::size_t j, bool) {
        const OrvelKit::DRDecorate* decorate = IsShowRoom() ? nullptr : m_Decorates[j];
        const OrvelKit::DRShowDecorate* show = IsShowRoom() ? m_ShowDecorates[j] : nullptr;
        cell.OnShow(Framework::AnyRef(
            ItemDecorate::ItemData::Create(type, static_cast<int>(j), m_Data->RoomLevel, decorate, show, m_Build->DecorateCollectionName())));
    });
    if (Framework::ScrollView* scroll = m_ScollRect.Get()) OrvelKit::ScrollViewExtensions::ResetPosition(*scroll);
}

void DecorateInfoForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Null when the form was opened without a request; the close still has to run through for the
    // cells.
    if (m_Data) {
        Engine::ReferencePool::Release(m_Data);
        m_Data = nullptr;
    }
    m_Build = nullptr;
    // Hiding from index 0 covers the whole list and lets the cells return their data, while the
    // cells themselves stay for the next opening until OnDestroy.
    HideCellsFrom(m_ItemDecorates, 0, isShutdown);
}

void DecorateInfoForm::OnDestroy() {
    DestroyCells(m_ItemDecorates);
    BaseForm::OnDestroy();
}

}  // namespace OrvelUI
