// The equipment screens' behaviours for the form templates (see
// data/UI/README.md): the forms, the wardrobe's cell and the curator figure.
#pragma once

namespace OrvelUI {

void RegisterEquipmentComponents();

}  // namespace OrvelUI
