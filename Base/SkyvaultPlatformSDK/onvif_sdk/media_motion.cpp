// The cell-motion detector: GetAnalyticsModules read as a DOM (its Layout is open content),
// GetRules and ModifyRules through the generated types, and ModifyAnalyticsModules sent as a
// DOM tree built element by element, so texts from the record are escaped as attribute values.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bt/log.h"

#include "FixedText.h"
#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/csoap/dom_call.h"
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/media_operator.h"
#include "soapRuleEngineBindingProxy.h"

namespace onvif_sdk {
namespace {

constexpr const char* schema_ns = "http://www.onvif.org/ver10/schema";
constexpr const char* analytics_ns = "http://www.onvif.org/ver20/analytics/wsdl";
constexpr const char* modify_modules_action = "http://www.onvif.org/ver20/analytics/wsdl/ModifyAnalyticsModules";

using csoap::local_name;

bool named(const soap_dom_element* e, const char* local) { return std::strcmp(local_name(e->name), local) == 0; }

const char* dom_attribute_value(const soap_dom_element* e, const char* name)
{
    for (const soap_dom_attribute* a = e != nullptr ? e->atts : nullptr; a != nullptr; a = a->next) {
        if (std::strcmp(local_name(a->name), name) == 0)
            return a->text != nullptr ? a->text : "";
    }
    return nullptr;
}

int32_t number(const char* text) { return text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0; }

void read_layout(const soap_dom_element* item, motion_cells_info& out)
{
    // Columns and Rows sit on the CellLayout element inside the item.
    const soap_dom_element* layout = item->elts != nullptr ? item->elts : item;
    out.columns = number(dom_attribute_value(layout, "Columns"));
    out.rows = number(dom_attribute_value(layout, "Rows"));
    const soap_dom_element* e = item;
    while (e != nullptr && !named(e, "Transformation"))
        e = e->elts;
    if (e == nullptr)
        return;
    for (const soap_dom_element* child = e->elts; child != nullptr; child = child->next) {
        if (named(child, "Translate")) {
            fixedtext::copy(out.translate_x, dom_attribute_value(child, "x"));
            fixedtext::copy(out.translate_y, dom_attribute_value(child, "y"));
        } else if (named(child, "Scale")) {
            fixedtext::copy(out.scale_x, dom_attribute_value(child, "x"));
            fixedtext::copy(out.scale_y, dom_attribute_value(child, "y"));
        }
    }
}

}  // namespace

int32_t media_operator::get_motion_cells(const char* analytics_token, motion_cells_info& inout)
{
    const int32_t ready = check_media_addr();
    if (ready != result_ok)
        return ready;
    const std::string endpoint = address();
    const std::string token = analytics_token != nullptr ? analytics_token : "";
    {
        RuleEngineBindingProxy proxy;
        _tan__GetAnalyticsModules request;
        request.ConfigurationToken = token;
        soap_dom_element answer(proxy.soap);
        const int32_t rc = csoap::run_call(proxy, endpoint, device_.identity(), [&](RuleEngineBindingProxy& p) {
            if (p.send_GetAnalyticsModules(endpoint.c_str(), nullptr, &request) != SOAP_OK)
                return p.soap->error;
            return csoap::dom_receive(p.soap, answer);
        });
        if (rc != result_ok)
            return rc;
        for (const soap_dom_element* module = answer.elts; module != nullptr; module = module->next) {
            if (!named(module, "AnalyticsModule"))
                continue;
            const char* type = dom_attribute_value(module, "Type");
            if (type == nullptr || std::strstr(type, "CellMotionEngine") == nullptr)
                continue;
            for (const soap_dom_element* parameters = module->elts; parameters != nullptr; parameters = parameters->next) {
                if (!named(parameters, "Parameters"))
                    continue;
                for (const soap_dom_element* item = parameters->elts; item != nullptr; item = item->next) {
                    const char* name = dom_attribute_value(item, "Name");
                    if (name == nullptr)
                        continue;
                    if (named(item, "SimpleItem") && std::strcmp(name, "Sensitivity") == 0)
                        inout.sensitivity = number(dom_attribute_value(item, "Value"));
                    else if (named(item, "ElementItem") && std::strcmp(name, "Layout") == 0)
                        read_layout(item, inout);
                }
            }
            const char* module_name = dom_attribute_value(module, "Name");
            std::lock_guard<std::mutex> guard(motion_names_lock_);
            module_name_ = std::string(module_name != nullptr ? module_name : "").substr(0, 63);
            module_type_ = std::string(type).substr(0, 63);
        }
    }
    RuleEngineBindingProxy proxy;
    _tan__GetRules request;
    request.ConfigurationToken = token;
    _tan__GetRulesResponse answer;
    const int32_t rc = csoap::run_call(proxy, endpoint, device_.identity(), [&](RuleEngineBindingProxy& p) {
        return p.GetRules(endpoint.c_str(), nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    for (const tt__Config* rule : answer.Rule) {
        if (rule == nullptr || rule->Type.find("CellMotionDetector") == std::string::npos)
            continue;
        if (rule->Parameters != nullptr) {
            for (const _tt__ItemList_SimpleItem& item : rule->Parameters->SimpleItem) {
                if (item.Name == "ActiveCells") {
                    int length = 0;
                    const char* bytes = soap_base642s(proxy.soap, item.Value.c_str(), nullptr, 0, &length);
                    std::vector<uint8_t> packed;
                    if (bytes != nullptr && length > 0)
                        packed.assign(bytes, bytes + length);
                    std::vector<uint8_t> cells;
                    if (!packbits_decode(packed, cells, sizeof inout.active_cells))
                        std::printf("PacketBitsDecode FAIL\n");
                    std::fill(std::begin(inout.active_cells), std::end(inout.active_cells), 0);
                    std::copy(cells.begin(), cells.end(), inout.active_cells);
                } else if (item.Name == "MinCount") {
                    inout.min_count = number(item.Value.c_str());
                } else if (item.Name == "AlarmOnDelay") {
                    inout.alarm_on_delay = number(item.Value.c_str());
                } else if (item.Name == "AlarmOffDelay") {
                    inout.alarm_off_delay = number(item.Value.c_str());
                }
            }
        }
        std::lock_guard<std::mutex> guard(motion_names_lock_);
        rule_name_ = rule->Name.substr(0, 63);
        rule_type_ = rule->Type.substr(0, 63);
    }
    inout.sensitivity = std::min(100, std::max(0, inout.sensitivity));
    if (static_cast<uint32_t>(inout.columns) > 100u)
        inout.columns = 100;
    if (static_cast<uint32_t>(inout.rows) > 100u)
        inout.rows = 100;
    return result_ok;
}

int32_t media_operator::set_motion_cells(const char* analytics_token, const motion_cells_info& in)
{
    // The grid goes to the device whole or not at all: a cut or empty ActiveCells would switch
    // the detection off on cells the operator left on.
    const size_t cells = static_cast<size_t>(std::max(0, in.rows)) * static_cast<size_t>(std::max(0, in.columns));
    const size_t bytes = std::min(sizeof in.active_cells, (cells + 7) / 8);
    std::vector<uint8_t> packed;
    if (!packbits_encode(in.active_cells, bytes, packed, max_packed_cells)) {
        bt::log_printf(">>>>PacketBitsEncode FAIL\n");
        return result_failed;
    }
    const int32_t ready = check_media_addr();
    if (ready != result_ok)
        return ready;
    const std::string endpoint = address();
    const std::string token = analytics_token != nullptr ? analytics_token : "";
    std::string module_name, module_type, rule_name, rule_type;
    {
        std::lock_guard<std::mutex> guard(motion_names_lock_);
        module_name = module_name_;
        module_type = module_type_;
        rule_name = rule_name_;
        rule_type = rule_type_;
    }
    {
        RuleEngineBindingProxy proxy;
        struct soap* soap = proxy.soap;
        soap_dom_element* body = soap_elt_new(soap, analytics_ns, "ModifyAnalyticsModules");
        soap_elt_text(soap_elt(body, analytics_ns, "ConfigurationToken"), token.c_str());
        soap_dom_element* module = soap_elt(body, analytics_ns, "AnalyticsModule");
        soap_att_text(soap_att(module, nullptr, "Name"), module_name.c_str());
        soap_att_text(soap_att(module, nullptr, "Type"), module_type.c_str());
        soap_dom_element* parameters = soap_elt(module, schema_ns, "Parameters");
        soap_dom_element* sensitivity = soap_elt(parameters, schema_ns, "SimpleItem");
        soap_att_text(soap_att(sensitivity, nullptr, "Name"), "Sensitivity");
        soap_att_int(soap_att(sensitivity, nullptr, "Value"), in.sensitivity);
        soap_dom_element* item = soap_elt(parameters, schema_ns, "ElementItem");
        soap_att_text(soap_att(item, nullptr, "Name"), "Layout");
        soap_dom_element* layout = soap_elt(item, schema_ns, "CellLayout");
        soap_att_int(soap_att(layout, nullptr, "Columns"), in.columns);
        soap_att_int(soap_att(layout, nullptr, "Rows"), in.rows);
        soap_dom_element* transformation = soap_elt(layout, schema_ns, "Transformation");
        soap_dom_element* translate = soap_elt(transformation, schema_ns, "Translate");
        soap_att_text(soap_att(translate, nullptr, "x"), in.translate_x);
        soap_att_text(soap_att(translate, nullptr, "y"), in.translate_y);
        soap_dom_element* scale = soap_elt(transformation, schema_ns, "Scale");
        soap_att_text(soap_att(scale, nullptr, "x"), in.scale_x);
        soap_att_text(soap_att(scale, nullptr, "y"), in.scale_y);
        std::printf("************the Config.name=%s,config.type=%s\n", module_name.c_str(), module_type.c_str());
        soap_dom_element answer(soap);
        const int32_t rc = csoap::run_call(proxy, endpoint, device_.identity(), [&](RuleEngineBindingProxy& p) {
            return csoap::dom_exchange(p.soap, endpoint.c_str(), modify_modules_action, *body, answer);
        });
        if (rc != result_ok)
            return rc;
    }
    RuleEngineBindingProxy proxy;
    _tan__ModifyRules request;
    request.ConfigurationToken = token;
    tt__Config rule;
    tt__ItemList parameters;
    rule.Name = rule_name;
    rule.Type = rule_type;
    std::printf("************the Config.name=%s,config.type=%s\n", rule_name.c_str(), rule_type.c_str());
    auto add = [&](const char* name, const std::string& value) {
        _tt__ItemList_SimpleItem item;
        item.Name = name;
        item.Value = value;
        parameters.SimpleItem.push_back(item);
    };
    add("MinCount", std::to_string(in.min_count));
    add("AlarmOnDelay", std::to_string(in.alarm_on_delay));
    add("AlarmOffDelay", std::to_string(in.alarm_off_delay));
    rule.Parameters = &parameters;
    request.Rule.push_back(&rule);
    _tan__ModifyRulesResponse answer;
    return csoap::run_call(proxy, endpoint, device_.identity(), [&](RuleEngineBindingProxy& p) {
        const char* text = soap_s2base64(p.soap, packed.data(), nullptr, static_cast<int>(packed.size()));
        if (parameters.SimpleItem.size() == 3 && text != nullptr)
            add("ActiveCells", text);
        return p.ModifyRules(endpoint.c_str(), nullptr, &request, answer);
    });
}

}  // namespace onvif_sdk
