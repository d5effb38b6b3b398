// de_DE.UTF-8 (a decimal comma) for the tests that check a text is written the same under any
// locale. Machines often lack it; localedef builds it into a folder of the process's own.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace testsupport {

// Switches LC_ALL to de_DE.UTF-8 and returns its name; nullptr when it cannot be had (the
// locale is then left as it was).
inline const char* germanLocale()
{
    if (const char* l = std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return l;
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/orvane_locale_XXXXXX";
        if (!mkdtemp(tmpl))
            return nullptr;
        dir = tmpl;
        if (std::system(("localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1").c_str()) != 0)
            return nullptr;
        setenv("LOCPATH", dir.c_str(), 1);
    }
    return std::setlocale(LC_ALL, "de_DE.UTF-8");
}

} // namespace testsupport
