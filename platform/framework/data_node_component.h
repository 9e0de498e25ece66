// Data nodes: a tree of named nodes addressed by dotted paths
// ("player.building.101"), each holding at most one typed variable. A node
// that was never added does not exist, which the game reads as a fact
// ("player.island.2" means that island is unlocked). Children keep the order
// in which they were added. Empty path segments are skipped ("bbs." is "bbs").
//
//   auto& nodes = *ComponentRegistry::Get<DataNodeComponent>();
//   nodes.SetData<VarInt64>("player.resource.3", 0);
//   if (auto* coins = nodes.GetData<VarInt64>("player.resource.3")) ...
//   nodes.SetData("player.building.101", std::make_shared<VarBuildInfo>(record));
//
// Node pointers borrow: they are valid until the node or an ancestor is removed.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framework/component.h"
#include "platform/framework/variable.h"

namespace Framework {

class DataNode {
public:
    explicit DataNode(std::string name, DataNode* parent = nullptr) : name_(std::move(name)), parent_(parent) {}
    DataNode(const DataNode&) = delete;
    DataNode& operator=(const DataNode&) = delete;

    const std::string& Name() const { return name_; }
    // The dotted path from below the root ("player.resource.3").
    std::string FullName() const;
    DataNode* Parent() const { return parent_; }
    bool IsRoot() const { return parent_ == nullptr; }

    // --- data ---
    const std::shared_ptr<Variable>& GetData() const { return data_; }
    template <VariableType V>
    V* GetData() const {
        return dynamic_cast<V*>(data_.get());
    }
    // Sets the value in place when the node holds a V already; otherwise stores a new V.
    template <VariableType V>
    V& SetData(typename V::ValueType_t value) {
        if (V* existing = GetData<V>()) {
            existing->SetValue(std::move(value));
            return *existing;
        }
        auto v = std::make_shared<V>(std::move(value));
        V& ref = *v;
        data_ = std::move(v);
        return ref;
    }
    // Holds data (a wrapper shared with whoever keeps it); null clears the data.
    void SetData(std::shared_ptr<Variable> data) { data_ = std::move(data); }
    bool HasData() const { return data_ != nullptr; }
    void ClearData() { data_.reset(); }

    // --- children (names never hold a '.'; a bad name throws FrameworkException) ---
    std::size_t ChildCount() const { return children_.size(); }
    DataNode* GetChild(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    DataNode* GetChild(std::string_view name) const;
    DataNode& GetOrAddChild(std::string_view name);
    std::vector<DataNode*> GetAllChild() const;
    bool RemoveChild(std::string_view name);
    // Drops the data and every child.
    void Clear();

    std::string ToString() const;  // "name: value" for logs

private:
    std::string name_;
    DataNode* parent_;
    std::shared_ptr<Variable> data_;
    std::vector<std::unique_ptr<DataNode>> children_;
};

class DataNodeComponent final : public FrameworkComponent {
public:
    DataNodeComponent() : root_("<Root>") {}

    DataNode& Root() { return root_; }

    // The node at path (relative to node, or to the root), or nullptr. An
    // empty path is that node itself.
    DataNode* GetNode(std::string_view path, DataNode* node = nullptr);
    DataNode& GetOrAddNode(std::string_view path, DataNode* node = nullptr);
    // Removes the node and its whole subtree; false when there is none. The
    // root itself is never removed (use Clear).
    bool RemoveNode(std::string_view path, DataNode* node = nullptr);
    // Drops the whole tree.
    void Clear() { root_.Clear(); }

    // --- data by path ---
    std::shared_ptr<Variable> GetData(std::string_view path, DataNode* node = nullptr);
    template <VariableType V>
    V* GetData(std::string_view path, DataNode* node = nullptr) {
        DataNode* n = GetNode(path, node);
        return n ? n->GetData<V>() : nullptr;
    }
    template <VariableType V>
    V& SetData(std::string_view path, typename V::ValueType_t value, DataNode* node = nullptr) {
        return GetOrAddNode(path, node).SetData<V>(std::move(value));
    }
    void SetData(std::string_view path, std::shared_ptr<Variable> data, DataNode* node = nullptr) {
        GetOrAddNode(path, node).SetData(std::move(data));
    }

private:
    DataNode root_;
};

}  // namespace Framework
