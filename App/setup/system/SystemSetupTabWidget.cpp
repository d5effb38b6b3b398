/*
 * Puts six setup pages into one tab widget and gives the window two forms, chosen by m_standalone:
 * docked without a title bar, or standalone with one. layoutTitleBar is where the bar's widgets
 * are shown, hidden and placed; both mode switches and resizing call it, and a skin change does so
 * while standalone. A tab change reaches changeTitleSlot, which sets the title and icon. Return
 * and close reset the maximise state and tell the owner by a signal.
 */
#include "SystemSetupTabWidget.h"

#include "BasicDeviceWidget.h"
#include "EmailConfigWidget.h"
#include "FileConfigWidget.h"
#include "ImportExportWidget.h"
#include "RegisterWidget.h"
#include "SetAcceleratorkeyWidget.h"
#include "Theme.h"
#include "picturebuttons/PushButton.h"
#include "tabwidget/TabWidget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SystemSetupTabWidget::SystemSetupTabWidget(QWidget* parent) : DropShadowWidget(parent)
{
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setGeometry(5, 5, 30, 30);
    setIcon(QStringLiteral(":/toolWidget/yuan-setup"));
    m_iconLabel->hide();
    m_titleLabel = new QLabel(tr("Basic Config"), this);
    m_titleLabel->setGeometry(50, 5, 110, 35);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_titleLabel->hide();

    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setToolTip(tr("Close"));
    m_maxButton = new PushButton(this);
    m_maxButton->setToolTip(tr("Max"));
    m_returnButton = new PushButton(this);
    m_returnButton->setToolTip(tr("Return"));
    m_closeButton->hide();
    m_maxButton->hide();
    m_returnButton->hide();

    m_mainLayout = new QVBoxLayout(this);
    m_content = new QWidget(this);
    // The pages' constructors act at once, in this order: the basic page reads the store
    // path, the registration page may start the server, the e-mail page loads its form.
    m_basic = new BasicDeviceWidget(m_content);
    m_file = new FileConfigWidget(m_content);
    m_tabs = new TabWidget(m_content);
    m_register = new RegisterWidget(m_content);
    m_archive = new ImportExportWidget;
    m_email = new EmailConfigWidget(m_content);
    m_hotKeys = new SetAcceleratorkeyWidget(m_content);
    m_tabs->addTab(m_basic, tr("Basic Config"));
    m_tabs->addTab(m_file, tr("File Config"));
    m_tabs->addTab(m_email, tr("Email Config"));
    m_tabs->addTab(m_hotKeys, tr("Hot Keys"));
    m_tabs->addTab(m_archive, tr("Import/Export"));
    // The index is kept as addTab returns it, so showRegisterPage still finds the page if tabs are
    // added before it.
    m_registerPageIndex = m_tabs->addTab(m_register, tr("Register Config"));
    // The change signal is connected further down, so this call does not reach changeTitleSlot;
    // the title and icon set above already match the first page.
    m_tabs->setCurrentIndex(0);

    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_tabs);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(5, 5, 5, 5);
    m_mainLayout->addWidget(m_content);
    const QColor back = Theme::instance()->backColor();
    // The object name ties the style to this one widget. A plain background rule would also be
    // inherited by the pages inside it.
    m_content->setObjectName(QStringLiteral("setupContent"));
    m_content->setStyleSheet(QStringLiteral("QWidget#setupContent{ background-color:rgb(%1,%2,%3); }")
                                 .arg(back.red())
                                 .arg(back.green())
                                 .arg(back.blue()));

    connect(m_closeButton, &PushButton::clicked, this, &SystemSetupTabWidget::closeClicked);
    connect(m_maxButton, &PushButton::clicked, this, &SystemSetupTabWidget::minAndMaxClicked);
    connect(m_returnButton, &PushButton::clicked, this, &SystemSetupTabWidget::returnToParentSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &SystemSetupTabWidget::onSlotChangedSkin);
    connect(m_tabs, &TabWidget::currentChanged, this, &SystemSetupTabWidget::changeTitleSlot);
    // The return and maximise buttons show the current skin's pictures from the start.
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());
}

SystemSetupTabWidget::~SystemSetupTabWidget() = default;

void SystemSetupTabWidget::setIcon(const QString& name)
{
    // The aspect ratio is ignored so that the picture fills the 30 x 30 label completely.
    m_iconPixmap = QPixmap(name).scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_iconLabel->setPixmap(m_iconPixmap);
}

QString SystemSetupTabWidget::titleText() const
{
    return m_titleLabel->text();
}

// Switches the title bar only. Taking the widget out of its parent and showing it as a window is
// left to the caller.
void SystemSetupTabWidget::enterStandalone()
{
    m_standalone = true;
    layoutTitleBar();
}

void SystemSetupTabWidget::leaveStandalone()
{
    m_standalone = false;
    layoutTitleBar();
}

// Safe to repeat at any time, since it derives everything from m_standalone and the current
// widths. Docked, it gives the page the full height again and hides the bar.
void SystemSetupTabWidget::layoutTitleBar()
{
    QWidget* bar[] = {m_closeButton, m_maxButton, m_returnButton, m_iconLabel, m_titleLabel};
    if (!m_standalone) {
        m_mainLayout->setContentsMargins(5, 5, 5, 5);
        for (QWidget* w : bar)
            w->hide();
        return;
    }
    // The top margin of 45 keeps the pages clear of what paintEvent draws there: a 40-pixel title
    // bar and a 5-pixel strip below it.
    m_mainLayout->setContentsMargins(5, 45, 5, 5);
    // The buttons are placed from the right edge leftwards. With a width of 800 and buttons 30
    // wide, close lands at 770, maximise at 740 and return at 710.
    const int closeX = width() - m_closeButton->width();
    const int maxX = closeX - m_maxButton->width();
    m_closeButton->move(closeX, 0);
    m_maxButton->move(maxX, 0);
    m_returnButton->move(maxX - m_returnButton->width(), 0);
    for (QWidget* w : bar) {
        w->show();
        // m_content was created after these widgets and so lies above them in the stacking order;
        // raising brings the bar to the front.
        w->raise();
    }
}

void SystemSetupTabWidget::refreshTitle()
{
    if (m_tabs->currentIndex() == 0)
        m_titleLabel->setText(tr("Basic Config"));
    else if (m_tabs->currentIndex() == 1)
        m_titleLabel->setText(tr("File Config"));
}

void SystemSetupTabWidget::showRegisterPage()
{
    m_tabs->setCurrentIndex(m_registerPageIndex);
}

// Reloads the e-mail and basic pages from their stored values; the other four pages are left as
// they are.
void SystemSetupTabWidget::refreshSettings()
{
    m_email->loadEmailConfig();
    m_basic->loadSettings();
}

void SystemSetupTabWidget::changeTitleSlot(int index)
{
    // The order must match the addTab calls in the constructor, because the tab index selects the
    // entry. QT_TR_NOOP only marks the texts for translation; tr() below looks them up in the
    // current language.
    static const char* const titles[] = {
        QT_TR_NOOP("Basic Config"), QT_TR_NOOP("File Config"),   QT_TR_NOOP("Email Config"),
        QT_TR_NOOP("Hot Keys"),     QT_TR_NOOP("Import/Export"), QT_TR_NOOP("Register"),
    };
    // Keeps the array access in range: -1 or 6 leaves the title and icon unchanged. A further tab
    // needs a new title and a higher limit here.
    if (index < 0 || index > 5)
        return;
    m_titleLabel->setText(tr(titles[index]));
    setIcon(index == 0 ? QStringLiteral(":/toolWidget/yuan-setup") : QStringLiteral(":/toolWidget/yuan-doc"));
}

void SystemSetupTabWidget::onSlotChangedSkin(bool isDefaultSkin)
{
    if (isDefaultSkin) {
        m_returnButton->setPicName(QStringLiteral(":/sysButton/returntowidget"));
        m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    } else {
        m_returnButton->setPicName(QStringLiteral(":/skin_sysButton/dragreturn"));
        m_maxButton->setPicName(QStringLiteral(":/skin_sysButton/max"));
    }
    // The bar is placed by the buttons' widths, so it is laid out again after their pictures
    // change. Docked, the buttons are hidden and there is nothing to place.
    if (m_standalone)
        layoutTitleBar();
}

// m_maximised decides the direction, not the state of the window itself. That is why closing and
// returning must reset it, or the next click would go the wrong way.
void SystemSetupTabWidget::minAndMaxClicked()
{
    if (!m_maximised) {
        m_maximised = true;
        m_maxButton->setPicName(Theme::instance()->isDefaultSkin() ? QStringLiteral(":/sysButton/restore")
                                                                   : QStringLiteral(":/skin_sysButton/restore"));
        m_maxButton->setToolTip(tr("Restore"));
        showFullScreen();
    } else {
        m_maxButton->setPicName(Theme::instance()->isDefaultSkin() ? QStringLiteral(":/sysButton/max")
                                                                   : QStringLiteral(":/skin_sysButton/max"));
        m_maxButton->setToolTip(tr("Max"));
        m_maximised = false;
        showNormal();
    }
}

void SystemSetupTabWidget::closeClicked()
{
    m_maximised = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    // Emitted before close(), so directly connected receivers run before the window is closed.
    emit closeWindow();
    close();
}

// Does not dock the window itself: m_standalone stays set until the receiver of returnToWidget
// calls leaveStandalone.
void SystemSetupTabWidget::returnToParentSlot()
{
    m_maximised = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    emit returnToWidget();
}

// The base class sees mouse moves only while the window is standalone and not full screen. In the
// page stack or at full screen they end here.
void SystemSetupTabWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_standalone && !m_maximised)
        DropShadowWidget::mouseMoveEvent(event);
}

// The whole area gets the background colour first, and the docked form needs no more than that.
void SystemSetupTabWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->backColor());
    if (!m_standalone)
        return;
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
        // A rectangle drawn with a 1-pixel pen and height 40 also covers row 40. Filling rows 40
        // to 44 afterwards restores the background there, so the bar ends at row 39.
        painter.fillRect(0, 40, width(), 5, theme->backColor());
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        // Without a skin picture the plain background painted above stays visible.
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}

// The button positions depend on the width, so each resize, including the change to full screen
// and back, moves them to the new right edge.
void SystemSetupTabWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    layoutTitleBar();
}
