#include "workbookcolumns.h"

#include "serpgrids.h"

namespace qm::serp {

store::ColumnKinds workbookColumns(SerpGrid grid)
{
    using store::ColumnKind;
    switch (grid) {
    case SerpGrid::ResultSet: {
        // Rank, then the term (or the address of the block), then counts and densities.
        store::ColumnKinds columns{ColumnKind::Number, ColumnKind::Text};
        columns.resize(kResultSetColumns, ColumnKind::Number);
        return columns;
    }
    case SerpGrid::Words:
        return {ColumnKind::Text, ColumnKind::Text, ColumnKind::Number};
    case SerpGrid::Resume: {
        // The term (or the range's label), then totals and shares.
        store::ColumnKinds columns{ColumnKind::Text};
        columns.resize(kResumeColumns, ColumnKind::Number);
        return columns;
    }
    }
    return {};
}

} // namespace qm::serp
