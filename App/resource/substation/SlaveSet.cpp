#include "SlaveSet.h"
#include "frames/WindowDrag.h"

#include "CCommon.h"
#include "SlaveChannel.h"
#include "SlaveInfo.h"
#include "SlaveManage.h"
#include "SlaveSetChannelTable.h"
#include "SlaveSetUser.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDecoderClass = 2;

QString captionStyle(const QColor& c)
{
    return QStringLiteral("QLabel{color:rgb(%1,%2,%3);}").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

SlaveSet::SlaveSet(QWidget* parent) : ShadowPop(parent)
{
    WindowDrag::install(this);
    resource::ensurePictures();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(610, 500);
    setStyleSheet(QStringLiteral("QLabel{color:white;}QLineEdit{border:1px solid #ffffff;}"));
    for (int i = 0; i < 3; ++i)
        m_stepPictures[i] = QPixmap(QStringLiteral(":/slave/step%1").arg(i + 1));

    m_captions[0] = new QLabel(tr("Device config"), this);
    m_captions[1] = new QLabel(tr("Related channel"), this);
    m_captions[2] = new QLabel(tr("User Manage"), this);
    auto* captions = new QHBoxLayout;
    captions->setContentsMargins(125, 30, 125, 0);
    captions->addWidget(m_captions[0]);
    captions->addStretch();
    captions->addWidget(m_captions[1]);
    captions->addStretch();
    captions->addWidget(m_captions[2]);

    m_pages = new QStackedWidget(this);
    m_pages->setFixedHeight(300);
    m_info = new SlaveInfo(m_pages);
    m_channels = new SlaveChannel(m_pages);
    m_users = new SlaveSetUser(m_pages);
    m_pages->addWidget(m_info);
    m_pages->addWidget(m_channels);
    m_pages->addWidget(m_users);

    const QColor selected = Theme::instance()->selectedColor();
    m_cancel = new ZPressButton(tr("Cancel"), this);
    m_previous = new ZPressButton(tr("Previous"), this);
    m_next = new ZPressButton(tr("Next"), this);
    for (ZPressButton* b : {m_cancel, m_previous, m_next}) {
        b->setFixedSize(72, 24);
        b->setButtonColors(selected, selected, Qt::white);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(50, 0, 50, 0);
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 38, 5, 5);
    column->addLayout(captions);
    column->addStretch(15);
    column->addWidget(m_pages);
    column->addStretch(8);
    column->addLayout(buttons);
    column->addStretch(3);

    m_previous->hide();
    m_pages->setCurrentIndex(0);
    const bool add = SlaveManage::getInstance()->getCurrentSlaveId() == 1;
    m_next->setEnabled(!add);

    connect(m_next, &QPushButton::clicked, this, &SlaveSet::nextStep);
    connect(m_previous, &QPushButton::clicked, this, &SlaveSet::previousStep);
    connect(m_cancel, &QPushButton::clicked, this, &SlaveSet::cancel);
    // The title bar's close button asks like Cancel.
    connect(this, &ShadowPop::signalClose, this, &SlaveSet::cancel);
    connect(m_info, &SlaveInfo::signalLogin, this, [this] { m_next->setEnabled(true); });
    // A new sub-station goes on only with the fields its sign-in test passed with.
    connect(m_info, &SlaveInfo::signalLoginOutdated, this, [this] {
        if (SlaveManage::getInstance()->getCurrentSlaveId() == 1)
            m_next->setEnabled(false);
    });
    showStep();
}

QLabel* SlaveSet::caption(int step) const
{
    return step >= 0 && step < 3 ? m_captions[step] : nullptr;
}

void SlaveSet::showStep()
{
    m_pages->setCurrentIndex(m_step);
    m_previous->setVisible(m_step > 0);
    m_next->setText(m_step == 2 ? tr("Done") : tr("Next"));
    const QString current = captionStyle(Theme::instance()->selectedColor());
    for (int i = 0; i < 3; ++i)
        m_captions[i]->setStyleSheet(i == m_step ? current : QStringLiteral("QLabel{color:white;}"));
    update();
}

void SlaveSet::nextStep()
{
    SlaveManage* manager = SlaveManage::getInstance();
    if (m_step == 0) {
        if (manager->getCurrentSlaveId() == 2) {
            SlaveRecord record;
            manager->getCurrentSlave(record);
            if (!m_info->checkInput(record))
                return;
            manager->setCurrentSlave(record);
        }
        m_step = 1;
    } else if (m_step == 1) {
        QList<int> keys;
        m_channels->channelTable()->getChannelIds(keys);
        if (keys.isEmpty()) {
            resource::tell(tr("Channel is empty!"));
            return;
        }
        manager->setLinkChannels(keys);
        m_step = 2;
    } else {
        // A refused save keeps the wizard open with everything entered.
        if (!manager->saveSlave()) {
            resource::tell(tr("The sub-station could not be saved."));
            return;
        }
        emit signalDone();
        close();
        return;
    }
    showStep();
}

void SlaveSet::previousStep()
{
    if (m_step <= 0)
        return;
    --m_step;
    showStep();
}

void SlaveSet::cancel()
{
    if (resource::ask(tr("Cancel?"), ZMessageBox::Ok | ZMessageBox::No) != ZMessageBox::Ok)
        return;
    SlaveManage* manager = SlaveManage::getInstance();
    // A new sub-station's test sign-in ends with the wizard; a stored one stays signed in.
    if (manager->getCurrentSlaveId() == 1 && m_info->signInTried()) {
        SlaveRecord record;
        manager->getCurrentSlave(record);
        SlaveRecord stored;
        if (!manager->getSlave(record.id, stored))
            CCommon::GetInstance()->LogoutDevice(record.id, kDecoderClass);
    }
    close();
}

void SlaveSet::paintEvent(QPaintEvent* event)
{
    ShadowPop::paintEvent(event);
    const Theme* theme = Theme::instance();
    QPainter painter(this);
    painter.fillRect(QRect(5, 5, width() - 10, 46), theme->labelBgColor());
    painter.fillRect(QRect(5, 52, width() - 10, height() - 57), theme->backColor());
    painter.setPen(theme->labelBgColor());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(4, 4, width() - 8, height() - 8);
    const QPixmap& picture = m_stepPictures[qBound(0, m_step, 2)];
    if (!picture.isNull())
        painter.drawPixmap((width() - picture.width()) / 2, 85, picture);
}
