// The device-file reading the simulated SDKs share: comments, blanks and sections, the error
// texts that name the file and line (in each SDK's own words), and the fields of a value.
#include "SimDeviceFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes small device files to temporary paths and turns each read into one compact string, so a
// table row can state both what was delivered and where the read stopped. A TempFile lasts for one
// row; ReadAll runs a DeviceFileReader over its path and records the callbacks and the error
// together. The missing-file test builds its readers itself, because ReadAll suits only files that
// open. The tests of fields, numbers and paths call the helpers directly and share no state.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text)
    {
        char t[] = "/tmp/orvane-devicefile-XXXXXX";
        const int fd = ::mkstemp(t);
        if (fd >= 0)
            ::close(fd);
        path = t;
        // The unnamed stream is flushed and closed at the end of this statement, so a reader that
        // opens the path next finds the whole text.
        std::ofstream(path) << text;
    }
    ~TempFile() { ::unlink(path.c_str()); }
};

// What a read saw: "[" for a section, "key=value" for a value, then "!" and the error if any.
std::string ReadAll(const std::string& path, const simsupport::DeviceFileWording& wording = {},
                    const std::string& failAtKey = "")
{
    simsupport::DeviceFileReader reader(path, wording);
    std::string seen, error;
    const bool ok = reader.Read(
        &error, [&] { seen += "["; },
        [&](const std::string& key, const std::string& value) {
            // Returning Fail's result from the callback ends the read: with the keys a, stop and
            // never, the record is "[a=1;!:3: bad stop" and never does not appear.
            if (key == failAtKey)
                return reader.Fail("bad " + key, &error);
            seen += key + "=" + value + ";";
            return true;
        });
    // With the path cut off, ":3: bad stop" stays the same from run to run although the temporary
    // name changes.
    if (!ok)
        seen += "!" + error.substr(path.size()); // the error names the file first
    return seen;
}

TEST(SimDeviceFile, LinesAndTheirErrors)
{
    simsupport::DeviceFileWording dh;
    dh.cannotOpen = "cannot read ";
    dh.outsideSection = dh.notKeyValue = "expected [device] or key = value";
    dh.blanks = simsupport::kWhiteSpace;
    simsupport::DeviceFileWording json;
    // After the key json a '#' belongs to the value, so {"a#b":1} comes back whole; under the
    // default wording the same value is cut to {"a. Other keys still lose their comments.
    json.hashKeptAfter = "json";
    struct Case {
        const char* text;
        const simsupport::DeviceFileWording* wording;
        const char* seen;
    } cases[] = {
        {"", nullptr, ""},
        {"# only a comment\n\n  \t\r\n", nullptr, ""},
        {"[device]\naddress = 1.2.3.4 # the recorder\n port=8000\r\n[device]\n", nullptr,
         "[address=1.2.3.4;port=8000;["},
        {"[device]\nkey = a = b\nempty =\n", nullptr, "[key=a = b;empty=;"},
        {"address = 1\n", nullptr, "!:1: value outside a [device] section"},
        {"[device]\n\nno value here\n", nullptr, "[!:3: expected key = value"},
        {"address = 1\n", &dh, "!:1: expected [device] or key = value"},
        {"[device]\nword\n", &dh, "[!:2: expected [device] or key = value"},
        // Only the C locale's white space besides the usual blanks.
        {"[device]\n\vname = x\f\n", &dh, "[name=x;"},
        {"[device]\n\vname = x\f\n", nullptr, "[\vname=x\f;"},
        {"[device]\njson = {\"a#b\":1}\nother = 1 # gone\n", &json, "[json={\"a#b\":1};other=1;"},
        {"[device]\njson = {\"a#b\":1}\n", nullptr, "[json={\"a;"},
        {"[device]\na = 1\nstop = 2\nnever = 3\n", nullptr, "[a=1;!:3: bad stop"},
    };
    for (const Case& c : cases) {
        TempFile file(c.text);
        EXPECT_EQ(ReadAll(file.path, c.wording ? *c.wording : simsupport::DeviceFileWording{}, "stop"), c.seen)
            << c.text;
    }
}

TEST(SimDeviceFile, AMissingFileIsNamedInTheSdksWords)
{
    simsupport::DeviceFileWording dh;
    dh.cannotOpen = "cannot read ";
    std::string error;
    simsupport::DeviceFileReader plain("/nonexistent/devices.ini");
    EXPECT_FALSE(plain.Read(&error, [] {}, [](const std::string&, const std::string&) { return true; }));
    // No line was read, so this text carries no line number, and only the words before the path
    // differ between the two readers.
    EXPECT_EQ(error, "cannot open device file /nonexistent/devices.ini");
    simsupport::DeviceFileReader worded("/nonexistent/devices.ini", dh);
    EXPECT_FALSE(worded.Read(&error, [] {}, [](const std::string&, const std::string&) { return true; }));
    EXPECT_EQ(error, "cannot read /nonexistent/devices.ini");
}

TEST(SimDeviceFile, Fields)
{
    using V = std::vector<std::string>;
    // An empty field between commas is kept but one after the last comma is not: "a,,b," gives
    // three fields, and empty text gives none.
    EXPECT_EQ(simsupport::SplitFields(" a , b,c "), (V{"a", "b", "c"}));
    EXPECT_EQ(simsupport::SplitFields("a,,b,"), (V{"a", "", "b"}));
    EXPECT_EQ(simsupport::SplitFields(""), V{});
    EXPECT_EQ(simsupport::SplitFields("a,\vb\v", simsupport::kWhiteSpace), (V{"a", "b"}));
    // The last field allowed takes the rest, commas included. Unlike SplitFields, this form keeps
    // an empty last field and turns empty text into one empty field.
    EXPECT_EQ(simsupport::SplitFieldsAtMost("lib, name, a, b,c", 3), (V{"lib", "name", "a, b,c"}));
    EXPECT_EQ(simsupport::SplitFieldsAtMost("a,", 5), (V{"a", ""}));
    EXPECT_EQ(simsupport::SplitFieldsAtMost("", 2), (V{""}));
}

TEST(SimDeviceFile, Numbers)
{
    struct Case {
        const char* text;
        long long min, max;
        int base;
        bool ok;
        long long value;
    } cases[] = {
        {"42", 0, 100, 10, true, 42},   {"-1", 0, 100, 10, false, 0}, {"101", 0, 100, 10, false, 0},
        {"", 0, 100, 10, false, 0},     {"4x", 0, 100, 10, false, 0}, {"0x10", 0, 100, 10, false, 0},
        {"0x10", 0, 100, 0, true, 16},  {"010", 0, 100, 0, true, 8},  {"010", 0, 100, 10, true, 10},
        {" 5", 0, 100, 10, true, 5},
    };
    for (const Case& c : cases) {
        // No row expects -7, so finding it afterwards proves that a refused text leaves the
        // caller's value untouched.
        long long value = -7;
        // Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8. In base 10 "010" is 10,
        // while "0x10" is refused because text remains after the 0.
        EXPECT_EQ(simsupport::ToInt(c.text, c.min, c.max, &value, c.base), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
    }
}

TEST(SimDeviceFile, PathsAreRelativeToTheFile)
{
    EXPECT_EQ(simsupport::ResolvePath("/data/devices.ini", "a.h264"), "/data/a.h264");
    EXPECT_EQ(simsupport::ResolvePath("/data/devices.ini", "/abs/a.h264"), "/abs/a.h264");
    EXPECT_EQ(simsupport::ResolvePath("devices.ini", "a.h264"), "./a.h264");
    EXPECT_EQ(simsupport::ResolvePath("sub/devices.ini", "x/a.h264"), "sub/x/a.h264");
}

} // namespace
