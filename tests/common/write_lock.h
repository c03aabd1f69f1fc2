// Denies rights on a key of the current user while it lives (a DACL that
// Wine enforces), and checks that an open asking for them is refused. Shared
// by the tests under Wine and the end-to-end scenarios.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>

class KeyLock {
public:
    // `denied` is the rights field of an SDDL entry ("0x6", "SD");
    // `refused` is an access that the lock must make an open fail with.
    KeyLock(const char* path, const char* denied, REGSAM refused) : path_(path) {
        apply(("D:(D;;" + std::string(denied) + ";;;WD)(A;;KA;;;WD)").c_str());
        HKEY key;
        LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, path_, 0, refused, &key);
        if (status == ERROR_SUCCESS) RegCloseKey(key);
        EXPECT_EQ(status, ERROR_ACCESS_DENIED) << "the lock on " << path_ << " does not hold";
    }
    ~KeyLock() { apply("D:(A;;KA;;;WD)"); }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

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

// Setting values and creating subkeys denied; the key still opens for reading.
class WriteLock : public KeyLock {
public:
    explicit WriteLock(const char* path) : KeyLock(path, "0x6", KEY_WRITE) {}
};

// Only DELETE denied: the key opens for reading and for writing, but not
// with every right (KEY_ALL_ACCESS).
class DeleteLock : public KeyLock {
public:
    explicit DeleteLock(const char* path) : KeyLock(path, "SD", KEY_ALL_ACCESS) {}
};

// Querying values denied: the key does not open for reading, yet still
// opens for writing.
class ReadLock : public KeyLock {
public:
    explicit ReadLock(const char* path) : KeyLock(path, "0x1", KEY_READ) {}
};
