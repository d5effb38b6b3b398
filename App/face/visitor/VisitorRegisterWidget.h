#pragma once

#include "MessageDispatcher.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class AccessOperatorWidget;
class FeatureRequests;
class MatchResultWidget;
class QSplitter;
class QVBoxLayout;
class SqlVisitorDatabase;
class VisitorCaptureWidget;
class VisitorRegisterListWidget;

// The "Access registration" tab: captured faces are shown and matched against the persons
// of the visitor database (request 905); an admitted visitor is logged and the entrance's
// alarm output is pulsed; the operator may release by hand.
class VisitorRegisterWidget : public QWidget, public MessageDispatcher
{
    Q_OBJECT

public:
    static constexpr int kReleaseMs = 2000;
    static constexpr int kReplyTimeoutMs = 10000;

    explicit VisitorRegisterWidget(QWidget* parent = nullptr);
    ~VisitorRegisterWidget() override;

    void dispatchMessage(DEVICENOTICE* notice) override;
    // The automatic path acts only while this is non-zero. Nothing in the program sets it:
    // the settings give no switch for it, so registration stays inert there.
#ifdef ORVANE_TEST_HOOKS
    void setRegistrationEnabled(int enabled) { m_enabled = enabled; }
#endif
    bool awaitingReply() const { return m_awaitingReply; }
#ifdef ORVANE_TEST_HOOKS
    // How long an output stays on and how long a match may go unanswered.
    void setTimings(int releaseMs, int replyTimeoutMs);
#endif

    VisitorRegisterListWidget* captureList() const { return m_list; }
    VisitorCaptureWidget* capturePane() const { return m_capture; }
    MatchResultWidget* matchPane() const { return m_match; }
    AccessOperatorWidget* operatorPanel() const { return m_operator; }
    FeatureRequests* featureRequests() const { return m_requests; }

public slots:
    void receiveSignalSlot(void* notice);
    void passSlot();
    // Switches output 1 of the visitor alarm device off.
    void TurnOff();

private:
    void switchOutputOn(int deviceId);
    void decide(DEVICENOTICE* notice);

    int m_enabled = 0;
    bool m_awaitingReply = false;
    bool m_registered = false;
    int m_releaseMs = kReleaseMs;
    QTimer m_replyTimer;
    std::unique_ptr<SqlVisitorDatabase> visitorDb;
    FeatureRequests* m_requests = nullptr;
    VisitorRegisterListWidget* m_list = nullptr;
    VisitorCaptureWidget* m_capture = nullptr;
    MatchResultWidget* m_match = nullptr;
    AccessOperatorWidget* m_operator = nullptr;
    QSplitter* m_upper = nullptr;
    QSplitter* m_right = nullptr;
    QSplitter* m_main = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
