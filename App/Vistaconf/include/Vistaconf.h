// The device configuration console of one qx-family recorder, for an outside host program:
//   Vistaconf console;
//   console.Init("192.168.1.64", 8000, "admin", password, parentWidgetOrNull);
// Init runs the console modally and returns true when it closes. A port of 1 logs in to the
// recorder that registered last, without a user name. The console and the device plug-in
// qxdevice must not share one process: the console's SDK start-up and clean-up replace the
// SDK's callbacks.
#pragma once

class QWidget;

class __attribute__((visibility("default"))) Vistaconf {
public:
    Vistaconf();
    ~Vistaconf();
    Vistaconf(const Vistaconf&) = delete;
    Vistaconf& operator=(const Vistaconf&) = delete;

    bool Init(const char* ip, int port, const char* user, const char* password, QWidget* parent);

private:
    struct Data;
    Data* data_;
};
