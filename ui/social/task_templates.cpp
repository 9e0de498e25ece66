// The task screens' registrations: their forms, cells and template values.
#include "ui/frame/form_template.h"
#include "ui/social/task_form.h"

namespace OrvelUI {

void RegisterTaskComponents() { FormTemplateLoader::RegisterPlain<TaskForm>("TaskForm"); }

}  // namespace OrvelUI
