/*
 * Runs a script in the engine's application world that walks every element in document order,
 * returning tag, class text and, for A and AREA only, the resolved href. readDocumentElements
 * starts it, and its asynchronous answer goes through elementsFromScriptResult before reaching
 * done.
 */
#include "documentreader.h"

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace qm::browser {

namespace {

// A link (A, AREA) reports its resolved target; every other element "[object]".
const QString kReadElementsScript = QStringLiteral(R"JS(
(function () {
    var all = document.getElementsByTagName('*');
    var out = new Array(all.length);
    for (var i = 0; i < all.length; ++i) {
        var e = all[i];
        var value = '[object]';
        if (e instanceof HTMLAnchorElement || e instanceof HTMLAreaElement)
            value = e.href;
        var cls = typeof e.className === 'string' ? e.className : (e.getAttribute('class') || '');
        out[i] = [e.tagName, cls, value];
    }
    return out;
})()
)JS");

} // namespace

qm::web::DocumentElements elementsFromScriptResult(const QVariant &result)
{
    qm::web::DocumentElements elements;
    const QVariantList rows = result.toList();
    elements.reserve(rows.size());
    for (const QVariant &row : rows) {
        const QVariantList cells = row.toList();
        // A row that is not a list, or has fewer than three cells, is skipped. An invalid result
        // gives an empty list. Extra cells are ignored.
        if (cells.size() < 3)
            continue;
        elements.append({cells.at(0).toString(), cells.at(1).toString(), cells.at(2).toString()});
    }
    return elements;
}

void readDocumentElements(QWebEnginePage *page,
                          const std::function<void(const qm::web::DocumentElements &)> &done)
{
    // The callback can arrive after the page is deleted, so a guard is captured and done is then
    // not called.
    QPointer<QWebEnginePage> guard(page);
    page->runJavaScript(kReadElementsScript, QWebEngineScript::ApplicationWorld,
                        [guard, done](const QVariant &result) {
                            if (guard)
                                done(elementsFromScriptResult(result));
                        });
}

} // namespace qm::browser
