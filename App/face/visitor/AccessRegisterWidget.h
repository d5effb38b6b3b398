#pragma once

#include "DraggableDialog.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// "Manual pass register": the operator's reason for a manual release. What is typed only
// guides the operator: "Ok" releases and every close empties the form.
class AccessRegisterWidget : public DraggableDialog
{
    Q_OBJECT

public:
    explicit AccessRegisterWidget(QWidget* parent = nullptr);

    QComboBox* reasonBox() const { return m_reason; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QTextEdit* memoEdit() const { return m_memo; }
    // The six rows shown for "Foreign visitor" (captions and fields).
    const QList<QWidget*>& visitorRows() const { return m_visitorRows; }
    QList<QLineEdit*> lineFields() const;

signals:
    void passSignal();

public slots:
    void cancelSlot();
    void okSlot();
    void currentIndexChangedSlot(int index);

private:
    void reset();

    QComboBox* m_reason = nullptr;
    QLabel* m_memoCaption = nullptr;
    QTextEdit* m_memo = nullptr;
    QLineEdit* m_visitor = nullptr;
    QLineEdit* m_employee = nullptr;
    QComboBox* m_certificate = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_company = nullptr;
    QTextEdit* m_visitReason = nullptr;
    QList<QWidget*> m_visitorRows;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};
