#pragma once

#include "DraggableDialog.h"

class QPushButton;
class QTextEdit;

// "Refuse Pass": the operator's reason for refusing; nothing of it is stored.
class RefuseAccessWidget : public DraggableDialog
{
    Q_OBJECT

public:
    explicit RefuseAccessWidget(QWidget* parent = nullptr);
    QTextEdit* reasonEdit() const { return m_reason; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void refuseSignal();

public slots:
    void cancelSlot();
    void okSlot();

private:
    QTextEdit* m_reason = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};
