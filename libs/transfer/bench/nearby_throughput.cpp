// One 1 GiB file sent between two nearby nodes over loopback, beside the same file served by
// `openssl s_server -WWW` (P-384 key) and fetched by `openssl s_client` into the same folder.
// Best of three each; the target is at least 0.7 of openssl's throughput.
// Run in the release build: tervane_nearby_throughput [work folder]

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench_folder.hpp"
#include "bench_timing.hpp"
#include "tervane/transfer/identity.hpp"
#include "tervane/transfer/job.hpp"
#include "tervane/transfer/node.hpp"

namespace fs = std::filesystem;
namespace transfer = tervane::transfer;

constexpr std::uint64_t kFileBytes = 1ULL << 30;
constexpr int kRuns = 3;
constexpr double kMinRatio = 0.7;

// Returns null when the identity cannot be loaded or created, so the caller must check. The given
// id serves as both device id and name, and the node is bound to loopback.
std::shared_ptr<transfer::NearbyNode> make_node(const fs::path& home, const std::string& id,
                                                const fs::path& destination) {
    auto identity = transfer::load_or_create_identity(home);
    if (!identity) return nullptr;
    transfer::NearbyNodeConfig config;
    config.identity = {id, id, "linux"};
    config.bind_host = "127.0.0.1";
    config.discovery_port = 0;
    config.transfer_port = 0;
    config.default_destination = destination.string();
    return transfer::NearbyNode::create(std::move(identity).value(), config);
}

// Seconds from the start of the send to its completion, or a negative number on failure.
double send_once(transfer::NearbyNode& sender, transfer::NearbyNode& receiver, const fs::path& file) {
    const auto status = receiver.status();
    // The target is filled in from the receiver's own status, including the port it really listens
    // on, so finding the device is not part of the measured time.
    const transfer::DiscoveredDevice target{status.device_id, status.device_name,   "linux",
                                            "127.0.0.1",      status.transfer_port, transfer::kNearbyProtocolVersion};
    bool ok = false;
    // The measured time covers starting the session, pairing and the transfer. Leaving early, on a
    // refused start or pairing, keeps ok false and so yields -1.
    const double took = seconds_of([&] {
        auto session = sender.start_send({target, {file.string()}});
        if (!session || !sender.confirm_pairing(session->id, status.pairing_code)) return;
        while (true) {
            for (const auto& job : sender.list())
                if (job.id == session->id && transfer::is_final_status(job.status)) {
                    ok = job.status == transfer::status::completed;
                    if (!ok)
                        std::fprintf(stderr, "send ended %s: %s\n", job.status.c_str(), job.error.value_or("").c_str());
                    return;
                }
            // Polling every 2 ms can add about that much to the result, little beside a 1 GiB
            // transfer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    return ok ? took : -1;
}

double openssl_once(const fs::path& folder, const fs::path& served, int port) {
    const fs::path key = folder / "key.pem", cert = folder / "cert.pem";
    // The key and certificate are made once, outside the timing, and reused by later runs while
    // the file exists.
    if (!fs::exists(cert) &&
        tool_seconds({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-384", "-nodes",
                      "-keyout", key.string(), "-out", cert.string(), "-days", "2", "-subj", "/CN=bench"}) < 0)
        return -1;
    // The server runs on its own thread because run_process waits for the process to end. With
    // -naccept 1 it exits after one connection, which lets the join below return.
    std::thread server([&] {
        tervane::core::ProcessSpec spec;
        spec.arguments = {"openssl", "s_server",           "-WWW", "-naccept",   "1",     "-quiet",
                          "-accept", std::to_string(port), "-key", key.string(), "-cert", cert.string()};
        spec.environment = tervane::core::chosen_environment(tervane::core::process_environment(), {"PATH"});
        // With -WWW, paths are resolved against the working directory, so the request names only
        // the file.
        spec.working_directory = served.parent_path();
        (void)tervane::core::run_process(spec);
    });
    // Gives the server time to start listening; this wait is not measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path out = folder / "fetched.bin";
    tervane::core::ProcessSpec client;
    // The shell is there for the redirection to a file. -ign_eof keeps the client reading after
    // its input, the short request, has ended.
    client.arguments = {"sh", "-c",
                        "openssl s_client -connect 127.0.0.1:" + std::to_string(port) + " -quiet -ign_eof > '" +
                            out.string() + "' 2>/dev/null"};
    client.environment = tervane::core::chosen_environment(tervane::core::process_environment(), {"PATH"});
    client.standard_input = "GET /" + served.filename().string() + " HTTP/1.0\r\n\r\n";
    bool ran = false;
    const double took = seconds_of([&] { ran = static_cast<bool>(tervane::core::run_process(client)); });
    // A thread must be joined before it is destroyed, or the program terminates, so this comes
    // before any return.
    server.join();
    // The output also holds the HTTP response header, so a whole fetch is larger than the file
    // itself; a smaller one counts as a failure.
    const bool whole = fs::exists(out) && fs::file_size(out) >= kFileBytes;
    fs::remove(out);
    return ran && whole ? took : -1;
}

int run(int argc, char** argv) {
    const auto folder = bench_work_folder(argc, argv, "tervane-nearby-bench");
    if (!folder) return 1;
    const fs::path served = *folder / "served" / "big.bin";
    fs::create_directories(served.parent_path());
    {
        // The inner block closes the stream, so all data is flushed before the first send. One
        // patterned 1 MiB block is written 1024 times.
        std::ofstream out(served, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        for (std::uint64_t written = 0; written < kFileBytes; written += block.size()) out << block;
    }
    const fs::path received = *folder / "received";
    fs::create_directories(received);
    auto receiver = make_node(*folder / "receiver", "receiver", received);
    auto sender = make_node(*folder / "sender", "sender", received);
    if (!receiver || !sender) return 1;
    // The receiver must know the sender before it starts listening: the id is allowed and tied to
    // the sender's TLS fingerprint, which is why both nodes are created first.
    auto config = receiver->config();
    config.discoverable = true;
    config.allowed_device_ids = {"sender"};
    config.pins = {{"sender", sender->tls().fingerprint}};
    if (!receiver->start_listener(config)) return 1;

    // Starting values larger than any expected time, so the first run replaces them.
    double ours = 1e9, theirs = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const double took = send_once(*sender, *receiver, served);
        // Emptied after each send so that every run writes a new file and only one copy takes up
        // disk space.
        fs::remove_all(received);
        fs::create_directories(received);
        // The port depends on the process and the run: process 12345 uses 48345, 48346 and 48347.
        // No run has to bind the port the previous one just closed.
        const double reference = openssl_once(*folder, served, 48'000 + static_cast<int>(::getpid() % 1000) + run);
        std::printf("run %d: nearby %.3f s, openssl %.3f s\n", run + 1, took, reference);
        // Checked after printing, so the -1 shows which side failed.
        if (took < 0 || reference < 0) return 1;
        ours = std::min(ours, took);
        theirs = std::min(theirs, reference);
    }
    const double mib = static_cast<double>(kFileBytes) / (1 << 20);
    // Both sides move the same number of bytes, so the throughput ratio is the inverse ratio of
    // times: 0.6 s for openssl and 0.8 s here give 0.75, which passes.
    const double ratio = theirs / ours;
    std::printf(
        "1 GiB over loopback, best of %d: nearby %.0f MiB/s, openssl s_server/s_client %.0f MiB/s; "
        "throughput ratio %.2f (needs %.2f)\n",
        kRuns, mib / ours, mib / theirs, ratio, kMinRatio);
    fs::remove_all(*folder / "served");
    return ratio >= kMinRatio ? 0 : 1;
}

// Exceptions, such as those from file system calls, end in a message and exit code 1, the same
// code as a missed target.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nearby_throughput: %s\n", error.what());
        return 1;
    }
}
