// Denies setting values and creating subkeys on a key of the current user
// while it lives (a DACL that Wine enforces); the key can still be opened for
// reading. Shared by the tests under Wine and the end-to-end scenarios.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

class WriteLock {
public:
    explicit WriteLock(const char* path) : path_(path) {
        apply("D:(D;;0x6;;;WD)(A;;KA;;;WD)");
        HKEY key;
        LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, path_, 0, KEY_WRITE, &key);
        if (status == ERROR_SUCCESS) RegCloseKey(key);
        EXPECT_EQ(status, ERROR_ACCESS_DENIED) << "the lock on " << path_ << " does not hold";
    }
    ~WriteLock() { apply("D:(A;;KA;;;WD)"); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    void apply(const char* sddl) {
        PSECURITY_DESCRIPTOR sd = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd,
                                                                         nullptr));
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path_, 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
            EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
            RegCloseKey(key);
        } else {
            ADD_FAILURE() << "cannot change the access rights of " << path_;
        }
        LocalFree(sd);
    }
    const char* path_;
};
