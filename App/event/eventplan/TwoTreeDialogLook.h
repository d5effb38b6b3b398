#pragma once

#include <QList>

class QPainter;
class QWidget;

// The frame the two-tree dialogs paint: title band, body, outline and panel frames.
void paintTwoTreeDialog(QPainter& painter, const QWidget* dialog, const QList<QWidget*>& panels);
