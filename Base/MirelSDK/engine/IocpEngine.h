#pragma once
// The TCP engine behind the talk channel: one process-wide epoll set, a pool of worker threads
// that take readiness events from it, per-connection and per-operation records, and the
// tables that keep those records alive until no event can refer to them any more.
//
// Events carry connection ids, never descriptors or pointers. Every registration is one-shot:
// a record is armed only for the operations posted on it, and re-armed after each event, so
// one connection's events never run on two workers at once. Closing a connection runs the
// aborted-operation path itself (ok 0, once per record), so its record can be freed.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "memory/MemoryPool.h"
#include "os/KxOS.h"

struct sockaddr_in;

namespace iocp {

enum OpType { opType_recv = 1, opType_send = 2, opType_connect = 3 };

// How the engine reports to a connection. onIORead and onIOWrite results below 0 tell the
// engine the operation is not pending any more.
class IOCPListener {
public:
    virtual ~IOCPListener() = default;
    virtual int onIOConnect(int tag, int connId, int ok) = 0;
    virtual int onIORead(int tag, int connId, unsigned char* data, int length, const sockaddr_in* peer, int ok) = 0;
    virtual int onIODisconnect(int tag, int connId, int reason) = 0;
    virtual int onIOWrite(int tag, int connId, int sendId, int ok) = 0;
};

// A connection whose close the engine's closer thread finishes, off the caller's thread.
class IOCPClosable {
public:
    virtual void FinishClose() = 0;

protected:
    ~IOCPClosable() = default;
};

struct PerIoData {
    int operation = 0;
    int m_operationMode = 1;  // stream connections only
    Kx_OS::CRefPtr<CAutoBuffer> buffer;
    unsigned char* pointer = nullptr;  // bytes still to transfer
    int32_t length = 0;
    int32_t total = 0;
    int32_t done = 0;
    int32_t sendId = -1;
    int32_t abortCount = 0;
};

struct PerHandleData {
    std::atomic<int> socket{-1};
    int tag = 0;
    int m_connId = 0;
    std::atomic<IOCPListener*> listener{nullptr};
    std::unique_ptr<PerIoData> recv;
    std::unique_ptr<PerIoData> send;
    std::atomic<uint64_t> closeTick{0};
    // Every listener call of this connection runs under it.
    Kx_OS::CReadWriteMutex callbackLock;
    std::mutex postLock;
    bool posted[4] = {false, false, false, false};
    int inFlight = 0;  // events being handled; guarded by the tables' lock
    // The connection this record belongs to, named by the trace lines (null for a bare record).
    const void* owner = nullptr;
    // Set once a receive was posted. A connection points it at a flag of its own, so the trace
    // lines tell whether it ever posted one, whichever of its records is at hand.
    std::atomic<bool> ownRecvPosted{false};
    std::atomic<bool>* recvPosted = &ownRecvPosted;
};

// 0, or -12 when the engine already runs, -13 when the epoll set cannot be made, -16 when a
// thread cannot be started.
int StartIOCP();
// Ends the workers and the maintenance thread, frees every record. Always 1.
int StopIOCP();
bool Running();
int WorkerCount();

int NextConnId();
// Enters the record in the active table and the epoll set (not armed yet). 0 / -1.
int AssociateWithIOCP(PerHandleData* record);
// Arms a receive into the record's receive buffer. 0, -1 (missing record, socket or
// buffer; engine stopped; not a stream record), -21 (a receive is already posted), -6 (the
// epoll set refused to arm it). Each failure leaves a trace line.
int PostRecvToIOCP(PerHandleData* record);
// Arms the send in the record's send slot. 0, -1, -21.
int PostSendToIOCP(PerHandleData* record);
// Starts a non-blocking connect of the record's socket to remote, with a connect record in its
// send slot; its end reaches the listener's onIOConnect (ok 1 connected, 0 failed). 0, -1 (no
// record, socket or engine), -21 (a connect is already posted), -6 (the connect or its arming
// failed at once).
int PostConnectToIOCP(PerHandleData* record, const sockaddr_in& remote);
// Hands a close to the closer thread, which runs FinishClose; with the engine stopped it runs
// at once on the caller's thread. The connection stays alive until FinishClose has run.
void QueueClose(IOCPClosable* connection);
// Under the record's post lock: sets the posted flag of op; false when it had that value.
bool SetPostState(PerHandleData* record, int op, bool value);
// Takes the record out of the active table. With retire, it gets a close tick, its posted
// operations are aborted (their listener, if any, hears ok 0 once) and it waits in the
// retired table for the maintenance thread. A socket parked under the id is closed.
int RemoveHandleData(PerHandleData* record, int connId, bool retire);
// Puts off closing a socket until its connection's record is removed.
void ParkSocket(int connId, int socket);
// The engine's diagnostics sink: standard error and, when ORVANE_MIREL_ENGINE_LOG names a
// file, that file too. Its connections write their lines here as well.
void LogLine(const char* text);
// The engine's millisecond tick (the test's tick source when one is set).
uint64_t EngineTick();

// One maintenance pass run at once (the maintenance thread's step; tests call it too).
void RunMaintenancePass();
#ifdef ORVANE_TEST_HOOKS
// For tests: the tick source of close ticks and maintenance (default: the steady clock), and
// the sizes of the tables.
void SetTickSource(std::function<uint64_t()> tick);
size_t ActiveCount();
size_t RetiredCount();
#endif

}  // namespace iocp
