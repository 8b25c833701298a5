/*
 * Arranges rows held elsewhere without moving them. A list position leads through order_ to a held
 * index, and ticks are kept by that index, so sorting carries each tick along with its row.
 */
#include "preview_list.h"

#include <algorithm>
#include <numeric>

PreviewList::PreviewList(const std::vector<PreviewRow>& rows) : rows_(&rows), order_(rows.size()), ticks_(rows.size())
{
    std::iota(order_.begin(), order_.end(), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        ticks_[i] = rows[i].ticked ? 1 : 0;
}

void PreviewList::tickAll(bool on) { std::fill(ticks_.begin(), ticks_.end(), on ? 1 : 0); }

int PreviewList::tickedCount() const { return int(std::count(ticks_.begin(), ticks_.end(), 1)); }

void PreviewList::sortBy(int column, std::vector<int>* before)
{
    if (before)
        *before = order_;
    const std::vector<PreviewRow>& rows = *rows_;
    // Sorting starts from the current order, so clicking column 2 and then column 0 leaves equal
    // names ordered by column 2.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return rows[size_t(a)].columns.view(column).compare(rows[size_t(b)].columns.view(column)) < 0;
    });
}

std::vector<PreviewRow> PreviewList::inListOrder() const
{
    std::vector<PreviewRow> out;
    out.reserve(order_.size());
    for (int at = 0; at < size(); ++at) {
        out.push_back(row(at));
        // The copied row still has the loader's tick.
        out.back().ticked = ticked(at);
    }
    return out;
}
