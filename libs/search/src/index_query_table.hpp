#pragma once
// Answering a search from the index's names held in memory: the table decides, counts and
// orders the matches by folded name, and only the rows that can reach the page are read from
// the database.

#include <optional>

#include "name_table.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/search/index_query.hpp"

namespace tervane::search::detail {

// Nothing when the query needs a test the table cannot make; `db` is the store's connection,
// under its lock and in the read transaction the table is current for.
core::Result<std::optional<IndexQueryResult>> run_from_name_table(core::sqlite::Database& db, const NameTable& table,
                                                                  const IndexQuery& request, bool fts_available);

}  // namespace tervane::search::detail
