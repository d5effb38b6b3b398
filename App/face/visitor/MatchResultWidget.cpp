#include "MatchResultWidget.h"

#include "FacePhotoStore.h"
#include "GlobalDataCenter.h"
#include "PersonalInfoWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MatchResultWidget::MatchResultWidget(QWidget* parent) : QWidget(parent)
{
    resize(800, 600);
    m_font.setFamily(QStringLiteral("Arial"));
    m_title = new QLabel(tr("Match result:"), this);
    m_title->setFixedSize(100, 20);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (auto& row : m_rows) {
        row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
    }
    m_rows[0]->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_picture = new QLabel(this);
    m_picture->setMinimumSize(200, 150);
    m_picture->setStyleSheet(QStringLiteral("border-style:solid;border-width:1px;border-color:#dce4eb;"));
    showDefaultPicture();
    m_info = new PersonalInfoWidget(this);
    m_rows[1]->setSpacing(0);
    m_rows[1]->addWidget(m_picture, 0, Qt::AlignCenter);
    m_rows[1]->addWidget(m_info);
    m_result = new QLabel(this);
    m_result->setAlignment(Qt::AlignCenter);
    m_result->setMinimumSize(500, 60);
    m_result->setTextFormat(Qt::PlainText);
    QFont resultFont(QStringLiteral("Arial"));
    resultFont.setPixelSize(30);
    m_result->setFont(resultFont);
    m_result->setStyleSheet(QStringLiteral("background-color:#edf1f7;color:green;border-style:hidden;"));
    const int passTip = GlobalDataCenter::getInstance()->getPassTip();
    if (passTip == 0)
        m_rows[2]->addWidget(m_result, 0, Qt::AlignCenter);
    else if (passTip == 1)
        m_result->hide();
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(30, 20, 30, 20);
    for (auto* row : m_rows)
        m_layout->addLayout(row);
}

QSize MatchResultWidget::pictureSize() const
{
    const int w = qMax(200, width() / 4);
    return QSize(w, w * 3 / 4);
}

void MatchResultWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = pictureSize();
    m_shown = m_shown.isNull() ? QPixmap() : m_shown.scaled(size, Qt::IgnoreAspectRatio);
    m_picture->setFixedSize(size);
    m_picture->setPixmap(m_shown);
}

void MatchResultWidget::setMatchPicture(const QString& path)
{
    const QString shown = FacePhotoStore::shownPath(path);
    if (shown.isEmpty()) {
        showDefaultPicture();
        return;
    }
    m_shown = QPixmap(shown);
    if (m_shown.isNull())
        return;
    m_shown = m_shown.scaled(pictureSize(), Qt::IgnoreAspectRatio);
    m_picture->setFixedSize(pictureSize());
    m_picture->setPixmap(m_shown);
}

void MatchResultWidget::showDefaultPicture()
{
    m_shown = QPixmap(QStringLiteral(":/vistor/match")).scaled(pictureSize(), Qt::IgnoreAspectRatio);
    m_picture->setPixmap(m_shown);
}

void MatchResultWidget::clearPerson() { m_info->clearInfo(); }
void MatchResultWidget::showPerson(const PersonRecord* person) { m_info->setPersonInfo(person); }
void MatchResultWidget::setSimilarityText(const QString& text) { m_info->setMemoText(text); }
void MatchResultWidget::setResultText(const QString& text) { m_result->setText(text); }
