#pragma once

#include "DeviceRecords.h"
#include "NvdBlocks.h"

#include <QWidget>

class QPushButton;

// The last cell of a decoder node table row: modify, link and unlink buttons (hidden until
// the row shows them) and the records of the node the row stands for.
class NVDOperatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NVDOperatorWidget(QWidget* parent = nullptr);

    QPushButton* modifyButton() const { return m_modify; }
    QPushButton* linkButton() const { return m_link; }
    QPushButton* unlinkButton() const { return m_unlink; }

    NvdSearchRecord m_searchRecord{};
    QString m_nodeId;
    NvdNodeRecord m_nodeRecord;

signals:
    void signalModify();
    void signalLink();
    void signalUnlink();

private:
    QPushButton* m_modify = nullptr;
    QPushButton* m_link = nullptr;
    QPushButton* m_unlink = nullptr;
};
