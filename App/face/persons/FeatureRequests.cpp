#include "FeatureRequests.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "visitor/VisitorRecords.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kMsgAdd = 903;
constexpr int kMsgMatch = 905;
} // namespace

FeatureRequests::FeatureRequests(QObject* parent) : QObject(parent)
{
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &FeatureRequests::onNotice);
}

FeatureRequests::~FeatureRequests()
{
    for (int32_t* block : m_owned)
        std::free(block);
    for (int32_t* block : m_pending)
        std::free(block);
}

int32_t* FeatureRequests::allocate(int words)
{
    if (words <= 0 || words > PersonRecord::kMaxFeatures)
        return nullptr;
    auto* block = static_cast<int32_t*>(std::calloc(static_cast<size_t>(words), sizeof(int32_t)));
    if (block)
        m_owned.insert(block);
    return block;
}

void FeatureRequests::release(int32_t* block)
{
    if (block && m_owned.remove(block))
        std::free(block);
}

bool FeatureRequests::postAdd(int personId, const int32_t* feature, int words)
{
    int32_t* block = allocate(words);
    if (!block || !feature) {
        release(block);
        return false;
    }
    std::memcpy(block, feature, static_cast<size_t>(words) * sizeof(int32_t));
    m_owned.remove(block);
    m_pending.insert(block);
    if (CCommon::GetInstance()->FaceCompareRequest903(personId, reinterpret_cast<intptr_t>(block)) < 0) {
        m_pending.remove(block);
        std::free(block);
        return false;
    }
    return true;
}

bool FeatureRequests::postMatch(int deviceId, int32_t* block)
{
    if (!block || !m_owned.remove(block))
        return false;
    m_pending.insert(block);
    if (CCommon::GetInstance()->FaceCompareRequest905(deviceId, reinterpret_cast<intptr_t>(block), 1, 0) < 0) {
        m_pending.remove(block);
        std::free(block);
        return false;
    }
    return true;
}

bool FeatureRequests::takeReply(DEVICENOTICE* notice)
{
    if (!notice || (notice->nMsgId != kMsgAdd && notice->nMsgId != kMsgMatch))
        return false;
    auto* block = reinterpret_cast<int32_t*>(notice->nHandle);
    if (block && m_pending.remove(block))
        std::free(block);
    return true;
}

void FeatureRequests::onNotice(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    notice->AddRef();
    if (takeReply(notice) && notice->nMsgId == kMsgMatch)
        emit matchReply(notice);
    notice->Release();
}
