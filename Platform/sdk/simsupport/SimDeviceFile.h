// The device files of the simulated network SDKs: text files of [device] sections with
// "key = value" lines, '#' starting a comment. Each SDK knows its own keys; the reading of the
// lines, the fields of a value and the error texts naming the line are the same for all.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace simsupport {

// The blanks a device file's texts are trimmed of.
constexpr const char* kBlanks = " \t\r";
// Every white-space byte of the C locale.
constexpr const char* kWhiteSpace = " \t\n\v\f\r";

inline std::string TrimText(const std::string& text, const char* blanks = kBlanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The comma-separated fields of a value, each trimmed; a trailing empty field is dropped and
// an empty value has none.
inline std::vector<std::string> SplitFields(const std::string& text, const char* blanks = kBlanks)
{
    std::vector<std::string> fields;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(TrimText(field, blanks));
    return fields;
}

// At most maxFields comma-separated fields, each trimmed: the last one takes the rest of the
// value, commas and all (a name or a path may hold a comma). There is always one field.
inline std::vector<std::string> SplitFieldsAtMost(const std::string& text, size_t maxFields)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() + 1 < maxFields) {
        const auto comma = text.find(',', start);
        if (comma == std::string::npos)
            break;
        fields.push_back(TrimText(text.substr(start, comma - start)));
        start = comma + 1;
    }
    fields.push_back(TrimText(text.substr(start)));
    return fields;
}

// A whole number from min to max, nothing after it. Base 0 takes "0x" and leading-zero octal.
inline bool ToInt(const std::string& text, long long min, long long max, long long* out, int base = 10)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, base);
    if (*end != '\0' || value < min || value > max)
        return false;
    *out = value;
    return true;
}

// A path named in a device file: absolute as it stands, else relative to the file's folder.
inline std::string ResolvePath(const std::string& deviceFile, const std::string& value)
{
    if (!value.empty() && value[0] == '/')
        return value;
    const auto slash = deviceFile.rfind('/');
    return (slash == std::string::npos ? std::string(".") : deviceFile.substr(0, slash)) + "/" + value;
}

// What a reader says when a file or a line is wrong (each SDK keeps its own words), and how it
// reads the lines.
struct DeviceFileWording {
    std::string cannotOpen = "cannot open device file "; // followed by the path
    std::string outsideSection = "value outside a [device] section";
    std::string notKeyValue = "expected key = value";
    // Lines that start with this text keep their '#' (a JSON text may hold one); empty: none.
    std::string hashKeptAfter;
    const char* blanks = kBlanks;
};

// Reads a device file line by line, handing each SDK the sections and values it has to know.
class DeviceFileReader {
public:
    explicit DeviceFileReader(std::string path, DeviceFileWording wording = {})
        : path_(std::move(path)), wording_(std::move(wording)), in_(path_)
    {
    }

    // Reads every line: onSection() at each "[device]", onValue(key, value) at each "key = value"
    // line of a section, which returns false, its error set (by Fail), to stop. False on the
    // first error, the file's own or the one onValue set.
    template <typename OnSection, typename OnValue>
    bool Read(std::string* error, OnSection onSection, OnValue onValue)
    {
        if (!Open(error))
            return false;
        for (Kind kind; (kind = Next(error)) != End;) {
            if (kind == Bad)
                return false;
            if (kind == Section)
                onSection();
            else if (!onValue(key_, value_))
                return false;
        }
        return true;
    }

    // Sets the error, "path:line: why", naming the line read last; false, for a reader to return.
    bool Fail(const std::string& why, std::string* error) const
    {
        *error = path_ + ":" + std::to_string(lineNumber_) + ": " + why;
        return false;
    }

private:
    enum Kind { End, Section, Value, Bad };

    // False with the error set when the file can not be read.
    bool Open(std::string* error)
    {
        if (in_)
            return true;
        *error = wording_.cannotOpen + path_;
        return false;
    }

    // The next line: Section at "[device]", Value at a "key = value" line of a section (key_
    // and value_ hold it, trimmed), Bad with the error set at any other, End after the last.
    Kind Next(std::string* error)
    {
        std::string line;
        while (std::getline(in_, line)) {
            ++lineNumber_;
            if (wording_.hashKeptAfter.empty() ||
                line.compare(0, wording_.hashKeptAfter.size(), wording_.hashKeptAfter) != 0) {
                const auto hash = line.find('#');
                if (hash != std::string::npos)
                    line.erase(hash);
            }
            line = TrimText(line, wording_.blanks);
            if (line.empty())
                continue;
            if (line == "[device]") {
                inSection_ = true;
                return Section;
            }
            if (!inSection_)
                return Fail(wording_.outsideSection, error), Bad;
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                return Fail(wording_.notKeyValue, error), Bad;
            key_ = TrimText(line.substr(0, eq), wording_.blanks);
            value_ = TrimText(line.substr(eq + 1), wording_.blanks);
            return Value;
        }
        return End;
    }

    std::string path_;
    DeviceFileWording wording_;
    std::ifstream in_;
    int lineNumber_ = 0;
    bool inSection_ = false;
    std::string key_, value_;
};

} // namespace simsupport
