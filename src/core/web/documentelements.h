#pragma once

#include <QList>
#include <QString>

namespace qm::web {

// The text a DOM gives for an element that has no value of its own (anything but a link).
inline const QString noElementValue = QStringLiteral("[object]");

// One element of a loaded document, as the browser reports it.
struct DocumentElement
{
    QString tagName;   // upper case, as the DOM reports it ("A", "DIV")
    QString className; // the class attribute as it stands
    QString value;     // a link's resolved target address, otherwise "[object]"

    friend bool operator==(const DocumentElement &, const DocumentElement &) = default;
};

// Every element of a document in document order.
using DocumentElements = QList<DocumentElement>;

} // namespace qm::web
