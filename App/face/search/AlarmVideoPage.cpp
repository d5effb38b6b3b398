#include "AlarmVideoPage.h"
#include "frames/WindowDrag.h"

#include "FaceRecordText.h"
#include "alarm/EventDBInfo.h"
#include "dealwith/EventPlayWidget.h"

#include <QCloseEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstring>

AlarmVideoPage::AlarmVideoPage() : ShadowPop(nullptr, true)
{
    WindowDrag::install(this);
    setTitle(tr("Associated Video"));
    setFixedSize(480, 380);
    m_player = new EventPlayWidget(this);
    m_text = new QTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    m_text->setStyleSheet(QStringLiteral("border:none;"));
    m_text->setFixedHeight(40);
    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(30);
    layout->addWidget(m_player);
    layout->addWidget(m_text);
    connect(this, &ShadowPop::signalClose, this, &QWidget::close);
}

void AlarmVideoPage::setEventInfo(const EventDBInfo& record)
{
    m_player->setEventInfo(record);
    m_player->setAutoPlay();
    QString text;
    if (record.intelBlock) {
        Kelmar_FACE_RESULT r;
        std::memcpy(&r, record.intelBlock, sizeof r);
        text = facetext::gbk(r.szPersonName);
        if (r.szIdNumber[0] != '\0')
            text += QStringLiteral("  ID: ") + facetext::gbk(r.szIdType) + QLatin1Char(' ') + facetext::gbk(r.szIdNumber);
        text += QStringLiteral("\r\n") + facetext::gbk(r.szExtraText);
    }
    // Device texts are plain text, never markup.
    m_text->setPlainText(text);
}

void AlarmVideoPage::stopPlayer()
{
    const EventDBInfo empty;
    m_player->setEventInfo(empty);
}

void AlarmVideoPage::done(int result)
{
    // Escape rejects the dialog without a close event: the playback stops here too.
    stopPlayer();
    ShadowPop::done(result);
}

void AlarmVideoPage::closeEvent(QCloseEvent* event)
{
    stopPlayer();
    ShadowPop::closeEvent(event);
}
