// GetEventProperties and the walk of the device's topic set. The topic set is open content
// (any element of any namespace), so the answer is read as a DOM instead of generated types.
#include <cstring>

#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/event_operator.h"
#include "soapPullPointSubscriptionBindingProxy.h"

// The DOM reader of libgsoap++ (dom.cpp). The generated code has a class of the same name
// for xsd:anyType, which hides the library's declaration.
soap_dom_element* soap_in_xsd__anyType(struct soap* soap, const char* tag, soap_dom_element* node, const char* type);

namespace onvif_sdk {
namespace {

constexpr const char* properties_action = "http://www.onvif.org/ver10/events/wsdl/EventPortType/GetEventPropertiesRequest";

const char* local_name(const char* name)
{
    if (name == nullptr)
        return "";
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

bool named(const soap_dom_element* e, const char* local) { return std::strcmp(local_name(e->name), local) == 0; }

std::string after_prefix(const char* text)
{
    if (text == nullptr)
        return std::string();
    const char* colon = std::strchr(text, ':');
    return colon != nullptr ? colon + 1 : text;
}

void read_message_description(const soap_dom_element* description, topic_description& out)
{
    for (const soap_dom_element* part = description->elts; part != nullptr; part = part->next) {
        std::vector<topic_item>* list = named(part, "Source") ? &out.source
                                        : named(part, "Key")  ? &out.key
                                        : named(part, "Data") ? &out.data
                                                              : nullptr;
        if (list == nullptr)
            continue;
        for (const soap_dom_element* item = part->elts; item != nullptr; item = item->next) {
            const char* name = dom_attribute(item, "Name");
            if (name == nullptr || name[0] == '\0')
                continue;
            std::string type;
            if (named(item, "SimpleItemDescription"))
                type = after_prefix(dom_attribute(item, "Type"));
            else if (named(item, "ElementItemDescription"))
                type = item->text != nullptr ? item->text : "";
            list->push_back({name, type});
        }
    }
}

void collect_topics(std::vector<topic_description>& out, const std::string& path, const soap_dom_element* element,
                    int depth)
{
    if (depth > 32)
        return;
    const std::string here = path.empty() ? std::string(local_name(element->name)) : path + "/" + local_name(element->name);
    const soap_dom_element* first = element->elts;
    if (first == nullptr)
        return;
    if (named(first, "MessageDescription")) {
        topic_description d;
        d.topic = here;
        d.topic_namespace = element->nstr != nullptr ? element->nstr : "";
        read_message_description(first, d);
        out.push_back(std::move(d));
        return;
    }
    for (const soap_dom_element* child = first; child != nullptr; child = child->next)
        collect_topics(out, here, child, depth + 1);
}

}  // namespace

int32_t event_operator::get_event_properties(std::vector<topic_description>& topics)
{
    const int32_t ready = ensure_events_address();
    if (ready != result_ok)
        return ready;
    PullPointSubscriptionBindingProxy proxy;
    _tev__GetEventProperties request;
    soap_dom_element answer(proxy.soap);
    const int32_t rc = csoap::run_call(proxy, events_address_, device_.identity(), [&](PullPointSubscriptionBindingProxy& p) {
        // Sent by the generated code (so the security header goes with it); the answer is
        // read as a DOM in place of the generated receive.
        struct soap* soap = p.soap;
        if (p.send_GetEventProperties(events_address_.c_str(), properties_action, &request) != SOAP_OK)
            return soap->error;
        if (soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) || soap_body_begin_in(soap))
            return soap_closesock(soap);
        soap_in_xsd__anyType(soap, nullptr, &answer, nullptr);
        if (soap->error != SOAP_OK)
            return soap_recv_fault(soap, 0);
        if (soap_body_end_in(soap) || soap_envelope_end_in(soap) || soap_end_recv(soap))
            return soap_closesock(soap);
        return soap_closesock(soap);
    });
    if (rc != result_ok)
        return rc;
    const soap_dom_element* response = &answer;
    if (!named(response, "GetEventPropertiesResponse"))
        return result_failed;
    for (const soap_dom_element* part = response->elts; part != nullptr; part = part->next) {
        if (!named(part, "TopicSet"))
            continue;
        for (const soap_dom_element* top = part->elts; top != nullptr; top = top->next)
            collect_topics(topics, std::string(), top, 0);
    }
    return result_ok;
}

}  // namespace onvif_sdk
