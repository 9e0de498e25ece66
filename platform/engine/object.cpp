/*
 * Gives each object an id from a shared counter and, on first request, a shared lifeline that the
 * destructor nulls so that handles notice.
 */
#include "platform/engine/object.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<int> nextId{1};
}

Object::Object() : id_(nextId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() {
    if (lifeline_) lifeline_->object = nullptr;
}

const std::shared_ptr<Detail::Lifeline>& Object::Lifeline() const {
    if (!lifeline_) lifeline_ = std::make_shared<Detail::Lifeline>(Detail::Lifeline{const_cast<Object*>(this)});
    return lifeline_;
}

}  // namespace Engine
