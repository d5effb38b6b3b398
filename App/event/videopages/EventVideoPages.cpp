#include "EventVideoPages.h"

#include "VideoDisplayWidget.h"
#include "dealwith/EventRealvideoWidget.h"
#include "recordvideo/EventRecordvideoWidget.h"

QWidget* EventVideoPages::make(int page, QWidget* parent)
{
    switch (page) {
    case VideoDisplayWidget::RealVideoPage:
        return new EventRealvideoWidget(parent);
    case VideoDisplayWidget::RecordVideoPage:
        return new EventRecordvideoWidget(parent);
    default:
        return nullptr;
    }
}

void EventVideoPages::install()
{
    VideoDisplayWidget::setPageMaker(&EventVideoPages::make);
}
