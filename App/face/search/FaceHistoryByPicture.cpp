#include "FaceHistoryByPicture.h"

#include "buttons/ClickedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>

FaceHistoryByPicture::FaceHistoryByPicture(QWidget* parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    m_picture = new ClickedLabel(this);
    m_picture->setFixedSize(220, 165);
    m_picture->setPicture(QString());
    auto* row = new QHBoxLayout;
    row->addWidget(m_picture, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(row);
}

void FaceHistoryByPicture::fillCondition(Kelmar_FACE_SEARCH_COND* c)
{
    if (!c)
        return;
    const QString path = m_picture->picturePath();
    if (path.isEmpty())
        return;
    const QByteArray bytes = path.toUtf8();
    // A shortened path would name another file: such a path is not searched for.
    if (bytes.size() >= kPathBytes)
        return;
    std::memset(m_path, 0, sizeof m_path);
    std::memcpy(m_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    c->pPicPath = m_path;
    c->nPicPathLen = bytes.size();
}

void FaceHistoryByPicture::resetCondition()
{
    m_picture->setPicture(QString());
}
