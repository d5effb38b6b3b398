#pragma once
/* Ftp: fetches whole files from an FTP server into local files.
 *
 * FTP_Open connects and logs in before it returns (an empty or null user logs in
 * anonymously; port 0 means 21, larger ports count modulo 65536) and writes the new handle
 * through `handle` only on success. FTP_Download fetches one remote file in binary mode over
 * a passive-mode data connection made to the server's own address, whatever address its
 * PASV answer names; a server that offers no passive mode is asked in active mode, and then
 * only a data connection from the server's own address is taken. A file larger than
 * FTP_MAX_FILE_BYTES is refused, and every transfer (the login too) ends after
 * FTP_TRANSFER_LIMIT_MS. The local file is replaced only when the whole file arrived, so a
 * failed, cut or refused transfer keeps what was there before; the new file gets an ordinary
 * file's mode (0644 through the umask). A failed download leaves the handle usable.
 * FTP_Close frees the handle. Every call returns 1 on success, 0 on failure, and runs on the
 * caller's thread. */

/* The largest file a download stores: a face picture is a few hundred KB. */
#define FTP_MAX_FILE_BYTES (4L * 1024 * 1024)
/* The longest one transfer may take, connection and login included. */
#define FTP_TRANSFER_LIMIT_MS 20000L
#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define FTP_API __attribute__((visibility("default")))
#else
#define FTP_API
#endif

FTP_API int FTP_Open(void** handle, const char* server, const char* user, const char* password, int port);
FTP_API int FTP_Download(void* handle, const char* remotePath, const char* localPath);
FTP_API int FTP_Close(void* handle);

#ifdef __cplusplus
}
#endif
