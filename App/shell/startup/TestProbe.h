#pragma once

// Built only with ORVANE_TEST_HOOKS: the program's own build has no probe.
#ifdef ORVANE_TEST_HOOKS

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>

class QLocalServer;

// A channel the program offers to its scripted runs only: when ORVANE_TEST_PROBE names a path,
// a local socket listens there, and every connection is answered with one "name value" line for
// each figure added, then closed. Without the variable nothing listens. The figures are read
// on the interface thread, between its events, so a reading sees no half-made change.
//
// The path must be absolute and lie in a folder that belongs to this user and that no one
// else may enter; the socket is open to this user only. A stale socket there is replaced;
// anything else at the path is left as it is and the probe does not listen.
class TestProbe : public QObject
{
    Q_OBJECT

public:
    explicit TestProbe(QObject* parent = nullptr);
    ~TestProbe() override;

    // Adds a figure to every answer.
    void add(const QByteArray& name, std::function<int64_t()> read);
    // Stops listening (before what the figures read is taken down).
    void close();
    bool listening() const;

    // Empty when a probe may listen at path; else why not.
    static QString refusal(const QString& path);

private:
    void answer();
    QLocalServer* m_server = nullptr;
    QList<QPair<QByteArray, std::function<int64_t()>>> m_figures;
};

#endif  // ORVANE_TEST_HOOKS
