#include "game/procedure_init_data_node.h"

#include "platform/engine/log.h"

namespace OrvelGame {

void ProcedureInitDataNode::OnEnter(OrvelKit::ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnEnter(owner);
    Engine::Log::Info("Entered ProcedureInitDataNode: start-up has handed over to the game.");
}

}  // namespace OrvelGame
