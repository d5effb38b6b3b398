#pragma once
// SOAP exchanges whose body is open content that the generated types do not keep: the body
// sent, or the answer's body element received, as gSOAP DOM trees. The context's header
// (WS-Security) goes out as with the generated calls.
struct soap;
struct soap_dom_element;

namespace onvif_sdk {
namespace csoap {

// Receives the answer of a request already sent; answer is the Body's first element.
int dom_receive(struct soap* soap, soap_dom_element& answer);
// Sends body (one element) and receives the answer as above.
int dom_exchange(struct soap* soap, const char* endpoint, const char* action, const soap_dom_element& body,
                 soap_dom_element& answer);
// The local part of an element or attribute name.
const char* local_name(const char* name);

}  // namespace csoap
}  // namespace onvif_sdk
