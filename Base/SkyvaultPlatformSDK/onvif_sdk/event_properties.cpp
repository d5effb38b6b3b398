// GetEventProperties and the walk of the device's topic set. The topic set is open content
// (any element of any namespace), so the answer is read as a DOM instead of generated types.
#include <cstring>

#include "onvif_sdk/csoap/dom_call.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/event_operator.h"
#include "soapPullPointSubscriptionBindingProxy.h"

namespace onvif_sdk {
namespace {

constexpr const char* properties_action = "http://www.onvif.org/ver10/events/wsdl/EventPortType/GetEventPropertiesRequest";

using csoap::local_name;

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

int read_event_properties(struct soap* soap, std::vector<topic_description>& topics)
{
    soap_dom_element answer(soap);
    const int rc = csoap::dom_receive(soap, answer);
    if (rc != SOAP_OK)
        return rc;
    if (!named(&answer, "GetEventPropertiesResponse"))
        return SOAP_TYPE;
    for (const soap_dom_element* part = answer.elts; part != nullptr; part = part->next) {
        if (!named(part, "TopicSet"))
            continue;
        for (const soap_dom_element* top = part->elts; top != nullptr; top = top->next)
            collect_topics(topics, std::string(), top, 0);
    }
    return SOAP_OK;
}

int32_t event_operator::get_event_properties(std::vector<topic_description>& topics)
{
    PullPointSubscriptionBindingProxy proxy;
    _tev__GetEventProperties request;
    std::vector<topic_description> found;
    const int32_t rc = event_call(proxy, [&](PullPointSubscriptionBindingProxy& p) {
        // Sent by the generated code (so the security header goes with it); the answer is
        // read as a DOM in place of the generated receive.
        found.clear();
        if (p.send_GetEventProperties(p.soap_endpoint, properties_action, &request) != SOAP_OK)
            return p.soap->error;
        return read_event_properties(p.soap, found);
    });
    if (rc != result_ok)
        return rc;
    topics.insert(topics.end(), found.begin(), found.end());
    return result_ok;
}

}  // namespace onvif_sdk
