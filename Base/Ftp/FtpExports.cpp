// The three exports: thin forwarders to FtpHandle that never let an exception out.
#include "Ftp.h"
#include "FtpHandle.h"

extern "C" {

FTP_API int FTP_Open(void** handle, const char* server, const char* user, const char* password, int port)
{
    if (!handle) return 0;
    try {
        // The unique_ptr owns the connection until release(), so a failure on the way frees it and
        // leaves *handle untouched.
        std::unique_ptr<ftp::FtpHandle> s = ftp::FtpHandle::open(server, user, password, port);
        if (!s) return 0;
        *handle = s.release();
        return 1;
    } catch (...) {
        return 0;
    }
}

FTP_API int FTP_Download(void* handle, const char* remotePath, const char* localPath)
{
    if (!handle) return 0;
    try {
        // Downloads share the handle's single libcurl easy handle, so calls on one handle must not
        // overlap.
        return static_cast<ftp::FtpHandle*>(handle)->download(remotePath, localPath) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

FTP_API int FTP_Close(void* handle)
{
    if (!handle) return 0;
    // The pointer dangles from here on; a second close would free it twice.
    delete static_cast<ftp::FtpHandle*>(handle);
    return 1;
}

}  // extern "C"
