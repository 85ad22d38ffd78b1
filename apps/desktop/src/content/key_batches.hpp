#pragma once
// Many keys looked up with a few statements: each batch is one "… IN (?,?,…)" query.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

// SQLite's default bound on host parameters is far above this; a listing batch of a few
// thousand entries costs a handful of statements.
inline constexpr std::size_t kKeyBatchSize = 400;

// The keys in order, cut into runs of at most `size`.
std::vector<std::span<const std::string>> split_key_batches(std::span<const std::string> keys,
                                                            std::size_t size = kKeyBatchSize);

// "?,?,?" for three.
std::string placeholder_list(std::size_t count);

// Runs `head` + placeholders + `tail` for each batch, the keys bound as ?1…?n, and hands every
// row to `on_row`. A batch that cannot be prepared or bound gives nothing; a failing step ends
// its batch. The statements stay prepared: a listing asks the same questions for every batch.
template <class OnRow>
void query_key_batches(core::sqlite::Database& db, std::string_view head, std::string_view tail,
                       std::span<const std::string> keys, OnRow&& on_row) {
    for (const auto batch : split_key_batches(keys)) {
        auto prepared = db.prepare_cached(std::string(head) + placeholder_list(batch.size()) + std::string(tail));
        if (!prepared) continue;
        core::sqlite::Statement& statement = **prepared;
        bool bound = true;
        for (std::size_t i = 0; i < batch.size() && bound; ++i)
            bound = statement.bind(static_cast<int>(i + 1), batch[i]).has_value();
        if (!bound) continue;
        while (true) {
            auto row = statement.step();
            if (!row || !*row) break;
            on_row(statement);
        }
    }
}

}  // namespace tervane::desktop
