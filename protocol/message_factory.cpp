/*
 * Keeps two process-wide maps, from identifier to create function and from message class to
 * identifier. Registration fills both, Create uses the first and GetMessageId the second. There is
 * no lock, so registration must be over before another thread looks anything up.
 */
#include "protocol/message_factory.h"

#include <unordered_map>

namespace Network::Messages {
namespace {

struct Item {
    MessageFactory::CreateFunc create = nullptr;
};

struct Tables {
    std::unordered_map<std::int32_t, Item> items;
    std::unordered_map<std::type_index, std::int32_t> types;
};

Tables& tables() {
    static Tables instance;
    return instance;
}

}  // namespace

bool MessageFactory::RegisterMessageId(std::int32_t id, std::type_index messageClass, CreateFunc create) {
    Tables& t = tables();
    // Both keys are checked before either insert, so the maps stay one-to-one: a second class for
    // a used identifier is refused.
    if (create == nullptr || t.items.contains(id) || t.types.contains(messageClass)) return false;
    t.items.emplace(id, Item{create});
    t.types.emplace(messageClass, id);
    return true;
}

std::unique_ptr<BaseMessage> MessageFactory::Create(std::int32_t id, Common::FastBinaryReader& reader) {
    const Tables& t = tables();
    const auto it = t.items.find(id);
    if (it == t.items.end()) return nullptr;
    return it->second.create(reader);
}

MessageType MessageFactory::GetMessageId(std::type_index messageClass) {
    const Tables& t = tables();
    const auto it = t.types.find(messageClass);
    return it == t.types.end() ? MSG_Undefined : static_cast<MessageType>(it->second);
}

std::size_t MessageFactory::RegistrationCount() { return tables().items.size(); }

}  // namespace Network::Messages
