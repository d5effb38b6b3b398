// Where cloudsdk's deployment settings and limits come from.
#pragma once

#include <QString>

namespace cloudsdk {

struct CloudSettings {
    QString saasHost;      // the account login service
    int saasPort = 443;
    QString appKey;        // the kit's start
    QString credential;    // opened from its sealed form
    // A further trusted authority, for the tests' own server: ORVANE_CLOUD_EXTRA_CA, read only
    // in a build with ORVANE_TEST_HOOKS; always empty in the program's own build.
    QString extraCaFile;
};

// Every wait of cloudsdk has a limit; tests (built with ORVANE_TEST_HOOKS) shorten them
// through ORVANE_CLOUDSDK_POST_MS, _KIT_MS, _PTZ_MS, _WATCH_MS, _TRANSFER_MS and _RECORD_PAGES.
struct CloudLimits {
    int postMs = 5000;      // the account login POST
    int kitMs = 30000;      // an answer of the kit
    int ptzMs = 10000;      // a PTZ command
    int watchMs = 60000;    // the session watch's period
    int transferMs = 30000; // one picture transfer
    // Pages of one record query: a bound against a platform that never ends its pages. A
    // listing cut there says so (trace line, and the export's answer).
    int recordPages = 1000;
};

// The folder of the running program (not of this library).
QString ProgramFolder();
CloudSettings ReadSettings();
CloudLimits ReadLimits();

} // namespace cloudsdk
