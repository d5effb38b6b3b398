#pragma once

#include <QWidget>

class AccessRegisterWidget;
class QHBoxLayout;
class QPushButton;
class RefuseAccessWidget;

// The operator panel of the registration page: "Manual release" and "Refuse to pass".
class AccessOperatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AccessOperatorWidget(QWidget* parent = nullptr);
    ~AccessOperatorWidget() override;

    AccessRegisterWidget* passDialog() const { return m_pass; }
    RefuseAccessWidget* refuseDialog() const { return m_refuse; }
    QPushButton* releaseButton() const { return m_release; }
    QPushButton* refuseButton() const { return m_refuseButton; }

signals:
    void passSignal();
    void refuseSignal();

public slots:
    void accessManualSlot();
    void accessRejectSlot();

private:
    AccessRegisterWidget* m_pass = nullptr;
    RefuseAccessWidget* m_refuse = nullptr;
    QPushButton* m_release = nullptr;
    QPushButton* m_refuseButton = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
