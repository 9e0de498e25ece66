/*
 * Walks and edits a tree of named nodes by dotted path. The component splits a path into segments
 * and steps from node to node; looking up stops at the first missing child, while adding creates
 * it. Each node owns its children and points back to its parent, so removing a node destroys
 * everything below it.
 */
#include "platform/framework/data_node_component.h"

#include <algorithm>

#include "platform/framework/framework_exception.h"

namespace Framework {

namespace {

// Calls f for every non-empty segment of a dotted path, stopping when it returns false.
template <typename F>
bool ForEachSegment(std::string_view path, F&& f) {
    // "bbs." gives "bbs" and then an empty rest, which ends the loop; "a..b" gives "a" and "b".
    while (!path.empty()) {
        std::size_t dot = path.find('.');
        std::string_view segment = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        if (!segment.empty() && !f(segment)) return false;
    }
    return true;
}

// Paths are split at dots, so a child with a dot in its name could never be reached by path.
void CheckName(std::string_view name) {
    if (name.empty() || name.find('.') != std::string_view::npos)
        throw FrameworkException(fmt::format("Name of data node '{0}' is invalid.", name));
}

}  // namespace

std::string DataNode::FullName() const {
    // The root adds nothing, so a node "resource" under "player" is "player.resource", without the
    // root's name.
    if (!parent_) return {};
    std::string up = parent_->FullName();
    return up.empty() ? name_ : up + "." + name_;
}

DataNode* DataNode::GetChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

DataNode& DataNode::GetOrAddChild(std::string_view name) {
    if (DataNode* c = GetChild(name)) return *c;
    CheckName(name);
    // Each node is allocated on its own, so pointers to it stay valid when the vector grows or its
    // siblings are removed.
    children_.push_back(std::make_unique<DataNode>(std::string(name), this));
    return *children_.back();
}

std::vector<DataNode*> DataNode::GetAllChild() const {
    std::vector<DataNode*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

bool DataNode::RemoveChild(std::string_view name) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c->name_ == name; });
    if (it == children_.end()) return false;
    // Later children move down one index, so indexes kept from before may name another child.
    children_.erase(it);
    return true;
}

void DataNode::Clear() {
    // The node keeps its name and its place under its parent; only pointers to its descendants
    // become invalid.
    data_.reset();
    children_.clear();
}

std::string DataNode::ToString() const {
    return data_ ? fmt::format("{0}: {1}", name_, data_->ToString()) : fmt::format("{0}: <Null>", name_);
}

DataNode* DataNodeComponent::GetNode(std::string_view path, DataNode* node) {
    DataNode* current = node ? node : &root_;
    ForEachSegment(path, [&](std::string_view segment) {
        current = current->GetChild(segment);
        // Stopping on a missing child keeps the next step from going through a null pointer.
        return current != nullptr;
    });
    return current;
}

DataNode& DataNodeComponent::GetOrAddNode(std::string_view path, DataNode* node) {
    DataNode* current = node ? node : &root_;
    ForEachSegment(path, [&](std::string_view segment) {
        // Nodes created on the way hold no data. The segments are never empty or dotted, so
        // CheckName does not throw here.
        current = &current->GetOrAddChild(segment);
        return true;
    });
    return *current;
}

bool DataNodeComponent::RemoveNode(std::string_view path, DataNode* node) {
    DataNode* target = GetNode(path, node);
    if (!target || target->IsRoot()) return false;
    // The name belongs to the node being removed; RemoveChild is done comparing it before the
    // erase destroys it.
    return target->Parent()->RemoveChild(target->Name());
}

std::shared_ptr<Variable> DataNodeComponent::GetData(std::string_view path, DataNode* node) {
    DataNode* n = GetNode(path, node);
    return n ? n->GetData() : nullptr;
}

}  // namespace Framework
