#pragma once
/* Ftp: fetches whole files from an FTP server into local files.
 *
 * FTP_Open connects and logs in before it returns (an empty or null user logs in
 * anonymously; port 0 means 21, larger ports count modulo 65536) and writes the new handle
 * through `handle` only on success. FTP_Download fetches one remote file in binary mode over
 * an active-mode data connection; the local file is replaced only when the whole file
 * arrived, so a failed or cut transfer keeps what was there before. A failed download leaves
 * the handle usable. FTP_Close frees the handle. Every call returns 1 on success, 0 on
 * failure, and runs on the caller's thread. */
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
