#pragma once

#include <QWidget>

class QLabel;

// The version page: one centred line "Version: <version of the theme settings>".
class VersionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VersionWidget(QWidget* parent = nullptr);
    bool isStandalone() const { return false; }
    QString versionLine() const;

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void translateLanguage();
    void onSlotChangedSkin(bool isDefault);

private:
    QLabel* m_background = nullptr;
    QLabel* m_versionLabel = nullptr;
};
