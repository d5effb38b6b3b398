#include "SlaveSetAddUserWidget.h"
#include "frames/WindowDrag.h"

#include "RightTree.h"
#include "SlaveText.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "picturebuttons/ZPressButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <cstring>

SlaveSetAddUserWidget::SlaveSetAddUserWidget(QWidget* parent) : QWidget(parent)
{
    WindowDrag::install(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(354, 356);
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}QLineEdit{border:1px solid #ffffff;}"));
    m_border = QPixmap(QStringLiteral(":/resourceManage/addpage"));

    m_name = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_remark = new QLineEdit(this);
    m_rights = new RightTree(this);
    m_rights->setEnabled(false);
    const QColor selected = Theme::instance()->selectedColor();
    QColor hover = selected;
    hover.setAlphaF(0.5);
    m_save = new ZPressButton(tr("Save"), this);
    m_cancel = new ZPressButton(tr("Cancel"), this);
    for (ZPressButton* b : {m_save, m_cancel}) {
        b->setFixedSize(72, 24);
        b->setButtonColors(hover, selected, Qt::white);
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(45, 45, 45, 35);
    grid->addWidget(new QLabel(tr("UserName:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(tr("PassWd:"), this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(new QLabel(tr("Right:"), this), 2, 0);
    grid->addWidget(m_rights, 2, 1);
    grid->addWidget(new QLabel(tr("Remark:"), this), 3, 0);
    grid->addWidget(m_remark, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 2);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_save, &QPushButton::clicked, this, &SlaveSetAddUserWidget::saveUser);
}

void SlaveSetAddUserWidget::setUserRecord(SlaveUserRecord* record)
{
    m_record = record;
    if (!record)
        return;
    m_name->setText(slavetext::read(record->name));
    m_password->setText(slavetext::read(record->pass));
    m_remark->setText(slavetext::read(record->remark));
    m_rights->showRights(record->rights);
}

void SlaveSetAddUserWidget::saveUser()
{
    if (!m_record)
        return;
    const QString name = m_name->text();
    const QString password = m_password->text();
    const QString remark = m_remark->text();
    const int nameBytes = slavetext::utf8Bytes(name);
    if (nameBytes < 1 || nameBytes > slavetext::kMaxTextBytes) {
        resource::tell(tr("Invalid Name!"));
        return;
    }
    const int passBytes = slavetext::utf8Bytes(password);
    if (passBytes < 1 || passBytes > slavetext::kMaxTextBytes) {
        resource::tell(tr("Invalid PassWord!"));
        return;
    }
    if (slavetext::utf8Bytes(remark) > slavetext::kMaxTextBytes) {
        resource::tell(tr("Remark is too long!"));
        return;
    }
    std::memset(m_record->rights, 0, sizeof m_record->rights);
    slavetext::write(m_record->name, name);
    slavetext::write(m_record->pass, password);
    slavetext::write(m_record->remark, remark);
    emit signalSave();
    close();
}

void SlaveSetAddUserWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (!m_border.isNull()) {
        const int bw = m_border.width();
        const int bh = m_border.height();
        painter.drawPixmap(QRect(0, 0, 5, 5), m_border, QRect(0, 0, 5, 5));
        painter.drawPixmap(QRect(w - 5, 0, 5, 5), m_border, QRect(bw - 5, 0, 5, 5));
        painter.drawPixmap(QRect(0, h - 5, 5, 5), m_border, QRect(0, bh - 5, 5, 5));
        painter.drawPixmap(QRect(w - 5, h - 5, 5, 5), m_border, QRect(bw - 5, bh - 5, 5, 5));
        painter.drawPixmap(QRect(5, 0, w - 10, 5), m_border, QRect(5, 0, bw - 10, 5));
        painter.drawPixmap(QRect(5, h - 5, w - 10, 5), m_border, QRect(5, bh - 5, bw - 10, 5));
        painter.drawPixmap(QRect(0, 5, 5, h - 10), m_border, QRect(0, 5, 5, bh - 10));
        painter.drawPixmap(QRect(w - 5, 5, 5, h - 10), m_border, QRect(bw - 5, 5, 5, bh - 10));
    }
    painter.fillRect(QRect(4, 4, w - 8, h - 8), Theme::instance()->backColor());
}
