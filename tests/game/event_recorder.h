// Hears every game event of the catalogue and writes each as one line, in
// dispatch order: the class name, and for the events whose payload a test
// checks, the payload in brackets ("ResourceAddEventArgs(1,50)").
#pragma once
#include <string>
#include <vector>

#include "game/event_catalogue.h"
#include "game/game_events.h"
#include "platform/framework/event_component.h"

namespace GameTest {

// The handlers capture this, so a recorder has to stay at its address for as long as it is
// subscribed.
class EventRecorder {
public:
    explicit EventRecorder(Framework::EventComponent& events) {
        for (const OrvelGame::EventClassInfo& info : OrvelGame::AllEventClasses()) {
            // A copy of the name goes into each handler, because the handler outlives the loop
            // variable.
            const std::string name(info.name);
            subscriptions_.Add(events, info.eventId(),
                               Framework::EventHandler::WithToken(
                                   this, [this, name](const Framework::AnyRef&, const Framework::GameEventArgs& e) {
                                       lines.push_back(name + Payload(e));
                                   }));
        }
    }

    // The lines heard, without the ReciveServerPacketArgs ones.
    std::vector<std::string> Game() const {
        std::vector<std::string> out;
        // rfind from position 0 can match only at the start of the line. A prefix test is needed
        // because the message id follows the name, as in "ReciveServerPacketArgs(12)".
        for (const auto& line : lines)
            if (line.rfind("ReciveServerPacketArgs", 0) != 0) out.push_back(line);
        return out;
    }
    // Drops the lines heard so far but leaves the subscriptions alone, so later events are still
    // recorded.
    void Clear() { lines.clear(); }

    std::vector<std::string> lines;

private:
    // Gives null when the event is of another class, which lets Payload try one class after
    // another.
    template <typename E>
    static const E* As(const Framework::GameEventArgs& e) {
        return dynamic_cast<const E*>(&e);
    }
    // Takes long long so that ids, counts and flags can share one list; a bool comes out as 0 or
    // 1. The size check tells whether a value already follows the bracket: {1, 50} builds "(1",
    // then "(1,50". An empty list gives "()".
    static std::string Args(std::initializer_list<long long> values) {
        std::string out = "(";
        for (long long v : values) out += (out.size() > 1 ? "," : "") + std::to_string(v);
        return out + ")";
    }

    // The first class that matches decides the text. dynamic_cast also accepts derived classes, so
    // a derived event must be tested before its base. An event with no branch here yields an empty
    // string and is recorded by its name alone.
    static std::string Payload(const Framework::GameEventArgs& e) {
        namespace Ev = OrvelGame::Event;
        if (auto* p = As<Ev::ReciveServerPacket::ReciveServerPacketArgs>(e)) return Args({p->MsgID});
        if (auto* p = As<Ev::ResourceAddEventArgs>(e)) return Args({static_cast<int>(p->m_resourceType), p->m_resourceNum});
        if (auto* p = As<Ev::ResourceChangedEventArgs>(e)) return Args({static_cast<int>(p->ResourceType)});
        if (auto* p = As<Ev::BuildingUpdateArgs>(e)) {
            std::string out = "(";
            // An empty list still leaves the brackets, "()", which differs from an event without a
            // payload.
            for (auto id : p->id_arr) out += (out.size() > 1 ? "," : "") + std::to_string(id);
            return out + ")";
        }
        if (auto* p = As<Ev::BuildingItemLevelUpdateEventArgs>(e)) return Args({p->m_type, p->m_idOrIndex, p->m_level});
        // Only the shown id of the equipment is written, so a difference in its other fields does
        // not show in the line.
        if (auto* p = As<Ev::ChangeEquipEventArgs>(e)) return Args({p->ChangeEquip, p->Type, p->EquipInfo.m_showId});
        if (auto* p = As<Ev::EquipRefiningReplaceEventArgs>(e)) return Args({p->m_pos, p->m_isReplace});
        if (auto* p = As<Ev::UpdateMainTaskEventArgs>(e)) return Args({p->TaskId, p->CurValue});
        if (auto* p = As<Ev::SubmitMainTaskResultEventArgs>(e)) return Args({p->TaskID, p->CurValue});
        if (auto* p = As<Ev::UpdateDailyTaskEventArgs>(e)) return Args({p->TaskId, p->CurValue});
        if (auto* p = As<Ev::DailyTaskInfoUpdateEventArgs>(e)) return Args({p->m_taskId, p->m_activity});
        if (auto* p = As<Ev::Update7DaysTaskEventArgs>(e)) return Args({p->TaskId, p->CurValue});
        if (auto* p = As<Ev::SevenDaysTaskInfoUpdateEventArgs>(e)) return Args({p->TaskId, p->Suc, p->Activity});
        if (auto* p = As<Ev::SevenDaysRewardUpdateEventArgs>(e)) return Args({p->Index, p->Suc});
        if (auto* p = As<Ev::ChapterInfoUpdateEventArgs>(e)) return Args({p->m_chapter, p->m_level});
        // Each mail is written as uid:status, for example "(7:1,8:2)".
        if (auto* p = As<Ev::UpdateMailEventArgs>(e)) {
            std::string out = "(";
            for (const auto& s : p->MailStatus)
                out += (out.size() > 1 ? "," : "") + std::to_string(s.m_uid) + ":" + std::to_string(s.m_status);
            return out + ")";
        }
        if (auto* p = As<Ev::ShopBuyEventArgs>(e)) return Args({p->ShopId, p->Suc, p->Count});
        if (auto* p = As<Ev::EquipStrengthenEventArgs>(e)) return Args({p->m_pos});
        // The text goes in as it is, so commas or brackets within it are not marked.
        if (auto* p = As<Ev::BroadInfoUpdateEventArgs>(e)) return "(" + p->m_tips + ")";
        if (auto* p = As<OrvelGame::ChannelLoggedOutEventArgs>(e)) return Args({p->State});
        return "";
    }

    // Declared after lines and therefore destroyed before it, so the list the handlers write to
    // outlasts the subscriptions.
    Framework::EventSubscriptions subscriptions_;
};

}  // namespace GameTest
