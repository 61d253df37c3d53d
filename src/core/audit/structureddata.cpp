/*
 * Collects the distinct @type names of one JSON-LD block. The text is parsed as JSON, addObject
 * walks arrays and @graph members down to a fixed depth, and addType appends each name that is new
 * and not empty, so earlier entries in types keep their place.
 */
#include "structureddata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm::audit {

namespace {

void addType(const QJsonValue &type, QStringList &types)
{
    // @type may be a single value or an array. Values that are not strings become empty and are
    // skipped.
    const QJsonArray values = type.isArray() ? type.toArray() : QJsonArray{type};
    for (const QJsonValue &value : values) {
        const QString name = value.toString().trimmed();
        if (!name.isEmpty() && !types.contains(name))
            types.append(name);
    }
}

void addObject(const QJsonValue &value, QStringList &types, int depth)
{
    // Depth counts from 0 at the top. For a top-level object, its @graph array is depth 1 and the
    // array's members are depth 2, so their types are read; a deeper @graph is not.
    if (depth > 2)
        return;
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            addObject(item, types, depth + 1);
        return;
    }
    const QJsonObject object = value.toObject();
    addType(object.value(u"@type"), types);
    if (object.contains(u"@graph"))
        addObject(object.value(u"@graph"), types, depth + 1);
}

} // namespace

void addStructuredDataTypes(QStringView json, QStringList &types)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    // A parsed document is either an array or an object, so one of the two branches always runs.
    if (document.isArray())
        addObject(document.array(), types, 0);
    else
        addObject(document.object(), types, 0);
}

} // namespace qm::audit
