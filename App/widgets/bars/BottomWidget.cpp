/*
 * Shows running alarm counts per level and their total, and lets the user switch the alarm sound.
 * The counts start at 0 and move by the changes that AlarmCenter announces, while the sound state
 * lives in AlarmCenter and is read anew whenever the icon is styled. A sound click changes that
 * state and then travels through AlarmCenter's synchSoundStatus back to every connected bar,
 * including this one. Clicks on the count buttons only leave as signals. The bar is registered
 * with AlarmCenter as a dispatcher from construction to destruction.
 */
#include "BottomWidget.h"

#include "MainWindowAccess.h"
#include "Theme.h"
#include "bars/TitleBand.h"
#include "resources/CoreResources.h"
#include "services/AlarmCenter.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Gives the decimal "r,g,b" list that a style sheet's rgb() takes, for example "70,84,108".
QString rgbOf(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The picture path is also the stem of the hover and pressed pictures: with sound on, hovering
// shows ":/sysButton/sound_hover". A new picture therefore needs all three resources.
QString soundSheet(bool enabled, const QColor& bg)
{
    const QString picture = enabled ? QStringLiteral(":/sysButton/sound") : QStringLiteral(":/sysButton/close-sound");
    return QStringLiteral("QPushButton{ background-color:rgb(%1);border-radius:10px;image:url(%2); }"
                          "QPushButton:hover{ border-radius:10px;image:url(%2_hover);}"
                          "QPushButton:pressed{ border-radius:10px;image:url(%2_pressed);}")
        .arg(rgbOf(bg), picture);
}

} // namespace

BottomWidget::BottomWidget(QWidget* parent)
    : QWidget(parent)
{
    orvane::ensureCoreResources();
    setAttribute(Qt::WA_TranslucentBackground);
    // In this class the picture serves only to set the bar's fixed height; a picture that failed
    // to load would make that height 0.
    m_content.load(QStringLiteral(":/background/btm_bg_content"));

    m_totalButton = makeButton("totalButton", 104);
    m_alarmButton = makeButton("alarmButton", 104);
    m_importantButton = makeButton("importantButton", 104);
    m_normalButton = makeButton("normalButton", 104);
    m_noticeButton = makeButton("noticeButton", 104);
    m_userButton = makeButton("userButton", 150);
    m_soundButton = makeButton("soundButton", 50);
    m_pauseButton = makeButton("pauseButton", 104);
    // makeButton gives every button a hand cursor. This one is not connected to a click handler,
    // so it goes back to the arrow.
    m_userButton->setCursor(Qt::ArrowCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->addSpacing(10);
    for (QPushButton* b : {m_totalButton, m_alarmButton, m_importantButton, m_normalButton, m_noticeButton, m_userButton})
        row->addWidget(b, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(m_soundButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_pauseButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    setFixedHeight(m_content.height());

    m_totalLabel = tr("Total:");
    m_alarmLabel = tr("Alarm:");
    m_importantLabel = tr("Important:");
    m_normalLabel = tr("Normal:");
    m_noticeLabel = tr("Notice:");
    m_userLabel = tr("Current User:");
    svc::AlarmCenter* center = svc::AlarmCenter::instance();
    m_totalButton->setText(m_totalLabel + QLatin1Char('0'));
    m_alarmButton->setText(m_alarmLabel + QLatin1Char('0'));
    m_importantButton->setText(m_importantLabel + QLatin1Char('0'));
    m_normalButton->setText(m_normalLabel + QLatin1Char('0'));
    m_noticeButton->setText(m_noticeLabel + QLatin1Char('0'));
    m_userButton->setText(m_userLabel + center->currentUserName());

    // Runs only after the buttons and label texts exist, because it builds each caption from them.
    translateLanguage();

    // The window is known here only as a QWidget, so the connection has to be made by signal name
    // at run time. With no main window the bar simply works without it.
    if (QWidget* mainWindow = orvane::mainWindow()) {
        // The shell's main window announces language switches; connect only when it has the signal.
        if (mainWindow->metaObject()->indexOfSignal("signalTranslateLanguage()") >= 0)
            connect(mainWindow, SIGNAL(signalTranslateLanguage()), this, SLOT(translateLanguage()));
    }
    connect(center, &svc::AlarmCenter::signalUpdateLevelStatistic, this, &BottomWidget::onSlotLevelStatisticUpdate);
    // Signal relay for the sound switch: the click signal triggers synchSoundStatus, which in turn
    // calls onSlotSynchSoundStatus on each connected bar, so all icons change together.
    connect(this, &BottomWidget::onClickedShutSound, center, &svc::AlarmCenter::synchSoundStatus);
    connect(center, &svc::AlarmCenter::synchSoundStatus, this, &BottomWidget::onSlotSynchSoundStatus);
    connect(this, &BottomWidget::onClickedShutPopup, center, &svc::AlarmCenter::synchPopupStatus);
    for (QPushButton* b : {m_totalButton, m_alarmButton, m_importantButton, m_normalButton, m_noticeButton,
                           m_soundButton, m_pauseButton})
        connect(b, &QPushButton::clicked, this, &BottomWidget::onSlotClickedButton);
    // AlarmCenter is given a pointer to this bar, so the destructor has to take it back before the
    // object is gone.
    center->registerDispatcher(this);

    m_userButton->hide();
    m_pauseButton->setEnabled(false);
    m_pauseButton->hide();
    // Replaces the plain sheet from makeButton with the sound icon that matches the current state.
    onSlotSynchSoundStatus();
}

BottomWidget::~BottomWidget()
{
    svc::AlarmCenter::instance()->unregisterDispatcher(this);
}

QPushButton* BottomWidget::makeButton(const char* name, int width)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(width, 26);
    button->setStyleSheet(QStringLiteral("QPushButton{ color:#ffffff;background-color:rgb(%1);border-radius:10px; }")
                              .arg(rgbOf(Theme::instance()->labelBgColor())));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Sets the full text without shortening it, unlike showElided.
void BottomWidget::showCount(QPushButton* button, const QString& label, int count)
{
    const QString text = label + QString::number(count);
    button->setText(text);
    button->setToolTip(text);
}

// Shortens the caption to the button width less 5 pixels, so a 104-pixel button leaves 99 for
// text. The tooltip keeps the whole text, which makes a cut count still readable.
void BottomWidget::showElided(QPushButton* button, const QString& text)
{
    button->setText(button->fontMetrics().elidedText(text, Qt::ElideRight, button->width() - 5));
    button->setToolTip(text);
}

// Captions are rebuilt from the stored counts, so running this again does not reset them. The user
// name is fetched anew each time.
void BottomWidget::translateLanguage()
{
    const QString space = QStringLiteral(" ");
    showElided(m_noticeButton, m_noticeLabel + space + QString::number(m_noticeCount));
    showElided(m_importantButton, m_importantLabel + space + QString::number(m_importantCount));
    showElided(m_alarmButton, m_alarmLabel + space + QString::number(m_alarmCount));
    showElided(m_normalButton, m_normalLabel + space + QString::number(m_normalCount));
    showElided(m_totalButton, m_totalLabel + space + QString::number(m_total));
    m_userButton->setText(m_userLabel + space + svc::AlarmCenter::instance()->currentUserName());
    m_soundButton->setToolTip(tr("Alarm sound"));
    m_pauseButton->setText(tr("Pause refresh"));
}

// The second argument is a change, not a new count. Levels 1 to 4 stand for notice, normal,
// important and alarm; other levels leave all counts as they are.
void BottomWidget::onSlotLevelStatisticUpdate(int level, int changed)
{
    // A count never drops below zero: 2 with a change of -5 becomes 0.
    auto step = [changed](int& count) { count = qMax(0, count + changed); };
    switch (level) {
    case 1:
        step(m_noticeCount);
        showCount(m_noticeButton, m_noticeLabel, m_noticeCount);
        break;
    case 2:
        step(m_normalCount);
        showCount(m_normalButton, m_normalLabel, m_normalCount);
        break;
    case 3:
        step(m_importantCount);
        showCount(m_importantButton, m_importantLabel, m_importantCount);
        break;
    case 4:
        step(m_alarmCount);
        showCount(m_alarmButton, m_alarmLabel, m_alarmCount);
        break;
    default:
        break;
    }
    // The total is summed afresh instead of stepped by the same change, because a count may have
    // been clamped. In the case of 2 and -5 the total must fall by 2, not by 5.
    m_total = m_noticeCount + m_normalCount + m_importantCount + m_alarmCount;
    showCount(m_totalButton, m_totalLabel, m_total);
}

// One slot serves seven buttons and tells them apart by sender(), so it has to be reached through
// a signal. In a direct call sender() is null, and no branch matches.
void BottomWidget::onSlotClickedButton()
{
    QObject* from = sender();
    if (from == m_soundButton) {
        svc::AlarmCenter* center = svc::AlarmCenter::instance();
        // The state must change before the signal goes out, since the signal leads straight to
        // slots that read isSoundEnabled. In the reverse order the icons would show the old state.
        center->setSoundEnabled(!center->isSoundEnabled());
        emit onClickedShutSound();
    } else if (from == m_pauseButton) {
        emit onClickedPauseRefresh();
    } else if (from == m_totalButton) {
        emit onClickedTotal();
    } else if (from == m_alarmButton) {
        emit onClickedAlarm();
    } else if (from == m_importantButton) {
        emit onClickedImportant();
    } else if (from == m_normalButton) {
        emit onClickedNormal();
    } else if (from == m_noticeButton) {
        emit onClickedNotice();
    }
}

void BottomWidget::onSlotPopcheckState(int state)
{
    // Only a full check turns popups on; a partially checked box counts as off. As with the sound,
    // the state is stored before the signal is sent.
    svc::AlarmCenter::instance()->setPopupEnabled(state == Qt::Checked);
    emit onClickedShutPopup();
}

// Takes no argument and asks AlarmCenter for the state, so it can be called at any time, as the
// constructor does.
void BottomWidget::onSlotSynchSoundStatus()
{
    m_soundButton->setStyleSheet(
        soundSheet(svc::AlarmCenter::instance()->isSoundEnabled(), Theme::instance()->labelBgColor()));
}

// Each call replaces the button's whole sheet, including the one from makeButton. The paused look
// differs only in its paler text.
void BottomWidget::setPauseRefreshStyle(bool paused)
{
    m_pauseButton->setStyleSheet(
        paused ? QStringLiteral("QPushButton{ font-family:'微软雅黑';color:#cccccc;background-color:#e1e4e6;border-radius:10px; }")
               : QStringLiteral("QPushButton{ font-family:'微软雅黑';color:#50585d;background-color:#e1e4e6;border-radius:10px; }"));
}

void BottomWidget::setPauseRefreshVisible(bool visible)
{
    if (!visible)
        m_pauseButton->hide();
}

// Notices delivered through the dispatcher are ignored; the counts change through
// signalUpdateLevelStatistic instead.
void BottomWidget::dispatchMessage(DEVICENOTICE*)
{
}

void BottomWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    paintTitleBand(this);
}
