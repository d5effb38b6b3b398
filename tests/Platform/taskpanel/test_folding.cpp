// Folding boxes, the scheme applied to a column, and the shared default scheme outliving
// the columns that were painted with it.
#include "iisQuarrowTaskPanelScheme.h"
#include "iisTaskBox.h"
#include "iisTaskPanel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

class TaskPanelFolding : public QObject
{
    Q_OBJECT

private slots:
    void foldButtonAndFoldMe()
    {
        iisTaskPanel panel;
        auto* box = new iisTaskBox(QStringLiteral("Preset Point"), true, &panel);
        box->groupLayout()->addWidget(new QLabel(QStringLiteral("content")));
        panel.addWidget(box);
        panel.addStretch(1);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(box->group()->isVisible());

        QSignalSpy folded(box, &iisTaskBox::foldChanged);
        QTest::mouseClick(box->foldButton(), Qt::LeftButton);
        QVERIFY(box->isFolded());
        QVERIFY(!box->group()->isVisible());
        QTest::mouseClick(box->foldButton(), Qt::LeftButton);
        QVERIFY(!box->isFolded());
        QVERIFY(box->group()->isVisible());
        QCOMPARE(folded.count(), 2);

        box->foldMe(false); // already open: nothing happens
        QCOMPARE(folded.count(), 2);
    }

    void fixedBoxNeverFolds()
    {
        iisTaskBox box(QStringLiteral("fixed"), false);
        QVERIFY(!box.foldButton()->isVisibleTo(&box));
        box.foldMe(true);
        QVERIFY(!box.isFolded());
    }

    void schemeColoursReachTheColumn()
    {
        iisTaskPanelScheme* scheme = iisQuarrowTaskPanelScheme::defaultScheme();
        QCOMPARE(iisQuarrowTaskPanelScheme::defaultScheme(), scheme); // one shared instance
        scheme->panelBackground = QBrush(QColor(10, 20, 30));
        scheme->groupBackground = QBrush(QColor(200, 10, 10));
        iisTaskPanel panel;
        panel.resize(200, 200);
        auto* box = new iisTaskBox(QStringLiteral("Box"), true, &panel);
        box->groupLayout()->addSpacing(60);
        panel.addWidget(box);
        panel.addStretch(1);
        panel.setScheme(scheme);
        iisQuarrowTaskPanelScheme::unInstance(); // the column keeps its own copy
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QImage shot = panel.grab().toImage();
        QCOMPARE(shot.pixelColor(100, 195), QColor(10, 20, 30));
        const QPoint inGroup = box->mapTo(&panel, box->group()->geometry().center());
        QCOMPARE(shot.pixelColor(inGroup), QColor(200, 10, 10));
    }

    // Four columns built on the shared scheme, released in every order, the scheme
    // released once at the end: no use after free under ASan.
    void fourColumnsDestroyedInAnyOrder()
    {
        const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}};
        for (const auto& order : orders) {
            std::vector<std::unique_ptr<iisTaskPanel>> columns;
            for (int i = 0; i < 4; ++i) {
                columns.push_back(std::make_unique<iisTaskPanel>());
                auto* box = new iisTaskBox(QStringLiteral("B%1").arg(i), true, columns.back().get());
                columns.back()->addWidget(box);
                columns.back()->setScheme(iisQuarrowTaskPanelScheme::defaultScheme());
                columns.back()->show();
            }
            for (int i : order) {
                columns[i].reset();
                for (auto& c : columns) {
                    if (c)
                        c->grab(); // the survivors still paint
                }
            }
        }
        iisQuarrowTaskPanelScheme::unInstance();
        iisQuarrowTaskPanelScheme::unInstance(); // a second release is harmless
    }
};

// The application stays reachable until exit, as Qt's platform plug-in expects.
static QApplication* g_application = nullptr;

int main(int argc, char** argv)
{
    static int s_argc = argc;
    g_application = new QApplication(s_argc, argv);
    TaskPanelFolding test;
    return QTest::qExec(&test, s_argc, argv);
}
#include "test_folding.moc"
