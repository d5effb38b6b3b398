#include "onvif_sdk/csoap/read_notification.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "soapH.h"

namespace onvif_sdk {
namespace csoap {
namespace {

void append_utf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The character data written directly inside an element, with the element's XML content given
// as text (entities as sent): child elements, comments and processing instructions are left
// out, references and CDATA sections are resolved. Only white space between child elements
// is no text.
std::string own_text(const char* xml)
{
    std::string out;
    if (xml == nullptr)
        return out;
    int depth = 0;
    for (const char* p = xml; *p != '\0';) {
        if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            const char* end = std::strstr(p + 9, "]]>");
            const char* stop = end != nullptr ? end : p + std::strlen(p);
            if (depth == 0)
                out.append(p + 9, stop);
            p = end != nullptr ? end + 3 : stop;
        } else if (std::strncmp(p, "<!--", 4) == 0) {
            const char* end = std::strstr(p + 4, "-->");
            p = end != nullptr ? end + 3 : p + std::strlen(p);
        } else if (*p == '<') {
            const char* end = std::strchr(p, '>');
            if (end == nullptr)
                break;
            if (p[1] == '/')
                --depth;
            else if (p[1] != '?' && p[1] != '!' && end[-1] != '/')
                ++depth;
            p = end + 1;
        } else if (*p == '&') {
            const char* end = std::strchr(p, ';');
            if (end == nullptr || end - p > 10) {
                if (depth == 0)
                    out.push_back(*p);
                ++p;
                continue;
            }
            const std::string name(p + 1, end);
            if (depth == 0) {
                if (name == "lt") out.push_back('<');
                else if (name == "gt") out.push_back('>');
                else if (name == "amp") out.push_back('&');
                else if (name == "quot") out.push_back('"');
                else if (name == "apos") out.push_back('\'');
                else if (!name.empty() && name[0] == '#') {
                    const unsigned long code = name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                                                   ? std::strtoul(name.c_str() + 2, nullptr, 16)
                                                   : std::strtoul(name.c_str() + 1, nullptr, 10);
                    append_utf8(out, code);
                } else {
                    out.append(p, end + 1);
                }
            }
            p = end + 1;
        } else {
            if (depth == 0)
                out.push_back(*p);
            ++p;
        }
    }
    if (out.find_first_not_of(" \t\r\n") == std::string::npos)
        out.clear();
    return out;
}

// The schema lists an item list's SimpleItems before its ElementItems, so this is the order
// in which a device writes them.
void read_items(const tt__ItemList* list, std::vector<event_item>& out)
{
    if (list == nullptr)
        return;
    for (const _tt__ItemList_SimpleItem& item : list->SimpleItem) {
        if (!item.Name.empty())
            out.push_back({item.Name, item.Value});
    }
    for (const _tt__ItemList_ElementItem& item : list->ElementItem) {
        if (!item.Name.empty())
            out.push_back({item.Name, own_text(item.__mixed)});
    }
}

}  // namespace

void read_notification(const wsnt__NotificationMessageHolderType& in, event_message& out)
{
    if (in.SubscriptionReference != nullptr && in.SubscriptionReference->Address != nullptr)
        out.subscription = in.SubscriptionReference->Address;
    if (in.Topic != nullptr && in.Topic->__mixed != nullptr)
        out.topic = in.Topic->__mixed;
    if (in.ProducerReference != nullptr && in.ProducerReference->Address != nullptr)
        out.producer = in.ProducerReference->Address;
    const _tt__Message* message = in.Message.tt__Message;
    if (message == nullptr)
        return;
    out.operation = 0;
    if (message->PropertyOperation != nullptr) {
        switch (*message->PropertyOperation) {
        case tt__PropertyOperation__Changed: out.operation = 1; break;
        case tt__PropertyOperation__Deleted: out.operation = 2; break;
        default: out.operation = 0; break;
        }
    }
    read_items(message->Source, out.source);
    read_items(message->Key, out.key);
    read_items(message->Data, out.data);
}

void read_notifications(const std::vector<wsnt__NotificationMessageHolderType*>& in, std::vector<event_message>& out)
{
    for (const wsnt__NotificationMessageHolderType* holder : in) {
        if (holder == nullptr)
            continue;
        event_message message;
        read_notification(*holder, message);
        out.push_back(std::move(message));
    }
}

bool read_notify_request(struct soap* context, const char* path, std::vector<event_message>& out)
{
    __tev__Notify request;
    soap_default___tev__Notify(context, &request);
    if (soap_begin_recv(context) != SOAP_OK)
        return false;
    if (path != nullptr && std::strcmp(context->path, path) != 0) {
        soap_send_empty_response(context, 404);
        return false;
    }
    if (soap_envelope_begin_in(context) != SOAP_OK || soap_recv_header(context) != SOAP_OK
        || soap_body_begin_in(context) != SOAP_OK)
        return false;
    soap_get___tev__Notify(context, &request, "-tev:Notify", nullptr);
    if (context->error == SOAP_TAG_MISMATCH && context->level == 2)
        context->error = SOAP_OK;
    if (context->error != SOAP_OK || soap_body_end_in(context) != SOAP_OK || soap_envelope_end_in(context) != SOAP_OK
        || soap_end_recv(context) != SOAP_OK)
        return false;
    if (request.wsnt__Notify != nullptr)
        read_notifications(request.wsnt__Notify->NotificationMessage, out);
    return true;
}

}  // namespace csoap
}  // namespace onvif_sdk
