// Behaviour every device family shares end to end, written once and run by each family's
// suite over its own fixture, with the family's row of one table of expected codes.
//
// The family's fixture (the type parameter) provides:
//   static constexpr const char* kFamily;      its row in kFamilyCodes
//   bool DeviceOnline();                       the state of the device it logged in
//   int32_t LoginWithWrongPassword();          the reply code of a login with a wrong password
//   void ExpectTheDevicesSideOfTheRefusal();   what the family's device shows of that login
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace e2e {

struct FamilyCodes {
    const char* family;
    int32_t wrongPassword;
};

inline constexpr FamilyCodes kFamilyCodes[] = {
    {"qx", -9998},    // the vendor's invalid password, mapped by the host
    {"dh", -9998},    // the same
    {"onvif", -9979}, // onvifbridge has no refusal codes: every failed login is -9979
};

inline const FamilyCodes& CodesOf(const char* family)
{
    for (const FamilyCodes& row : kFamilyCodes)
        if (std::strcmp(row.family, family) == 0)
            return row;
    ADD_FAILURE() << "no row for the family " << family;
    return kFamilyCodes[0];
}

} // namespace e2e

template <class FamilyFixture>
class FamilyEndToEnd : public FamilyFixture {};

TYPED_TEST_SUITE_P(FamilyEndToEnd);

TYPED_TEST_P(FamilyEndToEnd, LogsInOnlineAndAWrongPasswordIsRefusedWithTheFamilysCode)
{
    EXPECT_TRUE(this->DeviceOnline());
    EXPECT_EQ(e2e::CodesOf(TypeParam::kFamily).wrongPassword, this->LoginWithWrongPassword()) << TypeParam::kFamily;
    this->ExpectTheDevicesSideOfTheRefusal();
}

REGISTER_TYPED_TEST_SUITE_P(FamilyEndToEnd, LogsInOnlineAndAWrongPasswordIsRefusedWithTheFamilysCode);
