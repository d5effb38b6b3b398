#pragma once

#include <QWidget>

class PushButton;
class QLabel;

// The version page: one centred line "Version: <version of the theme settings>".
class VersionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VersionWidget(QWidget* parent = nullptr);
    bool isStandalone() const { return m_standalone; }
    // Own-window layout (icon, title, return and close buttons) and back.
    void enterStandalone();
    void leaveStandalone();
    QString versionLine() const;

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void translateLanguage();
    void onSlotChangedSkin(bool isDefault);
    void closeClicked();
    void returnToParentSlot();

private:
    QLabel* m_background = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_returnButton = nullptr;
    bool m_standalone = false;
};
