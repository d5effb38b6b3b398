/* The network interface of a face server as Datarelay calls it: a login by address, the
 * server's analysis, its cameras and the face libraries each camera is watched against, its
 * analysis nodes, free commands and counters. The libraries, persons, pictures and match
 * records of a face server are those of its face device (the qx face library), reached
 * through the device plug-in; what is here is what only the server keeps.
 *
 * Results: 0 (or a handle, a count) on success, a negative FSNET_ERR_ code on failure.
 * Texts are NUL-terminated 8-bit; records are little-endian with 4-byte integers. */
#ifndef FACE_SERVER_SDK_H
#define FACE_SERVER_SDK_H

#include <stdint.h>

#ifdef __cplusplus
#define FSNET_API extern "C" __attribute__((visibility("default")))
#else
#define FSNET_API __attribute__((visibility("default")))
#endif

enum {
    FSNET_ERR_PARAM = -7001,         /* a null or malformed argument */
    FSNET_ERR_NO_SERVER = -7002,     /* no face server at that address and port */
    FSNET_ERR_PASSWORD = -7003,      /* user or password refused */
    FSNET_ERR_NOT_LOGGED_IN = -7004, /* the handle names no login */
    FSNET_ERR_NOT_STARTED = -7005,   /* the server's analysis was not started on this login */
    FSNET_ERR_FULL = -7006,          /* the camera table, or a camera's library list, is full */
    FSNET_ERR_NOT_FOUND = -7007,     /* no camera with that key, or no such binding */
    FSNET_ERR_EXISTS = -7008         /* the camera is already watched against that library */
};

/* A camera record (720 bytes): key char[128] at 0 (the server's name for the camera, at most
 * 63 characters), the address of the camera's device char[256] at 128, its port at 384, the
 * channel at 388, an extra value at 392, then the libraries the camera is watched against: their
 * number at 396 and up to FSNET_CAMERA_LIBRARIES ids of char[64] from 400. The rest is zero. */
enum {
    FSNET_CAMERA_SIZE = 720,
    FSNET_CAMERA_KEY = 0,
    FSNET_CAMERA_KEY_SIZE = 64,
    FSNET_CAMERA_ADDRESS = 128,
    FSNET_CAMERA_ADDRESS_SIZE = 256,
    FSNET_CAMERA_PORT = 384,
    FSNET_CAMERA_CHANNEL = 388,
    FSNET_CAMERA_EXTRA = 392,
    FSNET_CAMERA_LIBRARY_COUNT = 396,
    FSNET_CAMERA_LIBRARY_IDS = 400,
    FSNET_CAMERA_LIBRARY_SIZE = 64,
    FSNET_CAMERA_LIBRARIES = 4
};

/* An analysis node of the server (256 bytes): name char[64] at 0, address char[128] at 64,
 * port at 192, state at 196 (1 online, 0 offline). */
enum {
    FSNET_NODE_SIZE = 256,
    FSNET_NODE_NAME = 0,
    FSNET_NODE_ADDRESS = 64,
    FSNET_NODE_PORT = 192,
    FSNET_NODE_STATE = 196
};

/* A login handle (1 or more). */
FSNET_API int32_t FSNET_Login(const char* address, int32_t port, const char* user, const char* password);
FSNET_API int32_t FSNET_Logout(int32_t login);
/* Starts the server's analysis for the login; its cameras can be read from then on. */
FSNET_API int32_t FSNET_Start(int32_t login);
/* count: the number of records written (at most max). */
FSNET_API int32_t FSNET_GetNodes(int32_t login, void* out, int32_t max, int32_t* count);
FSNET_API int32_t FSNET_GetCameras(int32_t login, void* out, int32_t max, int32_t* count);
/* Adds the camera of the record's address, port and channel (any mode from 0, noted in the
 * call log) and writes the server's key into the record; a camera the server already has keeps
 * its key, which is written all the same. */
FSNET_API int32_t FSNET_AddCamera(int32_t login, void* camera, int32_t mode);
/* Replaces the address, port, channel and extra value of the camera named by the record's key. */
FSNET_API int32_t FSNET_PutCamera(int32_t login, const void* camera);
FSNET_API int32_t FSNET_RemoveCamera(int32_t login, const char* key);
FSNET_API int32_t FSNET_BindCamera(int32_t login, const char* key, const char* library);
FSNET_API int32_t FSNET_UnbindCamera(int32_t login, const char* key, const char* library);
/* A free command of kind 1 or 2; the server keeps it in its command list. */
FSNET_API int32_t FSNET_Command(int32_t login, int32_t kind, const char* text);
/* The number of cameras, of camera-library bindings and of commands taken. */
FSNET_API int32_t FSNET_GetCounters(int32_t login, int32_t* cameras, int32_t* bindings, int32_t* commands);

/* Simulation controls. Replaces every server with those of a server file (and ends every
 * login); without a call the file named by ORVANE_FACESERVER_SERVERS is read at the first
 * call. 0, or -1 with the reason in error. */
FSNET_API int32_t FSSIM_LoadServerFile(const char* path, char* error, int32_t errorSize);
/* The calls made so far, one line each ("AddCamera 127.0.0.1:9000 fs-cam-1" and the like);
 * the bytes the whole log needs, written as far as size allows. */
FSNET_API int32_t FSSIM_CallLog(char* out, int32_t size);
FSNET_API void FSSIM_ClearCallLog(void);

#endif
