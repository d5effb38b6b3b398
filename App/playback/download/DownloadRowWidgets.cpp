#include "DownloadRowWidgets.h"

#include "picturebuttons/PushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

MyProgressBar::MyProgressBar(QWidget* parent, const QString& title) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setStyleSheet(QStringLiteral("color:white"));
    m_titleLabel->setFixedHeight(16);
    m_percentLabel = new QLabel(QStringLiteral("0%"), this);
    m_percentLabel->setStyleSheet(QStringLiteral("color:white"));
    row->addWidget(m_titleLabel);
    row->addStretch();
    row->addWidget(m_percentLabel);
    m_layout->addLayout(row);
    m_layout->addSpacing(2);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setStyleSheet(QStringLiteral("QProgressBar{ height:4px;background:#5d6674;border-radius:2px;}"
                                                "QProgressBar::chunk{ background:#4980ff;border-radius:2px;}"));
    m_layout->addWidget(m_progressBar);
}

void MyProgressBar::setProgressValue(int value)
{
    m_progressBar->setValue(value);
    m_percentLabel->setText(QStringLiteral("%1%").arg(value));
}

int MyProgressBar::value() const { return m_progressBar->value(); }

QString MyProgressBar::percentText() const { return m_percentLabel->text(); }

QString MyProgressBar::title() const { return m_titleLabel->text(); }

namespace {
PushButton* rowButton(QWidget* parent, const QString& picture, const QString& tip)
{
    auto* b = new PushButton(parent);
    b->setPicName(picture);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QToolTip{ background-color:#2c4577;color:white; }"));
    b->setMaskEnabled(false);
    b->setAttribute(Qt::WA_NativeWindow);
    return b;
}
} // namespace

DownOperatorWidget::DownOperatorWidget(const TaskDownInfo& task, QWidget* parent) : QWidget(parent), m_task(task)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(5);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setFixedSize(18, 16);
    m_startButton = rowButton(m_stackedWidget, QStringLiteral(":/download/start"), tr("Start"));
    m_stopButton = rowButton(m_stackedWidget, QStringLiteral(":/playCtrlBar/stop"), tr("Stop"));
    m_cancelButton = rowButton(this, QStringLiteral(":/download/delete"), tr("Cancel"));
    m_openDirButton = rowButton(this, QStringLiteral(":/download/save"), tr("Open"));
    m_stackedWidget->addWidget(m_startButton);
    m_stackedWidget->addWidget(m_stopButton);
    m_stackedWidget->setCurrentIndex(0);
    m_layout->addWidget(m_stackedWidget, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_cancelButton, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_openDirButton, 0, Qt::AlignVCenter);
    connect(m_startButton, &QPushButton::clicked, this, &DownOperatorWidget::onClickedTaskButton);
    connect(m_stopButton, &QPushButton::clicked, this, &DownOperatorWidget::onClickedTaskButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &DownOperatorWidget::onClickedCancelButton);
    connect(m_openDirButton, &QPushButton::clicked, this, &DownOperatorWidget::onClickedOpenDirButton);
}

void DownOperatorWidget::showRunning(bool running)
{
    m_stackedWidget->setCurrentIndex(running ? 1 : 0);
    update();
}

bool DownOperatorWidget::runningShown() const { return m_stackedWidget->currentIndex() == 1; }

void DownOperatorWidget::onClickedTaskButton()
{
    if (sender() == m_startButton) {
        emit onClickedContinueButton();
    } else if (sender() == m_stopButton) {
        emit onClickedPauseButton();
        m_stackedWidget->setCurrentIndex(0);
        update();
    }
}
