#pragma once

#include "KelmarFaceRecords.h"

#include <QList>
#include <QWidget>

class CPicLabel;
class FacePager;
class QGridLayout;
class QPushButton;
class QScrollArea;

// The detail view: every record of one person as a card with its capture picture and
// detection time, four a row. Captures not yet on disk are fetched in the background and
// fill their card when they arrive.
class CFaceHistoryDetailShow : public QWidget
{
    Q_OBJECT

public:
    explicit CFaceHistoryDetailShow(QWidget* parent = nullptr);

    void showResults(int deviceId, QList<Kelmar_FACE_RESULT> records);
    void clearResults();

    const QList<CPicLabel*>& cards() const { return m_cards; }
    FacePager* pager() const { return m_pager; }
    QPushButton* returnButton() const { return m_return; }

signals:
    void signalReturnToPic();

private slots:
    void slotAlarmPicDownload(int nDev, QString index, QString path);
    void slotReturnToPic();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearPage();
    void drawPage(int first, int end);

    int m_deviceId = 0;
    QList<Kelmar_FACE_RESULT> m_records;
    QList<CPicLabel*> m_cards;
    QWidget* m_content = nullptr;
    QGridLayout* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
    FacePager* m_pager = nullptr;
    QPushButton* m_return = nullptr;
};
