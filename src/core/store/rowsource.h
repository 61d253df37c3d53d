#pragma once

#include <QList>
#include <QStringList>

#include <functional>

namespace qm::store {

// Takes the rows one at a time, in order.
using RowVisitor = std::function<void(const QStringList &cells)>;

// Hands every row to the visitor, so a stored run of any size is saved without holding it all.
// False when the source itself failed (a store that could not be read).
using RowSource = std::function<bool(const RowVisitor &visit)>;

// A source over rows held in memory; the rows must outlive it.
inline RowSource rowsOf(const QList<QStringList> &rows)
{
    return [&rows](const RowVisitor &visit) {
        for (const QStringList &row : rows)
            visit(row);
        return true;
    };
}

} // namespace qm::store
