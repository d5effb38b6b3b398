#include "onvif_sdk/csoap/dom_call.h"

#include <cstring>

#include "stdsoap2.h"

// The DOM serializers of libgsoap++ (dom.cpp). The generated code has a class named like the
// DOM type, which hides the library's declarations.
soap_dom_element* soap_in_xsd__anyType(struct soap* soap, const char* tag, soap_dom_element* node, const char* type);
int soap_out_xsd__anyType(struct soap* soap, const char* tag, int id, const soap_dom_element* node, const char* type);
void soap_serialize_xsd__anyType(struct soap* soap, const soap_dom_element* node);

namespace onvif_sdk {
namespace csoap {

const char* local_name(const char* name)
{
    if (name == nullptr)
        return "";
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

int dom_receive(struct soap* soap, soap_dom_element& answer)
{
    if (soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap))
        return soap_closesock(soap);
    soap_in_xsd__anyType(soap, nullptr, &answer, nullptr);
    if (soap->error != SOAP_OK)
        return soap_recv_fault(soap, 0);
    if (soap_body_end_in(soap) || soap_envelope_end_in(soap) || soap_end_recv(soap))
        return soap_closesock(soap);
    return soap_closesock(soap);
}

int dom_exchange(struct soap* soap, const char* endpoint, const char* action, const soap_dom_element& body,
                 soap_dom_element& answer)
{
    soap_begin(soap);
    soap->encodingStyle = nullptr;
    soap_serializeheader(soap);
    soap_serialize_xsd__anyType(soap, &body);
    if (soap_begin_count(soap))
        return soap->error;
    if ((soap->mode & SOAP_IO_LENGTH) != 0) {
        if (soap_envelope_begin_out(soap) || soap_putheader(soap) || soap_body_begin_out(soap) ||
            soap_out_xsd__anyType(soap, nullptr, 0, &body, nullptr) || soap_body_end_out(soap) ||
            soap_envelope_end_out(soap))
            return soap->error;
    }
    if (soap_end_count(soap))
        return soap->error;
    if (soap_connect(soap, endpoint, action) || soap_envelope_begin_out(soap) || soap_putheader(soap) ||
        soap_body_begin_out(soap) || soap_out_xsd__anyType(soap, nullptr, 0, &body, nullptr) ||
        soap_body_end_out(soap) || soap_envelope_end_out(soap) || soap_end_send(soap))
        return soap_closesock(soap);
    return dom_receive(soap, answer);
}

}  // namespace csoap
}  // namespace onvif_sdk
