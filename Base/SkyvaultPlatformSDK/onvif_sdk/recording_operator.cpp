#include "onvif_sdk/recording_operator.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>

#include "bt/text.h"
#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/device_operator.h"
#include "soapReplayBindingProxy.h"
#include "soapSearchBindingProxy.h"

namespace onvif_sdk {
namespace {

std::mutex debug_lock;
std::string debug_path;   // empty: no replay debug log

void debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debug_printf(const char* format, ...)
{
    std::lock_guard<std::mutex> guard(debug_lock);
    if (debug_path.empty())
        return;
    FILE* f = std::fopen(debug_path.c_str(), "a");
    if (f == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fclose(f);
}

std::string utc_text(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm parts {};
    gmtime_r(&t, &parts);
    // Room for six fields of any int value (a year far out of range included), never cut.
    char text[6 * 12 + 8];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string seconds_text(int32_t seconds) { return "PT" + std::to_string(seconds) + "S"; }

}  // namespace

void recording_operator::set_debug_log(const std::string& path)
{
    std::lock_guard<std::mutex> guard(debug_lock);
    debug_path = path;
}

int32_t recording_operator::channel_of_recording(const std::string& token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] < '0' || token[i] > '9'))
        ++i;
    if (i == token.size())
        return -1;
    int64_t number = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9' && number < 100000; ++i)
        number = number * 10 + (token[i] - '0');
    return static_cast<int32_t>(number - 1);
}

int32_t recording_operator::ensure_search_address(std::string& address)
{
    std::lock_guard<std::mutex> guard(address_lock_);
    if (!search_address_known) {
        const int32_t rc = device_.get_capabilities();
        if (rc != result_ok)
            return rc;
        search_address = device_.addresses().search.substr(0, 63);
        search_address_known = true;
    }
    address = search_address;
    return search_address.empty() ? result_failed : result_ok;
}

int32_t recording_operator::ensure_replay_address(std::string& address)
{
    std::lock_guard<std::mutex> guard(address_lock_);
    if (!replay_address_known) {
        const int32_t rc = device_.get_capabilities();
        if (rc != result_ok)
            return rc;
        replay_address = device_.addresses().replay.substr(0, 63);
        replay_address_known = true;
    }
    address = replay_address;
    return replay_address.empty() ? result_failed : result_ok;
}

void recording_operator::reset()
{
    std::lock_guard<std::mutex> guard(address_lock_);
    search_address_known = false;
    search_address.clear();
    replay_address_known = false;
    replay_address.clear();
}

template <class Visit>
int32_t recording_operator::run_search(const std::string& address, const std::string& filter, int32_t max_matches,
                                       int32_t wait_seconds, Visit visit)
{
    std::string token;
    {
        SearchBindingProxy proxy;
        _tse__FindRecordings request;
        tt__SearchScope scope;
        std::string filter_text = filter;
        scope.RecordingInformationFilter = &filter_text;
        request.Scope = &scope;
        int matches = max_matches;
        request.MaxMatches = &matches;
        request.KeepAliveTime = seconds_text(wait_seconds);
        _tse__FindRecordingsResponse answer;
        const int32_t rc = csoap::run_call(proxy, address, device_.identity(), [&](SearchBindingProxy& p) {
            return p.FindRecordings(address.c_str(), nullptr, &request, answer);
        });
        debug_printf("FindRecordings result = %d, token = %s \r\n", rc, answer.SearchToken.c_str());
        if (rc != result_ok)
            return rc;
        token = answer.SearchToken;
    }
    // A recorder that answers "still searching" for ever would hold the caller's worker: the
    // rounds are capped, and the search is ended on the device either way.
    for (int32_t round = 0; round < max_search_rounds; ++round) {
        SearchBindingProxy proxy;
        _tse__GetRecordingSearchResults request;
        request.SearchToken = token;
        int min_results = 1;
        int max_results = max_matches;
        std::string wait = seconds_text(wait_seconds);
        request.MinResults = &min_results;
        request.MaxResults = &max_results;
        request.WaitTime = &wait;
        _tse__GetRecordingSearchResultsResponse answer;
        const int32_t rc = csoap::run_call(proxy, address, device_.identity(), [&](SearchBindingProxy& p) {
            return p.GetRecordingSearchResults(address.c_str(), nullptr, &request, answer);
        });
        debug_printf("GetRecordingSearchResults result = %d \r\n", rc);
        if (rc != result_ok || answer.ResultList == nullptr)
            break;
        const bool last = answer.ResultList->SearchState == tt__SearchState__Completed ||
                          answer.ResultList->SearchState == tt__SearchState__Unknown;
        if (visit(*answer.ResultList) || last)
            break;
    }
    SearchBindingProxy proxy;
    _tse__EndSearch request;
    request.SearchToken = token;
    _tse__EndSearchResponse answer;
    csoap::run_call(proxy, address, device_.identity(), [&](SearchBindingProxy& p) {
        return p.EndSearch(address.c_str(), nullptr, &request, answer);
    });
    return result_ok;
}

int32_t recording_operator::find_recordings(int32_t channel, int64_t start, int64_t end, int32_t max_matches,
                                            int32_t wait_seconds, std::vector<recording_span>& out)
{
    std::string address;
    if (ensure_search_address(address) != result_ok)
        return 0;
    const std::string filter = "boolean(//Track[TrackType = \"Video\"]) and boolean(//Track[DataFrom >= \"" +
                               utc_text(start) + "\"]) and boolean(//Track[DataTo <= \"" + utc_text(end) + "\"])";
    std::vector<recording_span> found;
    run_search(address, filter, max_matches, wait_seconds, [&](const tt__FindRecordingResultList& list) {
        for (const tt__RecordingInformation* recording : list.RecordingInformation) {
            if (recording == nullptr || channel < 0 || channel_of_recording(recording->RecordingToken) != channel)
                continue;
            debug_printf("GetRecordingSearchResults state = %d, start = %lld, end = %lld \r\n",
                         static_cast<int>(recording->RecordingStatus), static_cast<long long>(start),
                         static_cast<long long>(end));
            for (const tt__TrackInformation* track : recording->Track) {
                if (track == nullptr || track->TrackType != tt__TrackType__Video)
                    continue;
                debug_printf("TrackInformation state = %d, %lld datafrom = %lld, %lld datato = %lld \r\n",
                             static_cast<int>(recording->RecordingStatus), static_cast<long long>(start),
                             static_cast<long long>(track->DataFrom), static_cast<long long>(end),
                             static_cast<long long>(track->DataTo));
                recording_span span;
                span.status = static_cast<int32_t>(recording->RecordingStatus);
                span.from = static_cast<int64_t>(track->DataFrom);
                span.to = static_cast<int64_t>(track->DataTo);
                found.push_back(span);
            }
        }
        return false;
    });
    // A recorder may send more than the MaxMatches and MaxResults it was asked for; the
    // caller sized its room by the count it asked for.
    const size_t keep = std::min(found.size(), static_cast<size_t>(std::max<int32_t>(0, max_matches)));
    out.insert(out.end(), found.begin(), found.begin() + static_cast<std::ptrdiff_t>(keep));
    return 0;
}

int32_t recording_operator::get_replay_uri(int32_t channel, int64_t start, int64_t end, replay_target& out)
{
    std::string endpoint;
    if (ensure_search_address(endpoint) != result_ok)
        return 1;
    std::string token;
    bool found = false;
    int64_t from = 0, to = 0;
    const int32_t rc = run_search(endpoint, "boolean(//Track[TrackType = \"Video\"])", 100, 10,
                                  [&](const tt__FindRecordingResultList& list) {
        for (const tt__RecordingInformation* recording : list.RecordingInformation) {
            if (recording == nullptr || channel_of_recording(recording->RecordingToken) != channel)
                continue;
            for (const tt__TrackInformation* track : recording->Track) {
                if (track == nullptr || track->TrackType != tt__TrackType__Video)
                    continue;
                // A replay from the very first second of a track belongs to that track.
                if (static_cast<int64_t>(track->DataFrom) <= start && start < static_cast<int64_t>(track->DataTo)) {
                    token = recording->RecordingToken;
                    from = track->DataFrom;
                    to = track->DataTo;
                    found = true;
                    return true;
                }
            }
        }
        return false;
    });
    if (rc != result_ok)
        return 1;
    std::string address;
    if (ensure_replay_address(address) != result_ok)
        return 1;
    ReplayBindingProxy proxy;
    _trp__GetReplayUri request;
    tt__StreamSetup setup;
    tt__Transport transport;
    transport.Protocol = tt__TransportProtocol__RTSP;
    setup.Stream = tt__StreamType__RTP_Unicast;
    setup.Transport = &transport;
    request.StreamSetup = &setup;
    request.RecordingToken = token;
    _trp__GetReplayUriResponse answer;
    const int32_t call = csoap::run_call(proxy, address, device_.identity(), [&](ReplayBindingProxy& p) {
        return p.GetReplayUri(address.c_str(), nullptr, &request, answer);
    });
    const int64_t offset = start - (found ? from : end);
    debug_printf("GetReplayUri result = %d, pos = %ld \r\n", call, static_cast<long>(offset));
    if (call != result_ok || answer.Uri.empty())
        return 1;
    out.uri = answer.Uri;
    device_.fix_service_address(out.uri);
    debug_printf("GetReplayUri uri = %s \r\n", bt::url_for_log(out.uri.c_str()).c_str());
    out.offset = offset > 0 ? static_cast<int32_t>(offset) : 0;
    out.from = found ? from : 0;
    out.to = found ? to : 0;
    return 0;
}

}  // namespace onvif_sdk
