#pragma once

#include "FacePageFrame.h"

class RealtimeFaceImpliment;

// The real-time face match page ("Face Match"): the frame around its body.
class RealtimeFacematch : public FacePageFrame
{
    Q_OBJECT

public:
    explicit RealtimeFacematch(QWidget* parent = nullptr);

    // Stops every live video of the page's grid (the page is closed).
    void closeAllVideo();
    RealtimeFaceImpliment* body() const { return m_body; }

protected:
    void paintBackground(QPainter& painter) override;

private:
    RealtimeFaceImpliment* m_body = nullptr;
};
