#include "onvif_sdk/csoap/call_frame.h"

#include <ctime>
#include <new>

#include "httpda.h"
#include "soapH.h"
#include "wsseapi.h"

namespace onvif_sdk {
namespace csoap {

namespace {

// A plug-in that keeps Basic challenges away from gSOAP and the Digest plug-in. gSOAP takes
// the realm of a Basic challenge, and the Digest plug-in then ignores a Digest challenge of
// the same realm that follows it in the 401; with the realm of the Digest challenge alone,
// the Digest plug-in records its nonce whatever the order of the headers.
const char challenge_filter_id[] = "orvane-digest-only";

using parse_header_hook = int (*)(struct soap*, const char*, const char*);

int filter_challenge(struct soap* context, const char* key, const char* value)
{
    auto* next = static_cast<parse_header_hook*>(soap_lookup_plugin(context, challenge_filter_id));
    if (next == nullptr || *next == nullptr)
        return SOAP_PLUGIN_ERROR;
    const bool challenge = soap_tag_cmp(key, "WWW-Authenticate") == 0;
    if (challenge && soap_tag_cmp(value, "Digest *") != 0)
        return SOAP_OK;
    if (challenge)
        context->authrealm = nullptr;
    return (*next)(context, key, value);
}

int copy_challenge_filter(struct soap*, struct soap_plugin* dst, struct soap_plugin* src)
{
    auto* copy = new (std::nothrow) parse_header_hook(*static_cast<parse_header_hook*>(src->data));
    if (copy == nullptr)
        return SOAP_EOM;
    dst->data = copy;
    return SOAP_OK;
}

void delete_challenge_filter(struct soap*, struct soap_plugin* p)
{
    delete static_cast<parse_header_hook*>(p->data);
}

int challenge_filter(struct soap* context, struct soap_plugin* p, void*)
{
    auto* next = new (std::nothrow) parse_header_hook(context->fparsehdr);
    if (next == nullptr)
        return SOAP_EOM;
    p->id = challenge_filter_id;
    p->data = next;
    p->fcopy = copy_challenge_filter;
    p->fdelete = delete_challenge_filter;
    context->fparsehdr = filter_challenge;
    return SOAP_OK;
}

}  // namespace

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
    if (soap_lookup_plugin(context, challenge_filter_id) == nullptr)
        soap_register_plugin(context, challenge_filter);
    // The device checks Created against its own clock, so it is written on that clock.
    const time_t created = time(nullptr) + static_cast<int32_t>(identity.clock_offset);
    soap_wsse_add_UsernameTokenDigest_at(context, "Auth", identity.user.c_str(), identity.password.c_str(), created);
}

bool prepare_digest_retry(struct soap* context, const call_identity& identity, void** saved)
{
    if (identity.user.empty() || context->authrealm == nullptr)
        return false;
    // The plug-in keeps a nonce only when the 401 offered Digest. Without one, registering
    // the credentials would make gSOAP answer a Basic challenge with user:password in
    // base64, readable by anyone on the path of a plain-http camera, so there is no retry.
    const auto* digest = static_cast<const http_da_data*>(soap_lookup_plugin(context, HTTP_DA_ID));
    if (digest == nullptr || digest->nonce == nullptr)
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
