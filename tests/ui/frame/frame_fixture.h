// A form world (tests/kit/form_fixture.h) with the frame's templates read
// from data/UI/Forms, the "Resources" table, and fake frame services that
// hold balances and record sounds, tips and requests.
#pragma once
#include <map>
#include <vector>

#include "tests/kit/form_fixture.h"
#include "ui/frame/form_template.h"
#include "ui/frame/frame_services.h"

namespace FrameTest {

class FakeServices final : public OrvelUI::IFrameServices {
public:
    // A cost type with no entry reads as 0. The lookup uses find, so asking for a balance never
    // adds an entry to the map.
    std::int64_t GetItemNum(int costType) const override {
        const auto it = balances.find(costType);
        return it == balances.end() ? 0 : it->second;
    }
    void PlaySound(int soundId) override { sounds.push_back(soundId); }
    void HideUIGuideHand() override { ++guideHandHides; }
    void PlayUIEffectFame(Engine::Vector3 position) override { fameFlights.push_back(position); }
    void ShowInsufficientMaterialsTip() override { ++insufficientTips; }
    void ShowResourceChangedTip2(std::int64_t amount, OrvelGame::CostType type) override { toasts.emplace_back(amount, type); }
    void UpdateMainTask() override { ++mainTaskRequests; }
    bool IsBattleRunning() const override { return battle; }

    std::map<int, std::int64_t> balances;
    std::vector<int> sounds;
    int guideHandHides = 0;
    std::vector<Engine::Vector3> fameFlights;
    int insufficientTips = 0;
    std::vector<std::pair<std::int64_t, OrvelGame::CostType>> toasts;
    int mainTaskRequests = 0;
    bool battle = false;
};

class FrameFormTest : public KitTest::FormTest {
protected:
    FrameFormTest() {
        // The frame keeps a plain pointer to a member of this fixture. The destructor sets it back
        // to null while the services still exist, so no later test can reach a destroyed object.
        OrvelUI::SetFrameServices(&services);
        OrvelUI::RegisterFrameComponents();
        LoadTable<OrvelKit::DRResources>("Resources.txt");
    }
    ~FrameFormTest() override { OrvelUI::SetFrameServices(nullptr); }

    // The data templates, then placeholders for every other form.
    void RegisterTemplates() {
        OrvelUI::FormTemplateLoader::RegisterDirectory(resource, std::string(ORVEL_SOURCE_DIR) + "/data/UI/Forms");
        // Runs after the data templates, because the placeholders are meant for the forms that the
        // directory did not supply.
        RegisterPlaceholders();
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this function:
    // the test is marked failed, but the constructor that called it goes on. A file that cannot be
    // opened gives an empty text, which is still passed to Load.
    template <typename Row>
    void LoadTable(const char* file) {
        std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/DataTables/" + file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto& table = tables.CreateDataTable<Row>();
        ASSERT_TRUE(table.Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                               Framework::DataTableForm::Text, nullptr, error))
            << error;
    }

    // Steps the world one whole frame at a time. A count of 0 or less runs none.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) world.RunFrame();
    }

    FakeServices services;
};

}  // namespace FrameTest
