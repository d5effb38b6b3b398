#pragma once

#include <QList>
#include <QWidget>

class CSearchTree;
class QPushButton;
class SlaveSetChannelTable;

// Step 2 of the sub-station wizard: the device tree with check boxes, ">" and "<", and the
// list of the channels the sub-station takes over.
class SlaveChannel : public QWidget
{
    Q_OBJECT

public:
    explicit SlaveChannel(QWidget* parent = nullptr);

    CSearchTree* tree() const { return m_tree; }
    SlaveSetChannelTable* channelTable() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }

public slots:
    void addCheckedChannels();
    void uncheckChannels(QList<int>& keys);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSearchTree* m_tree = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    SlaveSetChannelTable* m_table = nullptr;
};
