#pragma once

#include "common/ResourcePop.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class ZPressButton;

// "Login Information": the user name and password with which found devices are added.
class PassWordPage : public ResourcePop
{
    Q_OBJECT
public:
    explicit PassWordPage(QWidget* parent = nullptr);

    QString getUserName() const;
    QString getPassWord() const;
    QLineEdit* userEdit() const { return m_userEdit; }
    QLineEdit* passwordEdit() const { return m_passEdit; }
    ZPressButton* okButton() const { return m_okButton; }

public slots:
    void slotOk();
    void slotCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZPressButton* m_okButton = nullptr;
    ZPressButton* m_cancelButton = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passEdit = nullptr;
    QLabel* m_userMark = nullptr;
    QLabel* m_passMark = nullptr;
    QHBoxLayout* m_userRow = nullptr;
    QHBoxLayout* m_passRow = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
};
