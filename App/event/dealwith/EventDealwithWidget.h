/*
 * Declares the form that shows one alarm and takes the operator's decision: a caller loads a
 * record with setEventInfo(), and the form reports through its signals when the alarm was stored
 * or the form wants to close.
 */
#pragma once

#include "alarm/EventDBInfo.h"

#include <QWidget>

class EventPlayWidget;
class MailWorker;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class ZPressButton;

// The "Detail" tab of the handling window: one alarm with its recording, and the operator's
// receipt, disposal or dismissal with an opinion; Update raises the level, Email sends it.
class EventDealwithWidget : public QWidget
{
    Q_OBJECT

public:
    // Counted as QString::length() does, in UTF-16 units, so a character outside the basic plane
    // takes two.
    static constexpr int kOpinionLimit = 105;

    explicit EventDealwithWidget(QWidget* parent = nullptr);

    void setEventInfo(const EventDBInfo* record);
    void stopRecordPlayback();
    // Refers to the form's own copy, whose contents change with the next setEventInfo() or a
    // stored update.
    const EventDBInfo& currentRecord() const { return m_record; }

    EventPlayWidget* player() const { return m_player; }
    // The index must be 0 to 2 and is not checked.
    QRadioButton* radio(int index) const { return m_radios[index]; }
    QTextEdit* opinionEdit() const { return m_opinion; }
    ZPressButton* okButton() const { return m_ok; }
    ZPressButton* updateButton() const { return m_update; }
    ZPressButton* emailButton() const { return m_email; }
    QStackedWidget* pages() const { return m_pages; }
    QLabel* deviceLabel() const { return m_device; }
    QLabel* resultLabel() const { return m_resultLabel; }
    MailWorker* mailWorker() const { return m_worker; }

signals:
    // Emitted after a successful store and on cancel, so it alone doesn't mean that the alarm was
    // handled.
    void closeMe();
    // Emitted only after the result was stored, just before closeMe.
    void SetEmapItemDealAlarm(int dev, int channel);
    void mailFinished(bool sent);

public slots:
    void onClickedUpdate();
    void onClickedDealwith();
    void onClickedSendEmail();
    void onClickedCancel();
    void onSlotlimitTextEditTextCount();

private:
    EventDBInfo m_record;
    EventPlayWidget* m_player = nullptr;
    QLabel* m_device = nullptr;
    QLabel* m_channel = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_time = nullptr;
    QRadioButton* m_radios[3] = {};
    QTextEdit* m_opinion = nullptr;
    QLabel* m_resultLabel = nullptr;
    QLabel* m_opinionLabel = nullptr;
    QLabel* m_operator = nullptr;
    QLabel* m_operationTime = nullptr;
    QStackedWidget* m_pages = nullptr;
    ZPressButton* m_update = nullptr;
    ZPressButton* m_email = nullptr;
    ZPressButton* m_ok = nullptr;
    MailWorker* m_worker = nullptr;
};
