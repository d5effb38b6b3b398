#include "FaceCardGrid.h"

#include "FaceStyles.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

FaceCardGrid FaceCardGrid::build(QWidget* owner)
{
    FaceCardGrid g;
    g.content = new QWidget;
    auto* contentLayout = new QVBoxLayout(g.content);
    contentLayout->setContentsMargins(5, 5, 5, 5);
    g.grid = new QGridLayout;
    g.grid->setContentsMargins(0, 0, 0, 0);
    for (int c = 0; c < 4; ++c)
        g.grid->setColumnStretch(c, 1);
    contentLayout->addLayout(g.grid);
    contentLayout->addStretch();
    g.scroll = new QScrollArea(owner);
    g.scroll->setWidgetResizable(true);
    g.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.scroll->verticalScrollBar()->setStyleSheet(facestyle::scrollBarStyle(true));
    g.scroll->setWidget(g.content);
    return g;
}
