/*
 * Loads the look of the interface from two INI files and hands it out as ready colours, fonts and
 * pictures. The constructor reads all settings through the small read helpers, which turn missing
 * or malformed entries into defaults (0, black, the default font, a null picture) instead of
 * reporting errors. Both files are opened relative to the working directory, so that must be right
 * before the first instance() call. The skin chosen at load and each later one from setSkin() pass
 * through decideSkin(), which updates the flag and emits the signal.
 */
#include "Theme.h"

#include "MainWindowAccess.h"
#include "resources/CoreResources.h"

#include <QFont>
#include <QSettings>
#include <QStringList>
#include <QWidget>

#include <algorithm>

const char* const Theme::kDefaultSkinPath = ":/skin/skin_1";

namespace {

const char* const kThemeFile = "./Theme/tc.ini";
const char* const kConfigFile = "./config.ini";

// The groups and keys of Theme/tc.ini, by the words the file uses.
namespace TcIni {
constexpr char MAIN_TITLE[] = "MAIN_TITLE";
constexpr char SUB_TITLE[] = "SUB_TITLE";
constexpr char title_color[] = "title_color";
constexpr char p2p_color[] = "p2p_color";
constexpr char back_color[] = "back_color";
constexpr char content_color[] = "content_color";
constexpr char label_bg_color[] = "label_bg_color";
constexpr char selected_color[] = "selected_color";
// the keys of a colour group
constexpr char RGB_R[] = "RGB_R";
constexpr char RGB_G[] = "RGB_G";
constexpr char RGB_B[] = "RGB_B";
// the keys of a text group
constexpr char font[] = "font";
constexpr char font_bold[] = "font_bold";
constexpr char font_size[] = "font_size";
constexpr char font_rgb_r[] = "font_rgb_r";
constexpr char font_rgb_g[] = "font_rgb_g";
constexpr char font_rgb_b[] = "font_rgb_b";
// the pictures of the img group
constexpr char logo[] = "logo";
constexpr char skinlogo[] = "skinlogo";
constexpr char progress_main_zh_CN[] = "progress_main_zh_CN";
constexpr char progress_main_en[] = "progress_main_en";
constexpr char progress_bar_left[] = "progress_bar_left";
constexpr char progress_bar_right[] = "progress_bar_right";
constexpr char progress_bar_center[] = "progress_bar_center";
// the login window's logo, group loginwindow
constexpr char logo_x[] = "logo_x";
constexpr char logo_y[] = "logo_y";
constexpr char logo_w[] = "logo_w";
constexpr char logo_h[] = "logo_h";
} // namespace TcIni

// Builds the "group/name" form QSettings expects: title_color and RGB_R give "title_color/RGB_R".
QString key(const QString& group, const char* name)
{
    return group + QLatin1Char('/') + QLatin1String(name);
}

// QSettings splits an unquoted value at commas; a title such as "Orvane, client" written
// by hand must come back whole.
QString readText(const QSettings& ini, const QString& key)
{
    // An unquoted A,B arrives as a list of two and comes back as "A, B": the join puts one blank
    // after each comma, whatever the file had.
    const QVariant v = ini.value(key);
    if (v.type() == QVariant::StringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

int readInt(const QSettings& ini, const QString& key, int fallback = 0)
{
    bool ok = false;
    // The whole text must be a number: " 7 " gives 7, while "7px" or an empty entry gives the
    // fallback.
    const int value = readText(ini, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Component by component on an initially invalid colour: the result is always a valid,
// opaque RGB colour, black for a group the file does not have.
QColor readColor(const QSettings& ini, const QString& group)
{
    // Clamped, so 300 becomes 255 and -5 becomes 0; a missing component counts as 0.
    auto component = [&](const char* name) { return std::clamp(readInt(ini, key(group, name)), 0, 255); };
    QColor color;
    color.setRed(component(TcIni::RGB_R));
    color.setGreen(component(TcIni::RGB_G));
    color.setBlue(component(TcIni::RGB_B));
    return color;
}

QFont readFont(const QSettings& ini, const QString& group)
{
    QFont font;
    const QString family = readText(ini, key(group, TcIni::font));
    if (!family.isEmpty())
        font.setFamily(family);
    font.setWeight(readInt(ini, key(group, TcIni::font_bold)) == 1 ? QFont::Bold : QFont::Normal);
    // A missing key reads as 0 and keeps the default font's size, as Qt accepts only pixel sizes
    // above zero.
    const int size = readInt(ini, key(group, TcIni::font_size));
    if (size > 0)
        font.setPixelSize(size);
    return font;
}

QPixmap readPixmap(const QSettings& ini, const char* name)
{
    const QString path = readText(ini, key(QStringLiteral("img"), name));
    QPixmap pixmap;
    if (!path.isEmpty())
        pixmap.load(path);
    return pixmap;
}

} // namespace

// The first call creates QPixmap objects, so the QGuiApplication must exist by then.
Theme* Theme::instance()
{
    // Lives until the process ends, like the pages that hold on to its colours.
    static Theme* theme = new Theme();
    return theme;
}

void Theme::installFontSubstitutes()
{
    static const QString installed = QStringLiteral("WenQuanYi Micro Hei");
    // Qt turns to a substitute only when the face asked for is not installed, so a machine with
    // the real face keeps using it.
    for (const QString& face : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")}) {
        if (!QFont::substitutes(face).contains(installed, Qt::CaseInsensitive))
            QFont::insertSubstitution(face, installed);
    }
}

Theme::Theme(QObject* parent)
    : QObject(parent)
{
    // Comes before any picture is loaded, since a path in either file may point into Qt's
    // resources (":/...").
    orvane::ensureCoreResources();
    installFontSubstitutes();

    QSettings tc(QString::fromLatin1(kThemeFile), QSettings::IniFormat);
    // Set before the first value is read: without a codec Qt 5 takes the file as Latin-1, and a
    // Chinese title would come out garbled.
    tc.setIniCodec("UTF-8");
    const QString mainTitle = QLatin1String(TcIni::MAIN_TITLE);
    m_mainTitle = readText(tc, key(mainTitle, "string"));
    m_mainTitleX = readInt(tc, key(mainTitle, "x"));
    m_mainTitleY = readInt(tc, key(mainTitle, "y"));
    m_mainTitleFont = readFont(tc, mainTitle);
    m_mainTitleColor = QColor();
    m_mainTitleColor.setRed(std::clamp(readInt(tc, key(mainTitle, TcIni::font_rgb_r)), 0, 255));
    m_mainTitleColor.setGreen(std::clamp(readInt(tc, key(mainTitle, TcIni::font_rgb_g)), 0, 255));
    m_mainTitleColor.setBlue(std::clamp(readInt(tc, key(mainTitle, TcIni::font_rgb_b)), 0, 255));
    m_subTitleFont = readFont(tc, QLatin1String(TcIni::SUB_TITLE));
    m_version = readText(tc, QStringLiteral("string/version"));

    m_titleColor = readColor(tc, QLatin1String(TcIni::title_color));
    m_p2pColor = readColor(tc, QLatin1String(TcIni::p2p_color));
    m_backColor = readColor(tc, QLatin1String(TcIni::back_color));
    m_contentColor = readColor(tc, QLatin1String(TcIni::content_color));
    m_labelBgColor = readColor(tc, QLatin1String(TcIni::label_bg_color));
    m_selectedColor = readColor(tc, QLatin1String(TcIni::selected_color));

    m_logo = readPixmap(tc, TcIni::logo);
    m_skinLogo = readPixmap(tc, TcIni::skinlogo);
    m_progressMainZhCN = readPixmap(tc, TcIni::progress_main_zh_CN);
    m_progressMainEn = readPixmap(tc, TcIni::progress_main_en);
    m_progressBarLeft = readPixmap(tc, TcIni::progress_bar_left);
    m_progressBarRight = readPixmap(tc, TcIni::progress_bar_right);
    m_progressBarCenter = readPixmap(tc, TcIni::progress_bar_center);

    QSettings config(QString::fromLatin1(kConfigFile), QSettings::IniFormat);
    config.setIniCodec("UTF-8");
    // A missing key selects the default skin. The signal emitted in here reaches no outside
    // listener, as none can be connected during construction; later users ask isDefaultSkin().
    decideSkin(config.value(QStringLiteral("skin/skinPath"), QString::fromLatin1(kDefaultSkinPath)).toString());

    const QString loginWindow = QStringLiteral("loginwindow");
    m_loginLogoRect = QRect(readInt(tc, key(loginWindow, TcIni::logo_x)),
                            readInt(tc, key(loginWindow, TcIni::logo_y)),
                            readInt(tc, key(loginWindow, TcIni::logo_w)),
                            readInt(tc, key(loginWindow, TcIni::logo_h)));
    m_loginLogoPath = readText(tc, key(loginWindow, TcIni::logo));

    m_autoSyncHour = readInt(config, QStringLiteral("system/autosynchour"));
    m_autoSyncMinute = readInt(config, QStringLiteral("system/autosyncminute"));
}

QPixmap Theme::logoPixmap(bool plainLogo)
{
    if (plainLogo)
        return m_logo;
    if (m_skinLogo.isNull())
        m_skinLogo = m_logo;
    return m_skinLogo;
}

void Theme::autoSyncTime(int& hour, int& minute) const
{
    hour = m_autoSyncHour;
    minute = m_autoSyncMinute;
}

QPixmap Theme::skinPixmap(bool scaled) const
{
    if (!scaled || m_skinPixmap.isNull())
        return m_skinPixmap;
    const QWidget* window = orvane::mainWindow();
    if (!window)
        return m_skinPixmap;
    // Stretched anew on each call, so the copy fits the window's size at that moment; an 800x600
    // picture for a 1920x1080 window becomes 1920x1080, without keeping its proportions.
    return m_skinPixmap.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void Theme::setSkin(const QString& path)
{
    decideSkin(path);
}

void Theme::decideSkin(const QString& path)
{
    if (path == QLatin1String(kDefaultSkinPath)) {
        m_defaultSkin = true;
    } else if (m_skinPixmap.load(path)) {
        m_skinPath = path;
        m_defaultSkin = false;
    } else {
        // A failed load has already emptied the picture: a failed skin shows none.
        m_skinPixmap = QPixmap();
        m_defaultSkin = true;
    }
    // Sent on every call, even when the flag stays the same: a change from one picture to another
    // sends false again, which tells listeners of the new picture. It comes last, so they already
    // see the new state.
    emit changedToDefaultSkin(m_defaultSkin);
}
