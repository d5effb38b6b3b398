#pragma once

#include "KelmarFaceRecords.h"

#include <QWidget>

class ClickedLabel;

// Search by picture: the face photo the operator chose. The condition points into the
// panel's own path buffer, which lives as long as the panel.
class FaceHistoryByPicture : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPathBytes = 260;

    explicit FaceHistoryByPicture(QWidget* parent = nullptr);

    // With a picture chosen: its path (UTF-8) into the buffer, and the buffer's address and
    // the path's length into the condition. A path that does not fit whole is not sent.
    void fillCondition(Kelmar_FACE_SEARCH_COND* condition);
    void resetCondition();

    ClickedLabel* pictureBox() const { return m_picture; }

private:
    ClickedLabel* m_picture = nullptr;
    char m_path[kPathBytes] = {};
};
