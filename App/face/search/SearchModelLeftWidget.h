#pragma once

#include "KelmarFaceRecords.h"

#include <QWidget>

class ContentTitleWidget;
class FaceHistoryByCondition;
class FaceHistoryByPicture;

// The face search's mode panel: "Condition Search" and "Picture Search", exactly one open;
// the open one is the search mode (0 condition, 1 picture).
class SearchModelLeftWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SearchModelLeftWidget(QWidget* parent = nullptr);

    int searchMode() const { return m_mode; }
    void fillByCondition(Kelmar_FACE_SEARCH_COND* condition);
    void fillByPicture(Kelmar_FACE_SEARCH_COND* condition);
    void resetPanels();

    FaceHistoryByCondition* conditionPanel() const { return m_condition; }
    FaceHistoryByPicture* picturePanel() const { return m_picture; }
    ContentTitleWidget* conditionTitle() const { return m_conditionTitle; }
    ContentTitleWidget* pictureTitle() const { return m_pictureTitle; }

public slots:
    void CollapsePic();
    void ExpandPic();
    void CollapseCond();
    void ExpandCond();

private:
    void openSection(bool picture);

    int m_mode = 0;
    ContentTitleWidget* m_pictureTitle = nullptr;
    ContentTitleWidget* m_conditionTitle = nullptr;
    FaceHistoryByPicture* m_picture = nullptr;
    FaceHistoryByCondition* m_condition = nullptr;
};
