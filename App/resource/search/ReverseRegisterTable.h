#pragma once

#include <QTableWidget>

class BusyWidget;
class ZHeaderView;

// The devices that registered themselves with this program's reverse-registration
// listener and are not managed yet; ticked rows are added as reverse-registered devices.
class ReverseRegisterTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit ReverseRegisterTable(QWidget* parent = nullptr);

    void setDeviceClass(int deviceClass) { m_deviceClass = deviceClass; }
    void refreshList();
    int checkSelectedDevices();
    void addSelectedDevices(const QString& user, const QString& password);
    ZHeaderView* checkHeader() const { return m_headerView; }

public slots:
    void selectItemListSlot(int, bool);
    void selectAllItemSlot(Qt::CheckState state, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_deviceClass = 0;
    BusyWidget* m_busyWidget = nullptr;
    ZHeaderView* m_headerView = nullptr;
};
