#pragma once

#include <QSplashScreen>

// The start-up splash: the start-up picture with a progress bar of three theme pictures.
class ZSplashscreen : public QSplashScreen
{
    Q_OBJECT
public:
    explicit ZSplashscreen(const QPixmap& picture);

    // 0 to 100 is stored and drawn at once; anything else is ignored.
    void setProgress(int value);
    int progress() const { return m_progress; }

protected:
    void drawContents(QPainter* painter) override;

private:
    int m_progress = 0;
};
