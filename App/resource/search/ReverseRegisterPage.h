#pragma once

#include "common/ResourcePop.h"

class QLabel;
class ReverseRegisterTable;
class ZPressButton;

// "Register Search": the devices that registered with this program, added with one account.
class ReverseRegisterPage : public ResourcePop
{
    Q_OBJECT
public:
    explicit ReverseRegisterPage(QWidget* parent = nullptr);

    void setDeviceClass(int deviceClass);
    ReverseRegisterTable* table() const { return m_table; }
    QLabel* countLabel() const { return m_countLabel; }
    ZPressButton* refreshButton() const { return m_refresh; }
    ZPressButton* addButton() const { return m_add; }

public slots:
    void slotBnClickedRefresh();
    void slotCancel();
    void slotAdd();

private:
    ZPressButton* m_add = nullptr;
    ZPressButton* m_cancel = nullptr;
    ZPressButton* m_refresh = nullptr;
    QLabel* m_countLabel = nullptr;
    ReverseRegisterTable* m_table = nullptr;
};
