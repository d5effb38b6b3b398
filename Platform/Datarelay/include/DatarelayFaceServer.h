// The records the face-server operations of IDatarelay fill and take, beyond the fields the
// callers name. A face server is a face device of the qx family (its libraries, persons,
// pictures and match records) together with the server's own interface (its cameras and the
// libraries each is watched against, its analysis nodes, commands and counters).
#pragma once

#include <cstdint>

enum : int {
    // FaceServerGetCameras, …AddCamera, …BindCamera, …PutCamera: one camera, 720 bytes. The key
    // (at most 63 characters) at 0, the address of the camera's device char[256] at 128, its
    // port at 384, the channel at 388, an extra value at 392; the number of libraries the
    // camera is watched against at 396 and their ids, char[64] each, from 400 (at most 4).
    DATARELAY_FACE_CAMERA_SIZE = 720,
    DATARELAY_FACE_CAMERA_LIBRARY_COUNT_AT = 396,
    DATARELAY_FACE_CAMERA_LIBRARIES_AT = 400,

    // FaceServerQueryLibs: one library, 268 bytes: its id at 0, its name char[64] at 64.
    DATARELAY_FACE_LIBRARY_SIZE = 268,
    DATARELAY_FACE_LIBRARY_NAME_AT = 64,

    // FaceServerQueryList: one analysis node of the server, 256 bytes: name char[64] at 0,
    // address char[128] at 64, port at 192, state at 196 (1 online, 0 offline).
    DATARELAY_FACE_NODE_SIZE = 256,

    // FaceServerQueryListB: the persons of the library whose id is the text (every library's
    // for an empty text), one Kelmar_FACE_PERSON (1,232 bytes) each.
    // FaceServerQueryListC: the server's match records, one Kelmar_FACE_RESULT (1,260 bytes)
    // each; kind 1 the matches, 2 the strangers, any other every record; a non-empty text
    // keeps the records of persons of that name.

    // QueryRecords (kind 2) of a face server: one history record, 6,512 bytes. The key of the
    // server's camera that saw it at 0 (a match on the face device's channel c is one of the
    // server's camera c, in the server's order; empty when it has no such camera), the face
    // device's channel at 64, the kind at 68 (202 a known person, 206 a stranger), the time at
    // 72 (int64, seconds since 1970), the record id char[32] at 80.
    DATARELAY_FACE_HISTORY_SIZE = 6512,

    // FaceServerComparePicture and SearchPicture: one hit, 1,080 bytes. Person id char[32] at
    // 0, library id char[32] at 32, similarity (0 to 100) at 64, person name char[32] at 68,
    // sex at 100, ID number char[32] at 104, the matched picture (a Kelmar_FACE_PICTURE, 88
    // bytes) at 136, the library's name char[64] at 504. A comparison that finds no picture
    // of the library leaves the hit zero.
    DATARELAY_FACE_HIT_SIZE = 1080,
    DATARELAY_FACE_HIT_LIBRARY_AT = 32,
    DATARELAY_FACE_HIT_SIMILARITY_AT = 64,
    DATARELAY_FACE_HIT_NAME_AT = 68,
    DATARELAY_FACE_HIT_SEX_AT = 100,
    DATARELAY_FACE_HIT_ID_NUMBER_AT = 104,
    DATARELAY_FACE_HIT_PICTURE_AT = 136,
    DATARELAY_FACE_HIT_LIBRARY_NAME_AT = 504,
};

// Results of the face-server operations besides the library's own codes: the face server's
// codes (-7001 to -7008: parameter, no server, password, not logged in, not started, full,
// not found, already bound) pass through, and the comparisons add one.
enum : int {
    DATARELAY_ERR_NO_FACE_LIBRARY = -9101 // the entry names no library of the server
};
