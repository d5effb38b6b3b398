#include "LevelAndTimeWidget.h"

#include "DisarmSetWidget.h"
#include "EventPlanDataTransferStation.h"
#include "Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QLabel* marker(QWidget* parent)
{
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setFixedSize(12, 12);
    star->setStyleSheet(QStringLiteral("color:#ff0000;"));
    star->setAlignment(Qt::AlignRight);
    return star;
}
}  // namespace

LevelAndTimeWidget::LevelAndTimeWidget(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(14);
    auto* levelCaption = new QLabel(tr("Event Level: "), this);
    auto* timeCaption = new QLabel(tr("Deployment Time: "), this);
    levelCaption->setFont(captionFont);
    timeCaption->setFont(captionFont);
    m_level = new QComboBox(this);
    m_level->setFixedSize(180, 30);
    m_level->setStyleSheet(QStringLiteral(
        "QComboBox{color:#000000;height:30px;text-align:center;}"
        "QComboBox::drop-down{border:none;}QComboBox::down-arrow{image:url(:/common/down-arrow_hover);}"
        "QComboBox QAbstractItemView{color:#ffffff;background-color:#253143;}"));
    const QString names[4] = {tr("Notification"), tr("Normal"), tr("Important"), tr("Alarm")};
    for (int code = 0; code < 4; ++code) {
        m_level->addItem(QIcon(QStringLiteral(":/eventplanNew/grade%1").arg(code + 1)), names[code]);
    }
    m_level->setCurrentIndex(0);
    m_schedule = new DisarmSetWidget(this);
    m_schedule->setFixedHeight(360);

    auto* levelRow = new QHBoxLayout();
    levelRow->addWidget(marker(this));
    levelRow->addWidget(levelCaption);
    levelRow->addSpacing(8);
    levelRow->addWidget(m_level);
    levelRow->addStretch();
    auto* timeRow = new QHBoxLayout();
    timeRow->addWidget(marker(this));
    timeRow->addWidget(timeCaption);
    timeRow->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(levelRow);
    column->addSpacing(8);
    column->addLayout(timeRow);
    column->addWidget(m_schedule);
    column->addStretch();

    connect(m_level, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        EventPlanDataTransferStation::getInstance()->setItemLevel(m_level->currentIndex(),
                                                                  EventPlanDataTransferStation::FieldLevel);
    });
}

void LevelAndTimeWidget::loadItem(const EventPlanItemPtr& item)
{
    if (!item) {
        resetItem();
        return;
    }
    m_level->setCurrentIndex(item->AlarmLevel);
    m_schedule->setWeekTime(item->Times);
}

void LevelAndTimeWidget::resetItem()
{
    {
        QSignalBlocker block(m_level);
        m_level->setCurrentIndex(0);
    }
    m_schedule->resetWeekTime();
}

void LevelAndTimeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
}
