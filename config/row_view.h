// A read-only view of a table's rows in file order, iterated as rows rather than
// as the owning pointers the table keeps. Converts from a loaded table.
#pragma once
#include "config/data_table_loader.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace OrvelKit {

// Holds only a span, so the table or vector behind it must outlive the view, and adding rows to a
// vector can leave the view and its iterators dangling.
template <typename T>
class RowView {
public:
    using Owned = std::unique_ptr<const T>;

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        // Forward iterators must be default constructible; such an iterator points at no row and
        // must not be dereferenced.
        iterator() = default;
        explicit iterator(const Owned* at) : at_(at) {}
        // Goes through the owning pointer to the row, so a null entry in the sequence is not
        // allowed.
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++at_;
            return old;
        }
        friend bool operator==(const iterator&, const iterator&) = default;

    private:
        const Owned* at_ = nullptr;
    };

    RowView() = default;
    RowView(std::span<const Owned> rows) : rows_(rows) {}
    RowView(const std::vector<Owned>& rows) : rows_(rows) {}
    RowView(const DataTableRows<T>& table) : rows_(table.Rows()) {}

    // A default-made view has a null data pointer and size 0, so begin equals end and loops do
    // nothing.
    iterator begin() const { return iterator(rows_.data()); }
    iterator end() const { return iterator(rows_.data() + rows_.size()); }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // The index is not checked; it must be below size().
    const T& operator[](std::size_t i) const { return *rows_[i]; }

private:
    std::span<const Owned> rows_;
};

}  // namespace OrvelKit
