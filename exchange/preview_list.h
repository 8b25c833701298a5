#pragma once
// The record list of an import preview as the user arranges it: the rows the
// import holds, in the order the list shows them (the loader's at first, then
// by the column last clicked), each with its tick. It keeps only that order
// and the ticks beside the rows; the rows stay where the import holds them.
#include "preview_rows.h"

#include <cstdint>
#include <vector>

class PreviewList {
public:
    PreviewList() = default;
    // Over `rows`, which outlive the list and do not change; each starts
    // ticked as its loader left it.
    explicit PreviewList(const std::vector<PreviewRow>& rows);

    int size() const { return int(order_.size()); }
    // The row shown at `at` (0 for the top).
    const PreviewRow& row(int at) const { return (*rows_)[size_t(order_[size_t(at)])]; }
    bool ticked(int at) const { return ticks_[size_t(order_[size_t(at)])] != 0; }
    void setTicked(int at, bool on) { ticks_[size_t(order_[size_t(at)])] = on ? 1 : 0; }
    void tickAll(bool on);
    int tickedCount() const;

    // Orders the rows by the text of the column, ascending by its UTF-16 code
    // units; rows of the same text keep their order. The order before it
    // goes to `before` (the index in the held rows of each position).
    void sortBy(int column, std::vector<int>* before = nullptr);
    // The index in the held rows of the row shown at each position.
    const std::vector<int>& order() const { return order_; }

    // The rows in the list's order with their ticks, as the commit takes them.
    std::vector<PreviewRow> inListOrder() const;

private:
    const std::vector<PreviewRow>* rows_ = nullptr;
    std::vector<int> order_;
    std::vector<uint8_t> ticks_;  // by index in the held rows
};
