#include "CFaceHistoryListShow.h"

#include "AlarmVideoPage.h"
#include "CompareInfoTable.h"
#include "FacePager.h"
#include "FaceRecordText.h"
#include "FaceStyles.h"
#include "alarm/EventDBInfo.h"

#include <QVBoxLayout>

#include <cstring>
#include <memory>

CFaceHistoryListShow::CFaceHistoryListShow(QWidget* parent) : QWidget(parent)
{
    setFont(facestyle::pageFont());
    m_table = new CompareInfoTable(this);
    m_pager = new FacePager(false, FacePager::PageBoxEcho::OnRedraw, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addWidget(m_pager);
    connect(m_pager, &FacePager::clearPage, this, [this] {
        m_table->clearContents();
        m_table->setRowCount(0);
    });
    connect(m_pager, &FacePager::drawPage, this, &CFaceHistoryListShow::drawPage);
    connect(m_table, &CompareInfoTable::signalShowAlarmVideo, this, &CFaceHistoryListShow::slotShowAlarmVideo);
}

void CFaceHistoryListShow::showResults(int deviceId, const Kelmar_FACE_RESULT* records, int count)
{
    m_table->clearContents();
    m_table->setRowCount(0);
    m_results.clear();
    m_deviceId = deviceId;
    m_pager->reset();
    if (!records || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        m_results.append(&records[i]);
    m_pager->setTotal(count);
    m_pager->showPage(m_pager->currentPage(), true);
}

void CFaceHistoryListShow::clearResults()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    m_results.clear();
    m_pager->reset();
}

void CFaceHistoryListShow::drawPage(int first, int end)
{
    for (int i = first; i < end && i < m_results.size(); ++i)
        m_table->addResultRow(i, m_results[i]);
}

void CFaceHistoryListShow::slotShowAlarmVideo(int index)
{
    if (index < 0 || index >= m_results.size())
        return;
    const EventDBInfo record = eventRecordOf(m_deviceId, *m_results[index]);
    std::unique_ptr<AlarmVideoPage> dialog(new AlarmVideoPage);
    dialog->setEventInfo(record);
    dialog->exec();
}

EventDBInfo CFaceHistoryListShow::eventRecordOf(int deviceId, const Kelmar_FACE_RESULT& r)
{
    EventDBInfo record;
    record.id = 1;  // the player starts only for a positive id
    record.alarmsubtype = 153;
    record.dev = deviceId;
    record.chan = r.nChannel + 1;
    const QByteArray time = facetext::detectTime(r).toLatin1().left(sizeof record.alarmtime - 1);
    std::memcpy(record.alarmtime, time.constData(), static_cast<size_t>(time.size()));
    record.setIntelBlock(reinterpret_cast<const uint8_t*>(&r));
    return record;
}
