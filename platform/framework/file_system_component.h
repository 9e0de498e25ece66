// The file-system component: present so the shell can gather it. The game
// keeps no packed file systems, so it holds none.
#pragma once
#include <cstddef>

#include "platform/framework/component.h"

namespace Framework {

class FileSystemComponent final : public FrameworkComponent {
public:
    std::size_t Count() const { return 0; }  // file systems loaded
};

}  // namespace Framework
