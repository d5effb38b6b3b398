#include "NvdReplyBuffers.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "NvdBlocks.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstring>

NvdReplyBuffers* NvdReplyBuffers::instance()
{
    static QPointer<NvdReplyBuffers> held;
    if (!held)
        held = new NvdReplyBuffers();
    return held;
}

NvdReplyBuffers::NvdReplyBuffers() : QObject(QCoreApplication::instance()) {}

void NvdReplyBuffers::follow()
{
    CCommon* common = CCommon::GetInstance();
    if (m_common == common)
        return;
    m_common = common;
    common->ConnectNoticeReceiver(this, &NvdReplyBuffers::onNotice);
}

char* NvdReplyBuffers::allocate(size_t bytes)
{
    follow();
    std::unique_ptr<char[]> buffer(new char[bytes]);
    std::memset(buffer.get(), 0, bytes);
    char* at = buffer.get();
    m_buffers.emplace(at, std::move(buffer));
    return at;
}

void NvdReplyBuffers::onNotice(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice || !notice->pData)
        return;
    const int code = notice->nMsgId;
    if (code != nvd::kSearchMessage && code != nvd::kModifyMessage && code != nvd::kNodeListMessage)
        return;
    const void* at = notice->pData;
    if (m_buffers.find(at) == m_buffers.end())
        return;
    // Freed after the notice has reached every receiver.
    QTimer::singleShot(0, this, [this, at] { m_buffers.erase(at); });
}
