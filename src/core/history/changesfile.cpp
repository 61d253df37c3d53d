/*
 * Writes a change list through the rows writer, one visit for each row after the heading; the
 * source itself always reports success.
 */
#include "changesfile.h"

#include "store/rowsfile.h"

namespace qm::history {

qm::store::SaveResult saveChangeList(const QString &path, const QList<ChangeRow> &rows)
{
    const qm::store::RowsLayout layout{changeHeadings(), true, int(changeHeadings().size())};
    return qm::store::saveRowsFile(path, layout, [&rows](const qm::store::RowVisitor &visit) {
        for (const ChangeRow &row : rows)
            visit(changeCells(row));
        return true;
    });
}

} // namespace qm::history
