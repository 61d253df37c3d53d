/*
 * Holds the Problems rows as a flat list of site problems shown in four columns. Rows grow only
 * through appendProblems, which announces the exact range it inserts, and are removed only through
 * clear, which resets the model. data gives the same value for display and tooltip, so a cell's
 * tooltip repeats its text.
 */
#include "gui/site/problemmodel.h"

namespace qm::gui {

ProblemModel::ProblemModel(QObject *parent) : QAbstractTableModel(parent) {}

int ProblemModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_problems.size());
}

int ProblemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from another model, out of range, or with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const qm::site::SiteProblem &problem = m_problems.at(index.row());
    switch (index.column()) {
    case UrlColumn:
        return problem.url;
    case FoundOnColumn:
        return problem.foundOn;
    case StatusColumn:
        return problem.status;
    case ReasonColumn:
        return problem.reason;
    }
    return {};
}

QVariant ProblemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case UrlColumn:
        return QStringLiteral("URL");
    case FoundOnColumn:
        return QStringLiteral("Found on");
    case StatusColumn:
        return QStringLiteral("Status");
    case ReasonColumn:
        return QStringLiteral("Reason");
    }
    return {};
}

void ProblemModel::appendProblems(const qm::site::SiteProblems &problems)
{
    // Returning early avoids calling beginInsertRows with a last row before its first.
    if (problems.isEmpty())
        return;
    // Example: with 3 rows, appending 2 announces rows 3 to 4.
    beginInsertRows({}, int(m_problems.size()), int(m_problems.size() + problems.size() - 1));
    m_problems.append(problems);
    endInsertRows();
}

void ProblemModel::clear()
{
    // An empty model is not reset, so views are spared a needless reset.
    if (m_problems.isEmpty())
        return;
    beginResetModel();
    m_problems.clear();
    endResetModel();
}

} // namespace qm::gui
