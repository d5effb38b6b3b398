#pragma once
// The query tab's results: the terminal's records inside the chosen span, page by page.
#include "MirelSDK.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <memory>

class LayoutPushButton;
class QLabel;
class QLineEdit;
class QueryTable;

class GateSearchRightWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRecordRoom = 5000;

    explicit GateSearchRightWidget(QWidget* parent = nullptr);
    ~GateSearchRightWidget() override;

    void showPage(int page, bool force);

    QueryTable* table() const { return m_table; }
    QLineEdit* pageEdit() const { return m_pageEdit; }
    QLineEdit* pageSizeEdit() const { return m_pageSizeEdit; }
    QLabel* statusLabel() const { return m_status; }
    // 0 first, 1 previous, 2 next, 3 last.
    LayoutPushButton* pageButton(int i) const { return m_buttons[i]; }

public slots:
    void slotSetAlarmInfo(int deviceId, const Mrl_RecordQuery* condition, QDateTime start, QDateTime end);
    void slotResetWidget();
    void slotDeviceChange(int deviceId, int mode);
    void onClickedChangePage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString statusText(int page, int pages, int total) const;

    QueryTable* m_table = nullptr;
    QLineEdit* m_pageEdit = nullptr;
    QLineEdit* m_pageSizeEdit = nullptr;
    LayoutPushButton* m_buttons[4] = {};
    QLabel* m_status = nullptr;
    int m_nDevId = 0;
    int m_nCurPage = 1;
    int m_nPageSize = 16;
    bool m_bFull = false;
    std::unique_ptr<Mrl_RecordInfo[]> m_pRecordBuf;
    QList<Mrl_RecordInfo*> m_listRecords;
};
