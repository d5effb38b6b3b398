#include "RealtimeFacematch.h"

#include "RealtimeFaceImpliment.h"

#include <QPainter>

RealtimeFacematch::RealtimeFacematch(QWidget* parent)
    : FacePageFrame(QStringLiteral(":/toolWidget/yuan_visitor"), tr("Face Match"), parent)
{
    m_body = new RealtimeFaceImpliment(this);
    setBody(m_body);
}

void RealtimeFacematch::closeAllVideo()
{
    m_body->closeAllVideo();
}

void RealtimeFacematch::paintBackground(QPainter& painter)
{
    painter.fillRect(rect(), Qt::white);
}
