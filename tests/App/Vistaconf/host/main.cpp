// A host of the configuration console the way an outside program uses it: links
// libVistaconf.so, passes the recorder's address, port, user and password, loads the
// console's texts of a language, opens the console without a parent and returns when the
// console is closed. The password comes from the environment (VISTACONF_PASSWORD) so that it
// never stands in a process list, and is wiped after use.
//   vistaconf_host address port user [language]
#include "Vistaconf.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: vistaconf_host address port user [language]\n");
        return 2;
    }
    QTranslator translator;
    if (argc > 4 && std::strcmp(argv[4], "en") != 0) {
        const QString file = QCoreApplication::applicationDirPath() + "/language/vistaconf_" + argv[4] + ".qm";
        if (!translator.load(file)) {
            std::fprintf(stderr, "vistaconf_host: no translation %s\n", qPrintable(file));
            return 2;
        }
        app.installTranslator(&translator);
    }
    const char* fromEnvironment = std::getenv("VISTACONF_PASSWORD");
    std::string password = fromEnvironment ? fromEnvironment : "";
    bool closed;
    {
        Vistaconf console;
        closed = console.Init(argv[1], std::atoi(argv[2]), argv[3], password.c_str(), nullptr);
    }
    volatile char* bytes = &password[0];
    for (size_t i = 0; i < password.size(); ++i)
        bytes[i] = 0;
    std::printf("console closed\n");
    return closed ? 0 : 1;
}
