#include "NvdBlocks.h"

#include <QCoreApplication>

namespace nvd {

QString linkResultText(int result)
{
    switch (result) {
    case 1: return QCoreApplication::translate("NVDConfigWidget", "online");
    case -9998: return QCoreApplication::translate("NVDConfigWidget", "add failed!");
    case -9997: return QCoreApplication::translate("NVDConfigWidget", "user or pass invalid!");
    case -9996: return QCoreApplication::translate("NVDConfigWidget", "net error, time out!");
    case -9995: return QCoreApplication::translate("NVDConfigWidget", "locked!");
    case -9992: return QCoreApplication::translate("NVDConfigWidget", "not nvd device!");
    case -9991: return QCoreApplication::translate("NVDConfigWidget", "node exists!");
    case -9990: return QCoreApplication::translate("NVDConfigWidget", "added by other!");
    default: return QCoreApplication::translate("NVDConfigWidget", "unknown");
    }
}

QString nodeStatusText(int status)
{
    switch (status) {
    case 0: return QCoreApplication::translate("NVDConfigWidget", "online");
    case 2: return QCoreApplication::translate("NVDConfigWidget", "net error, time out!");
    case 3: return QCoreApplication::translate("NVDConfigWidget", "user or pass invalid");
    case 4: return QCoreApplication::translate("NVDConfigWidget", "not nvd device!");
    case 5: return QCoreApplication::translate("NVDConfigWidget", "node exists!");
    case 6: return QCoreApplication::translate("NVDConfigWidget", "added by other!");
    default: return QCoreApplication::translate("NVDConfigWidget", "unknown");
    }
}

void keepDistinctNodes(const NvdNodeStatusList& reply, NvdNodeStatusList& kept)
{
    std::memset(&kept, 0, sizeof kept);
    int n = 0;
    for (int i = 0; i < NvdNodeStatusList::kCapacity && n < NvdNodeStatusList::kCapacity; ++i) {
        const NvdNodeStatus& e = reply.nodes[i];
        const QString id = text(e.nodeId);
        const QString ip = text(e.ip);
        if (id.isEmpty() && ip.isEmpty())
            continue;  // an unused entry
        bool repeated = false;
        for (int k = 0; k < n && !repeated; ++k) {
            const NvdNodeStatus& o = kept.nodes[k];
            repeated = (!id.isEmpty() && text(o.nodeId) == id) || (text(o.ip) == ip && o.port == e.port);
        }
        if (!repeated)
            kept.nodes[n++] = e;
    }
    kept.count = n;
}

} // namespace nvd
