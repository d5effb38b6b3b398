#pragma once

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

class CCommon;

// The buffers of the decoder node requests. A buffer is handed to the data-logic library
// with the request and written by it until the reply: it is kept here, not by the dialog
// that asked, and freed once its reply has been handed to every receiver — also when the
// dialog has closed in between.
class NvdReplyBuffers : public QObject
{
    Q_OBJECT

public:
    static NvdReplyBuffers* instance();

    // A zeroed buffer of the given size, kept until the reply that carries it.
    char* allocate(size_t bytes);
    int pending() const { return static_cast<int>(m_buffers.size()); }

private:
    NvdReplyBuffers();
    void follow();
    void onNotice(void* notice);

    std::map<const void*, std::unique_ptr<char[]>> m_buffers;
    QPointer<CCommon> m_common;
};
