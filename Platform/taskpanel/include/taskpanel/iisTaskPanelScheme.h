#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>

// The colours of a task panel and its boxes. Callers tune the members and apply the scheme
// with iisTaskPanel::setScheme.
class iisTaskPanelScheme
{
public:
    iisTaskPanelScheme();
    virtual ~iisTaskPanelScheme() = default;

    QBrush panelBackground;      // behind the boxes
    QBrush headerBackground;     // a box's title bar
    QBrush groupBackground;      // a box's content

    QPen headerBorder;           // frame of the title bar
    QPen groupBorder;            // frame of the content

    QColor headerText;           // the title
    QColor headerTextOver;       // the title under the pointer
    QColor foldButton;           // the fold arrow
    QColor foldButtonOver;       // the fold arrow under the pointer

    int headerHeight = 26;
};
