/*
 * Fetches the notice board with a web request and then moves on to the login. OnEnter sends the
 * request; on success StoreNotices parses the JSON array and writes the title and content of each
 * usable notice into the data nodes, and on failure a warning is logged. Both outcomes enter
 * ProcedureLogin, so a missing notice board does not keep the player out.
 */
#include <nlohmann/json.hpp>

#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_procedures.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/web_request_component.h"
#include "protocol/message_factory.h"

namespace OrvelGame {


namespace {

// A value as its text: a string unchanged, a number in decimal, nothing for others.
std::optional<std::string> TextOf(const nlohmann::json& value) {
    // A string has to be taken this way because dump would put quotes around it.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float()) return value.dump();
    return std::nullopt;
}

}  // namespace

void ProcedureInitDataNode::StoreNotices(std::string_view text) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next test
    // catches together with valid JSON that is not an array.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        Engine::Log::Error("The notice board's reply is not a JSON array; the board stays empty.");
        return;
    }
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (nodes == nullptr) return;
    for (const nlohmann::json& element : doc) {
        if (!element.is_object()) {
            Engine::Log::Error("A notice that is not an object is skipped.");
            continue;
        }
        auto field = [&](const char* key) -> std::string {
            const auto it = element.find(key);
            return it == element.end() ? std::string() : TextOf(*it).value_or(std::string());
        };
        // The sort value names the nodes, so 3 and "3" lead to the same paths, and of two notices
        // with the same sort the later one is written last.
        const std::string sort = field("sort");
        const auto title = DataNodePath::Notice(sort, DataNodePath::NoticeTitle);
        const auto content = DataNodePath::Notice(sort, DataNodePath::NoticeContent);
        // Both paths must be good before either text is stored, so no title is left without its
        // content.
        if (!title || !content) continue;  // logged by Notice
        nodes->SetData<Framework::VarString>(*title, field("title"));
        nodes->SetData<Framework::VarString>(*content, field("content"));
    }
}

void ProcedureInitDataNode::OnEnter(ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnEnter(owner);
    Framework::WebRequestComponent* web = OrvelKit::GameInstance::WebRequest();
    if (OrvelKit::GameInstance::Event() == nullptr || web == nullptr) {
        FailStartup("The notice board needs the event and web-request components.");
        return;
    }
    Subscribe<&ProcedureInitDataNode::OnReceiveBBS>(this);
    Subscribe<&ProcedureInitDataNode::OnReceiveBBSFail>(this);
    if (Network::Messages::MessageFactory::RegistrationCount() == 0) Network::Messages::MessageFactory::Initialize();
    m_RequestId = web->AddWebRequest(FlowSettings::LoginServerBase() + "/notice", this);
}

void ProcedureInitDataNode::OnReceiveBBS(const Framework::AnyRef&, const Framework::WebRequestSuccessEventArgs& e) {
    // User data and serial id pick out the answer to this procedure's own request from those of
    // other web requests.
    if (!e.UserData.Is(this) || e.SerialId != m_RequestId) return;
    if (!e.ResponseBytes.empty()) StoreNotices(e.ResponseText());
    ChangeState<ProcedureLogin>(*procedureOwner);
}

void ProcedureInitDataNode::OnReceiveBBSFail(const Framework::AnyRef&,
                                             const Framework::WebRequestFailureEventArgs& e) {
    if (!e.UserData.Is(this) || e.SerialId != m_RequestId) return;
    Engine::Log::Warning("The notice board could not be fetched: {0}", e.ErrorMessage);
    ChangeState<ProcedureLogin>(*procedureOwner);
}

}  // namespace OrvelGame
