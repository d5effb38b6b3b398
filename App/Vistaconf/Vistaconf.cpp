#include "Vistaconf.h"

#include "IVSConsole.h"

#include <QByteArray>

namespace {

void WipeBytes(QByteArray* bytes)
{
    volatile char* data = bytes->data();
    for (int i = 0; i < bytes->size(); ++i)
        data[i] = 0;
    bytes->clear();
}

} // namespace

// The login data the host gave first: a console made again after a close logs in with it.
struct Vistaconf::Data {
    vistaconf::IVSConsole* console = nullptr;
    QByteArray ip, user, password;
    int port = 0;
    bool kept = false;
};

Vistaconf::Vistaconf() : data_(new Data) {}

Vistaconf::~Vistaconf()
{
    delete data_->console;
    WipeBytes(&data_->password);
    delete data_;
}

bool Vistaconf::Init(const char* ip, int port, const char* user, const char* password, QWidget* parent)
{
    if (!data_->kept) {
        data_->ip = QByteArray(ip ? ip : "");
        data_->user = QByteArray(user ? user : "");
        data_->password = QByteArray(password ? password : "");
        data_->port = port;
        data_->kept = true;
    }
    if (data_->console && data_->console->isClosed()) {
        delete data_->console;
        data_->console = nullptr;
    }
    if (!data_->console)
        data_->console = new vistaconf::IVSConsole(data_->ip.constData(), data_->port, data_->user.constData(),
                                                   data_->password.constData(), parent);
    data_->console->exec();
    return true;
}
