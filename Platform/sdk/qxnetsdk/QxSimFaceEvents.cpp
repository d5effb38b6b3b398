// The face side of a simulated face device: the persons its device file gives it, the
// recognition record of each capture, match and stranger event (kept in the history with its
// capture picture), and the history condition's test.
#include "QxSimState.h"
#include "SimFileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <iterator>

namespace qxsim {

namespace {

// Writes text as a zero-terminated field of size bytes and cuts it to size - 1 bytes: a 40-byte
// name in a 32-byte field keeps its first 31. The cut counts bytes, not characters. Bytes after
// the terminator stay as they were, so callers start from a zeroed record. size must be at least 1
// and the field must lie inside the record.
void PutText(std::vector<uint8_t>& record, size_t at, const std::string& text, size_t size)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(record.data() + at, text.data(), n);
    record[at + n] = 0;
}

// Copied bytewise, since the record layouts put fields at offsets that need not suit an int32_t
// pointer. The value is stored in the host's byte order, as Get32 reads it back.
void Put32(std::vector<uint8_t>& record, size_t at, int32_t value)
{
    std::memcpy(record.data() + at, &value, 4);
}

int32_t Get32(const uint8_t* block, size_t at)
{
    int32_t value;
    std::memcpy(&value, block + at, 4);
    return value;
}

// Stops at the first zero or at size, so a field filled to its last byte without a terminator
// still reads within its bounds.
std::string TextAt(const uint8_t* block, size_t at, size_t size)
{
    const char* p = reinterpret_cast<const char*>(block + at);
    return std::string(p, strnlen(p, size));
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out)
{
    return simsupport::ReadFileBytes(path, out);
}

QXNET_Time TimeAt(const uint8_t* block, size_t at)
{
    QXNET_Time t;
    std::memcpy(&t, block + at, sizeof t);
    return t;
}

// The person a match names: by its name, else the device's first person.
const std::pair<const std::string, std::vector<uint8_t>>* FindPerson(const Device& device, const std::string& name)
{
    // LoadFacePersons stores names in the device's encoding, so the wanted name is converted the
    // same way before the byte comparison.
    const std::string wanted = ToDeviceText(name);
    // An empty name accepts the first person met. The returned pointer leads into the device's own
    // container, so the caller must keep the SDK lock and must not erase the person while using
    // it.
    for (const auto& pair : device.faces.persons)
        if (name.empty() || TextAt(pair.second.data(), 0, 32) == wanted)
            return &pair;
    return nullptr;
}

} // namespace

// Converts to GBK, the encoding of the device's name fields. When the converter is missing or the
// text can't be converted, the input comes back unchanged, so callers get a usable string in each
// case.
std::string ToDeviceText(const std::string& utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return utf8;
    // GBK needs at most two bytes for a character and UTF-8 at least one, so twice the input plus
    // a margin can't overflow.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* to = &out[0];
    size_t outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    // One bad or incomplete character drops the whole conversion, so a half-converted name is not
    // returned.
    if (r == static_cast<size_t>(-1))
        return utf8;
    // outLeft is what iconv left unused. A letter and one three-byte Chinese character are 4 bytes
    // in, so the buffer has 12; iconv writes 1 + 2, leaves 9, and the text is cut to 3.
    out.resize(out.size() - outLeft);
    return out;
}

// Turns the configured persons into the same records the SDK calls work on. Groups, persons,
// images and event records draw on one counter: starting at 1, a person with a picture in a new
// group takes g1, p2 and f3, and the next person in that group takes p4.
void LoadFacePersons(Device& device)
{
    FaceStore& faces = device.faces;
    const QXNET_Time now = FromEpoch(device.loadedAt);
    for (const FacePersonConfig& cfg : device.cfg.facePersons) {
        std::string groupId;
        // Configured persons name their group by its text, while the maps link by id, so the id is
        // looked up from the name field at offset 36. The scan runs to the end, so among groups of
        // equal name the last one met is used.
        for (const auto& g : faces.groups)
            if (TextAt(g.second.data(), 36, 32) == cfg.group)
                groupId = g.first;
        if (groupId.empty()) {
            groupId = "g" + std::to_string(faces.nextId++);
            std::vector<uint8_t> group(QXNET_FACE_GROUP_SIZE, 0);
            PutText(group, 0, groupId, 32);
            PutText(group, 36, cfg.group, 32);
            faces.groups[groupId] = group;
        }
        // The person record: name, sex, age, ID type, ID number, address, remark.
        const std::string personId = "p" + std::to_string(faces.nextId++);
        // Zero-filled, so that fields the device file doesn't give read as empty text or 0.
        std::vector<uint8_t> person(QXNET_FACE_PERSON_SIZE, 0);
        PutText(person, 0, ToDeviceText(cfg.name), 32);
        Put32(person, 32, cfg.sex);
        PutText(person, 72, cfg.idNumber, 32);
        faces.persons[personId] = person;
        faces.personGroup[personId] = groupId;
        std::vector<uint8_t> jpeg;
        // A person without a readable, non-empty picture stays in the library, just without a face
        // image.
        if (cfg.picture.empty() || !ReadFile(cfg.picture, &jpeg) || jpeg.empty())
            continue;
        const std::string imageId = "f" + std::to_string(faces.nextId++);
        // The image record opens with its id and carries its time at offset 60. The record, its
        // owner and its JPEG bytes sit in three maps under the same id and must be kept in step.
        std::vector<uint8_t> image(QXNET_FACE_IMAGE_SIZE, 0);
        PutText(image, 0, imageId, 32);
        std::memcpy(image.data() + 60, &now, sizeof now);
        faces.images[imageId] = image;
        faces.imagePerson[imageId] = personId;
        faces.imageBytes[imageId] = std::move(jpeg);
    }
}

// Builds the record, adds it to the history and returns a copy for the alarm. The caller must hold
// the SDK lock, as the counter, captures and history are changed here, and time must point at 24
// readable bytes.
std::vector<uint8_t> RecordFaceEvent(Device& device, const FaceEvent& event, const uint8_t* time)
{
    FaceStore& faces = device.faces;
    // One number serves the record and its capture, so rec-7 belongs with cap-7.
    const int32_t n = faces.nextId++;
    std::vector<uint8_t> record(QXNET_FACE_RECORD_SIZE, 0);
    PutText(record, QXNET_FACE_RECORD_ID, "rec-" + std::to_string(n), 32);
    Put32(record, QXNET_FACE_RECORD_CHANNEL, event.channel);
    std::memcpy(record.data() + QXNET_FACE_RECORD_TIME, time, 24);
    Put32(record, QXNET_FACE_RECORD_SIMILARITY, event.similarity);
    Put32(record, QXNET_FACE_RECORD_TEMPERATURE, event.temperature);
    if (event.kind == FaceEvent::Match) {
        // A match whose person isn't in the library is still recorded, with library, person and
        // image fields left at zero.
        if (const auto* person = FindPerson(device, event.personName)) {
            const std::string& personId = person->first;
            const auto group = faces.personGroup.find(personId);
            // Deleting a group leaves its persons' links behind, so both lookups can miss. The
            // library name then stays empty and the person is filled in all the same.
            if (group != faces.personGroup.end()) {
                const auto g = faces.groups.find(group->second);
                if (g != faces.groups.end())
                    PutText(record, QXNET_FACE_RECORD_LIBRARY, TextAt(g->second.data(), 36, 32), 32);
            }
            PutText(record, QXNET_FACE_RECORD_PERSON_KEY, personId, 32);
            std::memcpy(record.data() + QXNET_FACE_RECORD_NAME, person->second.data(), 812);
            // The record has room for one image, so the first one linked to the person is taken.
            // Its entry in images exists because both maps are filled and erased together.
            for (const auto& image : faces.imagePerson)
                if (image.second == personId) {
                    std::memcpy(record.data() + QXNET_FACE_RECORD_IMAGE, faces.images[image.first].data(),
                                QXNET_FACE_IMAGE_SIZE);
                    break;
                }
        }
    }
    // Without a picture the reference stays empty, and a picture search then can't match this
    // record.
    if (!event.picture.empty()) {
        const std::string ref = "cap-" + std::to_string(n);
        PutText(record, QXNET_FACE_RECORD_CAPTURE_REF, ref, 128);
        faces.captures[ref] = event.picture;
    }
    faces.history.push_back(record);
    return record;
}

// The tests are joined by "and", and a condition field left unset (empty text, year 0, a sex other
// than 1 or 2) lets each record pass. Text is compared whole and byte for byte, so part of a name
// finds nothing.
bool MeetsHistoryCondition(const Device& device, const uint8_t* record, const uint8_t* condition)
{
    const QXNET_Time start = TimeAt(condition, QXNET_FACE_HISTORY_START);
    const QXNET_Time end = TimeAt(condition, QXNET_FACE_HISTORY_END);
    // A year above 0 marks a bound as given, and either bound may stand alone. Both are inclusive:
    // a record stamped exactly at the start or end second passes.
    if (start.year > 0 || end.year > 0) {
        const int64_t at = ToEpoch(TimeAt(record, QXNET_FACE_RECORD_TIME));
        if ((start.year > 0 && at < ToEpoch(start)) || (end.year > 0 && at > ToEpoch(end)))
            return false;
    }
    const std::string name = TextAt(condition, QXNET_FACE_HISTORY_NAME, 32);
    if (!name.empty() && TextAt(record, QXNET_FACE_RECORD_NAME, 32) != name)
        return false;
    // The condition counts 1 female, 2 male; the record 1 male, 2 female.
    const int32_t sex = Get32(condition, QXNET_FACE_HISTORY_SEX);
    const int32_t recordSex = Get32(record, QXNET_FACE_RECORD_SEX);
    // A record without a person has sex 0 and so fails when either sex is asked for.
    if ((sex == 1 && recordSex != 2) || (sex == 2 && recordSex != 1))
        return false;
    const std::string idType = TextAt(condition, QXNET_FACE_HISTORY_ID_TYPE, 32);
    if (!idType.empty() && TextAt(record, QXNET_FACE_RECORD_ID_TYPE, 32) != idType)
        return false;
    const std::string idNumber = TextAt(condition, QXNET_FACE_HISTORY_ID_NUMBER, 32);
    if (!idNumber.empty() && TextAt(record, QXNET_FACE_RECORD_ID_NUMBER, 32) != idNumber)
        return false;
    // A picture search: the records whose capture is that very picture.
    const char* path = nullptr;
    // The condition block holds the client's pointer itself, not the path text, so it must still
    // be valid while the search runs.
    std::memcpy(&path, condition + QXNET_FACE_HISTORY_PICTURE, sizeof path);
    const int32_t length = Get32(condition, QXNET_FACE_HISTORY_PICTURE_LENGTH);
    if (path && length > 0) {
        // The path ends at its terminator, at the given length or at 259 characters, whichever
        // comes first.
        const std::string file(path, strnlen(path, static_cast<size_t>(std::min(length, 259))));
        std::vector<uint8_t> bytes;
        // A search picture that can't be read matches nothing; it must not count as an unset
        // condition.
        if (!ReadFile(file, &bytes) || bytes.empty())
            return false;
        // The capture must equal the file byte for byte; the same picture saved anew with other
        // compression doesn't match.
        const auto capture = device.faces.captures.find(TextAt(record, QXNET_FACE_RECORD_CAPTURE_REF, 128));
        return capture != device.faces.captures.end() && capture->second == bytes;
    }
    return true;
}

} // namespace qxsim

using namespace qxsim;

// Raises one event: it checks the arguments, builds the alarm and face records under the SDK lock,
// then sends the picture and the alarm with the lock released. Returns 1, or 0 for bad arguments
// or an unknown device.
QXNET_API int32_t QXSIM_RaiseFaceEvent(const char* address, uint16_t port, int32_t kind, int32_t channel,
                                       const void* picture, int32_t length, int32_t similarity,
                                       int32_t temperature, const char* personName)
{
    // The range test relies on Capture and Stranger being the lowest and highest kinds, with Match
    // between them.
    if (kind < FaceEvent::Capture || kind > FaceEvent::Stranger || channel < 0 || length < 0 ||
        (length > 0 && !picture))
        return 0;
    FaceEvent event;
    event.kind = kind;
    event.channel = channel;
    if (length > 0)
        event.picture.assign(static_cast<const uint8_t*>(picture), static_cast<const uint8_t*>(picture) + length);
    event.similarity = similarity;
    event.temperature = temperature;
    // A null name becomes empty, which FindPerson takes as the device's first person.
    event.personName = personName ? personName : "";
    const int32_t type = kind == FaceEvent::Capture ? 100 : kind == FaceEvent::Match ? 133 : 134;
    std::vector<uint8_t> record;
    std::string name;
    // The index, not a reference to the device, is carried out of the locked block.
    size_t deviceIndex = 0;
    {
        Sdk& sdk = Sdk::Get();
        std::lock_guard<std::mutex> guard(sdk.mutex);
        const int index = sdk.FindDevice(address, port);
        if (index < 0)
            return 0;
        deviceIndex = static_cast<size_t>(index);
        Device& device = sdk.devices[deviceIndex];
        // The counter is read here but not advanced. RecordFaceEvent advances it below, which
        // gives the next event a different picture name.
        name = "face-" + std::to_string(device.faces.nextId);
        record = AlarmRecord(device, channel, 1, type, name.c_str());
        // The face record takes its time from the alarm record just built, so the two can't differ
        // by a second.
        const std::vector<uint8_t> face = RecordFaceEvent(device, event, record.data() + QXNET_ALARM_TIME);
        std::memcpy(record.data() + QXNET_ALARM_FACE_BLOCK, face.data(), face.size());
        sdk.Record(&device, "FaceEvent type=" + std::to_string(type) + " channel=" + std::to_string(channel) +
                                " similarity=" + std::to_string(similarity));
    }
    // The picture goes first, as devices send it: the plug-in joins it to the alarm by name.
    if (length > 0)
        QXSIM_RaisePicture(address, port, channel, name.c_str(), 1, picture, length);
    PostAlarmRecord(deviceIndex, std::move(record));
    return 1;
}
