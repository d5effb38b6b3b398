#pragma once

#include "frames/DropShadowWidget.h"
#include "records/ShellRecords.h"

class PageTitleStrip;
class QSplitter;
class QVBoxLayout;
class opLogListWidget;
class opLogRightWidget;

// The operation log page: the paged list on the left, the search panel on the right;
// docked in the main window or standing alone with a title strip of its own.
class opLogMainWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit opLogMainWidget(QWidget* parent = nullptr);
    ~opLogMainWidget() override;

    // Shows the entries of the current day, of every type.
    void resetSearchTime();
    void clearLogList();
    void enterStandalone();
    void leaveStandalone();
    bool isStandalone() const { return m_standalone; }
    bool isMaximised() const;

    opLogListWidget* listWidget() const { return m_list; }
    opLogRightWidget* searchPanel() const { return m_panel; }
    PageTitleStrip* titleStrip() const { return m_strip; }

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void closeClicked();
    void minAndMaxClicked();
    void onSlotGotoSearch(SearchEventInfo& condition);
    void returnToParentSlot();
    void onSlotChangedSkin(bool isDefaultSkin);
    void translateLanguage();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyThemeColors();

    bool m_standalone = false;
    QVBoxLayout* m_outer = nullptr;
    QSplitter* m_splitter = nullptr;
    opLogListWidget* m_list = nullptr;
    opLogRightWidget* m_panel = nullptr;
    PageTitleStrip* m_strip = nullptr;
};
