/*
 * Builds the e-map page and switches it between viewing and editing. The mode buttons come back to
 * this class, which sets the view's edit flag, drag mode and scroll bars together, while the edit
 * buttons are wired straight to the view. The view reports back by signals when its map appears or
 * goes and when channel marks change, and those reach the mode buttons and the device tree. One
 * flag, m_dragOut, decides whether the title strip, title buttons and window moving are active;
 * m_maximised tracks full screen.
 */
#include "EMapMainWidget.h"

#include "EMapGraphicsView.h"
#include "EMapResources.h"
#include "Theme.h"
#include "devicetree/CSearchTree.h"
#include "hostservices/UiFont.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include <algorithm>

EMapMainWidget::EMapMainWidget(QWidget* parent)
    : DropShadowWidget(parent)
{
    emap::ensureResources();
    resize(1024, 670);
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);

    m_layout = new QVBoxLayout(this);
    m_splitter = new QSplitter(this);
    m_view = new EMapGraphicsView(this);
    m_treePanel = new QWidget(this);
    m_buttonBar = new QWidget(this);
    m_viewModel = new ZPressButton(m_buttonBar);
    m_editModel = new ZPressButton(m_buttonBar);
    m_editMap = new ZPressButton(m_buttonBar);
    m_deleteMap = new ZPressButton(m_buttonBar);
    m_addHotzone = new ZPressButton(m_buttonBar);
    m_editHotzone = new ZPressButton(m_buttonBar);
    m_deleteHotzone = new ZPressButton(m_buttonBar);
    m_deleteDevice = new ZPressButton(m_buttonBar);
    m_tree = new CSearchTree(m_treePanel);

    m_tree->setDragChannelEnabled(true);
    m_tree->refreshTree(11);
    m_tree->setSkinStyle(2);

    auto* bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(15, 10, 15, 10);
    bar->setSpacing(30);
    bar->addWidget(m_viewModel);
    bar->addWidget(m_editModel);
    bar->addStretch();
    for (ZPressButton* button : {m_deleteDevice, m_editMap, m_deleteMap, m_addHotzone, m_editHotzone, m_deleteHotzone})
        bar->addWidget(button);
    auto* treeLayout = new QVBoxLayout(m_treePanel);
    treeLayout->setSpacing(0);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(m_tree);

    // The order of these two calls fixes the indexes used elsewhere: the map is 0 and the panel 1,
    // so setSizes() in eventFilter lists the map's width first.
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_treePanel);
    m_splitter->setHandleWidth(5);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // All width the fixed tree panel leaves goes to the map (the splitter alone would hand
    // the panel a share it cannot take, leaving a strip empty).
    m_splitter->installEventFilter(this);
    // The fixed policy goes with the width of 200 that setSkinStyle() gives the panel; eventFilter
    // reads that width back to work out the map's share.
    m_treePanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Handle 1 is the one between the two widgets. Disabling it stops the operator from dragging
    // the border and undoing the split made in eventFilter.
    m_splitter->handle(1)->setEnabled(false);

    m_layout->setSpacing(0);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->addWidget(m_splitter);
    m_layout->addWidget(m_buttonBar, 0, Qt::AlignBottom);

    // The title widgets from here on are plain children outside the layout. They start hidden
    // because the page starts embedded; setDragOut() shows them and placeTitleButtons() positions
    // the buttons by hand.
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
    m_iconLabel = new QLabel(this);
    m_iconLabel->setGeometry(5, 5, 30, 30);
    m_iconLabel->setPixmap(QPixmap(QStringLiteral(":/toolWidget/emap")).scaled(30, 30));
    m_iconLabel->hide();
    m_titleLabel = new QLabel(tr("Profile"), this);
    m_titleLabel->setFixedSize(110, 35);
    m_titleLabel->move(50, 5);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_titleLabel->hide();

    // These three calls use the widgets directly, so they must follow all the construction above.
    // The last one gives the return and max buttons their first pictures.
    retranslateTexts();
    setSkinStyle();
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());

    connect(m_maxButton, &QPushButton::clicked, this, &EMapMainWidget::minAndMaxClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &EMapMainWidget::closeClicked);
    connect(m_returnButton, &QPushButton::clicked, this, &EMapMainWidget::returnToParentSlot);
    connect(m_viewModel, &QPushButton::clicked, this, &EMapMainWidget::onClickedPreviewMap);
    connect(m_editModel, &QPushButton::clicked, this, &EMapMainWidget::onClickedEditMap);
    // The edit actions bypass this class: the view works on its own selection, so nothing has to
    // be passed along with the click.
    connect(m_editMap, &QPushButton::clicked, m_view, &EMapGraphicsView::onSlotModMap);
    connect(m_deleteMap, &QPushButton::clicked, m_view, &EMapGraphicsView::onSlotDelMap);
    connect(m_addHotzone, &QPushButton::clicked, m_view, &EMapGraphicsView::onSlotAddHotzone);
    connect(m_editHotzone, &QPushButton::clicked, m_view, &EMapGraphicsView::onSlotModHotzone);
    connect(m_deleteHotzone, &QPushButton::clicked, m_view, &EMapGraphicsView::onSlotDelHotzone);
    connect(m_deleteDevice, &QPushButton::clicked, m_view, &EMapGraphicsView::onSlotDelDevice);
    connect(m_view, &EMapGraphicsView::signalMapIsNull, this, &EMapMainWidget::onMapIsNull);
    connect(m_view, &EMapGraphicsView::changeTreeNodeIcon, this, &EMapMainWidget::onSlotChangeTreeNodeIcon);
    connect(m_view, &EMapGraphicsView::clearIcon, this, &EMapMainWidget::onSlotClearIcon);
    connect(m_tree, &CSearchTree::signalItemSeleted, m_view, &EMapGraphicsView::onSlotItemSeleted);
    // The page's own signal is relayed to the view, so code that knows only the page can still
    // reach the map items.
    connect(this, &EMapMainWidget::SetEmapItemDealAlarm, m_view, &EMapGraphicsView::onSlotSetEmapItemDealAlarm);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &EMapMainWidget::onSlotChangedSkin);

    setEditButtonsVisible(false);
    // The view was built before its signals were connected, so the page asks it directly here.
    // Without a map there is nothing to view or edit, and both mode buttons go as well.
    if (m_view->isMapNull()) {
        onClickedPreviewMap();
        m_viewModel->hide();
        m_editModel->hide();
        setEditButtonsVisible(false);
    }
}

// Runs before the splitter handles its own resize, when width() is already the new one. With a
// splitter 1012 wide, a handle of 5 and a panel of 200, the map gets 807. A splitter narrower than
// handle and panel would give a negative size, so that is cut to 0. The event is passed on, so the
// splitter still does its normal work.
bool EMapMainWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_splitter && event->type() == QEvent::Resize) {
        const int width = m_splitter->width() - m_splitter->handleWidth() - m_treePanel->width();
        m_splitter->setSizes({std::max(0, width), m_treePanel->width()});
    }
    return DropShadowWidget::eventFilter(watched, event);
}

// This list decides what disappears outside edit mode. A new edit button has to be added here, and
// also to the loops in the constructor and in setSkinStyle(), which name the buttons themselves.
QList<ZPressButton*> EMapMainWidget::editButtons() const
{
    return {m_editMap, m_deleteMap, m_addHotzone, m_editHotzone, m_deleteHotzone, m_deleteDevice};
}

void EMapMainWidget::setEditButtonsVisible(bool visible)
{
    for (ZPressButton* button : editButtons())
        button->setVisible(visible);
}

void EMapMainWidget::retranslateTexts()
{
    m_viewModel->setText(tr("View model"));
    m_editModel->setText(tr("Edit model"));
    m_editMap->setText(tr("Edit map"));
    m_deleteMap->setText(tr("Delete map"));
    m_addHotzone->setText(tr("Add hotzone"));
    m_editHotzone->setText(tr("Edit hotzone"));
    m_deleteHotzone->setText(tr("Delete hotzone"));
    m_deleteDevice->setText(tr("Delete device"));
}

void EMapMainWidget::setWhiteLook(ZPressButton* button)
{
    const QColor selected = Theme::instance()->selectedColor();
    button->setButtonColors(selected, selected, Qt::white);
}

// Mode switches call this for one mode button and setWhiteLook() for the other, so the pair shows
// a single active mode. Calling just one of them would leave the other button's look stale.
void EMapMainWidget::setSelectedLook(ZPressButton* button)
{
    const QColor selected = Theme::instance()->selectedColor();
    button->setStyleSheet(QStringLiteral("QPushButton{ border:0px groove gray;border-radius:2px;color:#ffffff;"
                                         "background-color:rgb(%1,%2,%3);}")
                              .arg(selected.red())
                              .arg(selected.green())
                              .arg(selected.blue()));
}

void EMapMainWidget::setSkinStyle()
{
    Theme* theme = Theme::instance();
    m_treePanel->setFixedWidth(200);
    const QColor back = theme->backColor();
    m_splitter->setStyleSheet(
        QStringLiteral("QSplitter::handle{ background:rgb(%1,%2,%3); }").arg(back.red()).arg(back.green()).arg(back.blue()));
    const QColor content = theme->contentColor();
    // Each arg() replaces every occurrence of its marker, so three values fill both the background
    // and the border colour.
    m_view->setStyleSheet(QStringLiteral("QWidget{ background:rgb(%1,%2,%3);border:1px solid rgb(%1,%2,%3); }")
                              .arg(content.red())
                              .arg(content.green())
                              .arg(content.blue()));
    const QColor title = theme->titleColor();
    m_buttonBar->setStyleSheet(
        QStringLiteral("QWidget{ background:rgb(%1,%2,%3); }").arg(title.red()).arg(title.green()).arg(title.blue()));
    QFont font = UiFont::standard();
    font.setPixelSize(12);
    // The loop gives all eight buttons the white look, the two mode buttons included, so it has to
    // run before a mode marks its button as selected.
    for (ZPressButton* button : {m_viewModel, m_editModel, m_editMap, m_deleteMap, m_addHotzone, m_editHotzone,
                                 m_deleteHotzone, m_deleteDevice}) {
        button->setFixedSize(100, 24);
        setWhiteLook(button);
        button->setFont(font);
    }
}

// Also the common way back to a neutral state: the constructor and onMapIsNull() call it when no
// button was pressed.
void EMapMainWidget::onClickedPreviewMap()
{
    // Selection and pending edit are dealt with first, while a view coming from edit mode still
    // has that mode on; setEditMode(false) follows only afterwards.
    m_view->clearSelection();
    m_view->commitEdit();
    setSelectedLook(m_viewModel);
    setWhiteLook(m_editModel);
    setEditButtonsVisible(false);
    m_view->setEditMode(false);
    // With the scroll bars hidden, dragging by hand is how a map larger than the view is moved.
    m_view->setHandDragEnabled(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->resetZoom();
}

// The mirror image of onClickedPreviewMap(): hand dragging is off so that the mouse can move
// items, and the scroll bars are always shown to move the map instead.
void EMapMainWidget::onClickedEditMap()
{
    setWhiteLook(m_viewModel);
    setSelectedLook(m_editModel);
    setEditButtonsVisible(true);
    m_view->setEditMode(true);
    m_view->setHandDragEnabled(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Scroll bars take room from the viewport, so the zoom is reset only after their policy is
    // set.
    m_view->resetZoom();
}

// Any value other than 0 and 1 only turns the add-map overlay off and leaves the buttons and the
// mode alone.
void EMapMainWidget::switchModel(int model)
{
    m_view->setAddMapOverlayEnabled(model == 0);
    if (model == 0) {
        // With no map the overlay is already enabled, and the mode buttons stay hidden as
        // onMapIsNull() or the constructor left them.
        if (m_view->isMapNull())
            return;
        m_viewModel->show();
        setWhiteLook(m_viewModel);
        m_editModel->show();
        setSelectedLook(m_editModel);
        setEditButtonsVisible(true);
        m_view->setEditMode(true);
    } else if (model == 1) {
        m_viewModel->hide();
        setSelectedLook(m_viewModel);
        m_editModel->hide();
        setWhiteLook(m_editModel);
        setEditButtonsVisible(false);
        m_view->setEditMode(false);
    }
}

// Preview comes first in both cases, so a map that appears or vanishes never leaves the page in
// edit mode; the operator has to choose editing again.
void EMapMainWidget::onMapIsNull(bool isNull)
{
    onClickedPreviewMap();
    if (isNull) {
        m_viewModel->hide();
        m_editModel->hide();
        setEditButtonsVisible(false);
    } else {
        m_viewModel->show();
        m_editModel->show();
    }
}

// Lays the buttons out from the right edge: close, then max, then return. With a width of 1024 and
// buttons 30 wide they start at 994, 964 and 934.
void EMapMainWidget::placeTitleButtons()
{
    const int w = width();
    m_returnButton->move(w - m_closeButton->width() - m_maxButton->width() - m_returnButton->width(), 0);
    m_closeButton->move(w - m_closeButton->width(), 0);
    m_maxButton->move(w - m_closeButton->width() - m_maxButton->width(), 0);
}

void EMapMainWidget::setDragOut(bool out)
{
    // Stored before anything else because painting, resizing and mouse moves all read it, and the
    // changes below can trigger them.
    m_dragOut = out;
    if (!out) {
        m_layout->setContentsMargins(5, 5, 5, 5);
        // The casts give the braced list a single element type; with PushButton and QLabel
        // pointers mixed, the loop would not compile.
        for (QWidget* w : {static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_maxButton),
                           static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_iconLabel),
                           static_cast<QWidget*>(m_titleLabel)})
            w->hide();
        return;
    }
    // The large top margin keeps the map and tree clear of the title strip that paintEvent draws.
    m_layout->setContentsMargins(5, 45, 5, 5);
    placeTitleButtons();
    for (QWidget* w : {static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_iconLabel),
                       static_cast<QWidget*>(m_titleLabel)}) {
        w->show();
        // Being outside the layout, these widgets can overlap their siblings; raising them keeps
        // them on top and clickable.
        w->raise();
    }
}

void EMapMainWidget::resizeEvent(QResizeEvent*)
{
    // Embedded, the page keeps the margins set by setDragOut(false) and has no visible title
    // buttons to move.
    if (!m_dragOut)
        return;
    m_layout->setContentsMargins(0, 40, 0, 0);
    placeTitleButtons();
}

void EMapMainWidget::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    // The whole area is filled first, so there is always a background, even when the skin picture
    // further down turns out to be null.
    painter.fillRect(rect(), theme->backColor());
    if (!m_dragOut)
        return;
    // The default skin gets a title strip 40 pixels high with a 5 pixel line in the content colour
    // below it; other skins stretch one picture over the whole window.
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
        painter.fillRect(0, 40, width(), 5, theme->contentColor());
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}

// Moves reach the base class only in a dragged-out window that is not full screen. Embedded or
// full screen, they end here.
void EMapMainWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOut && !m_maximised)
        DropShadowWidget::mouseMoveEvent(event);
}

// The button shows the next action, not the present state: going to full screen gives it the
// restore picture and tooltip, and coming back gives it max again.
void EMapMainWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (!m_maximised) {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore")
                                            : QStringLiteral(":/skin_sysButton/restore"));
        m_maxButton->setToolTip(tr("Restore"));
        showFullScreen();
        m_maximised = true;
    } else {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_maxButton->setToolTip(tr("Max"));
        showNormal();
        m_maximised = false;
    }
}

// Does not close anything itself; it resets the max button and its flag, so the next press goes to
// full screen, and leaves the rest to the receiver of closeWindow.
void EMapMainWidget::closeClicked()
{
    m_maximised = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    emit closeWindow();
}

// Same reset as closeClicked(), but the signal asks for the page to be put back.
void EMapMainWidget::returnToParentSlot()
{
    m_maximised = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    emit returnToWidget();
}

void EMapMainWidget::onSlotChangedSkin(bool isDefaultSkin)
{
    m_returnButton->setPicName(isDefaultSkin ? QStringLiteral(":/sysButton/returntowidget")
                                             : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_maxButton->setPicName(isDefaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}

// Passes the view's report about one channel on to the tree; onSlotClearIcon() refreshes all
// channels at once.
void EMapMainWidget::onSlotChangeTreeNodeIcon(int devid, int chanid, bool in)
{
    m_tree->refreshChannelStates(devid, chanid, in);
}

void EMapMainWidget::onSlotClearIcon()
{
    m_tree->refreshAllChannelStates();
}
