#include "EncodeNames.h"

namespace vistaconf {

namespace {

struct NamedSize {
    const char* name;
    int width;
    int height;
};

const NamedSize kNamedSizes[] = {{"QCIF", 176, 144}, {"CIF", 352, 288},    {"HD1", 352, 576},
                                 {"D1", 704, 576},   {"720p", 1280, 720},  {"1080p", 1920, 1080},
                                 {"3M", 2048, 1536}, {"5M", 2592, 1944},   {"8M", 4096, 2160},
                                 {"12M", 4000, 3000}};

// Names by index; indices 0..4 and 20 have a PAL and an NTSC name.
const char* const kPalNames[32] = {
    "D1(704*576)",     "HD1(704*288)",     "BCIF(352*576)",    "CIF(352*288)",      "QCIF(176*144)",
    "VGA(640*480)",    "QVGA(320*240)",    "SVCD(480*480)",    "QQVGA(160*128)",    "SVGA(800*592)",
    "XVGA(1024*768)",  "WXGA(1280*800)",   "SXGA(1280*1024)",  "WSXGA(1600*1024)",  "UXGA(1600*1200)",
    "WUXGA(1900*1200)", "LTF(240*192)",    "720p(1280*720)",   "1080p(1920*1080)",  "960p(1280*960)",
    "WD1(960*576)",    "1280*1024",        "1872*1408",        "3744*1408",         "2048*1536",
    "2432*2050",       "1216*1024",        "1408*1024",        "3296*2472",         "5M(2560*1920)",
    "960*720",         "4M(2560*1600)"};

const char* NtscName(int index)
{
    switch (index) {
    case 0: return "D1(704*480)";
    case 1: return "HD1(704*240)";
    case 2: return "BCIF(352*480)";
    case 3: return "CIF(352*240)";
    case 4: return "QCIF(176*120)";
    case 20: return "WD1(960*480)";
    default: return kPalNames[index];
    }
}

} // namespace

QString resolutionName(int index, int standard, bool extra)
{
    if (index < 0 || index > 31)
        return QString();
    if (extra && index == 21)
        return QStringLiteral("1024p(1280*1024)");
    if (extra && index == 22)
        return QString::fromUtf8("1872\xC3\x97" "1408");
    return QString::fromLatin1(standard == 0 ? kPalNames[index] : NtscName(index));
}

QString classicCodecName(int bit)
{
    static const char* const names[12] = {"DIVX_MPEG4", "MS_MPEG4", "MPEG2", "MPEG1", "H263", "MJPG",
                                          "FCC_MPEG4",  "H264",     "",      "",      "",     "H265"};
    if (bit < 0 || bit > 11)
        return QString();
    return QString::fromLatin1(names[bit]);
}

QString codecName(int codec)
{
    switch (codec) {
    case 0: return QStringLiteral("H264");
    case 1: return QStringLiteral("JPEG");
    case 2: return QStringLiteral("MPEG4");
    case 3: return QStringLiteral("MJEPG");
    case 4: return QStringLiteral("H265");
    default: return QStringLiteral("UnKnown Type");
    }
}

QString resolutionText(int width, int height)
{
    for (const NamedSize& size : kNamedSizes)
        if (size.width == width && size.height == height)
            return QString::fromLatin1(size.name);
    return QString::number(width) + "*" + QString::number(height);
}

void parseResolutionText(const QString& text, int* width, int* height)
{
    for (const NamedSize& size : kNamedSizes)
        if (text == QLatin1String(size.name)) {
            *width = size.width;
            *height = size.height;
            return;
        }
    const int star = text.indexOf('*');
    if (star < 0)
        return;
    *width = text.left(star).toInt();
    *height = text.mid(star + 1).toInt();
}

} // namespace vistaconf
