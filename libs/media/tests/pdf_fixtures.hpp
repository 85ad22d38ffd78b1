#pragma once
// The forms libqpdf makes of the tests' PDF files (object and cross-reference streams,
// encryption), and the oracles qpdf and pdftotext that check what the engine writes.

#include "tervane/core/qpdf_headers.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tervane/testing/pdf_fixture.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::media::testing {

namespace fs = std::filesystem;

using test_support::classic_pdf;
using test_support::incremental_update;
using test_support::many_pages_pdf;
using test_support::stream_object;
using test_support::text_pdf;

enum class QpdfForm { object_streams, encrypted_empty_user, encrypted_with_user };

// The bytes rewritten by libqpdf: with object and cross-reference streams, or AES-256 encrypted.
inline std::string qpdf_form(const std::string& bytes, QpdfForm form) {
    QPDF in;
    in.setSuppressWarnings(true);
    in.processMemoryFile("fixture", bytes.data(), bytes.size());
    QPDFWriter writer(in);
    writer.setOutputMemory();
    writer.setStaticID(true);
    if (form == QpdfForm::object_streams) writer.setObjectStreamMode(qpdf_o_generate);
    if (form == QpdfForm::encrypted_empty_user)
        writer.setR6EncryptionParameters("", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    if (form == QpdfForm::encrypted_with_user)
        writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

// qpdf --check: 0 for a sound file, 3 with warnings, 2 with errors; none when qpdf is missing.
inline std::optional<int> qpdf_check(const fs::path& file) {
    return test_support::run_reference_tool({"qpdf", "--check", file.string()});
}

// The text pdftotext reads, pages separated by form feeds; none when it cannot run.
inline std::optional<std::string> pdf_text(const fs::path& file, std::vector<std::string> options = {}) {
    const fs::path text = file.string() + ".txt";
    std::vector<std::string> arguments{"pdftotext"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(file.string());
    arguments.push_back(text.string());
    if (test_support::run_reference_tool(arguments) != 0) return std::nullopt;
    auto out = test_support::read_file(text);
    fs::remove(text);
    return out;
}

}  // namespace tervane::media::testing
