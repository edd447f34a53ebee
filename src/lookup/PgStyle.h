#pragma once

namespace orbex::lookup {

// How a search dialog shows its list: the list alone, or with the search bar.
enum pgStyle { pgSingle, pgWordSearch };

} // namespace orbex::lookup
