// The SDK's result codes of finished SOAP calls, xs:duration texts and the small text readers
// every ONVIF operator shares.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "onvif_sdk/csoap/soap_result.h"
#include "soapH.h"

namespace {

using namespace onvif_sdk;

// A context holding a received fault built from a Code/Subcode chain or a SOAP 1.1 faultcode.
struct fault_context {
    // Every string and fault struct built below is allocated inside this context, so they live as
    // long as the fixture and need no freeing of their own.
    struct soap* context = soap_new();
    ~fault_context()
    {
        // The fault is detached first, so the context holds no pointer into memory the next calls
        // give back. gSOAP wants this order: managed objects, then managed data, then the context
        // itself.
        context->fault = nullptr;
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
    }
    // Nests the names in the order given: the first becomes the Code value, each later one the
    // Subcode of the one before. An empty chain leaves a fault without a Code.
    void soap12(const std::vector<std::string>& chain)
    {
        SOAP_ENV__Fault* fault = soap_new_SOAP_ENV__Fault(context);
        // Holds the address of the pointer to fill next, which lets one loop set the outer Code
        // and any depth of Subcode.
        SOAP_ENV__Code** slot = &fault->SOAP_ENV__Code;
        for (const std::string& value : chain) {
            *slot = soap_new_SOAP_ENV__Code(context);
            (*slot)->SOAP_ENV__Value = soap_strdup(context, value.c_str());
            slot = &(*slot)->SOAP_ENV__Subcode;
        }
        context->fault = fault;
    }
    void soap11(const char* faultcode)
    {
        SOAP_ENV__Fault* fault = soap_new_SOAP_ENV__Fault(context);
        fault->faultcode = soap_strdup(context, faultcode);
        context->fault = fault;
    }
};

TEST(OnvifSoapResult, Soap12FaultChainsMapByTheirNames)
{
    struct row {
        std::vector<std::string> chain;
        int32_t expected;
    };
    // The chain is searched to its end: NotAuthorized on the third level wins over InvalidArgVal
    // on the second, while NoProfile is no name the mapping knows, so InvalidArgVal above it
    // decides.
    const row rows[] = {
        {{"SOAP-ENV:Receiver", "ter:ActionNotSupported"}, result_not_supported},
        {{"SOAP-ENV:Sender", "ter:InvalidArgVal", "ter:NotAuthorized"}, result_not_authorized},
        {{"SOAP-ENV:Sender", "ter:InvalidArgs"}, result_invalid_argument},
        {{"SOAP-ENV:Sender", "ter:OperationProhibited"}, result_not_supported},
        {{"SOAP-ENV:Receiver"}, result_failed},
        {{"SOAP-ENV:Sender", "ter:InvalidArgVal", "ter:NoProfile"}, result_invalid_argument},
    };
    for (const row& r : rows) {
        // A fresh context per row keeps one row's fault and error out of the next.
        fault_context f;
        f.soap12(r.chain);
        f.context->error = SOAP_FAULT;
        EXPECT_EQ(map_soap_result(f.context, SOAP_FAULT), r.expected) << r.chain.back();
    }
}

TEST(OnvifSoapResult, Soap11FaultsGetTheSameTestsAndCountAsAnswered)
{
    struct row {
        const char* faultcode;
        int32_t expected;
    };
    const row rows[] = {
        {"ter:NotAuthorized", result_not_authorized},
        {"ter:ActionNotSupported", result_not_supported},
        {"ter:InvalidArgVal", result_invalid_argument},
        {"SOAP-ENV:Server", result_failed},   // the device answered: not "unreachable"
    };
    for (const row& r : rows) {
        fault_context f;
        f.soap11(r.faultcode);
        f.context->error = SOAP_SVR_FAULT;
        EXPECT_EQ(map_soap_result(f.context, SOAP_SVR_FAULT), r.expected) << r.faultcode;
    }
}

TEST(OnvifSoapResult, TransportAndBareHttpErrors)
{
    struct row {
        int error;
        int32_t expected;
    };
    // gSOAP reports a bare HTTP status as the error number itself. 404 and 500 prove that
    // something answered, so they are failures, whereas an early end or a reply without XML tags
    // counts as unreachable.
    const row rows[] = {
        {SOAP_OK, result_ok},
        {SOAP_TCP_ERROR, result_unreachable},
        {SOAP_UDP_ERROR, result_unreachable},
        {401, result_not_authorized},
        {403, result_not_authorized},
        {404, result_failed},
        {500, result_failed},
        {SOAP_EOF, result_unreachable},
        {SOAP_NO_TAG, result_unreachable},
    };
    for (const row& r : rows) {
        fault_context f;
        f.context->error = r.error;
        EXPECT_EQ(map_soap_result(f.context, r.error), r.expected) << r.error;
    }
}

TEST(OnvifSoapResult, DurationTexts)
{
    struct row {
        int32_t ms;
        const char* text;
    };
    // Zero parts are left out only while nothing larger precedes them in the time part: 90000000
    // ms is one day and one hour, written with 0M0S, but a bare day has no T at all. INT32_MIN has
    // no positive int32_t counterpart, so its sign can't be removed by plain negation.
    const row rows[] = {
        {59000, "PT59S"}, {30000, "PT30S"}, {0, "PT0S"}, {1500, "PT1.500S"},
        {3723000, "PT1H2M3S"}, {86400000, "P1D"}, {90000000, "P1DT1H0M0S"}, {-2000, "-PT2S"},
        {INT32_MIN, "-P24DT20H31M23.648S"},
    };
    for (const row& r : rows) {
        char text[64];
        format_duration(text, r.ms);
        EXPECT_STREQ(text, r.text) << r.ms;
    }
}

TEST(OnvifSoapResult, SecondsDurationIgnoresTheLocale)
{
    // A null locale only queries. The answer is copied because a later setlocale call may
    // overwrite the string it points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    std::string made_folder;
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        // Not installed here: compile it into a folder of our own (decimal comma).
        char folder[] = "/tmp/orvane_locale_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        made_folder = folder;
        // glibc looks for locales in LOCPATH, so it has to be set before setlocale is tried again.
        setenv("LOCPATH", folder, 1);
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 5.0);
    ASSERT_STREQ(probe, "5,00") << "the locale must write a decimal comma for this test to mean anything";
    char text[64];
    format_seconds_duration(text, 5000);
    // This form has two decimals at all times, unlike format_duration, which writes three and only
    // when there are milliseconds: 1234 ms gives 1.23 here.
    EXPECT_STREQ(text, "PT5.00S");
    format_seconds_duration(text, 1234);
    EXPECT_STREQ(text, "PT1.23S");
    char duration[64];
    format_duration(duration, 1500);
    EXPECT_STREQ(duration, "PT1.500S");
    // The locale belongs to the whole process, so later tests would otherwise print decimal
    // commas.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!made_folder.empty())
        std::system(("rm -rf '" + made_folder + "'").c_str());
}

TEST(OnvifSoapResult, LeadingNumberAndDomAttribute)
{
    // Takes the first run of digits wherever it stands: "x7y8" stops at 7 and a minus sign is
    // skipped like any other character. No digits or a null text give 0, and a number too large
    // stops at INT32_MAX.
    EXPECT_EQ(leading_number("Preset_12"), 12);
    EXPECT_EQ(leading_number("3"), 3);
    EXPECT_EQ(leading_number("abc"), 0);
    EXPECT_EQ(leading_number("x7y8"), 7);
    EXPECT_EQ(leading_number("-5"), 5);
    EXPECT_EQ(leading_number(nullptr), 0);
    EXPECT_EQ(leading_number("99999999999"), INT32_MAX);

    struct soap* context = soap_new();
    soap_dom_element bare(context, nullptr, "Item");
    // A missing attribute reads as an empty text, not as null, and names are compared with their
    // case.
    EXPECT_STREQ(dom_attribute(&bare, "Name"), "");
    soap_dom_element named(context, nullptr, "SimpleItem");
    named.att("Name") = "IsMotion";
    named.att("Value") = "true";
    EXPECT_STREQ(dom_attribute(&named, "Value"), "true");
    EXPECT_STREQ(dom_attribute(&named, "value"), "");
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
}

}  // namespace
