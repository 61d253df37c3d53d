/*
 * A page's identity is the web layer's resource key of its address.
 */
#include "pagekey.h"

#include "web/resourcekey.h"

namespace qm::history {

QString pageKey(const QString &address)
{
    return qm::web::resourceKey(address);
}

} // namespace qm::history
