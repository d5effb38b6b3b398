#include "ClickedLabel.h"

#include "dialogs/FileChooser.h"
#include "PictureLoad.h"
#include "dialogs/ZMessageBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

ClickedLabel::ClickedLabel(QWidget* parent)
    : QLabel(parent)
{
    qRegisterMetaType<ClickedLabel*>("ClickedLabel*");
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setFixedSize(12, 12);
    m_deleteButton->setStyleSheet(QStringLiteral("QPushButton{ outline:none;border-image:url(:/sysButton/exit);}"
                                                 "QPushButton:hover{ border-image:url(:/sysButton/exit-hover);}"
                                                 "QPushButton:pressed{ border-image:url(:/sysButton/exit-pressed);}"));
    m_deleteButton->hide();
    m_horizontal = new QHBoxLayout;
    m_horizontal->setContentsMargins(0, 0, 0, 0);
    m_horizontal->addStretch();
    m_horizontal->addWidget(m_deleteButton);
    m_vertical = new QVBoxLayout(this);
    m_vertical->addLayout(m_horizontal);
    m_vertical->addStretch();
    setPicture(QString());
    connect(m_deleteButton, &QPushButton::clicked, this, &ClickedLabel::slotDeletePicture);
}

void ClickedLabel::setPicture(const QString& path)
{
    m_path = path;
    m_image = orvane::loadPictureOrPlaceholder(path);
    update();
}

void ClickedLabel::slotDeletePicture()
{
    setPicture(QString());
    update();
    emit closeclicked(this);
}

void ClickedLabel::enterEvent(QEvent* event)
{
    m_deleteButton->show();
    QLabel::enterEvent(event);
}

void ClickedLabel::leaveEvent(QEvent* event)
{
    m_deleteButton->hide();
    QLabel::leaveEvent(event);
}

QString ClickedLabel::choosePicture()
{
    return ::FileChooser::openFileName(this, tr("Chose Picture"), QStringLiteral("/"),
                                        QStringLiteral("JPG (*.jpg *.jpeg)"));
}

void ClickedLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString file = choosePicture();
    if (file.isEmpty())
        return;
    if (QFileInfo(file).size() > kMaxPictureBytes) {
        ZMessageBox::showMessage(tr("The picture size is larger than 1 M. please select again!"), ZMessageBox::Ok);
        return;
    }
    setPicture(file);
    emit clicked(this);
}

void ClickedLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QImage scaled = m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawImage((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}
