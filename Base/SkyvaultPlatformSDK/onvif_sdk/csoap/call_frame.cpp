#include "onvif_sdk/csoap/call_frame.h"

#include <ctime>
#include <new>

#include "httpda.h"
#include "soapH.h"
#include "wsseapi.h"

namespace onvif_sdk {
namespace csoap {

void prepare_context(struct soap* context, int timeout_seconds)
{
    soap_set_namespaces(context, namespaces);
    context->recv_timeout = timeout_seconds;
    context->send_timeout = timeout_seconds;
    context->connect_timeout = timeout_seconds;
    context->recv_maxlength = reply_max_bytes;
    context->maxlevel = reply_max_depth;
    context->maxoccurs = reply_max_items;
}

void add_security(struct soap* context, const call_identity& identity)
{
    if (identity.user.empty())
        return;
    if (soap_lookup_plugin(context, soap_wsse_id) == nullptr)
        soap_register_plugin(context, soap_wsse);
    // Ready for a device that demands HTTP Digest: the plug-in reads its challenge.
    if (soap_lookup_plugin(context, HTTP_DA_ID) == nullptr)
        soap_register_plugin(context, http_da);
    // The device checks Created against its own clock, so it is written on that clock.
    const time_t created = time(nullptr) + static_cast<int32_t>(identity.clock_offset);
    soap_wsse_add_UsernameTokenDigest_at(context, "Auth", identity.user.c_str(), identity.password.c_str(), created);
}

bool prepare_digest_retry(struct soap* context, const call_identity& identity, void** saved)
{
    if (identity.user.empty() || context->authrealm == nullptr)
        return false;
    if (soap_lookup_plugin(context, HTTP_DA_ID) == nullptr)
        return false;
    auto* info = new (std::nothrow) http_da_info{};
    if (info == nullptr)
        return false;
    http_da_save(context, info, context->authrealm, identity.user.c_str(), identity.password.c_str());
    *saved = info;
    return true;
}

void release_digest(struct soap* context, void* saved)
{
    if (saved == nullptr)
        return;
    auto* info = static_cast<http_da_info*>(saved);
    http_da_release(context, info);
    delete info;
}

}  // namespace csoap
}  // namespace onvif_sdk
