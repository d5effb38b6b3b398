#pragma once

#include <QWidget>

class OperateButton;
class QHBoxLayout;

// The delete, modify, setting and upgrade buttons of one table row.
class OperatorGroupButton : public QWidget
{
    Q_OBJECT
public:
    explicit OperatorGroupButton(int rowId, QWidget* parent = nullptr);

    void setLabelColor(const QString& color);
    void removeDeleteButton();
    void removeSettingButton();
    void removeUpgradeButton();

    OperateButton* deleteButton() const { return m_delete; }
    OperateButton* modifyButton() const { return m_modify; }
    OperateButton* settingButton() const { return m_setting; }
    OperateButton* upgradeButton() const { return m_upgrade; }
    QHBoxLayout* rowLayout() const { return m_layout; }

signals:
    void deleteClicked(int rowId);
    void modifyClicked(int rowId);
    void operatordevice(int rowId);
    void upgradedevice(int rowId);

public slots:
    void deleteSlot();
    void modifySlot();
    void operatorSlot();

private:
    void takeOut(OperateButton* button);

    QHBoxLayout* m_layout = nullptr;
    OperateButton* m_delete = nullptr;
    OperateButton* m_modify = nullptr;
    OperateButton* m_setting = nullptr;
    OperateButton* m_upgrade = nullptr;
    int m_rowId = 0;
};
