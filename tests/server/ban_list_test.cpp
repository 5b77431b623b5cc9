/*
 * Checks that a ban file's text becomes an ordered list of rules, and that addresses and IDs find
 * the right one. The matching tests parse the same sample file and ask for a rule by address or by
 * ID, comparing the line number the rule carries, with 0 standing for no match. The error tests
 * instead place one bad rule among good ones and expect the parse to give a list of errors naming
 * that line.
 */
#include "server/ban_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quippet::server {
namespace {

const std::string kBanFile =
    "# who may not come in\n"
    "id Eve\r\n"
    "  id   Mallory Jones  \n"
    "\n"
    "address 192.0.2.7\n"
    "address 198.51.100.0/24\n"
    "address 203.0.113.128/25\n"
    "address 10.0.0.0/8\n"
    "address 2001:db8:1::/48\n"
    "address ::ffff:172.16.0.0/108\n"
    "address fe80::1\n";

// A parse error fails the running test with the first error's line and reason, then yields an
// empty list, so the caller goes on and its own expectations fail too.
BanList Parsed(const std::string& text) {
    auto parsed = BanList::Parse(text);
    if (const auto* errors = std::get_if<BanFileErrors>(&parsed)) {
        const SettingsError* error = &errors->front();
        ADD_FAILURE() << "line " << error->line << ": " << error->reason;
        return {};
    }
    return std::get<BanList>(std::move(parsed));
}

// The line of the rule that bans it, or 0.
struct Banned {
    std::string who;
    int line;
};

void PrintTo(const Banned& c, std::ostream* out) { *out << c.who; }

class BannedAddressTest : public ::testing::TestWithParam<Banned> {};

TEST_P(BannedAddressTest, MatchesTheFirstRuleWhoseRangeHoldsIt) {
    const BanList bans = Parsed(kBanFile);
    const BanRule* rule = bans.ForAddress(GetParam().who);
    EXPECT_EQ(rule == nullptr ? 0 : rule->line, GetParam().line);
    EXPECT_EQ(bans.ForId(GetParam().who), nullptr) << "an address rule bans no ID";
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BannedAddressTest,
    ::testing::Values(Banned{"192.0.2.7", 5}, Banned{"192.0.2.8", 0}, Banned{"198.51.100.0", 6},
                      Banned{"198.51.100.255", 6}, Banned{"198.51.101.0", 0},
                      Banned{"203.0.113.128", 7}, Banned{"203.0.113.255", 7},
                      Banned{"203.0.113.127", 0}, Banned{"10.200.3.4", 8}, Banned{"11.0.0.0", 0},
                      // IPv4 clients of a server listening on [::]
                      Banned{"::ffff:192.0.2.7", 5}, Banned{"::ffff:10.1.2.3", 8},
                      Banned{"::FFFF:198.51.100.9", 6}, Banned{"::ffff:c000:207", 5},
                      // A range written in the IPv4-mapped form holds IPv4 clients too.
                      Banned{"172.16.5.5", 10}, Banned{"::ffff:172.31.255.255", 10},
                      Banned{"172.32.0.0", 0},
                      // IPv6
                      Banned{"2001:db8:1::1", 9}, Banned{"2001:db8:1:ffff::", 9},
                      Banned{"2001:db8:2::1", 0}, Banned{"2001:0DB8:0001:0000::0042", 9},
                      Banned{"fe80::1%eth0", 11}, Banned{"fe80::2", 0},
                      // An IPv4-compatible address is no IPv4 client.
                      Banned{"::192.0.2.7", 0},
                      // Not addresses at all
                      Banned{"", 0}, Banned{"localhost", 0}, Banned{"192.0.2", 0}));

TEST(BanList, BansAnIdInAnyCase) {
    const BanList bans = Parsed(kBanFile);
    for (const char* id : {"Eve", "eve", "EVE"}) {
        ASSERT_NE(bans.ForId(id), nullptr) << id;
        EXPECT_EQ(bans.ForId(id)->line, 2);
        // The rule's text comes back without the carriage return that ends this line in the file.
        EXPECT_EQ(bans.ForId(id)->text, "id Eve");
    }
    ASSERT_NE(bans.ForId("mallory jones"), nullptr);
    EXPECT_EQ(bans.ForId("mallory jones")->line, 3);
    // An ID rule needs the whole ID: "Mallory" is only the start of "Mallory Jones", and "Eve2"
    // only begins with a banned one.
    for (const char* id : {"Eve2", "Ev", "Mallory", "192.0.2.7"}) {
        EXPECT_EQ(bans.ForId(id), nullptr) << id;
    }
    EXPECT_EQ(bans.ForAddress("10.0.0.1")->text, "address 10.0.0.0/8");
}

TEST(BanList, AnEmptyFileBansNobody) {
    const BanList bans = Parsed("# nobody yet\n\n");
    EXPECT_EQ(bans.ForId("Eve"), nullptr);
    EXPECT_EQ(bans.ForAddress("10.0.0.1"), nullptr);
}

struct BadRule {
    std::string text;
    std::string reason;
};

void PrintTo(const BadRule& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class BadRuleTest : public ::testing::TestWithParam<BadRule> {};

TEST_P(BadRuleTest, IsNamedWithItsLine) {
    const auto parsed = BanList::Parse("id Eve\n# fine so far\n" + GetParam().text + "\nid Bob\n");
    ASSERT_TRUE(std::holds_alternative<BanFileErrors>(parsed));
    const auto& errors = std::get<BanFileErrors>(parsed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_NE(errors[0].reason.find(GetParam().reason), std::string::npos) << errors[0].reason;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BadRuleTest,
    ::testing::Values(BadRule{"adress 10.0.0.1", "expected \"id NAME\" or \"address A\""},
                      BadRule{"id", "expected \"id NAME\""}, BadRule{"10.0.0.1", "expected"},
                      BadRule{"address", "not an IPv4 or IPv6 address"},
                      BadRule{"address 10.0.0.256", "10.0.0.256"},
                      BadRule{"address 10.0.0.0/33", "10.0.0.0/33"},
                      BadRule{"address 2001:db8::/129", "2001:db8::/129"},
                      BadRule{"address 10.0.0.0/", "10.0.0.0/"},
                      BadRule{"address 10.0.0.0/8x", "10.0.0.0/8x"},
                      BadRule{"address fe80::1%eth0", "fe80::1%eth0"},
                      BadRule{"address example.org", "example.org"}));

}  // namespace
}  // namespace quippet::server
