#pragma once

#include "KelmarFaceRecords.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class CPicLabel;
class FacePager;
class QGridLayout;
class QScrollArea;

// The thumbnail view of a face-record search: the records grouped by the matched person,
// one library picture per person with the name and the number of records, four a row,
// largest groups first. A click shows the group's records in the detail view.
class CFaceHistoryPicShow : public QWidget
{
    Q_OBJECT

public:
    explicit CFaceHistoryPicShow(QWidget* parent = nullptr);

    void showResults(int deviceId, const Kelmar_FACE_RESULT* records, int count);
    void clearResults();

    const QStringList& groupKeys() const { return m_groupKeys; }
    const QList<CPicLabel*>& thumbnails() const { return m_thumbnails; }
    FacePager* pager() const { return m_pager; }

signals:
    void signalShowDetail(QList<Kelmar_FACE_RESULT> records);

public slots:
    void onClickedLabel(QString key);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearPage();
    void drawPage(int first, int end);
    QSize thumbnailSize() const;

    QMap<QString, QList<Kelmar_FACE_RESULT>> m_groups;
    QStringList m_groupKeys;
    QList<CPicLabel*> m_thumbnails;
    int m_deviceId = 0;
    QWidget* m_content = nullptr;
    QGridLayout* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
    FacePager* m_pager = nullptr;
};
