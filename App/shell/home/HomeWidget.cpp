#include "HomeWidget.h"

#include "CDevManager.h"
#include "SearchDeviceCount.h"
#include "SkinButtons.h"
#include "SysInfo.h"
#include "SysInfoWidget.h"
#include "Theme.h"
#include "bars/BottomWidget.h"
#include "mainwindow/PageRights.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QString rgb(const char* pattern, const QColor& c)
{
    return QString::fromLatin1(pattern).arg(c.red()).arg(c.green()).arg(c.blue());
}

struct TileSpec
{
    const char* title;
    const char* defaultPicture;
    const char* skinPicture; // nullptr: left as it is under a custom skin
    int page;
};

const TileSpec kTiles[ContentWidget::kTileCount] = {
    {QT_TRANSLATE_NOOP("ContentWidget", "Realtime Video"), ":/toolWidget/monitor", ":/skin_toolWidget/monitor",
     PageRights::Monitor1},
    {QT_TRANSLATE_NOOP("ContentWidget", "Event Center"), ":/toolWidget/center", ":/skin_toolWidget/evtcenter",
     PageRights::EventCenter},
    {QT_TRANSLATE_NOOP("ContentWidget", "Playback"), ":/toolWidget/playback", ":/skin_toolWidget/playback",
     PageRights::Playback},
    {QT_TRANSLATE_NOOP("ContentWidget", "Emap Show"), ":/toolWidget/emapshow", nullptr, PageRights::Emap},
    {QT_TRANSLATE_NOOP("ContentWidget", "User Manage"), ":/toolWidget/usermanage", ":/skin_toolWidget/usermanage",
     PageRights::UserManage},
    {QT_TRANSLATE_NOOP("ContentWidget", "Plan Config"), ":/toolWidget/ressetup", ":/skin_toolWidget/ressetup",
     PageRights::PlanConfig},
    {QT_TRANSLATE_NOOP("ContentWidget", "Resource Manage"), ":/toolWidget/resource", ":/skin_toolWidget/resource",
     PageRights::ResourceManage},
    {QT_TRANSLATE_NOOP("ContentWidget", "Event Plan"), ":/toolWidget/eventplan", ":/skin_toolWidget/ressetup",
     PageRights::EventPlan},
    {QT_TRANSLATE_NOOP("ContentWidget", "Emap Config"), ":/toolWidget/emapconfig", nullptr, PageRights::Emap},
};

struct ToolSpec
{
    const char* text;
    const char* picture;
    int page;
};

const ToolSpec kTools[ContentWidget::kToolCount] = {
    {QT_TRANSLATE_NOOP("ContentWidget", "Record Download"), ":/toolWidget/download", PageRights::Playback},
    {QT_TRANSLATE_NOOP("ContentWidget", "Basic Config"), ":/toolWidget/set", PageRights::SystemSetup},
    {QT_TRANSLATE_NOOP("ContentWidget", "Version Info"), ":/toolWidget/copyright", PageRights::Version},
    {QT_TRANSLATE_NOOP("ContentWidget", "Operation Log"), ":/toolWidget/opLog", PageRights::OperationLog},
};

const char kBarStyle[] = "QProgressBar{text-align:right; font-size:14px; color:white; border-radius:5px; "
                         "background:#5d6674;}QProgressBar::chunk{border-radius:5px;background:rgb(%1,%2,%3);}";
const char kTopRounded[] = "background:rgb(%1,%2,%3);border-top-left-radius:6px;border-top-right-radius:6px";
const char kBottomRounded[] = "background:rgb(%1,%2,%3);border-bottom-left-radius:6px;border-bottom-right-radius:6px";

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    font.setWeight(75);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:rgb(255,255,255)"));
    return label;
}

} // namespace

int ContentWidget::tilePage(int index)
{
    return index >= 0 && index < kTileCount ? kTiles[index].page : -1;
}

int ContentWidget::toolPage(int index)
{
    return index >= 0 && index < kToolCount ? kTools[index].page : -1;
}

QWidget* ContentWidget::makeTitleBar(const QString& text, QLabel** label)
{
    auto* bar = new QWidget(this);
    bar->setAttribute(Qt::WA_StyledBackground);
    const QPixmap measure(QStringLiteral(":/background/content_title_bg"));
    bar->setFixedHeight(measure.isNull() ? 38 : measure.height());
    bar->setContentsMargins(0, 0, 0, 0);
    auto* box = new QHBoxLayout(bar);
    box->setContentsMargins(10, 0, 0, 0);
    QLabel* h = heading(text, bar);
    box->addWidget(h);
    box->addStretch();
    if (label)
        *label = h;
    return bar;
}

ContentWidget::ContentWidget(QWidget* parent) : QWidget(parent)
{
    SysInfo::instance().takeCpuBaseline();
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    Theme* theme = Theme::instance();

    m_topLine = new QWidget(this);
    m_topLine->setFixedHeight(1);
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_bottomLine = new QWidget(this);
    m_bottomLine->setFixedHeight(1);
    auto* leftPane = new QWidget(m_mainSplitter);
    m_rightSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);

    m_separator = new QWidget;
    m_separator->setFixedHeight(1);
    m_separator->setMinimumWidth(1000);
    m_separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_separator->setAttribute(Qt::WA_StyledBackground);
    m_separator->setStyleSheet(rgb("background-color:rgb(%1,%2,%3);", theme->labelBgColor()));
    auto* separatorBox = new QHBoxLayout;
    separatorBox->setContentsMargins(0, 0, 0, 0);
    separatorBox->addWidget(m_separator);

    // Left pane: Business tiles above the App Config tiles.
    m_businessTitle = makeTitleBar(tr("Business"), nullptr);
    m_businessTitle->setParent(leftPane);
    for (int i = 0; i < kTileCount; ++i)
        m_tiles[i] = new SkinButtonWidget;
    m_tileArea = new QWidget(leftPane);
    m_tileArea->setObjectName(QStringLiteral("left_detail_widget"));
    m_tileArea->setAttribute(Qt::WA_StyledBackground);
    m_tileArea->setContentsMargins(0, 0, 0, 0);
    auto* businessBox = new QWidget;
    businessBox->setContentsMargins(0, 0, 0, 0);
    auto* businessGrid = new QGridLayout(businessBox);
    for (int i = 0; i < 4; ++i)
        businessGrid->addWidget(m_tiles[i], 0, 1 + 2 * i, 1, 1, Qt::AlignLeft | Qt::AlignTop | Qt::AlignVCenter);
    const int stretches[] = {1, 10, 1, 10, 1, 10, 1, 10, 1};
    for (int c = 0; c < 9; ++c)
        businessGrid->setColumnStretch(c, stretches[c]);
    auto* tileGrid = new QGridLayout(m_tileArea);
    // A row span of 0 reaches down to the grid's last row: the box lies behind the App Config
    // rows, whose widgets are added after it and so stay on top of it and take their clicks.
    tileGrid->addWidget(businessBox, 0, 0, 0, 10);
    tileGrid->addLayout(separatorBox, 1, 0, 1, 9, Qt::AlignLeft | Qt::AlignVCenter);
    auto* appConfigRow = new QHBoxLayout;
    appConfigRow->setContentsMargins(5, 0, 0, 0);
    appConfigRow->addWidget(heading(tr("App Config"), m_tileArea));
    tileGrid->addLayout(appConfigRow, 2, 0, 1, 9, Qt::AlignLeft | Qt::AlignTop);
    for (int i = 4; i < 8; ++i) {
        tileGrid->addWidget(m_tiles[i], 3, 1 + 2 * (i - 4), 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
        m_tiles[i]->setCompactSize(12);
    }
    tileGrid->addWidget(m_tiles[8], 4, 1, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_tiles[8]->setCompactSize(12);
    const int rowStretches[] = {6, 1, 1, 2, 2};
    for (int r = 0; r < 5; ++r)
        tileGrid->setRowStretch(r, rowStretches[r]);
    for (int c = 0; c < 9; ++c)
        tileGrid->setColumnStretch(c, stretches[c]);
    auto* leftBox = new QVBoxLayout(leftPane);
    leftBox->setSpacing(0);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(m_businessTitle);
    leftBox->addWidget(m_tileArea);

    // Overview: the device counts.
    auto* overview = new QWidget(m_rightSplitter);
    overview->setContentsMargins(0, 0, 0, 0);
    m_sideTitles[0] = makeTitleBar(tr("Overview"), nullptr);
    m_sideTitles[0]->setParent(overview);
    m_countsWidget = new QWidget(overview);
    m_countsWidget->setAttribute(Qt::WA_StyledBackground);
    auto* countsGrid = new QGridLayout(m_countsWidget);
    countsGrid->setContentsMargins(0, 20, 0, 20);
    countsGrid->setSpacing(5);
    countsGrid->setAlignment(Qt::AlignTop);
    const QString captions[] = {tr("Num"), tr("Online"), tr("Offline")};
    const QString styles[] = {
        QStringLiteral("background-color:transparent;color:#ffffff;font-size:13px;"),
        QStringLiteral("background-color:transparent;color:rgb(%1, %2,%3);font-size:13px;").arg(27).arg(224).arg(106),
        QStringLiteral("background-color:transparent;color:rgb(%1, %2,%3);font-size:13px;").arg(250).arg(84).arg(84)};
    for (int c = 0; c < 3; ++c) {
        m_counts[c] = new QLabel(QStringLiteral("0"), m_countsWidget);
        auto* caption = new QLabel(captions[c], m_countsWidget);
        for (QLabel* l : {m_counts[c], caption}) {
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet(styles[c]);
        }
        countsGrid->addWidget(m_counts[c], 0, c);
        countsGrid->addWidget(caption, 1, c);
    }
    auto* overviewBox = new QVBoxLayout(overview);
    overviewBox->setSpacing(0);
    overviewBox->setContentsMargins(0, 0, 0, 0);
    overviewBox->addWidget(m_sideTitles[0]);
    overviewBox->addWidget(m_countsWidget);

    // Client: the three load bars.
    auto* client = new QWidget(m_rightSplitter);
    client->setContentsMargins(0, 0, 0, 0);
    m_sideTitles[1] = makeTitleBar(tr("Client"), nullptr);
    m_sideTitles[1]->setParent(client);
    m_loadWidget = new QWidget(client);
    m_loadWidget->setObjectName(QStringLiteral("right_graph_widget"));
    m_loadWidget->setAttribute(Qt::WA_StyledBackground);
    m_netBar = new NetWidget(m_loadWidget, 500, 2000);
    m_cpuBar = new CpuWidget(m_loadWidget, 500, 2000);
    m_memoryBar = new MemoryWidget(m_loadWidget, 500, 2000);
    const QString normal = QString::fromLatin1(kBarStyle).arg(27).arg(224).arg(106);
    const QString alert = QString::fromLatin1(kBarStyle).arg(250).arg(84).arg(84);
    for (SysInfoWidget* bar : std::initializer_list<SysInfoWidget*>{m_netBar, m_cpuBar, m_memoryBar})
        bar->setBarStyles(normal, alert);
    const QString rowStyle =
        QStringLiteral("color:#ffffff; font-size:14px; font-family:\"Microsoft YaHei\"; font-weight:normal;");
    auto* loadGrid = new QGridLayout;
    const QString rowNames[] = {tr("Net"), tr("CPU"), tr("Memory")};
    SysInfoWidget* bars[] = {m_netBar, m_cpuBar, m_memoryBar};
    for (int r = 0; r < 3; ++r) {
        auto* label = new QLabel(rowNames[r], m_loadWidget);
        label->setStyleSheet(rowStyle);
        loadGrid->addWidget(label, r, 0);
        loadGrid->addWidget(bars[r], r, 1);
    }
    auto* loadBox = new QVBoxLayout(m_loadWidget);
    loadBox->addLayout(loadGrid);
    loadBox->addStretch();
    auto* clientBox = new QVBoxLayout(client);
    clientBox->setSpacing(0);
    clientBox->setContentsMargins(0, 0, 0, 0);
    clientBox->addWidget(m_sideTitles[1]);
    clientBox->addWidget(m_loadWidget);

    // Toolkit.
    auto* toolkit = new QWidget(m_rightSplitter);
    toolkit->setContentsMargins(0, 0, 0, 0);
    m_sideTitles[2] = makeTitleBar(tr("Toolkit"), nullptr);
    m_sideTitles[2]->setParent(toolkit);
    m_toolsWidget = new QWidget(toolkit);
    m_toolsWidget->setObjectName(QStringLiteral("right_bottom_tools_widget"));
    m_toolsWidget->setAttribute(Qt::WA_StyledBackground);
    auto* toolsBox = new QVBoxLayout(m_toolsWidget);
    toolsBox->setSpacing(1);
    toolsBox->setContentsMargins(10, 15, 0, 20);
    for (int i = 0; i < kToolCount; ++i) {
        m_tools[i] = new SkinToolButton(m_toolsWidget);
        m_tools[i]->setPicName(QString::fromLatin1(kTools[i].picture));
        toolsBox->addWidget(m_tools[i], 0, i == 0 ? Qt::AlignLeft : Qt::AlignLeft | Qt::AlignVCenter);
    }
    auto* toolkitBox = new QVBoxLayout(toolkit);
    toolkitBox->setSpacing(0);
    toolkitBox->setContentsMargins(0, 0, 0, 0);
    toolkitBox->addWidget(m_sideTitles[2]);
    toolkitBox->addWidget(m_toolsWidget);

    overview->setFixedWidth(248);
    toolkit->setFixedWidth(248);
    toolkit->setFixedHeight(300);
    m_rightSplitter->setStretchFactor(0, 20);
    m_rightSplitter->setStretchFactor(1, 30);
    m_rightSplitter->setStretchFactor(2, 50);
    m_mainSplitter->setStretchFactor(0, 70);
    m_mainSplitter->setStretchFactor(1, 30);
    for (QSplitter* splitter : {m_rightSplitter, m_mainSplitter}) {
        for (int i = 0; i < splitter->count(); ++i)
            splitter->handle(i)->setEnabled(false);
    }

    auto* pageBox = new QVBoxLayout(this);
    pageBox->setSpacing(0);
    pageBox->setContentsMargins(0, 0, 0, 0);
    pageBox->addWidget(m_topLine);
    pageBox->addWidget(m_mainSplitter);
    pageBox->addWidget(m_bottomLine);

    translateLanguage();

    for (int i = 0; i < kTileCount; ++i) {
        if (i == 3)
            connect(m_tiles[i], &SkinButtonWidget::clicked, this, &ContentWidget::onSlotShowEmap);
        else if (i == 8)
            connect(m_tiles[i], &SkinButtonWidget::clicked, this, &ContentWidget::onSlotConfigEmap);
    }
    connect(m_tiles[0], &SkinButtonWidget::clicked, this, &ContentWidget::showRealMonitorDlg);
    connect(m_tiles[1], &SkinButtonWidget::clicked, this, &ContentWidget::showEventCenterDlg);
    connect(m_tiles[2], &SkinButtonWidget::clicked, this, &ContentWidget::showRecordPlaybackDlg);
    connect(m_tiles[4], &SkinButtonWidget::clicked, this, &ContentWidget::showUserManageDlg);
    connect(m_tiles[5], &SkinButtonWidget::clicked, this, &ContentWidget::showPlanningConfigDlg);
    connect(m_tiles[6], &SkinButtonWidget::clicked, this, &ContentWidget::showResourseConfigDlg);
    connect(m_tiles[7], &SkinButtonWidget::clicked, this, &ContentWidget::showEventPlanConfigDlg);
    connect(m_tools[0], &SkinToolButton::clicked, this, &ContentWidget::showDownloadDlg);
    connect(m_tools[1], &SkinToolButton::clicked, this, &ContentWidget::showBasicSetupDlg);
    connect(m_tools[2], &SkinToolButton::clicked, this, &ContentWidget::showVersionSetupDlg);
    connect(m_tools[3], &SkinToolButton::clicked, this, &ContentWidget::showopLogDlg);
    connect(theme, &Theme::changedToDefaultSkin, this, &ContentWidget::onSlotInitSkin);

    // The counts are asked for now and whenever the registry changes, so the page never
    // shows stale zeros while devices exist.
    SearchDeviceCount* counter = SearchDeviceCount::getInstance();
    connect(counter, &SearchDeviceCount::signalCountRes, this, &ContentWidget::onSlotSetDeviceCount);
    if (CDevManager* registry = CDevManager::ExistingInstance()) {
        connect(registry, &CDevManager::signalDeviceChange, counter, [counter](int, int) { counter->requestCount(); });
        connect(registry, &CDevManager::signalDeviceRefresh, counter, [counter] { counter->requestCount(); });
    }
    counter->requestCount();

    onSlotInitSkin(theme->isDefaultSkin());
}

ContentWidget::~ContentWidget() = default;

void ContentWidget::setAvailablePages(const QSet<int>& codes)
{
    for (int i = 0; i < kTileCount; ++i)
        m_tiles[i]->setEnabled(codes.contains(kTiles[i].page));
    for (int i = 0; i < kToolCount; ++i)
        m_tools[i]->setEnabled(codes.contains(kTools[i].page));
}

QString ContentWidget::countText(int column) const
{
    return column >= 0 && column < 3 ? m_counts[column]->text() : QString();
}

void ContentWidget::translateLanguage()
{
    for (int i = 0; i < kTileCount; ++i)
        m_tiles[i]->setTitle(tr(kTiles[i].title));
    for (int i = 0; i < kToolCount; ++i)
        m_tools[i]->setText(tr(kTools[i].text));
}

void ContentWidget::onSlotShowEmap()
{
    emit showEmap(1);
}

void ContentWidget::onSlotConfigEmap()
{
    emit showEmap(0);
}

void ContentWidget::onSlotInitSkin(bool bDefault)
{
    Theme* theme = Theme::instance();
    for (QSplitter* splitter : {m_mainSplitter, m_rightSplitter}) {
        splitter->setHandleWidth(bDefault ? 5 : 1);
        splitter->setStyleSheet(bDefault ? QStringLiteral("QSplitter::handle{ background:transparent; }")
                                         : QStringLiteral("QSplitter::handle{ background-color:#dddddd; }"));
    }
    const QString transparent = QStringLiteral("background:transparent;");
    m_businessTitle->setStyleSheet(bDefault ? rgb(kTopRounded, theme->backColor()) : transparent);
    m_tileArea->setStyleSheet(
        bDefault ? rgb("#left_detail_widget{background:rgb(%1,%2,%3);border-bottom-left-radius:6px;"
                       "border-bottom-right-radius:6px}",
                       theme->backColor())
                 : transparent);
    for (QWidget* title : m_sideTitles)
        title->setStyleSheet(bDefault ? rgb(kTopRounded, theme->contentColor()) : transparent);
    for (QWidget* panel : {m_countsWidget, m_loadWidget})
        panel->setStyleSheet(bDefault ? rgb(kBottomRounded, theme->contentColor()) : transparent);
    m_toolsWidget->setStyleSheet(
        bDefault ? rgb("#right_bottom_tools_widget{background:rgb(%1,%2,%3);border-bottom-left-radius:6px;"
                       "border-bottom-right-radius:6px}",
                       theme->contentColor())
                 : transparent);
    for (QWidget* line : {m_topLine, m_bottomLine}) {
        line->setStyleSheet(bDefault ? QString() : QStringLiteral("border:1px solid #dddddd"));
        line->setVisible(!bDefault);
    }
    for (int i = 0; i < kTileCount; ++i) {
        if (bDefault)
            m_tiles[i]->setPicName(QString::fromLatin1(kTiles[i].defaultPicture));
        else if (kTiles[i].skinPicture)
            m_tiles[i]->setPicName(QString::fromLatin1(kTiles[i].skinPicture));
    }
    update();
}

void ContentWidget::onSlotSetDeviceCount(int total, int online)
{
    m_counts[0]->setText(QString::number(total));
    m_counts[1]->setText(QString::number(online));
    m_counts[2]->setText(QString::number(total - online));
}

void ContentWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_separator->resize(width(), 1);
}

HomeWidget::HomeWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_layout = new QVBoxLayout(this);
    m_center = new QWidget(this);
    auto* centerBox = new QVBoxLayout(m_center);
    m_content = new ContentWidget(m_center);
    m_content->setObjectName(QStringLiteral("content_widget"));
    centerBox->setSpacing(0);
    centerBox->setContentsMargins(5, 5, 5, 5);
    centerBox->addWidget(m_content);
    m_center->setObjectName(QStringLiteral("center_widget"));
    m_center->setAttribute(Qt::WA_StyledBackground);
    m_center->setStyleSheet(rgb("#center_widget{background:rgb(%1,%2,%3);}", Theme::instance()->backColor()));
    m_center->setContentsMargins(0, 0, 0, 0);
    m_center->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_bottom = new BottomWidget(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_center);
    m_layout->addWidget(m_bottom, 0, Qt::AlignBottom);

    connect(m_content, &ContentWidget::showRealMonitorDlg, this, &HomeWidget::showRealMonitorDlg);
    connect(m_content, &ContentWidget::showEventCenterDlg, this, &HomeWidget::showEventCenterDlg);
    connect(m_content, &ContentWidget::showRecordPlaybackDlg, this, &HomeWidget::showRecordPlaybackDlg);
    connect(m_content, &ContentWidget::showEventDealwithDlg, this, &HomeWidget::showEventDealwithDlg);
    connect(m_content, &ContentWidget::showPlanningConfigDlg, this, &HomeWidget::showPlanningConfigDlg);
    connect(m_content, &ContentWidget::showResourseConfigDlg, this, &HomeWidget::showResourseConfigDlg);
    connect(m_content, &ContentWidget::showEventPlanConfigDlg, this, &HomeWidget::showEventPlanConfigDlg);
    connect(m_content, &ContentWidget::showVistorDlg, this, &HomeWidget::showVistorDlg);
    connect(m_content, &ContentWidget::showProfileDlg, this, &HomeWidget::showProfileDlg);
    connect(m_content, &ContentWidget::showRealtimeFaceVerifyDialog, this, &HomeWidget::showRealtimeFaceVerifyDialog);
    connect(m_content, &ContentWidget::showSearchFaceVerifyDialog, this, &HomeWidget::showSearchFaceVerifyDialog);
    connect(m_content, &ContentWidget::showGateGuardDialog, this, &HomeWidget::showGateGuardDialog);
    connect(m_content, &ContentWidget::showEmap, this, &HomeWidget::showEmap);
    connect(m_content, &ContentWidget::showUserManageDlg, this, &HomeWidget::showUserManageDlg);
    connect(m_content, &ContentWidget::showDownloadDlg, this, &HomeWidget::showDownloadDlg);
    connect(m_content, &ContentWidget::showBasicSetupDlg, this, &HomeWidget::showBasicSetupDlg);
    connect(m_content, &ContentWidget::showSlaveSetup, this, &HomeWidget::showSlaveSetup);
    connect(m_content, &ContentWidget::showVersionSetupDlg, this, &HomeWidget::showVersionSetupDlg);
    connect(m_content, &ContentWidget::showopLogDlg, this, &HomeWidget::showopLogDlg);
    connect(m_bottom, &BottomWidget::onClickedTotal, this, &HomeWidget::onClickedTotal);
    connect(m_bottom, &BottomWidget::onClickedAlarm, this, &HomeWidget::onClickedAlarm);
    connect(m_bottom, &BottomWidget::onClickedImportant, this, &HomeWidget::onClickedImportant);
    connect(m_bottom, &BottomWidget::onClickedNormal, this, &HomeWidget::onClickedNormal);
    connect(m_bottom, &BottomWidget::onClickedNotice, this, &HomeWidget::onClickedNotice);
}
