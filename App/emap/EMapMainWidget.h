#pragma once
// The e-map page: the map view on the left, the device tree on the right and a bar of mode
// and edit buttons below. Embedded in the main window's page stack or dragged out into a
// frameless window of its own with its own title buttons.

#include "devicetree/TreeNodeData.h"
#include "frames/DropShadowWidget.h"

class CSearchTree;
class EMapGraphicsView;
class PushButton;
class QLabel;
class QSplitter;
class QVBoxLayout;
class ZPressButton;

class EMapMainWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit EMapMainWidget(QWidget* parent = nullptr);

    bool isDragOut() const { return m_dragOut; }
    void setDragOut(bool out);
    // 0: opened for configuration (mode and edit buttons); 1: opened for viewing (none).
    void switchModel(int model);
    void onMapIsNull(bool isNull);
    void retranslateTexts();

    // Test hooks.
    EMapGraphicsView* view() const { return m_view; }
    CSearchTree* deviceTree() const { return m_tree; }
    ZPressButton* viewModelButton() const { return m_viewModel; }
    ZPressButton* editModelButton() const { return m_editModel; }
    QList<ZPressButton*> editButtons() const;
    PushButton* returnButton() const { return m_returnButton; }
    PushButton* closeButton() const { return m_closeButton; }
    bool isMaximised() const { return m_maximised; }

public slots:
    void onClickedPreviewMap();
    void onClickedEditMap();
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool isDefaultSkin);
    void onSlotChangeTreeNodeIcon(int devid, int chanid, bool in);
    void onSlotClearIcon();

signals:
    void closeWindow();
    void returnToWidget();
    void SetEmapItemDealAlarm(int dev, int channel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setSkinStyle();
    void placeTitleButtons();
    void setWhiteLook(ZPressButton* button);
    void setSelectedLook(ZPressButton* button);
    void setEditButtonsVisible(bool visible);

    QVBoxLayout* m_layout = nullptr;
    QSplitter* m_splitter = nullptr;
    EMapGraphicsView* m_view = nullptr;
    QWidget* m_treePanel = nullptr;
    QWidget* m_buttonBar = nullptr;
    CSearchTree* m_tree = nullptr;
    ZPressButton* m_viewModel = nullptr;
    ZPressButton* m_editModel = nullptr;
    ZPressButton* m_editMap = nullptr;
    ZPressButton* m_deleteMap = nullptr;
    ZPressButton* m_addHotzone = nullptr;
    ZPressButton* m_editHotzone = nullptr;
    ZPressButton* m_deleteHotzone = nullptr;
    ZPressButton* m_deleteDevice = nullptr;
    bool m_dragOut = false;
    bool m_maximised = false;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
};
