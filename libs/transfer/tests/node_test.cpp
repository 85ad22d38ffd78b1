#include <gtest/gtest.h>

#include "tervane/core/json_codec.hpp"
#include "tervane/transfer/node.hpp"

namespace tervane::transfer {
namespace {

NearbyTlsIdentity test_identity() {
    NearbyTlsIdentity identity;
    identity.fingerprint = std::string(64, 'a');
    return identity;
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        node_->set_event_sink([this](const NearbyEvent& event) { events_.push_back(serialize_nearby_event(event)); });
    }
    NearbyTransferJob job(std::string id, std::string_view status, std::int64_t created = 1) {
        NearbyTransferJob out;
        out.id = std::move(id);
        out.direction = "receive";
        out.status = status;
        out.phase = phase::offer;
        out.total_bytes = 10;
        out.total_items = 2;
        out.created_ms = created;
        return out;
    }
    std::shared_ptr<NearbyNode> node_ = NearbyNode::create(test_identity(), {});
    std::vector<std::string> events_;
};

TEST_F(NodeTest, PairingTakesTheDigitsOnceAndTellsTheWaitingTask) {
    struct Case {
        std::string typed;
        std::optional<std::string> digits;
    };
    const Case cases[] = {{"123 456", "123456"},
                          {"12-34-56", "123456"},
                          {"12345", std::nullopt},
                          {"1234567", std::nullopt},
                          {"\xd9\xa1\xd9\xa2", std::nullopt}};
    for (const auto& c : cases) {
        auto slot = std::make_shared<OneShot<PairingReply>>();
        node_->add_pending_pairing("s", slot);
        const auto confirmed = node_->confirm_pairing("s", c.typed);
        const PairingReply reply = slot->take().value_or(PairingReply(std::string("none")));
        if (c.digits) {
            EXPECT_TRUE(confirmed);
            EXPECT_EQ(std::get<std::string>(reply), c.digits.value_or(""));
        } else {
            EXPECT_EQ(confirmed.error().message, "Enter the 6-digit code displayed on the receiving device.");
            EXPECT_EQ(confirmed.error().code, core::ErrorCode::PairingFailed);
            EXPECT_EQ(std::get<core::TervaneError>(reply).message, confirmed.error().message);
        }
        EXPECT_EQ(node_->confirm_pairing("s", "123456").error().message,
                  "That Nearby Transfer pairing session is no longer active.");
    }
}

TEST_F(NodeTest, CancelPauseAndFinishFollowTheJobsStatus) {
    node_->insert_job(job("waiting", status::waiting));
    EXPECT_EQ(node_->pause("waiting", true).error().message, "Only an active transfer can be paused or resumed.");
    // No control holds the job: cancelling ends it at once.
    EXPECT_TRUE(node_->cancel("waiting"));
    EXPECT_EQ(node_->list()[0].status, status::cancelled);
    EXPECT_EQ(node_->list()[0].error, std::string(kTransferCancelled));
    EXPECT_EQ(node_->cancel("waiting").error().message, "The Nearby Transfer job has already finished.");
    EXPECT_EQ(node_->cancel("nope").error().message, "That Nearby Transfer job could not be found.");

    auto control = node_->register_control("run");
    node_->insert_job(job("run", status::waiting, 2));
    node_->mark_job_receiving("run", "/dest");
    EXPECT_TRUE(node_->pause("run", true));
    EXPECT_TRUE(control->paused.load());
    auto paused = node_->list()[0];
    EXPECT_EQ(paused.status, status::paused);
    EXPECT_EQ(paused.phase, phase::receiving);
    EXPECT_TRUE(node_->pause("run", false));
    EXPECT_EQ(node_->list()[0].phase, phase::transferring);
    EXPECT_TRUE(node_->cancel("run"));
    EXPECT_TRUE(control->cancel.load()) << "the running task ends the job itself";
    EXPECT_EQ(node_->list()[0].status, status::transferring);

    node_->report_progress("run", 3, 1, "a");
    const auto done = node_->finish_job("run", status::completed, phase::done, std::nullopt, std::nullopt)
                          .value_or(NearbyTransferJob{});
    EXPECT_EQ(done.transferred_bytes, 10u);
    EXPECT_EQ(done.completed_items, 2u);
    EXPECT_FALSE(done.current_item);
    EXPECT_EQ(node_->pause("run", true).error().message, "Only an active transfer can be paused or resumed.");
    EXPECT_TRUE(events_.back().starts_with(R"({"kind":"jobUpdated","job":{"id":"run","direction":"receive")"))
        << events_.back();
}

TEST_F(NodeTest, ListsNewestFirstThenByIdAndKeepsAllSeventeenKeys) {
    node_->insert_job(job("b", status::waiting, 5));
    node_->insert_job(job("a", status::waiting, 5));
    node_->insert_job(job("c", status::waiting, 9));
    std::vector<std::string> ids;
    for (const auto& j : node_->list()) ids.push_back(j.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(core::json::to_compact(job("x", status::waiting)),
              R"({"id":"x","direction":"receive","peerDeviceId":"","peerName":"","status":"waiting","phase":"offer",)"
              R"("totalBytes":10,"transferredBytes":0,"totalItems":2,"completedItems":0,"currentItem":null,)"
              R"("destination":null,"error":null,"errorCode":null,"paused":false,"createdMs":1,"updatedMs":0})");
}

TEST_F(NodeTest, OfferAnswersReachTheWaitingConnectionOnce) {
    auto slot = std::make_shared<OneShot<OfferAnswer>>();
    ASSERT_TRUE(node_->add_pending_offer("p", {"dev", "Dev", "fp"}, slot));
    EXPECT_EQ(node_->pending_offer_peer("p").value().fingerprint, "fp");
    EXPECT_TRUE(node_->answer_offer("p", {true, "/x"}));
    EXPECT_EQ(slot->take().value_or(OfferAnswer{}).destination, "/x");
    EXPECT_EQ(node_->answer_offer("p", {true, {}}).error().message,
              "That incoming Nearby Transfer request is no longer waiting.");

    auto gone = std::make_shared<OneShot<OfferAnswer>>();
    node_->add_pending_offer("q", {}, gone);
    gone->abandon();
    EXPECT_EQ(node_->answer_offer("q", {false, {}}).error().message,
              "The incoming Nearby Transfer request could not be answered.");
    for (std::size_t i = 0; i < kMaxWaitingOffers; ++i)
        EXPECT_TRUE(node_->add_pending_offer("w" + std::to_string(i), {}, gone));
    EXPECT_FALSE(node_->add_pending_offer("full", {}, gone));
}

}  // namespace
}  // namespace tervane::transfer
