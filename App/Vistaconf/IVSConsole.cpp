#include "IVSConsole.h"

#include "AutoMaintenancedlg.h"
#include "EncodeDlg.h"
#include "EncodeLimits.h"
#include "HddManageDlg.h"
#include "IVSDevice.h"
#include "ItemDelegate.h"
#include "PageRecords.h"
#include "RecordPlanDlg.h"
#include "TcpIpDlg.h"
#include "TreeModel.h"
#include "VersionDlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMetaObject>
#include <QMovie>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <vector>

namespace vistaconf {

struct IVSConsole::PageOps {
    int size;
    int (IVSDevice::*load)(void*, int);
    int (IVSDevice::*save)(const void*);
    bool version;
    bool disk;
};

namespace {

const char* const kTreeStyle =
    "QTreeView{ background-color:rgb(241,245,251); border:1px solid rgb(220,228,235); }"
    "QTreeView::item{ height:24px; }"
    "QTreeView::item:hover{ background-color:rgb(225,229,235); }"
    "QTreeView::item:selected{ background-color:rgb(164,172,184); color:white; }"
    "QTreeView::branch:has-children:!has-siblings:closed, QTreeView::branch:closed:has-children:has-siblings"
    "{ image:url(:/deviceTree/Resources/deviceTree/branch-closed.png); }"
    "QTreeView::branch:open:has-children:!has-siblings, QTreeView::branch:open:has-children:has-siblings"
    "{ image:url(:/deviceTree/Resources/deviceTree/branch-open.png); }";

bool IsDiskTool(int id)
{
    return id == 1000 || id == 1001;
}

} // namespace

IVSConsole::IVSConsole(const char* ip, int port, const char* user, const char* password, QWidget* parent)
    : DropShadowWidget(parent, true)
{
    setMinimumSize(775, 569);
    IVSDevice::instance()->set_login_info(ip, port, user, password);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 10, 15, 0);
    title_ = new QLabel(tr("Remote Config"), this);
    exit_ = new PushButton(this);
    exit_->setPicName(":/Vistaconf/exit");
    titleRow->addStretch();
    titleRow->addWidget(title_, 0, Qt::AlignTop);
    titleRow->addStretch();
    titleRow->addWidget(exit_, 0, Qt::AlignTop);

    model_ = new TreeModel(this);
    model_->load(QString());
    tree_ = new QTreeView(this);
    tree_->header()->hide();
    tree_->setAnimated(true);
    tree_->setMouseTracking(true);
    tree_->setExpandsOnDoubleClick(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tree_->setModel(model_);
    delegate_ = new ItemDelegate(this);
    delegate_->setView(tree_);
    tree_->setItemDelegate(delegate_);
    tree_->setStyleSheet(kTreeStyle);

    version_ = new VersionDlg(this, IVSDlg::Refresh, false);
    maintenance_ = new AutoMaintenancedlg(this, 0, false);
    net_ = new TcpIpDlg(this, IVSDlg::Refresh | IVSDlg::Save, false);
    encode_ = new EncodeDlg(this, IVSDlg::Refresh | IVSDlg::Save, false);
    plan_ = new RecordPlanDlg(this, IVSDlg::Refresh | IVSDlg::Save, false);
    disk_ = new HddManageDlg(this, IVSDlg::Refresh | IVSDlg::Control, false);
    for (IVSDlg* page : std::initializer_list<IVSDlg*>{version_, maintenance_, net_, encode_, plan_, disk_}) {
        page->hide();
        connect(page, &IVSDlg::refreshRequested, this, &IVSConsole::get_config);
        connect(page, &IVSDlg::saveRequested, this, &IVSConsole::save_config);
    }
    page_ = version_;

    auto* grid = new QGridLayout();
    grid->addWidget(tree_, 0, 0);
    // Every page shares the one cell beside the tree; only the current one is shown. The
    // maintenance page has a place there too, though no tool shows it.
    for (IVSDlg* page : std::initializer_list<IVSDlg*>{version_, maintenance_, net_, encode_, plan_, disk_})
        grid->addWidget(page, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 3);
    grid->setContentsMargins(5, 13, 5, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 5, 0, 5);
    outer->addLayout(titleRow);
    outer->addLayout(grid);

    connect(exit_, &PushButton::clicked, this, &IVSConsole::close_dlg);
    connect(tree_, &QTreeView::expanded, this, &IVSConsole::update_scroll_area);
    connect(tree_, &QTreeView::collapsed, this, &IVSConsole::update_scroll_area);
    connect(tree_, &QTreeView::clicked, this, &IVSConsole::tree_view_click);
    connect(delegate_, &ItemDelegate::expanded, this, [this](const QModelIndex& index) {
        tree_->setExpanded(index, !tree_->isExpanded(index));
    });

    movieLabel_ = new QLabel(this);
    movieLabel_->setGeometry(400, 250, 40, 40);
    movieLabel_->setScaledContents(true);
    movieLabel_->setAttribute(Qt::WA_TranslucentBackground);
    movie_ = new QMovie(":/Vistaconf/loop", QByteArray(), this);
    movieLabel_->setMovie(movie_);
    movieTimer_ = new QTimer(this);
    connect(movieTimer_, &QTimer::timeout, this, &IVSConsole::timer_movie);
    startMovie(1000);

    const QModelIndex first = model_->index(0, 0);
    tree_->expand(first);
    tree_view_click(first);

    worker_ = new QThread(this);
    operateTimer_ = new QTimer();
    operateTimer_->setInterval(1000);
    operateTimer_->moveToThread(worker_);
    connect(worker_, &QThread::started, operateTimer_, QOverload<>::of(&QTimer::start));
    connect(operateTimer_, &QTimer::timeout, this, &IVSConsole::timer_operate, Qt::DirectConnection);
    connect(worker_, &QThread::finished, operateTimer_, &QTimer::stop, Qt::DirectConnection);
    request_.store(0);
    worker_->start(QThread::InheritPriority);
}

IVSConsole::~IVSConsole()
{
    close_dlg();
    IVSDevice::release();
}

const IVSConsole::PageOps& IVSConsole::opsFor(int toolId) const
{
    static const PageOps version{sizeof(VersionData), &IVSDevice::get_version_info, nullptr, true, false};
    static const PageOps net{sizeof(TcpIpData), &IVSDevice::get_net_config, &IVSDevice::set_net_config, false, false};
    static const PageOps encode{kEncodeDataSize, &IVSDevice::get_encode_config, &IVSDevice::set_encode_config,
                                false, false};
    static const PageOps plan{sizeof(RecordPlanData), &IVSDevice::get_record_plan, &IVSDevice::set_record_plan, false,
                              false};
    static const PageOps disk{sizeof(DiskData), &IVSDevice::get_disk_config, &IVSDevice::control_disk, false, true};
    switch (toolId) {
    case 0:
    case 1:
        return net;
    case 100:
    case 101:
        return encode;
    case 900:
    case 901:
        return plan;
    case 1000:
    case 1001:
        return disk;
    default:
        return version;
    }
}

IVSDlg* IVSConsole::pageFor(int toolId) const
{
    switch (toolId) {
    case 0:
    case 1:
        return net_;
    case 100:
    case 101:
        return encode_;
    case 900:
    case 901:
        return plan_;
    case 1000:
    case 1001:
        return disk_;
    default:
        return version_;
    }
}

bool IVSConsole::busy() const
{
    return movieTimer_->isActive();
}

void IVSConsole::startMovie(int intervalMs)
{
    movie_->start();
    movieLabel_->show();
    movieLabel_->raise();
    movieTimer_->start(intervalMs);
}

void IVSConsole::stopMovie()
{
    movie_->stop();
    movieLabel_->hide();
    movieTimer_->stop();
}

void IVSConsole::showError(const QString& text)
{
    ZMessageBox::showMessage(this, tr("Error"), text, ZMessageBox::Ok);
}

bool IVSConsole::runInGui(const std::function<void()>& fn)
{
    struct Job {
        bool done = false;
        bool abandoned = false;
    };
    auto job = std::make_shared<Job>();
    {
        std::lock_guard<std::mutex> guard(handoffMutex_);
        if (closing_)
            return false;
    }
    QMetaObject::invokeMethod(
        this,
        [this, job, fn] {
            std::lock_guard<std::mutex> guard(handoffMutex_);
            if (!job->abandoned && !closing_)
                fn();
            job->done = true;
            handoffCv_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(handoffMutex_);
    handoffCv_.wait(lock, [&] { return job->done || closing_; });
    if (!job->done) {
        job->abandoned = true;
        return false;
    }
    return true;
}

void IVSConsole::update_scroll_area(const QModelIndex& index)
{
    tree_->resizeColumnToContents(index.column());
}

void IVSConsole::tree_view_click(const QModelIndex& index)
{
    const int id = index.data(Qt::UserRole).toInt();
    if (id == toolId_.load() || request_.load() == 0)
        return;
    toolId_.store(id);
    if (!movieTimer_->isActive())
        startMovie(500);
    tree_->setEnabled(false);
    page_->setEnabled(false);
    page_->hide();
    const PageOps& ops = opsFor(id);
    if (ops.version && id != 800 && id != 805)
        toolId_.store(805);
    page_ = pageFor(id);
    page_->setEnabled(false);
    startRequest(1);
    page_->show();
}

void IVSConsole::show_state()
{
    startMovie(movieTimer_->isActive() ? movieTimer_->interval() : 500);
}

void IVSConsole::timer_operate()
{
    IVSDevice* device = IVSDevice::instance();
    const int request = request_.load();
    if (request == 0) {
        qDebug() << "Login";
        if (device->login())
            return;
        const int code = device->get_result(0);
        if (code == 3 || code == 7 || code == 8)
            return;
        operateTimer_->stop();
        QThread::currentThread()->quit();
        return;
    }
    if (request < 1 || request > 3)
        return;
    const int toolId = toolId_.load();
    const PageOps& ops = opsFor(toolId);
    IVSDlg* page = pageFor(toolId);
    std::vector<uint8_t> record(static_cast<size_t>(ops.size), 0);
    const int size = ops.size;
    if (ops.version) {
        if ((device->*ops.load)(record.data(), request == 3 ? 1 : 0)) {
            if (!runInGui([&] { page->set_config_data(record.data(), size); }))
                return;
            request_.store(-1);
        }
        return;
    }
    if (request == 2) {
        int written = 0;
        if (!runInGui([&] { written = page->get_config_data(record.data(), size); }))
            return;
        if (written)
            (device->*ops.save)(record.data());
        else if (ops.disk)
            device->set_result(1, IVSDevice::kNothingSelected);
    } else if ((device->*ops.load)(record.data(), request == 3 ? 1 : 0)) {
        if (!runInGui([&] { page->set_config_data(record.data(), size); }))
            return;
    }
    request_.store(-1);
}

QString IVSConsole::LoginErrorText(int code)
{
    switch (code) {
    case 1: return tr("Password is error.");
    case 2: return tr("The user is not exited.");
    case 3:
    case 7:
    case 8: return QString(); // retried without a word
    case 4: return tr("The user has logined.");
    case 5: return tr("The user is locked.");
    case 6: return tr("The user is invalid.");
    case 9: return tr("Main Connect Fail.");
    case IVSDevice::kLinkLost: return tr("Disconnected...");
    default: return tr("Fail To Connect.");
    }
}

void IVSConsole::timer_movie()
{
    if (!movieTimer_->isActive())
        return;
    IVSDevice* device = IVSDevice::instance();
    if (request_.load() == 0) {
        const int code = device->get_result(0);
        switch (code) {
        case 0:
            stopMovie();
            startMovie(1000);
            request_.store(1);
            return;
        case -1:
        case 3:
        case 7:
        case 8:
            return;
        case IVSDevice::kLinkLost:
            device->set_result(0, -1);
            request_.store(0);
            showError(LoginErrorText(code));
            return;
        default:
            break;
        }
        stopMovie();
        const QString text = LoginErrorText(code);
        showError(text);
        return;
    }
    const int result = device->get_result(1);
    if (result == -1)
        return;
    stopMovie();
    tree_->setEnabled(true);
    device->set_result(1, -1);
    if (result == 0)
        page_->setEnabled(true);
    else if (result == IVSDevice::kNothingSelected)
        showError(tr("Please select operate param!"));
    else
        showError(tr("Operate Failed!"));
}

void IVSConsole::save_config()
{
    if (IsDiskTool(toolId_.load()) &&
        ZMessageBox::showMessage(this, tr("Warning"),
                                 tr("System needs to restart to activate new disk status. Would you like to restart "
                                    "now?"),
                                 ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    startMovie(500);
    startRequest(2);
}

void IVSConsole::get_config()
{
    startMovie(500);
    startRequest(3);
}

void IVSConsole::startRequest(int request)
{
    // An outcome of the previous operation that the poll has not taken yet would pass for the
    // new operation's; the worker is idle between operations, so it is dropped here.
    if (request_.load() == -1)
        IVSDevice::instance()->set_result(1, -1);
    request_.store(request);
}

void IVSConsole::close_dlg()
{
    if (closed_)
        return;
    closed_ = true;
    {
        std::lock_guard<std::mutex> guard(handoffMutex_);
        closing_ = true;
    }
    handoffCv_.notify_all();
    stopMovie();
    if (worker_) {
        worker_->quit();
        worker_->wait();
        delete operateTimer_;
        operateTimer_ = nullptr;
        delete worker_;
        worker_ = nullptr;
    }
    IVSDevice::release();
    done(0);
}

void IVSConsole::closeEvent(QCloseEvent* event)
{
    close_dlg();
    event->accept();
}

void IVSConsole::reject()
{
    close_dlg();
}

void IVSConsole::paintEvent(QPaintEvent* event)
{
    DropShadowWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect().adjusted(5, 5, -5, -5), Qt::white);
    painter.setPen(QColor("#dce4eb"));
    painter.drawLine(5, 39, width() - 5, 39);
}

} // namespace vistaconf
