#pragma once

#include "KelmarFaceRecords.h"

#include <QWidget>

class QLabel;
class SearchModelLeftWidget;
class SearchResultRightWidget;

// The body of the face search page: the mode panel beside the conditions and results. The
// open panel fills the search condition before the search goes out.
class FaceHistorySearch : public QWidget
{
    Q_OBJECT

public:
    explicit FaceHistorySearch(QWidget* parent = nullptr);

    SearchModelLeftWidget* modePanel() const { return m_left; }
    SearchResultRightWidget* resultSide() const { return m_right; }

private slots:
    void slotGetCurrentModel(Kelmar_FACE_SEARCH_COND* p);
    void slotResetLeftWidget();

private:
    QLabel* m_title = nullptr;
    SearchModelLeftWidget* m_left = nullptr;
    SearchResultRightWidget* m_right = nullptr;
};
