#include "iisTaskPanelScheme.h"

iisTaskPanelScheme::iisTaskPanelScheme()
    : panelBackground(QColor(0x25, 0x31, 0x43)),
      headerBackground(QColor(0x3a, 0x4a, 0x62)),
      groupBackground(QColor(0x2c, 0x3a, 0x50)),
      headerBorder(QColor(0x3a, 0x4a, 0x62)),
      groupBorder(QColor(0x3a, 0x4a, 0x62)),
      headerText(Qt::white),
      headerTextOver(Qt::white),
      foldButton(Qt::white),
      foldButtonOver(Qt::white)
{
}
