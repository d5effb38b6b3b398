// TLS to a camera keeps certificate verification: a camera whose certificate no known
// authority signed is refused, the same camera is reached once its authority is the CA-file
// setting, and a certificate for another host name is refused even then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/onvif_sys.h"
#include "support/onvif_device_peer.h"

namespace {

using namespace onvif_sdk;
using skyvault_test::onvif_device_peer;

class OnvifTls : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/onvif_tlsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
                                    "-addext subjectAltName=DNS:localhost -keyout " +
                                    folder + "/key.pem -out " + folder + "/cert.pem >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        onvif_sys::set_ca_file("");
        std::system(("rm -rf " + folder).c_str());
    }
    void TearDown() override { onvif_sys::set_ca_file(""); }

    int32_t ask(const std::string& host)
    {
        device_operator op;
        const std::string url = "https://" + host + ":" + std::to_string(camera.port()) + "/onvif/device_service";
        op.set_target(url.c_str(), "admin", "secret");
        op.set_timeout_seconds(5);
        std::string manufacturer, serial;
        return op.GetDeviceInformation(manufacturer, serial);
    }

    // A refused handshake: gSOAP records it as a fault of its own (a sender fault without any
    // of the ONVIF names), which is 1, and the request never reaches the camera. The camera is
    // then reached by its own name with its authority known, and the first request it logged
    // is that one, so it was serving all along and saw nothing of the refused call.
    void expectRefusedByTls(const std::string& host)
    {
        EXPECT_EQ(result_failed, ask(host));
        onvif_sys::set_ca_file(folder + "/cert.pem");
        device_operator op;
        op.set_target(("https://localhost:" + std::to_string(camera.port()) + "/onvif/device_service").c_str(),
                      "admin", "secret");
        op.set_timeout_seconds(5);
        device_time clock;
        ASSERT_EQ(result_ok, op.GetSystemDateAndTime(clock));
        EXPECT_EQ("GetSystemDateAndTime", camera.next_request().operation);
    }

    static std::string folder;
    onvif_device_peer camera{{"--tls", folder + "/cert.pem", folder + "/key.pem"}};
};

std::string OnvifTls::folder;

TEST_F(OnvifTls, UnknownAuthorityIsRefused) { expectRefusedByTls("localhost"); }

TEST_F(OnvifTls, CaFileSettingLetsTheCameraIn)
{
    onvif_sys::set_ca_file(folder + "/cert.pem");
    EXPECT_EQ(ask("localhost"), result_ok);
    EXPECT_EQ(camera.wait_for("GetDeviceInformation").auth, "ok");
}

TEST_F(OnvifTls, HostNameMustMatchTheCertificate)
{
    onvif_sys::set_ca_file(folder + "/cert.pem");
    expectRefusedByTls("127.0.0.1");
}

}  // namespace
