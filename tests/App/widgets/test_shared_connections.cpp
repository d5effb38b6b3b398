// The meta-object interface of the shared widgets: pages connect to these members by their
// signature text, so every signal and slot must exist with exactly these parameter types,
// in this order, with this access; a connection written with another type must fail.

#include "support/CoreTestSupport.h"
#include "support/CoreFakeRegistry.h"

#include "Theme.h"
#include "alarm/PushVideoWindow.h"
#include "alarm/TagTitleWidget.h"
#include "alarm/TitleButton.h"
#include "bars/BottomWidget.h"
#include "buttons/CPicLabel.h"
#include "buttons/ClickedLabel.h"
#include "buttons/IrRegularButton.h"
#include "buttons/MyPushButton.h"
#include "buttons/ToolButton.h"
#include "buttons/ZPicButton.h"
#include "calendar/HCalendarWidget.h"
#include "dialogs/ZMessageBox.h"
#include "devicetree/CSearchTree.h"
#include "devicetree/DeviceTree.h"
#include "devicetree/TreeNodeData.h"
#include "busy/BusyWidget.h"
#include "keyedit/KeyLineEdit.h"
#include "layout/FlowLayout.h"
#include "planview/ViewWidget.h"
#include "screens/lockscreen.h"
#include "tabwidget/TabWidget.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "timeinput/ZTimeEdit.h"
#include "services/PlayData.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QTimer>
#include <QMetaMethod>
#include <QPoint>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

// Sends every argument list that a slot of the tables takes, so each slot can be connected
// to by name from a signal of exactly its types.
class ConnectionProbe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void none();
    void oneInt(int);
    void twoInts(int, int);
    void oneBool(bool);
    void oneDate(QDate);
    void itemAndInt(QTreeWidgetItem*, int);
    void onePoint(QPoint);
    void channelState(int, int, E_CHANNEL_STATE);
    void onePlay(PLAYDATA);
    void oneString(QString);

public slots:
    void sink() {}
};

namespace {

using Kind = QMetaMethod::MethodType;
using Access = QMetaMethod::Access;

struct Member {
    int index;
    Kind kind;
    Access access;
    const char* name;
    const char* types; // normalized, comma-separated
    const char* names; // comma-separated parameter names that are kept; empty entries: unnamed
};

using InstanceCheck = std::function<void(QObject*)>;

struct ClassTable {
    const char* className;
    const char* baseName;
    std::vector<Member> members;
    // Runs the check on a live instance of the class.
    std::function<void(const InstanceCheck&)> withInstance;
};

void PrintTo(const ClassTable& table, std::ostream* os)
{
    *os << table.className;
}

// For classes the tests may construct themselves.
template <typename T>
std::function<void(const InstanceCheck&)> constructed()
{
    return [](const InstanceCheck& check) {
        std::unique_ptr<T> object(new T);
        check(object.get());
    };
}

// The message box exists only while its static call runs: check it from inside.
void withMessageBox(const InstanceCheck& check)
{
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        EXPECT_NE(box, nullptr);
        if (box) {
            check(box);
            checked = true;
            box->close();
        }
    });
    ZMessageBox::showMessage(QStringLiteral("interface probe"));
    EXPECT_TRUE(checked);
}

const Kind kSignal = QMetaMethod::Signal;
const Kind kSlot = QMetaMethod::Slot;
const Access kPublic = QMetaMethod::Public;
const Access kProtected = QMetaMethod::Protected;
const Access kPrivate = QMetaMethod::Private;

// The probe signal whose parameter types are exactly `types`.
QByteArray probeSignalFor(const QByteArray& types)
{
    static const QMap<QByteArray, QByteArray> byTypes = {
        {"", "none()"},
        {"int", "oneInt(int)"},
        {"int,int", "twoInts(int,int)"},
        {"bool", "oneBool(bool)"},
        {"QDate", "oneDate(QDate)"},
        {"QTreeWidgetItem*,int", "itemAndInt(QTreeWidgetItem*,int)"},
        {"QPoint", "onePoint(QPoint)"},
        {"int,int,E_CHANNEL_STATE", "channelState(int,int,E_CHANNEL_STATE)"},
        {"PLAYDATA", "onePlay(PLAYDATA)"},
        {"QString", "oneString(QString)"},
    };
    return byTypes.value(types);
}

// A signature that differs from the member's only in its parameter types.
QByteArray wrongSignature(const Member& m)
{
    const QByteArray types(m.types);
    if (types.isEmpty())
        return QByteArray(m.name) + "(int)";
    QList<QByteArray> list = types.split(',');
    list[0] = list[0] == "QString" ? "int" : "QString";
    return QByteArray(m.name) + "(" + list.join(',') + ")";
}

// Connects by the signature text the way pages do; true when Qt accepted it. A slot is
// fed from the probe signal of the types the signature names (or, for types no probe
// sends, of the member's own types, which still names a slot that does not exist).
bool connectByName(QObject* object, ConnectionProbe* probe, const Member& m, const QByteArray& signature)
{
    QMetaObject::Connection c;
    if (m.kind == kSignal) {
        c = QObject::connect(object, QByteArray("2" + signature).constData(), probe, "1sink()");
    } else {
        const int open = signature.indexOf('(');
        const QByteArray types = signature.mid(open + 1, signature.size() - open - 2);
        QByteArray probeSignal = probeSignalFor(types);
        if (probeSignal.isEmpty())
            probeSignal = probeSignalFor(m.types);
        if (probeSignal.isEmpty())
            return false;
        c = QObject::connect(probe, QByteArray("2" + probeSignal).constData(), object,
                             QByteArray("1" + signature).constData());
    }
    const bool ok = static_cast<bool>(c);
    QObject::disconnect(c);
    return ok;
}

class SharedWidgetInterface : public ::testing::TestWithParam<ClassTable> {};

void checkMetaObject(const ClassTable& table, QObject* object)
{
    const QMetaObject* mo = object->metaObject();
    EXPECT_STREQ(mo->className(), table.className);
    ASSERT_NE(mo->superClass(), nullptr);
    EXPECT_STREQ(mo->superClass()->className(), table.baseName);
    EXPECT_EQ(object->qt_metacast(table.className), object);

    ASSERT_EQ(mo->methodCount() - mo->methodOffset(), static_cast<int>(table.members.size()))
        << table.className << " declares other signals or slots than its table";
    for (const Member& m : table.members) {
        const QMetaMethod method = mo->method(mo->methodOffset() + m.index);
        const QByteArray expected = QByteArray(m.name) + "(" + m.types + ")";
        EXPECT_EQ(method.methodSignature(), expected) << table.className << " #" << m.index;
        EXPECT_EQ(method.methodType(), m.kind) << expected.constData();
        EXPECT_EQ(method.access(), m.access) << expected.constData();
        // Names the table keeps must be there; unnamed parameters may carry any name.
        const QList<QByteArray> names = method.parameterNames();
        const QList<QByteArray> kept = QByteArray(m.names).split(',');
        for (int i = 0; i < kept.size() && i < names.size(); ++i) {
            if (!kept[i].isEmpty()) {
                EXPECT_EQ(names[i], kept[i]) << expected.constData() << " parameter " << i;
            }
        }
    }
}

void checkConnections(const ClassTable& table, QObject* object)
{
    ConnectionProbe probe;
    for (const Member& m : table.members) {
        const QByteArray signature = QByteArray(m.name) + "(" + m.types + ")";
        EXPECT_TRUE(connectByName(object, &probe, m, signature)) << table.className << "::" << signature.constData();
        EXPECT_FALSE(connectByName(object, &probe, m, wrongSignature(m)))
            << table.className << "::" << wrongSignature(m).constData();
    }
}

TEST_P(SharedWidgetInterface, MetaObjectListsExactlyTheTableInOrder)
{
    const ClassTable& table = GetParam();
    table.withInstance([&](QObject* object) { checkMetaObject(table, object); });
}

TEST_P(SharedWidgetInterface, ByNameConnectionsResolveAndWrongTypesFail)
{
    const ClassTable& table = GetParam();
    table.withInstance([&](QObject* object) { checkConnections(table, object); });
}

std::vector<ClassTable> tables()
{
    std::vector<ClassTable> all;
    all.push_back({"Theme", "QObject", {{0, kSignal, kPublic, "changedToDefaultSkin", "bool", ""}},
                   constructed<Theme>()});
    all.push_back({"DeviceTree",
                   "QTreeWidget",
                   {
                       {0, kSignal, kPublic, "signalItemSeleted", "TreeNodeData", "stData"},
                       {1, kSignal, kPublic, "signalItemChecked", "QList<TreeNodeData>", "listData"},
                       {2, kSignal, kPublic, "signalItemCheckedForGroupSet", "QList<TreeNodeData>", "listDataForGroupSet"},
                       {3, kSignal, kPublic, "signalContextMenuReq", "TreeNodeData", "stData"},
                       {4, kSignal, kPublic, "signalLeftDoubleClick", "TreeNodeData", "stData"},
                       {5, kSignal, kPublic, "signalGetPlayState", "int,int,QMap<int,E_CHANNEL_STATE>&", "nDevId,nWayNum,mapState"},
                       {6, kSlot, kPrivate, "onItemDoubleClicked", "QTreeWidgetItem*,int", ","},
                       {7, kSlot, kPrivate, "onItemClicked", "QTreeWidgetItem*,int", "item,column"},
                       {8, kSlot, kPrivate, "onItemPressed", "QTreeWidgetItem*,int", ","},
                       {9, kSlot, kPrivate, "onCustomContextMenuRequested", "QPoint", ""},
                       {10, kSlot, kPrivate, "slotDeviceRefresh", "", ""},
                       {11, kSlot, kPrivate, "slotGroupRefresh", "", ""},
                       {12, kSlot, kPrivate, "slotDeviceChange", "int,int", ","},
                       {13, kSlot, kPrivate, "slotGroupChange", "int,int", ","},
                       {14, kSlot, kPrivate, "slotChannelStateChange", "int,int,E_CHANNEL_STATE", "nDev,nWay,nState"},
                   },
                   constructed<DeviceTree>()});
    all.push_back({"FlowLayout", "QLayout", {{0, kSlot, kPublic, "unselectedOtrosItems", "", ""}},
                   constructed<FlowLayout>()});
    all.push_back({"ZMessageBox", "QDialog", {{0, kSlot, kPrivate, "onSlotTimeoutToCloseMeFunc", "", ""}}, withMessageBox});
    all.push_back({"BottomWidget",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "onClickedTotal", "", ""},
                       {1, kSignal, kPublic, "onClickedAlarm", "", ""},
                       {2, kSignal, kPublic, "onClickedImportant", "", ""},
                       {3, kSignal, kPublic, "onClickedNormal", "", ""},
                       {4, kSignal, kPublic, "onClickedNotice", "", ""},
                       {5, kSignal, kPublic, "onClickedShutSound", "", ""},
                       {6, kSignal, kPublic, "onClickedShutPopup", "", ""},
                       {7, kSignal, kPublic, "onClickedPauseRefresh", "", ""},
                       {8, kSlot, kPrivate, "translateLanguage", "", ""},
                       {9, kSlot, kPrivate, "onSlotClickedButton", "", ""},
                       {10, kSlot, kPrivate, "onSlotPopcheckState", "int", "state"},
                       {11, kSlot, kPrivate, "onSlotSynchSoundStatus", "", ""},
                       {12, kSlot, kPrivate, "onSlotLevelStatisticUpdate", "int,int", "level,changed"},
                   },
                   constructed<BottomWidget>()});
    all.push_back({"HCalendarWidget",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "clicked", "QDateTime", "datetime"},
                       {1, kSlot, kPublic, "clickedCalendar", "QDate", "date"},
                       {2, kSlot, kPublic, "onSlotClickedOk", "", ""},
                   },
                   constructed<HCalendarWidget>()});
    all.push_back({"CSearchTree",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "signalItemSeleted", "TreeNodeData", "stData"},
                       {1, kSignal, kPublic, "signalItemChecked", "QList<TreeNodeData>", "listData"},
                       {2, kSignal, kPublic, "signalItemCheckedForGroupSet", "QList<TreeNodeData>", "listDateForGroup"},
                       {3, kSignal, kPublic, "signalContextMenuReq", "TreeNodeData", "stData"},
                       {4, kSignal, kPublic, "signalLeftDoubleClick", "TreeNodeData", "stData"},
                       {5, kSignal, kPublic, "signalGetPlayState", "int,int,QMap<int,E_CHANNEL_STATE>&", "nDevId,nWayNum,mapState"},
                       {6, kSlot, kPrivate, "searchSlot", "bool", "flag"},
                   },
                   constructed<CSearchTree>()});
    all.push_back({"ToolButton",
                   "QToolButton",
                   {
                       {0, kSignal, kPublic, "closeButtonClicked", "", ""},
                       {1, kSignal, kPublic, "dragOut", "", ""},
                       {2, kSlot, kProtected, "close_buttonClicked", "", ""},
                   },
                   [](const InstanceCheck& check) {
                       ToolButton button(QStringLiteral(":/sysButton/close"), QVariant(3));
                       check(&button);
                   }});
    all.push_back({"TagTitleWidget",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "signalClosedClicked", "", ""},
                       {1, kSignal, kPublic, "signalRemoveAlarm", "int", "eventId"},
                       {2, kSignal, kPublic, "signalChooseAlarm", "int", "eventId"},
                       {3, kSlot, kPublic, "onSlotClick", "int", ""},
                       {4, kSlot, kPublic, "onSlotCloseClick", "int", ""},
                   },
                   constructed<TagTitleWidget>()});
    all.push_back({"TitleButton",
                   "QPushButton",
                   {
                       {0, kSignal, kPublic, "signalClosedClicked", "int", ""},
                       {1, kSignal, kPublic, "signalClicked", "int", ""},
                       {2, kSlot, kPublic, "onSlotClicked", "", ""},
                       {3, kSlot, kPublic, "onSlotClosedClicked", "", ""},
                   },
                   [](const InstanceCheck& check) {
                       TitleButton button(12, 1);
                       check(&button);
                   }});
    all.push_back({"PushVideoWindow",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "signalPvPlay", "PLAYDATA,long,bool", ",rectime,"},
                       {1, kSlot, kPublic, "slotPlay", "PLAYDATA", ""},
                   },
                   constructed<PushVideoWindow>()});
    all.push_back({"lockscreen", "QWidget", {}, constructed<lockscreen>()});
    all.push_back({"MyPushButton", "QPushButton", {}, [](const InstanceCheck& check) {
                       MyPushButton button(QStringLiteral("Detail"));
                       check(&button);
                   }});
    all.push_back({"CPicLabel",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "clicked", "QString", "strUsr"},
                       {1, kSignal, kPublic, "rightClicked", "QString,QString", "strUsr,strUsrExpand"},
                   },
                   constructed<CPicLabel>()});
    all.push_back({"ClickedLabel",
                   "QLabel",
                   {
                       {0, kSignal, kPublic, "clicked", "ClickedLabel*", "click"},
                       {1, kSignal, kPublic, "closeclicked", "ClickedLabel*", "click"},
                       {2, kSlot, kPublic, "slotDeletePicture", "", ""},
                   },
                   constructed<ClickedLabel>()});
    all.push_back({"IrRegularButton", "QWidget", {{0, kSignal, kPublic, "mouseClicked", "int", ""}},
                   constructed<IrRegularButton>()});
    all.push_back({"ZPicButton",
                   "QPushButton",
                   {
                       {0, kSignal, kPublic, "signalPress", "bool", ""},
                       {1, kSignal, kPublic, "signalShowMessage", "QString", ""},
                   },
                   constructed<ZPicButton>()});

    // The input widgets, whose owners connect to them by name as well.
    all.push_back({"DoubleHCalendarWidget",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "signalShowDataTime", "QDateTime", "datetime"},
                       {1, kSlot, kPublic, "clickedCalendar", "QDate", "date"},
                       {2, kSlot, kPublic, "onSlotClickedOk", "", ""},
                       {3, kSlot, kPublic, "onSlotChangeTime", "QString", ""},
                   },
                   constructed<DoubleHCalendarWidget>()});
    all.push_back({"ZTimeEdit",
                   "QLineEdit",
                   {
                       {0, kSignal, kPublic, "signalShowCalendar", "int", ""},
                       {1, kSlot, kPrivate, "onSlotShowCalendar", "", ""},
                       {2, kSlot, kPrivate, "onSlotClear", "", ""},
                   },
                   constructed<ZTimeEdit>()});
    all.push_back({"TabWidget",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "currentChanged", "int", ""},
                       {1, kSignal, kPublic, "signalImportConfig", "", ""},
                       {2, kSignal, kPublic, "signalExportConfig", "", ""},
                       {3, kSlot, kPrivate, "onSlotTabSelected", "int", ""},
                   },
                   constructed<TabWidget>()});
    all.push_back({"ViewWidget",
                   "QTreeWidget",
                   {
                       {0, kSignal, kPublic, "currentSelectPlanviewId", "int", ""},
                       {1, kSignal, kPublic, "planviewDoubleClicked", "QString", ""},
                       {2, kSlot, kPublic, "initViewTree", "", ""},
                       {3, kSlot, kPublic, "itemDoubleClickedSlot", "QTreeWidgetItem*,int", ""},
                       {4, kSlot, kPublic, "itemPressedSlot", "QTreeWidgetItem*,int", ""},
                       {5, kSlot, kPublic, "delPlanViewSlot", "int", ""},
                       {6, kSlot, kPublic, "addNewPlanViewSuccessSlot", "int", ""},
                       {7, kSlot, kPublic, "timeoutSlot", "", ""},
                       {8, kSlot, kPublic, "modifyPlanviewSlot", "int", ""},
                       {9, kSlot, kPublic, "planviewCheckStateSlot", "int,int", ""},
                   },
                   constructed<ViewWidget>()});
    all.push_back({"BusyWidget",
                   "QWidget",
                   {
                       {0, kSignal, kPublic, "connectTimeout", "", ""},
                       {1, kSignal, kPublic, "backToOri", "", ""},
                       {2, kSlot, kPublic, "checkMovieState", "int", ""},
                   },
                   constructed<BusyWidget>()});
    all.push_back({"KeyLineEdit",
                   "QLineEdit",
                   {
                       {0, kSignal, kPublic, "signalKeyChange", "int", "key"},
                       {1, kSignal, kPublic, "signalSetMode", "bool", "isSet"},
                   },
                   constructed<KeyLineEdit>()});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Tables, SharedWidgetInterface, ::testing::ValuesIn(tables()),
                         [](const ::testing::TestParamInfo<ClassTable>& info) {
                             return std::string(info.param.className);
                         });

TEST(SharedWidgetInterface, BottomWidgetAnswersAsItsDispatcherPart)
{
    BottomWidget bar;
    EXPECT_EQ(bar.qt_metacast("MessageDispatcher"), static_cast<void*>(static_cast<MessageDispatcher*>(&bar)));
    EXPECT_EQ(bar.qt_metacast("BottomWidget"), static_cast<void*>(&bar));
}

TEST(SharedWidgetInterface, QueuedSignalTypesAreRegistered)
{
    DeviceTree tree; // registers the tree's types
    PushVideoWindow window; // the push window passes PLAYDATA on
    ClickedLabel label; // registers its pointer type for queued clicks
    for (const char* name : {"TreeNodeData", "QList<TreeNodeData>", "PLAYDATA", "ClickedLabel*"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}

#include "test_shared_connections.moc"
