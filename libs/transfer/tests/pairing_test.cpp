#include <set>

#include <gtest/gtest.h>

#include "tervane/transfer/digest.hpp"
#include "tervane/transfer/pairing.hpp"

namespace tervane::transfer {
namespace {

TEST(PairingCode, FingerprintShortFormTable) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"00000000ab", "000000"},
        {"000f4240ab", "000000"},
        {"ffffffffab", "967295"},
        {"FFFFFFFFab", "967295"},
        {"  0000002a  ", "000042"},
        {"2a", "000042"},
        {"", "000000"},
        {"+", "000000"},
        {"-", "000000"},
        {"zz", "000000"},
        {"+2a", "000042"},
    };
    for (const auto& [fingerprint, code] : cases)
        EXPECT_EQ(pairing_code_from_fingerprint(fingerprint), code) << fingerprint;
}

TEST(PairingCode, RandomCodesRenewAfterACorrectProofAndAfterThreeWrongOnes) {
    auto now = std::chrono::steady_clock::time_point{};
    PairingCode code([&now] { return now; });
    std::set<std::string> seen{code.current()};
    EXPECT_EQ(code.current().size(), 6u);
    const auto proof_for = [](const PairingCode::Ticket& t) { return pairing_proof(t.code, "c", "s", "n", "m", "k"); };

    auto ticket = code.ticket();
    for (int i = 0; i < kWrongProofsPerCode - 1; ++i) {
        EXPECT_EQ(code.check(ticket, proof_for(ticket), "wrong"), PairingCode::Verdict::wrong);
        EXPECT_EQ(code.current(), ticket.code);
    }
    EXPECT_EQ(code.check(ticket, proof_for(ticket), "wrong"), PairingCode::Verdict::wrong);
    // The third wrong proof made a new code: the old ticket no longer proves anything.
    EXPECT_EQ(code.check(ticket, proof_for(ticket), proof_for(ticket)), PairingCode::Verdict::wrong);
    // A spent code holds every proof off for a while, even a right one, longer each time.
    const auto spend = [&] {
        for (int i = 0; i < kWrongProofsPerCode; ++i) (void)code.check(code.ticket(), "", "wrong");
    };
    for (const auto wait : {kPairingBackOff, kPairingBackOff * 2}) {
        ticket = code.ticket();
        now += wait - std::chrono::milliseconds(1);
        EXPECT_EQ(code.check(ticket, proof_for(ticket), proof_for(ticket)), PairingCode::Verdict::wrong);
        EXPECT_EQ(code.current(), ticket.code) << "a held-off proof spends no try";
        now += std::chrono::milliseconds(1);
        spend();
    }
    now += kPairingBackOff * 4;
    ticket = code.ticket();
    EXPECT_EQ(code.check(ticket, proof_for(ticket), proof_for(ticket)), PairingCode::Verdict::correct);
    EXPECT_NE(code.ticket().generation, ticket.generation);
    spend();
    now += kPairingBackOff;
    ticket = code.ticket();
    EXPECT_EQ(code.check(ticket, proof_for(ticket), proof_for(ticket)), PairingCode::Verdict::correct)
        << "a correct proof starts the back-off over";
    for (int i = 0; i < 20; ++i) seen.insert(random_six_digits());
    EXPECT_GT(seen.size(), 15u);
}

TEST(PairingProof, BindsCodeCertificatesNoncesAndCommitment) {
    const std::string base = pairing_proof("123456", "fpc", "fps", "ns", "nc", "cm");
    EXPECT_EQ(base.size(), 64u);
    EXPECT_EQ(base, hmac_sha256_hex("123456", "tervane-proof-1|fpc|fps|ns|nc|cm"));
    for (const auto& other : {pairing_proof("123457", "fpc", "fps", "ns", "nc", "cm"),
                              pairing_proof("123456", "fpX", "fps", "ns", "nc", "cm"),
                              pairing_proof("123456", "fpc", "fpX", "ns", "nc", "cm"),
                              pairing_proof("123456", "fpc", "fps", "nX", "nc", "cm"),
                              pairing_proof("123456", "fpc", "fps", "ns", "nX", "cm"),
                              pairing_proof("123456", "fpc", "fps", "ns", "nc", "cX")})
        EXPECT_NE(other, base);
    EXPECT_EQ(pairing_commitment("r", "123456", "fpc", "fps", "ns"),
              sha256_hex("tervane-commit-1|r|123456|fpc|fps|ns"));
    EXPECT_EQ(sha256_hex(std::string_view()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digest_hex(Digest{}), std::string(64, '0'));
    EXPECT_FALSE(constant_time_equal(base, std::string(base.size(), 'A')));
    const std::string a = new_session_nonce(), b = new_session_nonce();
    EXPECT_NE(a, b);
    EXPECT_EQ(a[36], '-');
}

}  // namespace
}  // namespace tervane::transfer
