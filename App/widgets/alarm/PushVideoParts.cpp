/*
 * Hands the alarm push window its two panes, taken from an installed factory or, where that yields
 * nothing, from the plain classes defined here. Grid and panel do not know each other: a
 * double-clicked channel leaves the panel as a play signal, and a request to play reaches the grid
 * through signalPvplay. A factory affects only the panes created after it is installed.
 */
#include "PushVideoParts.h"

#include "devicetree/DeviceTree.h"
#include "hostservices/WidgetCoreServices.h"
#include "services/ChannelKey.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Stand-in grid: draws its windows and the channel each one was asked to play.
class StandInGrid final : public PushVideoGrid
{
public:
    explicit StandInGrid(QWidget* parent) : PushVideoGrid(parent)
    {
        // The grid listens to its own signal, because emitting signalPvplay is how a channel is
        // handed to it. Titles fill the windows in order of arrival, so with 4 windows a fifth
        // request adds nothing. Device 12 with way 3 is shown as "12-3".
        connect(this, &PushVideoGrid::signalPvplay, this, [this](PLAYDATA d, long, bool) {
            if (m_titles.size() < m_windows)
                m_titles.append(QStringLiteral("%1-%2").arg(d.deviceId).arg(d.wayNum));
            update();
        });
    }
    void resetSplitWnd(int n) override
    {
        // Only the window count changes here; titles stay until closeAllVideo.
        m_windows = qMax(1, n);
        update();
    }
    void setPushVideoMode() override {}
    void closeAllVideo() override
    {
        m_titles.clear();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(16, 20, 28));
        // Finds the smallest square that holds every window: 6 windows give side 3, so 6 of 9
        // cells are drawn.
        int side = 1;
        while (side * side < m_windows)
            ++side;
        const int w = width() / side, h = height() / side;
        p.setPen(QColor(70, 84, 108));
        for (int i = 0; i < m_windows; ++i) {
            // Cells run row by row. drawRect with a one-pixel pen covers one pixel more than the
            // given size, so w - 1 keeps neighbouring outlines apart.
            const QRect cell((i % side) * w, (i / side) * h, w - 1, h - 1);
            p.drawRect(cell);
            if (i < m_titles.size()) {
                p.setPen(Qt::white);
                p.drawText(cell, Qt::AlignCenter, m_titles.at(i));
                p.setPen(QColor(70, 84, 108));
            }
        }
    }

private:
    int m_windows = 4;
    QStringList m_titles;
};

// Stand-in panel: the linked channels as a chosen-channel device tree.
class StandInPanel final : public PushChannelPanel
{
public:
    explicit StandInPanel(QWidget* parent) : PushChannelPanel(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_tree = new DeviceTree(this);
        layout->addWidget(m_tree);
        m_tree->loadTree(10);
        connect(m_tree, &DeviceTree::signalLeftDoubleClick, this, [this](const TreeNodeData& node) {
            // Nodes of other types are ignored, so a double click on them plays nothing.
            if (node.nodeType != 1)
                return;
            PLAYDATA data;
            data.bitType = WidgetCoreServices::currentPlayProfile();
            data.wayNum = node.channel;
            data.deviceId = node.deviceId;
            data.groupId = node.groupId;
            emit play(data);
        });
    }
    void setLinkChannels(const QList<svc::ChannelRecord>& channels) override
    {
        // Old nodes go first, so the tree holds just the new list. A channel whose style is 0 gets
        // its key built with style 1.
        m_tree->removeAllChannelNodes();
        for (const svc::ChannelRecord& c : channels)
            m_tree->addChannelNode(svc::makeChannelKey(c.myDevice, c.waynum, c.style ? c.style : 1), c.myGroup,
                                   c.name);
    }

private:
    DeviceTree* m_tree = nullptr;
};

// A function-local static is built on first use, so a factory can be installed even during static
// initialisation.
PushVideoGrid::Factory& gridFactory()
{
    static PushVideoGrid::Factory factory;
    return factory;
}

PushChannelPanel::Factory& panelFactory()
{
    static PushChannelPanel::Factory factory;
    return factory;
}

} // namespace

void PushVideoGrid::setFactory(Factory factory)
{
    gridFactory() = std::move(factory);
}

PushVideoGrid* PushVideoGrid::create(QWidget* parent)
{
    // Calling an empty std::function throws, hence the test first. A factory that returns null
    // also falls through to the built-in grid.
    PushVideoGrid* grid = gridFactory() ? gridFactory()(parent) : nullptr;
    return grid ? grid : new StandInGrid(parent);
}

void PushChannelPanel::setFactory(Factory factory)
{
    panelFactory() = std::move(factory);
}

PushChannelPanel* PushChannelPanel::create(QWidget* parent)
{
    PushChannelPanel* panel = panelFactory() ? panelFactory()(parent) : nullptr;
    return panel ? panel : new StandInPanel(parent);
}
