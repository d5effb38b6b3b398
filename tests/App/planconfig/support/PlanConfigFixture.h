#pragma once

#include "support/LiveViewFixture.h"
#include "support/SqliteCli.h"

#include "CDevManager.h"
#include "DatabaseFolder.h"
#include "PlanConfigWidget.h"
#include "PlanViewCardWidget.h"
#include "PlanViewIcon.h"
#include "PlanViewSetLeft.h"
#include "PlanViewSetRight.h"
#include "PlanViewSetWidget.h"
#include "PlanViewTable.h"
#include "PlanViewTableWidget.h"
#include "PlanViewBar.h"
#include "SqlLogDatabase.h"
#include "planview/PlanViewDatabase.h"
#include "split/SqlWndSplitDatabase.h"

#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "tablecells/SpinBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

// The plan-config page over the real facade, registry and databases in a fresh folder:
// devices 1 and 2 ("D1", "D2") with four video channels each, user "admin" logged in.
// Notice boxes are real and answered by the test, which reads their text first.
class PlanConfigFixture : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        PlanViewDatabase::instance()->createTables();
        for (int id : {1, 2}) {
            DeviceRecord d;
            d.deviceId = id;
            d.name = QStringLiteral("D%1").arg(id);
            d.ip = QStringLiteral("127.0.0.1");
            d.port = 8000 + id;
            d.devclass = 1;
            d.addingMode = 1;
            d.myGroup = id;
            d.videoInNum = 4;
            CDevManager::GetInstance()->AddDevice(d, true);
        }
        common->SetLoginUser(QStringLiteral("admin"), QString(), 0xffff);
        boxes.clear();
    }

    void TearDown() override
    {
        page.reset();
        PlanViewIcon::setQuestionHook(nullptr);
        PlanViewDatabase::release();
        SqlWndSplitDatabase::release();
        SqlLogDatabase::release();
        LiveViewFixture::TearDown();
    }

    void makePage()
    {
        page = std::make_unique<PlanConfigWidget>();
        page->resize(1024, 670);
        page->show();
        QApplication::processEvents();
    }

    PlanViewSetWidget* editor() const { return page->editor(); }
    PlanViewSetLeft* left() const { return page->editor()->leftPanel(); }
    PlanViewSetRight* right() const { return page->editor()->rightPanel(); }
    PlanViewTable* table() const { return left()->tableFrame()->table(); }

    // A channel dropped from the device tree onto window w of the preview grid.
    void drop(int w, int deviceId, int channel)
    {
        PLAYDATA d = LiveViewFixture::channel(deviceId, channel, 0, deviceId);
        d.winIndex = w;
        left()->grid()->screen()->onSlotPlaydata(d, true);
    }

    // Runs an action that shows a notice box: the box's title and text are kept and it is
    // answered with Ok. Returns false when no box came.
    bool answeringBox(const std::function<void()>& action)
    {
        const int before = boxes.size();
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            QStringList texts;
            for (QLabel* label : modal->findChildren<QLabel*>())
                texts << label->text();
            boxes << texts.join(QLatin1Char('|'));
            timer->stop();
            timer->deleteLater();
            modal->close();
        });
        timer->start(10);
        action();
        if (boxes.size() == before) {
            timer->stop();
            timer->deleteLater();
            return false;
        }
        return true;
    }

    QString dbFile(const char* name) const { return DatabaseFolder::resolve(QString::fromLatin1(name)); }
    QStringList rows(const char* file, const QString& sql) const { return sqliteRows(dbFile(file), sql); }
    int count(const char* file, const char* table) const
    {
        const QStringList r = rows(file, QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        return r.isEmpty() ? -1 : r.first().toInt();
    }

    // A plan view stored as the database would hold it, and cached as after a start-up.
    void storePlanView(int id, const QString& name, int wndNum, const QList<ChannelBindRecord>& binds, int tvSN = 0,
                       int cuspid = 0, int switchValue = 0)
    {
        PlanViewRecord r;
        r.planviewId = id;
        r.name = name;
        r.wndNum = wndNum;
        r.switchValue = switchValue;
        r.cuspid = cuspid;
        r.tvSN = tvSN;
        QList<ChannelBindRecord> rowsOf = binds;
        for (ChannelBindRecord& b : rowsOf) {
            b.planViewId = id;
            b.tvSN = tvSN;
        }
        ASSERT_TRUE(PlanViewDatabase::instance()->storeNewPlanView(r, rowsOf));
        common->AddPlanView(r);
    }

    static ChannelBindRecord bind(int window, int deviceId, int channel, int seconds = 20)
    {
        ChannelBindRecord b;
        b.wndIndex = window;
        b.deviceId = deviceId;
        b.groupid = deviceId;
        b.waynum = channel;
        b.playTime = seconds;
        return b;
    }

    std::unique_ptr<PlanConfigWidget> page;
    QStringList boxes;
};
