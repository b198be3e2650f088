/*
 * Checks how Settings::fromEnvironment reads the ZORVAN_* variables. A valid value replaces the
 * value compiled into BuildSettings.h, while an unset, non-numeric or out-of-range port, or an
 * unset host, falls back to the build's constant. Port mapping is turned off only by the exact
 * value "0". ScopedEnv changes one variable for a test or a loop pass and puts back what was there
 * before, so the tests leave the process environment as they found it.
 */
#include "shared/Settings.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

#include <optional>

using zorvan::Settings;

namespace {

// Sets (or unsets) one environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is kept only if the variable exists, so the destructor can tell an unset
    // variable, which it unsets again, from one that held some value.
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        // std::nullopt means the variable is removed for the scope rather than set to an empty
        // string.
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

}  // namespace

TEST(Settings, TheEnvironmentOverridesTheBuild) {
    ScopedEnv port("ZORVAN_PEER_PORT", "40523");
    ScopedEnv bind("ZORVAN_BIND_ADDRESS", "127.0.0.2");
    ScopedEnv host("ZORVAN_MASTER_HOST", "127.0.0.1");
    ScopedEnv mport("ZORVAN_MASTER_PORT", "40524");
    ScopedEnv dport("ZORVAN_DISCOVERY_PORT", "40525");
    ScopedEnv lport("ZORVAN_LAN_PORT", "40526");
    ScopedEnv url("ZORVAN_UPDATE_URL", "http://127.0.0.1:8080/-Zorvan/Zorvan.txt");
    // The key only has to come through unchanged as a 64-character string.
    ScopedEnv key("ZORVAN_UPDATE_PUBKEY", QByteArray(64, 'a'));
    const Settings s = Settings::fromEnvironment();
    EXPECT_EQ(s.peerPort, 40523);
    EXPECT_EQ(s.bindAddress, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(s.masterHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.masterPort, 40524);
    EXPECT_EQ(s.discoveryPort, 40525);
    EXPECT_EQ(s.lanPort, 40526);
    EXPECT_EQ(s.updateUrl, QStringLiteral("http://127.0.0.1:8080/-Zorvan/Zorvan.txt"));
    EXPECT_EQ(s.updatePublicKey, QString(64, u'a'));
}

TEST(Settings, UnsetOrUnusableValuesFallBackToTheBuild) {
    struct Case { const char* name; std::optional<QByteArray> port; };
    // The same bad value goes to all four ports at once; "zero", "65536" and "-5" show that 0,
    // anything above 65535 and negatives are refused.
    const Case cases[] = {
        {"unset", std::nullopt}, {"not a number", "abc"}, {"zero", "0"},
        {"too large", "65536"}, {"negative", "-5"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop body, so each case restores the environment before the next
        // case sets it.
        ScopedEnv port("ZORVAN_PEER_PORT", c.port);
        ScopedEnv mport("ZORVAN_MASTER_PORT", c.port);
        ScopedEnv dport("ZORVAN_DISCOVERY_PORT", c.port);
        ScopedEnv lport("ZORVAN_LAN_PORT", c.port);
        // The host is unset here so that its fallback to kMasterHost is checked alongside the
        // ports.
        ScopedEnv host("ZORVAN_MASTER_HOST", std::nullopt);
        const Settings s = Settings::fromEnvironment();
        EXPECT_EQ(s.peerPort, zorvan::build::kPeerPort) << c.name;
        EXPECT_EQ(s.masterPort, zorvan::build::kMasterPort) << c.name;
        EXPECT_EQ(s.discoveryPort, zorvan::build::kDiscoveryPort) << c.name;
        EXPECT_EQ(s.lanPort, zorvan::build::kLanPort) << c.name;
        EXPECT_EQ(s.masterHost, QString::fromUtf8(zorvan::build::kMasterHost)) << c.name;
    }
}

// The router's port forward is on unless the environment says exactly "0".
TEST(Settings, PortMappingIsSwitchedOffOnlyByZero) {
    struct Case { const char* name; std::optional<QByteArray> value; bool on; };
    const Case cases[] = {
        {"unset", std::nullopt, zorvan::build::kPortMapping}, {"0", "0", false}, {"1", "1", true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        ScopedEnv mapping("ZORVAN_PORT_MAPPING", c.value);
        EXPECT_EQ(Settings::fromEnvironment().portMapping, c.on) << c.name;
    }
    EXPECT_FALSE(Settings().portMapping);  // a Settings made by hand asks no router
}
