#pragma once

#include "substation/SubStationRecords.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QLineEdit;
class RightTree;
class ZPressButton;

// The dialog that adds or changes one account of a sub-station: name, password, rights
// (shown, not editable) and remark, written into the bound record on "Save".
class SlaveSetAddUserWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SlaveSetAddUserWidget(QWidget* parent = nullptr);

    void setUserRecord(SlaveUserRecord* record);
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* remarkEdit() const { return m_remark; }
    RightTree* rightTree() const { return m_rights; }
    ZPressButton* saveButton() const { return m_save; }
    ZPressButton* cancelButton() const { return m_cancel; }

signals:
    void signalSave();

public slots:
    void saveUser();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SlaveUserRecord* m_record = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_remark = nullptr;
    RightTree* m_rights = nullptr;
    ZPressButton* m_save = nullptr;
    ZPressButton* m_cancel = nullptr;
    QPixmap m_border;
};
