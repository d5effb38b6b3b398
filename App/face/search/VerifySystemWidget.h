#pragma once

#include "FacePageFrame.h"

class FaceHistorySearch;

// The face search page ("Face Search"): the frame around its body.
class VerifySystemWidget : public FacePageFrame
{
    Q_OBJECT

public:
    explicit VerifySystemWidget(QWidget* parent = nullptr);

    FaceHistorySearch* body() const { return m_body; }

protected:
    void paintBackground(QPainter& painter) override;

private:
    FaceHistorySearch* m_body = nullptr;
};
