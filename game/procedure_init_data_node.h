// The game's first procedure, entered after preload and after every return
// to login. For now it only reports that start-up has handed over.
#pragma once
#include "kit/procedure_base.h"

namespace OrvelGame {

class ProcedureInitDataNode final : public OrvelKit::ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureInitDataNode"; }
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(OrvelKit::ProcedureOwner& owner) override;
};

}  // namespace OrvelGame
