#pragma once
// The update tests' release server: a loopback HTTPS server (release_server.py) with a
// certificate for 127.0.0.1 signed by a certificate authority made for the test, and a second
// authority that signed nothing, for the untrusted case. Routes are a JSON file the test rewrites.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tervane/core/process_runner.hpp"

namespace tervane::desktop::testing {

class ReleaseTestServer {
public:
    explicit ReleaseTestServer(std::filesystem::path root) : root_(std::move(root)) {
        make_authority("ca");
        make_authority("other-ca");
        openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                 path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1"});
        openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                 "-CAcreateserial", "-days", "2", "-copy_extensions", "copy", "-out", path("server.pem")});
        routes("{}");
        const char* source = std::getenv("TERVANE_TEST_SOURCE_DIR");
        const std::string script =
            (std::filesystem::path(source ? source : ".") / "tests" / "release_server.py").string();
        core::ProcessSpec spec;
        spec.arguments = {"/usr/bin/python3",  script,       path("server.pem"),  path("server.key"),
                          path("routes.json"), path("port"), path("requests.log")};
        spec.environment = {"PATH=/usr/bin:/bin"};
        spec.time_limit = std::chrono::minutes(5);
        auto started = core::RunningProcess::start(spec);
        if (!started) {
            ADD_FAILURE() << "release server: " << started.error().message;
            return;
        }
        server_.emplace(std::move(started).value());
        for (int i = 0; i < 200 && !std::filesystem::exists(root_ / "port"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream(root_ / "port") >> port_;
        EXPECT_NE(port_, 0) << "the release server did not start";
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string base() const { return "https://" + host(); }
    std::filesystem::path ca_file() const { return root_ / "ca.pem"; }
    std::filesystem::path other_ca_file() const { return root_ / "other-ca.pem"; }

    void routes(const std::string& json) const {
        std::ofstream(root_ / "routes.json.tmp") << json;
        std::filesystem::rename(root_ / "routes.json.tmp", root_ / "routes.json");
    }

    // One JSON line per request received, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::ifstream log(root_ / "requests.log");
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }

private:
    std::string path(const std::string& name) const { return (root_ / name).string(); }

    void make_authority(const std::string& name) const {
        openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                 path(name + ".key"), "-out", path(name + ".pem"), "-days", "2", "-subj", "/CN=Tervane test " + name});
    }

    static void openssl(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "openssl");
        core::ProcessSpec spec;
        spec.arguments = std::move(arguments);
        spec.environment = {"PATH=/usr/bin:/bin"};
        auto run = core::run_process(spec);
        ASSERT_TRUE(run && run->succeeded()) << (run ? run->standard_error : run.error().message);
    }

    std::filesystem::path root_;
    std::optional<core::RunningProcess> server_;
    int port_ = 0;
};

}  // namespace tervane::desktop::testing
