/*
 * Measures each header section's caption through the widget's style and widens any section that is
 * too narrow, without ever narrowing one.
 */
#include "gui/shell/headerfit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>

namespace qm::gui {

int captionWidth(const QHeaderView &header, int section)
{
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.section = section;
    option.orientation = header.orientation();
    option.fontMetrics = header.fontMetrics();
    if (const QAbstractItemModel *model = header.model())
        option.text = model->headerData(section, header.orientation()).toString();
    // A sorted column shows an arrow beside its caption.
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header.style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header)
        .width();
}

void fitHeaderToCaptions(QHeaderView &header)
{
    for (int section = 0; section < header.count(); ++section) {
        const int needed = captionWidth(header, section);
        // Only narrower sections grow; wider ones keep their size.
        if (header.sectionSize(section) < needed)
            header.resizeSection(section, needed);
    }
}

} // namespace qm::gui
