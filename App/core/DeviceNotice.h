#pragma once

#include "IAddRefAble.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The main program's decoded copy of one Nexcore record, handed to every receiver by
// pointer. Receivers take a reference while they use it and never write its fields.
class DEVICENOTICE : public IAddRefAble
{
    Q_OBJECT

public:
    DEVICENOTICE();

    // Allocates a zeroed block of the given size that the notice owns and frees with
    // itself; null when the allocation fails. Used for the copies the notice hands out in
    // pData or nParam5, so that no receiver has to free them and none sees them freed.
    void* allocOwned(size_t bytes);

    int32_t nParam1 = 0;
    QString strDevId;
    QString strText;
    int32_t nValueLow = 0;
    int32_t nChannel = 0;
    int32_t nMsgId = 0;
    int32_t nResult = 0;
    int32_t nSubId = 0;
    int32_t nKind = 0;
    QString strTime;
    // Window or play handle: pointer-sized, as native window handles are.
    intptr_t nHandle = 0;
    int32_t nValue = 0;
    QString strInfo;
    int32_t nCount = 0;
    void* pData = nullptr;
    int32_t nAux = 0;
    int32_t nParam6 = 0;
    int32_t nItemCount = 0;
    unsigned char* pItems = nullptr;
    unsigned char* pBlock = nullptr;
    QString strExtra;
    // In login and modify replies the address of the channel-name block (64 bytes per
    // channel), a copy the notice owns.
    intptr_t nParam5 = 0;
    int64_t tTime = 0;

protected:
    ~DEVICENOTICE() override;

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_owned;
};
