/*
 * Carries a table load from request to event. A table hands its request to the component that owns
 * it, which queues the asset path with the table's row class and name; the next update drains the
 * queue, looks each table up again, reads and parses the bytes, and raises a success or failure
 * event. Requests hold a key and no pointer, so a table destroyed while its load waits is noticed
 * and not touched.
 */
#include "platform/framework/data_table_component.h"

#include <fmt/format.h>

#include "platform/framework/load_events.h"

namespace Framework {

void DataTableBase::ReadData(std::string_view assetPath, int priority, AnyRef userData) {
    if (owner_ == nullptr) {
        throw FrameworkException(fmt::format("Data table '{}' belongs to no data-table component.", name_));
    }
    owner_->ReadData(*this, assetPath, priority, std::move(userData));
}

DataTableBase* DataTableComponent::Find(std::type_index type, std::string_view name) const {
    auto it = tables_.find(Key{type, std::string(name)});
    return it == tables_.end() ? nullptr : it->second.get();
}

std::vector<const DataTableBase*> DataTableComponent::GetAllDataTables() const {
    std::vector<const DataTableBase*> out;
    out.reserve(tables_.size());
    for (const auto& entry : tables_) out.push_back(entry.second.get());
    return out;
}

void DataTableComponent::ReadData(DataTableBase& table, std::string_view assetPath, int priority, AnyRef userData) {
    // The addresses are compared, so a table of the same class and name made by another component
    // is refused too.
    if (Find(table.RowType(), table.Name()) != &table) {
        throw FrameworkException(fmt::format("Data table '{}' belongs to another data-table component.", table.Name()));
    }
    // A refusal still arrives as an event in the next update, like any other result.
    loads_.Add(std::string(assetPath), priority, std::move(userData), Target{table.RowType(), table.Name()});
}

void DataTableComponent::ModuleUpdate(float, float) {
    for (const auto& request : loads_.TakeAll()) Complete(request);
}

void DataTableComponent::Complete(const AssetLoadQueue<Target>::Request& request) {
    const auto fail = [&](std::string message) {
        FireLoadFailure<LoadDataTableFailureEventArgs>(this, request.assetPath, std::move(message), request.userData);
    };
    DataTableBase* table = Find(request.extra.type, request.extra.name);
    if (table == nullptr) {
        fail(fmt::format("Data table '{}' was destroyed before it loaded.", request.extra.name));
        return;
    }
    // When an earlier request has already loaded the table, a later one ends here, before the
    // asset is read.
    if (table->Loaded()) {
        fail(fmt::format("Data table '{}' is already loaded.", table->Name()));
        return;
    }
    if (!store_) {
        fail(fmt::format("Data table '{}': no asset store to read '{}' from.", table->Name(), request.assetPath));
        return;
    }
    std::string error;
    const auto bytes = store_->ReadBytes(request.assetPath, error);
    if (!bytes) {
        fail(fmt::format("Data table '{}': {}", table->Name(), error));
        return;
    }
    // The path picks the form: "Scene.bytes" is parsed as binary, "Scene.txt" as text.
    if (!table->Load(*bytes, DataTableFormOf(request.assetPath), request.userData.Get(), error)) {
        fail(std::move(error));
        return;
    }
    FireLoadSuccess<LoadDataTableSuccessEventArgs>(this, request.assetPath, request.requestTime, request.userData);
}

}  // namespace Framework
