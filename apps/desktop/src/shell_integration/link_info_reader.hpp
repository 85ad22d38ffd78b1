#pragma once
// The listings' reader of link targets: the link files as the link commands read them.

#include "browsing/listing_lookups.hpp"

namespace tervane::desktop {

LinkInfoReader& link_file_reader();

}  // namespace tervane::desktop
