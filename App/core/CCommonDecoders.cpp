// The facade's decoder and TV-wall commands: records of the decoder range posted to Nexcore,
// and the two direct calls that hand a sub-station its accounts and channel table.
#include "CCommon.h"

#include "DecoderFamilies.h"
#include "RecordText.h"

#include <QDebug>

#include <cstring>

namespace {

void putDeviceId(Dorv_Proto_t& r, int deviceId)
{
    RecordText::putBytes(r.szDevId, sizeof r.szDevId, QByteArray::number(deviceId));
}

Dorv_Proto_t record(int code, int master)
{
    Dorv_Proto_t r{};
    r.nMsgId = code;
    r.nParam1 = master;
    return r;
}

}  // namespace

void CCommon::EnableNVDecoderNode(int value, intptr_t node, const QString& text, int master, int sync)
{
    if (node == 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_EnableNVDecoderNode, master);
    r.nParam2 = value;
    r.nParam4 = node;
    RecordText::put(r.szDevId, text);
    post(r, sync);
}

void CCommon::ModifyNVDecoder(int action, intptr_t value, const QString& text1, const QString& text2, int master,
                              int sync)
{
    if (action == 1 && value == 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_ModifyNVDecoder, master);
    r.nParam2 = action;
    RecordText::put(r.szDevId, text2);
    if (action == 1)
        r.nParam4 = value;
    else if (action == 2)
        RecordText::put(r.szText, text1);
    post(r, sync);
    qDebug() << QStringLiteral("CCommon::ModifyNVDecoder master=%1 action=%2").arg(text2).arg(action);
}

void CCommon::QueryNVDecoder(intptr_t node, const QString& text, int master, int sync)
{
    if (node == 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_QueryNVDecoder, master);
    r.nParam4 = node;
    RecordText::put(r.szDevId, text);
    post(r, sync);
}

void CCommon::QueryNVDecoderNodeState(intptr_t node, const QString& text, int master, int sync)
{
    if (node == 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_QueryNodeState, master);
    r.nParam4 = node;
    RecordText::put(r.szDevId, text);
    post(r, sync);
}

void CCommon::QueryNVDecoderNodeWindows(int value, intptr_t node, const QString& text, int master, int sync)
{
    if (node == 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_QueryNodeWindows, master);
    r.nParam2 = value;
    r.nParam4 = node;
    RecordText::put(r.szDevId, text);
    post(r, sync);
}

void CCommon::DecoderSyncScene(int a, int b, int deviceId)
{
    Dorv_Proto_t r = record(LOT_Decode_QueryScene, 0);
    r.nParam2 = 3;
    r.nParam7 = a;
    r.nParam8 = b;
    putDeviceId(r, deviceId);
    post(r, 0);
}

void CCommon::DecoderQueryScene(int a, int b, int deviceId)
{
    Dorv_Proto_t r = record(LOT_Decode_QueryScene, 0);
    r.nParam2 = 4;
    r.nParam7 = a;
    r.nParam8 = b;
    putDeviceId(r, deviceId);
    post(r, 0);
}

void CCommon::DecoderFullScreen(int a, int window, int deviceId)
{
    // The block travels with the request; the reply's notice frees it.
    auto* block = static_cast<int32_t*>(allocNexcoreBlock(DecoderFamilies::kSplitBlockBytes));
    if (!block)
        return;
    std::memset(block, 0, DecoderFamilies::kSplitBlockBytes);
    block[0] = 1;
    block[1] = window;
    Dorv_Proto_t r = record(LOT_Decode_SetSplit, 0);
    r.nParam4 = reinterpret_cast<intptr_t>(block);
    r.nParam7 = a;
    putDeviceId(r, deviceId);
    post(r, 0);
}

int CCommon::SplitCodeOf(int n, bool nearest)
{
    struct Split {
        int windows;
        int code;
    };
    static const Split kSplits[] = {{1, 1}, {4, 2}, {6, 3}, {8, 5}, {9, 6}, {16, 10}, {25, 12}, {36, 13}};
    if (n <= 0)
        return nearest ? 2 : 0;
    for (const Split& s : kSplits) {
        if (n == s.windows)
            return s.code;
        if (nearest && n < s.windows)
            return s.code;
    }
    return nearest ? 13 : 0;
}

void CCommon::DecoderSetScene(int a, int windowCount, int deviceId, bool nearest)
{
    auto* block = static_cast<int32_t*>(allocNexcoreBlock(DecoderFamilies::kSplitBlockBytes));
    if (!block)
        return;
    std::memset(block, 0, DecoderFamilies::kSplitBlockBytes);
    block[0] = SplitCodeOf(windowCount, nearest);
    Dorv_Proto_t r = record(LOT_Decode_SetSplit, 0);
    r.nParam4 = reinterpret_cast<intptr_t>(block);
    r.nParam7 = a;
    putDeviceId(r, deviceId);
    post(r, 0);
}

void CCommon::DecoderSetPolling(intptr_t value, int deviceId, int a, int b)
{
    Dorv_Proto_t r = record(LOT_Decode_PollingControl, 0);
    r.nParam2 = 5;
    r.nParam4 = value;
    r.nParam7 = a;
    r.nParam8 = b;
    putDeviceId(r, deviceId);
    post(r, 0);
}

void CCommon::DecoderStartPolling(intptr_t value, int deviceId)
{
    Dorv_Proto_t r = record(LOT_Decode_PollingControl, 0);
    r.nParam2 = 6;
    r.nParam4 = value;
    putDeviceId(r, deviceId);
    post(r, 0);
}

void CCommon::DecoderStopWindow(int a, int b, int deviceId)
{
    Dorv_Proto_t r = record(LOT_Decode_PollingControl, 0);
    r.nParam2 = 7;
    r.nParam7 = a;
    r.nParam8 = b;
    putDeviceId(r, deviceId);
    post(r, 0);
}

void CCommon::DecoderStopAll(int deviceId)
{
    DecoderStopWindow(-1, -1, deviceId);
}

void CCommon::DecoderWindowControl(int command, intptr_t node, int a, int b, const QString& text1,
                                   const QString& text2, int master, int sync)
{
    if ((command == 1 && node == 0) || (command == 2 && b < 1))
        return;
    Dorv_Proto_t r = record(LOT_Decode_WindowControl, master);
    r.nParam2 = command;
    r.nParam4 = node;
    r.nParam7 = a;
    r.nParam8 = b;
    RecordText::put(r.szDevId, text2);
    RecordText::put(r.szText, text1);
    post(r, sync);
}

void CCommon::DecoderWindowState(int window, const QString& text1, const QString& text2, int master, int sync)
{
    if (window <= 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_WindowState, master);
    r.nParam7 = window;
    RecordText::put(r.szDevId, text2);
    RecordText::put(r.szText, text1);
    post(r, sync);
}

void CCommon::DecoderPlayChannel(int value, int channel, intptr_t node, const QString& text1, const QString& text2,
                                 int master, int sync)
{
    if (node == 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_PlayChannel, master);
    r.nParam2 = value;
    r.nParam4 = node;
    r.nParam7 = channel - 1;
    RecordText::put(r.szDevId, text2);
    RecordText::put(r.szText, text1);
    post(r, sync);
}

void CCommon::DecoderClearWindows(int value, intptr_t node, const QString& text1, const QString& text2, int master,
                                  int sync)
{
    if (node == 0)
        return;
    Dorv_Proto_t r = record(LOT_Decode_ClearWindows, master);
    r.nParam2 = value;
    r.nParam4 = node;
    RecordText::put(r.szDevId, text2);
    RecordText::put(r.szText, text1);
    post(r, sync);
}

void CCommon::DecoderSendScene(int value, int b, int a, intptr_t node, const QString& text1, const QString& text2,
                               int master, int sync)
{
    if (node == 0 && value < 3)
        return;
    Dorv_Proto_t r = record(LOT_Decode_SendScene, master);
    r.nParam2 = value;
    r.nParam4 = node;
    r.nParam7 = a;
    r.nParam8 = b;
    RecordText::put(r.szDevId, text2);
    RecordText::put(r.szText, text1);
    post(r, sync);
}

QByteArray CCommon::AccountBlock(int flag, const QString& name, const QString& password)
{
    using namespace DecoderFamilies;
    QByteArray block(static_cast<int>(kAccountBlockBytes), '\0');
    const int32_t word = flag;
    std::memcpy(block.data(), &word, sizeof word);
    // Each text fills at most its whole field (no terminator is forced), cut at a character
    // boundary; the rest of the field stays NUL.
    const QByteArray n = RecordText::cutUtf8(name.toUtf8(), static_cast<int>(kAccountNameBytes));
    const QByteArray p = RecordText::cutUtf8(password.toUtf8(), static_cast<int>(kAccountPasswordBytes));
    std::memcpy(block.data() + kAccountNameAt, n.constData(), static_cast<size_t>(n.size()));
    std::memcpy(block.data() + kAccountPasswordAt, p.constData(), static_cast<size_t>(p.size()));
    return block;
}

int CCommon::DecodeDeviceAccount0(int deviceId, const QString& name, const QString& password)
{
    if (!nexcore)
        return -1;
    QByteArray block = AccountBlock(0, name, password);
    const int result = nexcore->DecodeDeviceAccount(QByteArray::number(deviceId).constData(), block.constData());
    block.fill('\0');  // the password does not linger in freed memory
    return result;
}

int CCommon::DecodeDeviceAccount1(int deviceId, const QString& name, const QString& password)
{
    if (!nexcore)
        return -1;
    QByteArray block = AccountBlock(1, name, password);
    const int result = nexcore->DecodeDeviceAccount(QByteArray::number(deviceId).constData(), block.constData());
    block.fill('\0');
    return result;
}

int CCommon::DecodeDeviceSet(int deviceId, const void* table)
{
    if (!nexcore)
        return -1;
    return nexcore->DecodeDeviceSet(QByteArray::number(deviceId).constData(), table);
}
