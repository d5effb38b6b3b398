/*
 * Drives the scripted camera through its process's pipes and turns the lines it prints into
 * requests a test can wait for. Request lines, marked by a leading "REQ ", and command replies
 * share one stream, so command() queues the requests it meets in requests_, and the waiting
 * methods empty that queue before they read the pipe, which keeps the logged order. Requests
 * passed over while waiting for another operation are dropped, so a test must wait for them in the
 * order they come.
 */
#include "support/onvif_device_peer.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace skyvault_test {

namespace {
// The script name goes first because peer_process takes args[0] as the script to run.
std::vector<std::string> with_script(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"onvif_device.py"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}
}  // namespace

onvif_device_peer::onvif_device_peer(const std::vector<std::string>& args) : peer_(with_script(args)) {}

std::string onvif_device_peer::device_url() const
{
    return "http://127.0.0.1:" + std::to_string(peer_.port()) + "/onvif/device_service";
}

onvif_request onvif_device_peer::parse(const std::string& line)
{
    onvif_request r;
    std::istringstream in(line);
    std::string word;
    in >> word >> r.device_ms >> r.operation;
    while (in >> word) {
        // Splits at the first '=' only, so "token=a=b" gives the key token and the value a=b.
        const size_t eq = word.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        if (key == "auth")
            r.auth = value;
        else if (key == "created")
            r.created = value;
        else if (key == "path")
            r.path = value;
        else
            r.fields[key] = value;
    }
    return r;
}

onvif_request onvif_device_peer::next_request()
{
    if (!requests_.empty()) {
        const std::string line = requests_.front();
        requests_.pop_front();
        return parse(line);
    }
    for (;;) {
        const std::string line = peer_.read_line();
        // read_line gives an empty line when the output ends; the empty request returned here also
        // ends wait_for.
        if (line.empty())
            return {};
        if (line.rfind("REQ ", 0) == 0)
            return parse(line);
    }
}

onvif_request onvif_device_peer::wait_for(const std::string& operation)
{
    for (;;) {
        onvif_request r = next_request();
        if (r.operation.empty() || r.operation == operation)
            return r;
    }
}

bool onvif_device_peer::wait_for_within(const std::string& operation, int timeout_ms)
{
    while (!requests_.empty()) {
        const onvif_request r = parse(requests_.front());
        requests_.pop_front();
        if (r.operation == operation)
            return true;
    }
    // One deadline covers all the reads, so unrelated lines cannot prolong the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        std::string line;
        if (left.count() <= 0 || !peer_.read_line_within(static_cast<int>(left.count()), &line))
            return false;
        if (line.rfind("REQ ", 0) == 0 && parse(line).operation == operation)
            return true;
    }
}

std::vector<std::string> onvif_device_peer::command(const std::string& line)
{
    std::vector<std::string> printed;
    peer_.write_line(line);
    for (;;) {
        const std::string reply = peer_.read_line();
        if (reply.empty() || reply == "OK")
            return printed;
        if (reply.rfind("REQ ", 0) == 0)
            requests_.push_back(reply);
        else
            printed.push_back(reply);
    }
}

int64_t parse_utc_text(const std::string& text)
{
    struct tm fields {};
    // Reading stops after the seconds, so a fraction or zone suffix is ignored. Text that does not
    // fit gives 0.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                    &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6)
        return 0;
    // struct tm counts years from 1900 and months from 0, so 2026-01 becomes 126 and 0; timegm
    // then reads the fields as UTC whatever the local zone.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&fields));
}

}  // namespace skyvault_test
